#include "console/main/mainwindow.h"

#include "console/access/settingsaccess.h"
#include "console/access/passwordwindow.h"
#include "console/access/settingschoice.h"
#include "console/access/readfirsthint.h"
#include "console/buttons/buttondb.h"
#include "console/buttons/buttonpanels.h"
#include "console/buttons/commandlibrary.h"
#include "console/buttons/buttoneditor.h"
#include "console/main/consolecontext.h"
#include "console/main/infokeys.h"
#include "console/main/modal.h"
#include "console/main/modelanswer.h"
#include "console/main/padlock.h"
#include "console/main/versiondialog.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/parametereditor.h"
#include "console/tv/channelscan.h"
#include "console/tv/channelpicker.h"
#include "console/tv/frequencyentry.h"
#include "console/video/videomonitor.h"
#include "console/video/capturesettings.h"
#include "console/wizards/customwizard.h"
#include "console/wizards/templatewizard.h"
#include "console/wizards/codewizard.h"
#include "platform/paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace console
{

namespace ik = infokeys;

namespace
{

const QString kConnectFailed = QStringLiteral("软件与中控连接失败！");
const QString kMainCaption = QStringLiteral("多媒体中央控制系统");
const QString kWindowHint =
    QStringLiteral("若主窗体的左下角出现一个红色的锁的图标，表示中控的\"写保护\"已打开！！！");

// Sub-button IDs with actions of their own on the TV and video pages.
constexpr int kRewind = 34, kPlay = 36, kPrevious = 39, kNext = 40, kStop = 41, kEject = 42;
constexpr int kTvPage = 2, kVideoPage = 10;
constexpr int kLastSourcePage = 5;
constexpr int kViewerStartMs = 100;

template <typename T> T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

TForm1::TForm1(ConsoleContext& ctx, busframe::SerialPort& port, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_port(port), m_sender(port, ctx.clock)
{
    setObjectName(QStringLiteral("Form1"));
    m_ctx.windows.Form1 = this;
    m_ctx.SendComm = [this](std::span<const quint8> data, int count) { SendComm(data, count); };
    m_sender.setStatusSink([this](const QString& text) {
        Label2->setText(text);
        Label2->repaint();
    });
    m_port.setChunkHandler([this](const QByteArray& chunk) { CommImcsReceiveData(chunk); });
    buildUi();
    FormCreate();
}

TForm1::~TForm1()
{
    m_port.setChunkHandler({});
    if (m_ctx.windows.Form1 == this) {
        m_ctx.windows.Form1 = nullptr;
        m_ctx.SendComm = {};
    }
}

void TForm1::buildUi()
{
    // Minimise and close boxes only, on a window of fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setToolTip(kWindowHint);

    Label1 = named(new QLabel(this), QStringLiteral("Label1"));
    Label1->setGeometry(128, 12, 432, 44);
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setStyleSheet(QStringLiteral("color: red;"));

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
    TrackBarMic = makeSlider(QStringLiteral("TrackBarMic"), QStringLiteral("话筒"),
                             QStringLiteral("Label3"), 68, &Label3);
    TrackBarVol = makeSlider(QStringLiteral("TrackBarVol"), QStringLiteral("总音量"),
                             QStringLiteral("Label4"), 108, &Label4);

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
    SpeedButton24 = makeButton(QStringLiteral("SpeedButton24"), QStringLiteral("开机"),
                               QStringLiteral("打开中控。"), 136, 160, &TForm1::SpeedButton24Click);
    SpeedButton25 = makeButton(QStringLiteral("SpeedButton25"), QStringLiteral("关机"),
                               QStringLiteral("关闭中控。"), 242, 160, &TForm1::SpeedButton25Click);
    SpeedButton38 = makeButton(QStringLiteral("SpeedButton38"), QStringLiteral("硬件版本"),
                               QStringLiteral("读取中控的硬件及相关的信息。"), 348, 160,
                               &TForm1::SpeedButton38Click);
    SpeedButton23 =
        makeButton(QStringLiteral("SpeedButton23"), QStringLiteral("设置"),
                   QStringLiteral("进入中控参数设置页面。"), 454, 160, &TForm1::SpeedButton23Click);
    SpeedButton22 = makeButton(QStringLiteral("SpeedButton22"), QStringLiteral("帮助"), {}, 136,
                               210, &TForm1::SpeedButton22Click, 135);
    SpeedButton26 = makeButton(QStringLiteral("SpeedButton26"), QStringLiteral("最小"), {}, 277,
                               210, &TForm1::SpeedButton26Click, 136);
    SpeedButton27 =
        makeButton(QStringLiteral("SpeedButton27"), QStringLiteral("退出"),
                   QStringLiteral("退出软件。"), 419, 210, &TForm1::SpeedButton27Click, 135);

    Button1 = named(new QPushButton(QStringLiteral("退出软件参数设置模式"), this),
                    QStringLiteral("Button1"));
    Button1->setGeometry(136, 270, 418, 40);
    Button1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    GB1 = named(new QGroupBox(this), QStringLiteral("GB1"));
    GB1->setGeometry(120, 344, 585, 161);
    GB1->hide();

    m_imageList1 = {makePadlock(PadlockState::Open, 40), makePadlock(PadlockState::Closed, 40)};
    Image1 = named(new QLabel(this), QStringLiteral("Image1"));
    Image1->setGeometry(40, 452, 44, 48);
    Image1->setAlignment(Qt::AlignCenter);

    Label2 = named(new QLabel(this), QStringLiteral("Label2"));
    Label2->setGeometry(8, 512, 696, 22);
    Label2->setFrameShape(QFrame::StyledPanel);
    Label2->setFrameShadow(QFrame::Sunken);

    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    N1 = named(PopupMenu1->addAction(QStringLiteral("读取硬件资料")), QStringLiteral("N1"));
    N3 = named(PopupMenu1->addAction(QStringLiteral("最小化")), QStringLiteral("N3"));
    connect(N1, &QAction::triggered, this, &TForm1::N1Click);
    connect(N3, &QAction::triggered, this, &TForm1::N3Click);

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(kPanelRetryMs);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::FormCreate()
{
    const QString exeDir = m_ctx.state.ExeDir;
    m_ctx.state = ConsoleState{};
    m_ctx.state.ExeDir = exeDir.isEmpty() ? platform::applicationExeDir() : exeDir;
    if (!m_ctx.state.ExeDir.endsWith(QLatin1Char('/')))
        m_ctx.state.ExeDir += QLatin1Char('/');
    const QString& dir = m_ctx.state.ExeDir;

    m_db = std::make_unique<ButtonDb>(dir + QStringLiteral("Data/Sysdata.db"));
    createPanels();
    m_panels->Un_visbule_all_zi_button();

    if (!m_ctx.InfoIni)
        m_ctx.InfoIni = std::make_unique<platform::IniFile>(dir + QStringLiteral("Info.ini"));
    if (!m_ctx.SetUpModelIni)
        m_ctx.SetUpModelIni =
            std::make_unique<platform::IniFile>(dir + QStringLiteral("SetUpModel.ini"));
    platform::IniFile& info = *m_ctx.InfoIni;

    setWindowTitle(info.readString(ik::Option, ik::Title, ik::TitleDefault));
    m_ctx.state.VideoDev = info.readInteger(ik::Video, ik::VideoDev, ik::VideoDevDefault);
    m_ctx.state.VideoFormat = info.readInteger(ik::Video, ik::VideoFormat, ik::VideoFormatDefault);
    m_ctx.state.MixDevF = info.readInteger(ik::Video, ik::MixDevF, ik::MixDevFDefault);
    m_helpFile = info.readString(ik::Option, ik::HelpFile);
    Button1->hide();

    m_link = std::make_unique<Handshake>(m_ctx.state, m_port, m_ctx.clock, info,
                                         [this](std::initializer_list<int> p) { send(p); });
    m_link->setMessageSink([this](const QString& text) { Label1->setText(text); });
    addDispatchRows();
}

void TForm1::createPanels()
{
    m_panels = std::make_unique<ButtonPanels>(*m_db, this, GB1);
    m_library = std::make_unique<CommandLibrary>(
        *m_db, m_ctx.state,
        [this](std::span<const quint8> data, int count) { SendComm(data, count); });

    void (TForm1::*handlers[11])() = {
        &TForm1::DvDButtonInv,     &TForm1::LuxiangButtonInv,  &TForm1::ZhanshiButtonInv,
        &TForm1::LuyinButtonInv,   &TForm1::WaijieAVButtonInv, &TForm1::ComPButtonInv,
        &TForm1::NoteBButtonInv,   &TForm1::PrjectButtonInv,   &TForm1::HuanjingButtonInv,
        &TForm1::JianshiButtonInv, &TForm1::VolButtonInv};
    const QString hints[11] = {
        QStringLiteral("右键点击\"影碟机\"可选择它是视频DVD或是数码DVD。"),
        QStringLiteral("选择\"录像机\"或\"电视\"进行操作。"),
        QStringLiteral("右键点击\"展示台\"可选择它是视频展示台或是数码展示台。"),
        QStringLiteral("选择\"录音机\"进行操作。"),
        QStringLiteral("选择\"外接AV\"进行操作。"),
        QStringLiteral("选择\"电脑\"进行操作。"),
        QStringLiteral("选择\"笔记本\"进行操作。"),
        QStringLiteral("对 投影机的一些相关操作！！"),
        QStringLiteral("控制电动幕、灯光、窗帘。"),
        QStringLiteral("进入视频监视窗口，前提是你的计算机已安装视频捕捉卡！！"),
        QStringLiteral("控制中控的主音量和话筒音量等。")};
    for (int d = 1; d <= 11; ++d) {
        QToolButton* b = m_panels->mainButton(d);
        b->setToolTip(hints[d - 1]);
        connect(b, &QToolButton::clicked, this, handlers[d - 1]);
    }
    for (int id = 21; id <= 42; ++id)
        connect(m_panels->subButton(id), &QToolButton::clicked, this,
                [this, id] { SubButtonClick(id); });
    m_panels->SpeedButton44->setToolTip(
        QStringLiteral("把你已选择的信号源投影到投影机，并把声音输出给功放。"));
}

void TForm1::addDispatchRows()
{
    using busframe::AnswerView;
    ConsoleState& s = m_ctx.state;
    Dispatcher& d = m_ctx.dispatcher;
    const QString me = QStringLiteral("TForm1");
    d.addRow({20, 7, QStringLiteral("HandshakePending"),
              [&s](const AnswerView&) { return s.HandshakePending; },
              [this](const AnswerView& a) { handshakeAnswer(a); }, me});
    d.addRow({20, 28, {}, {}, [this](const AnswerView& a) { modelAnswer(a); }, me});
    d.addRow({2, 181, QStringLiteral("data bytes 2, 3 = 76, 116"),
              [](const AnswerView& a) { return parsePanelInfo(a).valid; },
              [this](const AnswerView& a) { panelInfoAnswer(a); }, me});
    d.addRow({21, 97, {}, {}, [this](const AnswerView& a) { volumeAnswer(a); }, me});
    d.addRow({21, 101, {}, {}, [this](const AnswerView& a) { volumeAnswer(a); }, me});
    d.setNotAnswerHook([this](const AnswerView& a) {
        if (m_ctx.state.SetupOpen && a.marker() != 2 && m_ctx.SetupStatus)
            m_ctx.SetupStatus(QString());
    });
}

void TForm1::wireWindows()
{
    ConsoleWindows& w = m_ctx.windows;
    if (w.Ver) {
        ConsoleState& s = m_ctx.state;
        TVer* ver = w.Ver;
        m_ctx.dispatcher.addRow({DispatchRow::kAnyModule, 7, QStringLiteral("not HandshakePending"),
                                 [&s](const busframe::AnswerView&) { return !s.HandshakePending; },
                                 [ver](const busframe::AnswerView& a) { ver->VersionAnswer(a); },
                                 QStringLiteral("TVer")});
    }
    if (w.MoyBtNa) {
        w.MoyBtNa->setLibrary(m_library.get());
        w.MoyBtNa->setPanels(m_panels.get(), [this] { return m_ctx.state.CurrentDevice; });
    }
    if (w.Form8) {
        w.Form8->onOpenParameterEditor = [this] { openParameterEditor(); };
        w.Form8->onEnterSettingsMode = [this] { enterSettingsMode(); };
    }
    if (w.frmTishi)
        w.frmTishi->onOpenParameterEditor = [this] { openParameterEditor(); };
}

void TForm1::startUp()
{
    wireWindows();
    m_link->open_comport();
    if (!m_ctx.state.Connected) {
        m_ctx.dialogs.message(this, kConnectFailed);
        Label1->setText(kConnectFailed);
    }
    m_ctx.state.VolumeSetPending = false;
}

void TForm1::SendComm(std::span<const quint8> data, int count)
{
    m_sender.send(data, count, m_ctx.state.CmdDelay);
}

void TForm1::send(std::initializer_list<int> payload)
{
    m_sender.send(payload, m_ctx.state.CmdDelay);
}

void TForm1::CommImcsReceiveData(const QByteArray& chunk)
{
    m_ctx.dispatcher.receive(chunk);
}

void TForm1::CommDatainv()
{
    m_ctx.state.ReadTicks = 0;
    m_ctx.state.ReadPending = false;
    if (m_ctx.SetupStatus)
        m_ctx.SetupStatus(QStringLiteral("读完成！"));
}

void TForm1::handshakeAnswer(const busframe::AnswerView& answer)
{
    m_link->handshakeAnswer(answer);
}

void TForm1::modelAnswer(const busframe::AnswerView& answer)
{
    ConsoleState& s = m_ctx.state;
    const ModelAnswer m = parseModelAnswer(answer);
    if (m.writeProtectPicture >= 0) {
        m_writeProtectPicture = m.writeProtectPicture;
        // No hint of its own: the window's hint explains the red padlock.
        Image1->setPixmap(m_imageList1[m.writeProtectPicture]);
    }
    if (m.recognised) {
        s.ConXH = m.ConXH;
        if (m.ConXH == 1)
            s.IsBrenik = m.IsBrenik;
        if (m.hasVariantFlags) {
            s.ShumaInt = m.ShumaInt;
            s.TVInt = m.TVInt;
        }
        if (TVer* ver = m_ctx.windows.Ver) {
            ver->Label5->setText(m.modelText);
            // Set, not appended: a repeated answer shows the product once.
            ver->Label6->setText(kProductPrefix + m.productText);
        }
    }
    platform::IniFile& info = *m_ctx.InfoIni;
    info.writeInteger(ik::Control, ik::ConXH, s.ConXH);
    info.writeInteger(ik::Control, ik::ShumaInt, s.ShumaInt);
    info.writeInteger(ik::Control, ik::TVInt, s.TVInt);

    ChangeAboutConXH();
    m_panels->Un_visbule_11_button();
    m_panels->dis_11_buttons(s.ConXH, s.ShumaInt, s.TVInt);

    send({2, 181, 0});
    s.PanelInfoRetries = 0;
    Timer1->start();
}

void TForm1::Timer1Timer()
{
    ++m_ctx.state.PanelInfoRetries;
    if (m_ctx.state.PanelInfoRetries > kPanelRetries) {
        Timer1->stop();
        return;
    }
    send({2, 181, 0});
}

void TForm1::panelInfoAnswer(const busframe::AnswerView& answer)
{
    ConsoleState& s = m_ctx.state;
    Timer1->stop();
    s.PanelInfoSeen = true;
    const PanelInfo p = parsePanelInfo(answer);
    if (p.materialKnown) {
        s.AluPanel = p.aluminium;
        if (TVer* ver = m_ctx.windows.Ver)
            ver->Label7->setText(p.panelText);
    }
    const bool first = s.FirstPanelInfo;
    // Copies: a listener may register further listeners.
    const auto listeners = m_ctx.PanelInfoListeners;
    for (const auto& listener : listeners)
        listener(answer, first);
    if (first) {
        s.FirstPanelInfo = false;
        ChangeAboutConXH();
        send({21, 97, 0});
        m_ctx.clock.sleep(kVolumeReadGapMs);
        send({21, 101, 0});
    }
    CommDatainv();
}

void TForm1::volumeAnswer(const busframe::AnswerView& answer)
{
    if (!m_ctx.state.VolumeSetPending) {
        QSlider* slider = answer.command() == 97 ? TrackBarVol : TrackBarMic;
        slider->setValue(std::min<int>(answer.data(0), kVolumeMax));
    }
    m_ctx.state.VolumeSetPending = false;
}

void TForm1::ChangeAboutConXH()
{
    setWindowTitle(kMainCaption);
    if (m_ctx.state.ConXH == 1 && !m_ctx.state.IsBrenik) {
        TrackBarMic->hide();
        TrackBarVol->hide();
        Label3->hide();
        Label4->hide();
    }
    const auto adapters = m_ctx.ModelAdapters;
    for (const auto& adapt : adapters)
        adapt();
}

void TForm1::TrackBarChange(QSlider* slider)
{
    m_ctx.state.VolumeSetPending = true;
    if (slider->objectName() == QLatin1String("TrackBarMic"))
        send({21, 100, slider->value()});
    else
        send({21, 96, slider->value()});
}

bool TForm1::inSettingsMode() const
{
    return !Button1->isHidden();
}

void TForm1::mainButtonInv(int device)
{
    ConsoleState& s = m_ctx.state;
    s.CurrentDevice = device;
    const QString caption = m_panels->mainButton(device)->text();
    m_panels->Un_visbule_all_zi_button();
    GB1->setTitle(caption);
    GB1->show();
    if (device <= kLastSourcePage) {
        QFont f = m_panels->SpeedButton9->font();
        f.setPointSize(14);
        m_panels->SpeedButton9->setFont(f);
    }
    if (inSettingsMode()) {
        if (TMoyBtNa* editor = m_ctx.windows.MoyBtNa) {
            editor->load_button_data(s.ConXH, 0, device, s.ShumaInt, s.TVInt);
            editor->showEditor();
        }
        m_panels->display_zi_button_onsetupmodel(s.ConXH, device, s.ShumaInt, s.TVInt);
        return;
    }
    m_panels->display_zi_button(s.ConXH, device, s.ShumaInt, s.TVInt);
    if (device <= kLastSourcePage)
        if (TForm10* monitor = m_ctx.windows.Form10)
            monitor->Label1->setText(caption + QStringLiteral("信号"));
    m_library->exec_button_cmds(s.ConXH, 0, device, s.ShumaInt, s.TVInt);
}

void TForm1::DvDButtonInv()
{
    mainButtonInv(1);
}
void TForm1::LuxiangButtonInv()
{
    mainButtonInv(2);
}
void TForm1::ZhanshiButtonInv()
{
    mainButtonInv(3);
}
void TForm1::LuyinButtonInv()
{
    mainButtonInv(4);
}
void TForm1::WaijieAVButtonInv()
{
    mainButtonInv(5);
}
void TForm1::ComPButtonInv()
{
    mainButtonInv(6);
}
void TForm1::NoteBButtonInv()
{
    mainButtonInv(7);
}
void TForm1::PrjectButtonInv()
{
    mainButtonInv(8);
}
void TForm1::HuanjingButtonInv()
{
    mainButtonInv(9);
}
void TForm1::JianshiButtonInv()
{
    mainButtonInv(10);
}
void TForm1::VolButtonInv()
{
    mainButtonInv(11);
}

void TForm1::SubButtonClick(int ButtonID)
{
    ConsoleState& s = m_ctx.state;
    const int page = s.CurrentDevice;
    if (inSettingsMode()) {
        if (TMoyBtNa* editor = m_ctx.windows.MoyBtNa) {
            editor->load_button_data(s.ConXH, page, ButtonID, s.ShumaInt, s.TVInt);
            editor->showEditor();
        }
        return;
    }
    ConsoleWindows& w = m_ctx.windows;
    if (page == kTvPage && s.TVInt == 1) {
        if (ButtonID == kRewind && w.Form12)
            runModal(m_ctx, *w.Form12);
        else if (ButtonID == kStop && w.PinDao)
            runModal(m_ctx, *w.PinDao);
        else if (ButtonID == kEject && w.SetPinDao)
            runModal(m_ctx, *w.SetPinDao);
    } else if (page == kVideoPage) {
        const QString& dir = s.ExeDir;
        if (ButtonID == kPlay) {
            if (w.Form10)
                w.Form10->stopCapture();
            if (w.ScreenC)
                runModal(m_ctx, *w.ScreenC);
        } else if (ButtonID == kPrevious && w.Form10) {
            w.Form10->showMonitor();
        } else if (ButtonID == kNext && w.Form10) {
            w.Form10->stopCapture();
            w.Form10->close();
        } else if (ButtonID == kStop) {
            m_ctx.shell.startProgram(dir + QStringLiteral("VistrelP.exe"));
            m_ctx.clock.sleep(kViewerStartMs);
        } else if (ButtonID == kEject) {
            m_ctx.shell.startProgram(dir + QStringLiteral("VistrelN.exe"));
            send({16, 21, 106});
            m_ctx.clock.sleep(kViewerStartMs);
        }
    }
    m_library->exec_button_cmds(s.ConXH, page, ButtonID, s.ShumaInt, s.TVInt);
}

void TForm1::SpeedButton22Click()
{
    const QString path = m_ctx.state.ExeDir + QStringLiteral("Help/") + m_helpFile;
    if (m_helpFile.isEmpty() || !QFileInfo(path).isFile()) {
        m_ctx.dialogs.message(this,
                              QStringLiteral("找不到帮助文档：%1\r\n请在 Info.ini 的 [Option] "
                                             "HelpFile 中填写 Help 文件夹里的文档名。")
                                  .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!m_ctx.shell.openDocument(path))
        m_ctx.dialogs.message(
            this, QStringLiteral("打开帮助文档出错，错误是由于系统资源占用太多引起的。\r\n"
                                 "建议您关闭其它进程或选用配置更高的计算机！"));
}

void TForm1::SpeedButton23Click()
{
    if (QWidget* chooser = m_ctx.windows.frmChoseSetup) {
        chooser->show();
        chooser->raise();
    }
}

void TForm1::SpeedButton24Click()
{
    send({20, 82, 1});
}
void TForm1::SpeedButton25Click()
{
    send({20, 83, 1});
}
void TForm1::SpeedButton26Click()
{
    minimizeApplication();
}
void TForm1::SpeedButton27Click()
{
    close();
}
void TForm1::SpeedButton38Click()
{
    showVersionDialog();
}
void TForm1::N1Click()
{
    showVersionDialog();
}
void TForm1::N3Click()
{
    minimizeApplication();
}

// Every console window on show goes down with the main window, so that no
// editor or monitor is left standing alone on the desktop.
void TForm1::minimizeApplication()
{
    const ConsoleWindows& w = m_ctx.windows;
    QWidget* const others[] = {w.fullscr, w.Setup,  w.FormDlg, w.PinDao,        w.SetPinDao,
                               w.Ver,     w.Form8,  w.ScreenC, w.Form10,        w.Chose,
                               w.Form12,  w.Form13, w.MoyBtNa, w.frmChoseSetup, w.frmTishi};
    for (QWidget* o : others)
        if (o && o->isVisible())
            o->showMinimized();
    showMinimized();
}

void TForm1::showVersionDialog()
{
    if (TVer* ver = m_ctx.windows.Ver)
        runModal(m_ctx, *ver);
}

void TForm1::openParameterEditor()
{
    if (TSetup* editor = m_ctx.windows.Setup)
        runModal(m_ctx, *editor);
}

SettingsModeView TForm1::settingsModeView()
{
    SettingsModeView v;
    v.setExitButtonVisible = [this](bool on) { Button1->setVisible(on); };
    v.setVersionButtonVisible = [this](bool on) { SpeedButton38->setVisible(on); };
    v.showAllMainButtons = [this] { m_panels->visbule_11_button(); };
    v.hideAllMainButtons = [this] { m_panels->Un_visbule_11_button(); };
    ConsoleState& s = m_ctx.state;
    v.captionMainButtonsForEditing = [this, &s] {
        m_panels->dis_11_buttons_onsetupmodel(s.ConXH, s.ShumaInt, s.TVInt);
    };
    v.layMainButtonsNormally = [this, &s] {
        m_panels->dis_11_buttons(s.ConXH, s.ShumaInt, s.TVInt);
    };
    v.hideDevicePage = [this] { GB1->hide(); };
    v.setMessage = [this](const QString& text) { Label1->setText(text); };
    return v;
}

void TForm1::enterSettingsMode()
{
    console::enterSettingsMode(settingsModeView());
}

void TForm1::Button1Click()
{
    leaveSettingsMode(settingsModeView());
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!m_ctx.dialogs.question(this, QStringLiteral("确定退出系统？"), QStringLiteral("提示"),
                                platform::MessageIcon::Information)) {
        event->ignore();
        return;
    }
    m_closing = true;
    send({20, 27, 3});
    m_ctx.clock.delay(kExitGapMs);
    send({20, 27, 3});
    event->accept();
}

} // namespace console
