/*
 * Builds the main window's fixed-size layout by hand. It places the red message line, the
 * microphone and master volume sliders, seven fixed buttons in two rows, the settings-mode exit
 * button, the device-page group box, the padlock image, the status line and the context menu. Each
 * control gets, through named, the object name that its handlers and checks rely on. createPanels
 * runs later from FormCreate; it builds the eleven main buttons and the sub-buttons inside GB1 and
 * connects each one to its handler.
 */
#include "console/buttons/windows/buttonpanels.h"
#include "console/core/consolelink.h"
#include "console/main/mainwindow.h"
#include "console/main/padlock.h"
#include "console/tools/installertools.h"
#include "platform/uitext.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

// The main window's controls: where each sits and which handler it calls.

namespace console
{

namespace
{

// Used as the window's tool tip; it explains the red padlock that Image1 can show.
const platform::UiText kWindowHint{
    "MainWindow",
    QT_TRANSLATE_NOOP("MainWindow",
                      "若主窗体的左下角出现一个红色的锁的图标，表示中控的\"写保护\"已打开！！！")};

// Tool tips of the main buttons 1 to 11.
const platform::UiText kMainButtonHints[11] = {
    {"MainWindow",
     QT_TRANSLATE_NOOP("MainWindow", "右键点击\"影碟机\"可选择它是视频DVD或是数码DVD。")},
    {"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "选择\"录像机\"或\"电视\"进行操作。")},
    {"MainWindow",
     QT_TRANSLATE_NOOP("MainWindow", "右键点击\"展示台\"可选择它是视频展示台或是数码展示台。")},
    {"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "选择\"录音机\"进行操作。")},
    {"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "选择\"外接AV\"进行操作。")},
    {"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "选择\"电脑\"进行操作。")},
    {"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "选择\"笔记本\"进行操作。")},
    {"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "对 投影机的一些相关操作！！")},
    {"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "控制电动幕、灯光、窗帘。")},
    {"MainWindow",
     QT_TRANSLATE_NOOP("MainWindow", "进入视频监视窗口，前提是你的计算机已安装视频捕捉卡！！")},
    {"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "控制中控的主音量和话筒音量等。")}};

// Sets the object name and returns the same pointer, so creating and naming fit in one expression.
// TrackBarChange relies on the slider names set this way.
template <typename T> T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

void TForm1::buildUi()
{
    // Minimise and close boxes only, on a window of fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // 712 by 540 pixels, from kClientWidth and kClientHeight.
    setFixedSize(kClientWidth, kClientHeight);
    setToolTip(kWindowHint);

    // The red message line that receives the connection, failure and settings-mode texts.
    Label1 = named(new QLabel(this), QStringLiteral("Label1"));
    Label1->setGeometry(128, 12, 432, 44);
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setStyleSheet(QStringLiteral("color: red;"));

    // Each slider runs from 0 to kVolumeMax (31) in steps of one. Any value change, whether by
    // hand or through setValue, calls TrackBarChange, which sends the new value.
    auto makeSlider = [this](const QString& name, const QString& caption, const QString& labelName,
                             int top, QLabel** label) {
        *label = named(new QLabel(caption, this), labelName);
        (*label)->setGeometry(136, top, 56, 28);
        auto* s = named(new QSlider(Qt::Horizontal, this), name);
        s->setRange(0, kVolumeMax);
        s->setSingleStep(1);
        s->setPageStep(1);
        s->setTickPosition(QSlider::TicksBelow);
        s->setGeometry(196, top, 356, 32);
        connect(s, &QSlider::valueChanged, this, [this, s] { TrackBarChange(s); });
        return s;
    };
    // The microphone slider sits at top 68 and the master volume 40 pixels below it. Label3 and
    // Label4 are the labels ChangeAboutConXH hides.
    TrackBarMic =
        makeSlider(QStringLiteral("TrackBarMic"), QCoreApplication::translate("MainWindow", "话筒"),
                   QStringLiteral("Label3"), 68, &Label3);
    TrackBarVol = makeSlider(QStringLiteral("TrackBarVol"),
                             QCoreApplication::translate("MainWindow", "总音量"),
                             QStringLiteral("Label4"), 108, &Label4);

    // Buttons are 41 pixels high and 100 wide unless a width is given; an empty hint leaves no
    // tool tip.
    auto makeButton = [this](const QString& name, const QString& text, const QString& hint, int x,
                             int y, void (TForm1::*handler)(), int width = 100) {
        auto* b = named(new QToolButton(this), name);
        b->setText(text);
        b->setToolTip(hint);
        b->setGeometry(x, y, width, 41);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    // Power and information on the first row, help and leaving on the second.
    SpeedButton24 = makeButton(QStringLiteral("SpeedButton24"),
                               QCoreApplication::translate("MainWindow", "开机"),
                               QCoreApplication::translate("MainWindow", "打开中控。"), 136, 160,
                               &TForm1::SpeedButton24Click);
    SpeedButton25 = makeButton(QStringLiteral("SpeedButton25"),
                               QCoreApplication::translate("MainWindow", "关机"),
                               QCoreApplication::translate("MainWindow", "关闭中控。"), 242, 160,
                               &TForm1::SpeedButton25Click);
    SpeedButton38 = makeButton(
        QStringLiteral("SpeedButton38"), QCoreApplication::translate("MainWindow", "硬件版本"),
        QCoreApplication::translate("MainWindow", "读取中控的硬件及相关的信息。"), 348, 160,
        &TForm1::SpeedButton38Click);
    SpeedButton23 = makeButton(QStringLiteral("SpeedButton23"),
                               QCoreApplication::translate("MainWindow", "设置"),
                               QCoreApplication::translate("MainWindow", "进入中控参数设置页面。"),
                               454, 160, &TForm1::SpeedButton23Click);
    // The second row's three buttons are wider (135, 136, 135). Both rows therefore run from x 136
    // to 554: 136+135=271, 277+136=413 and 419+135=554, matching 454+100 on the first row.
    SpeedButton22 = makeButton(QStringLiteral("SpeedButton22"),
                               QCoreApplication::translate("MainWindow", "帮助"), {}, 136, 210,
                               &TForm1::SpeedButton22Click, 135);
    SpeedButton26 = makeButton(QStringLiteral("SpeedButton26"),
                               QCoreApplication::translate("MainWindow", "最小"), {}, 277, 210,
                               &TForm1::SpeedButton26Click, 136);
    SpeedButton27 = makeButton(QStringLiteral("SpeedButton27"),
                               QCoreApplication::translate("MainWindow", "退出"),
                               QCoreApplication::translate("MainWindow", "退出软件。"), 419, 210,
                               &TForm1::SpeedButton27Click, 135);

    // Its visibility is the settings-mode flag: FormCreate hides it and inSettingsMode reads it.
    Button1 = named(
        new QPushButton(QCoreApplication::translate("MainWindow", "退出软件参数设置模式"), this),
        QStringLiteral("Button1"));
    Button1->setGeometry(136, 270, 418, 40);
    Button1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    // Stays hidden until a main button opens a device page; the button panels place their
    // sub-buttons inside it.
    GB1 = named(new QGroupBox(this), QStringLiteral("GB1"));
    GB1->setGeometry(120, 344, 585, 161);
    GB1->hide();

    // Index 0 is the open padlock and 1 the closed one; modelReported picks an entry by the
    // reported number.
    m_imageList1 = {makePadlock(PadlockState::Open, 40), makePadlock(PadlockState::Closed, 40)};
    Image1 = named(new QLabel(this), QStringLiteral("Image1"));
    Image1->setGeometry(40, 452, 44, 48);
    Image1->setAlignment(Qt::AlignCenter);

    Label2 = named(new QLabel(this), QStringLiteral("Label2"));
    Label2->setGeometry(8, 512, 696, 22);
    Label2->setFrameShape(QFrame::StyledPanel);
    Label2->setFrameShadow(QFrame::Sunken);

    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    N1 = named(PopupMenu1->addAction(QCoreApplication::translate("MainWindow", "读取硬件资料")),
               QStringLiteral("N1"));
    N3 = named(PopupMenu1->addAction(QCoreApplication::translate("MainWindow", "最小化")),
               QStringLiteral("N3"));
    connect(N1, &QAction::triggered, this, &TForm1::N1Click);
    connect(N3, &QAction::triggered, this, &TForm1::N3Click);
    Tools = new InstallerTools(*this, m_ctx);

    Timer1 = m_link.panelInfoTimer();
}

void TForm1::createPanels()
{
    // The command database opens when the buttons first read their rows, not
    // before the first window.
    m_panels = std::make_unique<ButtonPanels>([this]() -> ButtonDb& { return *m_ctx.commands.database(); },
                                              this, GB1);

    // handlers[d - 1] belongs to main button d, and d is the same device number that mainButtonInv
    // receives.
    void (TForm1::*handlers[11])() = {
        &TForm1::DvDButtonInv,     &TForm1::LuxiangButtonInv,  &TForm1::ZhanshiButtonInv,
        &TForm1::LuyinButtonInv,   &TForm1::WaijieAVButtonInv, &TForm1::ComPButtonInv,
        &TForm1::NoteBButtonInv,   &TForm1::PrjectButtonInv,   &TForm1::HuanjingButtonInv,
        &TForm1::JianshiButtonInv, &TForm1::VolButtonInv};
    for (int d = 1; d <= 11; ++d) {
        QToolButton* b = m_panels->mainButton(d);
        b->setToolTip(kMainButtonHints[d - 1]);
        connect(b, &QToolButton::clicked, this, handlers[d - 1]);
    }
    // Sub-button IDs 21 to 42 all go through SubButtonClick with their own ID; the page comes from
    // the last main button pressed.
    for (int id = 21; id <= 42; ++id)
        connect(m_panels->subButton(id), &QToolButton::clicked, this,
                [this, id] { SubButtonClick(id); });
    m_panels->SpeedButton44->setToolTip(QCoreApplication::translate(
        "MainWindow", "把你已选择的信号源投影到投影机，并把声音输出给功放。"));
}

} // namespace console
