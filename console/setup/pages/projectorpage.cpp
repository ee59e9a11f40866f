/*
 * Edits projector settings as four groups, each read and written on its own: key mode and options
 * (Button1/Button2), lamp counter time (Button36/Button25), on/off detection times
 * (Button42/Button41), and a screen link that rewrites the panel's projector table
 * (Button39/Button40). buildKeyMode creates the page's QVBoxLayout and the later builders append
 * to layout(), so it must run first. values() gathers every widget into a ProjectorValues and
 * showValues puts one back; addReadRows registers that pair so read answers land in the widgets.
 * The screen-link buttons look up the panel projector grid, SG3 or SG6, among the editor's
 * children and edit it in place before writing.
 */
#include "console/setup/pages/projectorpage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/setup/conversions.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/parametereditor.h"
#include "console/setup/writecheckfields.h"
#include "platform/widgets/stringgrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
using pages::namedButton;

// The spin box comes from namedSpin with the given maximum and a fixed 70-pixel width.
QSpinBox* fixedSpin(const QString& name, int max, QWidget* parent)
{
    auto* s = pages::namedSpin(name, max, parent);
    s->setFixedWidth(70);
    return s;
}

// Each time edit starts as "00" until a read or the user fills it.
QLineEdit* timeEdit(const QString& name, QWidget* parent)
{
    auto* e = pages::named(new QLineEdit(QStringLiteral("00"), parent), name);
    e->setFixedWidth(70);
    return e;
}

QRadioButton* namedRadio(const QString& name, const QString& text, QWidget* parent)
{
    return pages::named(new QRadioButton(text, parent), name);
}
} // namespace

ProjectorPage::ProjectorPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 5)
{
    buildKeyMode();
    buildLamp();
    buildDetectTimes();
    buildScreenLink();
    // layout() is the QVBoxLayout made in buildKeyMode, hence the cast. The trailing stretch keeps
    // the groups packed at the top.
    static_cast<QVBoxLayout*>(layout())->addStretch();

    connect(RadioButton1, &QRadioButton::clicked, this, &ProjectorPage::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &ProjectorPage::RadioButton2Click);
    connect(Button1, &QPushButton::clicked, this, &ProjectorPage::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ProjectorPage::Button2Click);
    connect(Button36, &QPushButton::clicked, this, &ProjectorPage::Button36Click);
    connect(Button25, &QPushButton::clicked, this, &ProjectorPage::Button25Click);
    connect(Button39, &QPushButton::clicked, this, &ProjectorPage::Button39Click);
    connect(Button40, &QPushButton::clicked, this, &ProjectorPage::Button40Click);
    connect(Button41, &QPushButton::clicked, this, &ProjectorPage::Button41Click);
    connect(Button42, &QPushButton::clicked, this, &ProjectorPage::Button42Click);

    // Defaults before any read: 双键, one press each way, both options on.
    SpinEdit1->setValue(1);
    SpinEdit2->setValue(1);
    RadioButton1->setChecked(true);
    // setChecked emits toggled, not clicked, so the handler is called by hand to disable the
    // key-count widgets to match 双键.
    RadioButton1Click();
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
}

void ProjectorPage::buildKeyMode()
{
    auto* keyBox =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "投影机单\\双键设置"), this);
    // Both radios have keyBox as parent, so Qt's auto-exclusive behaviour makes them one group
    // where checking either unchecks the other.
    RadioButton1 = namedRadio(QStringLiteral("RadioButton1"),
                              QCoreApplication::translate("ParameterEditor", "双键"), keyBox);
    RadioButton2 = namedRadio(QStringLiteral("RadioButton2"),
                              QCoreApplication::translate("ParameterEditor", "单键"), keyBox);
    Label1 =
        pages::namedLabel(QStringLiteral("Label1"),
                          QCoreApplication::translate("ParameterEditor", "视频转VGA键数"), keyBox);
    Label2 =
        pages::namedLabel(QStringLiteral("Label2"),
                          QCoreApplication::translate("ParameterEditor", "VGA转视频键数 "), keyBox);
    // Each count allows at most 20 presses.
    SpinEdit1 = fixedSpin(QStringLiteral("SpinEdit1"), 20, keyBox);
    SpinEdit2 = fixedSpin(QStringLiteral("SpinEdit2"), 20, keyBox);
    auto* keyGrid = new QGridLayout(keyBox);
    keyGrid->addWidget(RadioButton1, 0, 0);
    keyGrid->addWidget(RadioButton2, 0, 1);
    keyGrid->addWidget(Label1, 1, 0);
    keyGrid->addWidget(SpinEdit1, 1, 1);
    keyGrid->addWidget(Label2, 2, 0);
    keyGrid->addWidget(SpinEdit2, 2, 1);
    auto* keyNote = new QVBoxLayout;
    keyNote->setSpacing(0);
    // The four note lines are stacked with zero spacing so they read as one paragraph.
    for (const auto& [name, text] :
         {std::pair{"Label104",
                    QCoreApplication::translate(
                        "ParameterEditor", "单键 和 双键 是指：有些投影机的遥控器的信号切换按键")},
          std::pair{"Label105",
                    QCoreApplication::translate(
                        "ParameterEditor", "是同一个键。从视频到RGB要按N下，从RGB到视频要按M")},
          std::pair{"Label106",
                    QCoreApplication::translate(
                        "ParameterEditor",
                        "下。这时可将         投影机单、双键设置             设为单键，")},
          std::pair{"Label107",
                    QCoreApplication::translate(
                        "ParameterEditor", "然后把视频转VGA键数设为N；把VGA转视频键数设为M。")}})
        keyNote->addWidget(pages::namedLabel(QString::fromLatin1(name), text, this));

    GroupBox12 = pages::named(
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "投影机选项"), this),
        QStringLiteral("GroupBox12"));
    CheckBox1 = pages::namedBox(
        QStringLiteral("CheckBox1"),
        QCoreApplication::translate("ParameterEditor", "电动幕与投影机连动"), GroupBox12);
    CheckBox2 = pages::namedBox(
        QStringLiteral("CheckBox2"),
        QCoreApplication::translate("ParameterEditor", "自动检测投影开关状态"), GroupBox12);
    auto* options = new QVBoxLayout(GroupBox12);
    options->addWidget(CheckBox1);
    options->addWidget(CheckBox2);
    Button1 = namedButton(QStringLiteral("Button1"), pages::kReadText, this);
    Button2 = namedButton(QStringLiteral("Button2"), pages::kWriteText, this);
    auto* keyButtons = new QVBoxLayout;
    keyButtons->addWidget(Button1);
    keyButtons->addWidget(Button2);
    keyButtons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(keyBox);
    top->addWidget(GroupBox12);
    top->addLayout(keyButtons);
    top->addStretch();

    // This layout is installed as the page's layout(), and buildLamp, buildDetectTimes and
    // buildScreenLink append their groups to it in that order.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(keyNote);
}

void ProjectorPage::buildLamp()
{
    GroupBox8 = pages::named(
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "投影机灯泡计数器时间设定"),
                      this),
        QStringLiteral("GroupBox8"));
    Edit11 = timeEdit(QStringLiteral("Edit11"), GroupBox8);
    Edit12 = timeEdit(QStringLiteral("Edit12"), GroupBox8);
    Edit13 = timeEdit(QStringLiteral("Edit13"), GroupBox8);
    Button36 = namedButton(QStringLiteral("Button36"), pages::kReadText, GroupBox8);
    Button25 = namedButton(QStringLiteral("Button25"), pages::kWriteText, GroupBox8);
    auto* lamp = new QHBoxLayout(GroupBox8);
    lamp->addWidget(Edit11);
    lamp->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "时"), GroupBox8));
    lamp->addWidget(Edit12);
    lamp->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "分"), GroupBox8));
    lamp->addWidget(Edit13);
    lamp->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "秒"), GroupBox8));
    lamp->addStretch();
    lamp->addWidget(Button36);
    lamp->addWidget(Button25);
    layout()->addWidget(GroupBox8);
}

void ProjectorPage::buildDetectTimes()
{
    auto* detect = new QGroupBox(
        QCoreApplication::translate("ParameterEditor", "投影机开关检测时间（单位 0.1 秒）"), this);
    // Values are in 0.1-second units, so the maximum of 200 means 20.0 seconds.
    SpinEdit26 = fixedSpin(QStringLiteral("SpinEdit26"), 200, detect);
    SpinEdit27 = fixedSpin(QStringLiteral("SpinEdit27"), 200, detect);
    Button41 = namedButton(QStringLiteral("Button41"),
                           QCoreApplication::translate("ParameterEditor", "写   入"), detect);
    Button42 = namedButton(QStringLiteral("Button42"),
                           QCoreApplication::translate("ParameterEditor", "读   取"), detect);
    auto* detectRow = new QHBoxLayout(detect);
    detectRow->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor", "开机时间"), detect));
    detectRow->addWidget(SpinEdit26);
    detectRow->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor", "关机时间"), detect));
    detectRow->addWidget(SpinEdit27);
    detectRow->addStretch();
    detectRow->addWidget(Button42);
    detectRow->addWidget(Button41);
    layout()->addWidget(detect);
}

void ProjectorPage::buildScreenLink()
{
    GroupBox10 = pages::named(
        new QGroupBox(
            QCoreApplication::translate("ParameterEditor", "通过发指令使投影机和电动幕连动"), this),
        QStringLiteral("GroupBox10"));
    RadioButton62 =
        namedRadio(QStringLiteral("RadioButton62"),
                   QCoreApplication::translate("ParameterEditor", "红外控投影机"), GroupBox10);
    RadioButton63 =
        namedRadio(QStringLiteral("RadioButton63"),
                   QCoreApplication::translate("ParameterEditor", "串口控投影机"), GroupBox10);
    Button39 = namedButton(QStringLiteral("Button39"),
                           QCoreApplication::translate("ParameterEditor", "确 定"), GroupBox10);
    Button40 = namedButton(QStringLiteral("Button40"),
                           QCoreApplication::translate("ParameterEditor", "取 消"), GroupBox10);
    auto* link = new QHBoxLayout(GroupBox10);
    link->addWidget(RadioButton62);
    link->addWidget(RadioButton63);
    link->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor", "若电动幕一上一下，可选用此功能"),
                   GroupBox10));
    link->addStretch();
    link->addWidget(Button39);
    link->addWidget(Button40);
    layout()->addWidget(GroupBox10);
}

// The key counts are read even while disabled under 双键; keyModeWrite receives them either way.
projector::ProjectorValues ProjectorPage::values() const
{
    projector::ProjectorValues v;
    v.keyMode.single = RadioButton2->isChecked();
    v.keyMode.videoToVga = SpinEdit1->value();
    v.keyMode.vgaToVideo = SpinEdit2->value();
    v.keyMode.screenLinked = CheckBox1->isChecked();
    v.keyMode.detectProjector = CheckBox2->isChecked();
    // The lamp time stays as the three raw texts; lampWrite and lampTotal do the parsing.
    v.lamp = {Edit11->text(), Edit12->text(), Edit13->text()};
    v.detect = {SpinEdit26->value(), SpinEdit27->value()};
    return v;
}

void ProjectorPage::showValues(const projector::ProjectorValues& v)
{
    // The click handler is called after setChecked to re-sync the enabled state of the key-count
    // widgets, since setChecked does not emit clicked.
    if (v.keyMode.single) {
        RadioButton2->setChecked(true);
        RadioButton2Click();
    } else {
        RadioButton1->setChecked(true);
        RadioButton1Click();
    }
    SpinEdit1->setValue(v.keyMode.videoToVga);
    SpinEdit2->setValue(v.keyMode.vgaToVideo);
    CheckBox1->setChecked(v.keyMode.screenLinked);
    CheckBox2->setChecked(v.keyMode.detectProjector);
    Edit11->setText(v.lamp.hours);
    Edit12->setText(v.lamp.minutes);
    Edit13->setText(v.lamp.seconds);
    SpinEdit26->setValue(v.detect.on);
    SpinEdit27->setValue(v.detect.off);
}

void ProjectorPage::addReadRows()
{
    addReads<projector::ProjectorValues>(
        projector::projectorReads(), [this] { return values(); },
        [this](const projector::ProjectorValues& v) { showValues(v); });
}

// Only the detection times come from the model settings, and only when the model supplies them.
// Index 0 is the on time and index 1 the off time.
void ProjectorPage::applyModel(const EditorModelSettings& s)
{
    if (s.detectTimes) {
        SpinEdit26->setValue((*s.detectTimes)[0]);
        SpinEdit27->setValue((*s.detectTimes)[1]);
    }
}

// 双键 needs no press counts, so the labels and spin boxes are disabled.
void ProjectorPage::RadioButton1Click()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, SpinEdit1, SpinEdit2})
        w->setEnabled(false);
}

void ProjectorPage::RadioButton2Click()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, SpinEdit1, SpinEdit2})
        w->setEnabled(true);
}

void ProjectorPage::Button1Click()
{
    startRead(projector::keyModeReadRequest());
}

void ProjectorPage::Button2Click()
{
    // The model code is passed along with the key mode, and the check plan is built now, so it
    // reflects the radio choice made at the time of this click.
    runWrite(projector::keyModeWrite(state().modelCode, values().keyMode), pages::kWriteDone,
             keyModeCheck());
}

void ProjectorPage::Button36Click()
{
    startRead(projector::lampReadRequest());
}

void ProjectorPage::Button25Click()
{
    const projector::LampText lamp = values().lamp;
    // The write uses kWriteDoneBang as its done message, as Button41Click does.
    runWrite(projector::lampWrite(lamp.hours, lamp.minutes, lamp.seconds), pages::kWriteDoneBang,
             lampCheck());
}

void ProjectorPage::Button41Click()
{
    // No check after this write: its read (Button42Click) neither starts nor
    // ends a read, so nothing tells when its answer is in.
    const projector::DetectTimes detect = values().detect;
    runWrite(projector::detectTimesWrite(detect.on, detect.off), pages::kWriteDoneBang);
}

void ProjectorPage::Button42Click()
{
    // The request goes straight onto the link with its byte length, bypassing startRead.
    const QByteArray request = projector::detectTimesReadRequest();
    link().send(busframe::bytesOf(request), int(request.size()));
}

// Finds the grid by object name anywhere under the editor, so it relies on PanelProjectorPage
// naming its grids SG3 and SG6. It yields null when no such child exists.
platform::StringGrid* ProjectorPage::panelProjectorGrid() const
{
    return editor().findChild<platform::StringGrid*>(state().AluPanel ? QStringLiteral("SG6")
                                                                      : QStringLiteral("SG3"));
}

namespace
{
// The panel's projector table in the grid: SG3 rows 1..4, columns 1..6, or
// SG6 rows 1..2, columns 0..14. An error names a cell that is no byte.
struct GridTable {
    projector::PanelProjectorTable table;
    // An empty error means every cell parsed and the table is complete.
    QString error;
};

// Stops at the first cell that cellByte rejects and reports it 1-based within the table. On SG3,
// bad text at grid column 3, row 2 gives c=2, r=1, so the message says row 2, column 3. On SG6,
// grid column 3 gives c=3, so the message says column 4.
GridTable readPanelTable(const platform::StringGrid& grid, bool aluminium)
{
    GridTable out;
    out.table.aluminium = aluminium;
    // The same column offset as PanelProjectorPage: standard tables start at grid column 1,
    // aluminium at column 0.
    const int firstCol = aluminium ? 0 : 1;
    for (int r = 0; r < out.table.rowCount(); ++r)
        for (int c = 0; c < out.table.width(); ++c) {
            const QString text = grid.cell(firstCol + c, r + 1);
            const std::optional<quint8> value = cellByte(text);
            if (!value) {
                out.error =
                    QCoreApplication::translate(
                        "ParameterEditor", "面板投影机定义第 %1 行第 %2 列的值 %3 超出 0～255，"
                                           "没有写入！")
                        .arg(r + 1)
                        .arg(c + 1)
                        .arg(text.trimmed());
                return out;
            }
            out.table.rows[r][c] = *value;
        }
    return out;
}

void showPanelTable(platform::StringGrid& grid, const projector::PanelProjectorTable& table)
{
    // Values are written back as decimal text, the form readPanelTable reads.
    const int firstCol = table.aluminium ? 0 : 1;
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.width(); ++c)
            grid.setCell(firstCol + c, r + 1, QString::number(table.rows[r][c]));
}
} // namespace

void ProjectorPage::Button39Click()
{
    // When neither radio is checked, the user is asked to choose, and neither the grid nor the
    // panel changes.
    const bool ir = RadioButton62->isChecked();
    if (!ir && !RadioButton63->isChecked()) {
        message(QCoreApplication::translate("ParameterEditor", "请选择投影机的控制方式！"));
        return;
    }
    platform::StringGrid* grid = panelProjectorGrid();
    if (!grid) {
        message(
            QCoreApplication::translate("ParameterEditor", "面板投影机定义表不可用，没有设置！"));
        return;
    }
    // The whole table is checked before anything is changed, so one bad cell leaves both the grid
    // and the panel as they were.
    const GridTable current = readPanelTable(*grid, state().AluPanel);
    if (!current.error.isEmpty()) {
        message(current.error);
        return;
    }
    const projector::PanelProjectorTable linked = projector::withScreenLink(
        current.table, ir ? projector::LinkControl::Infrared : projector::LinkControl::Serial);
    // The grid shows the linked table before the write runs, so it keeps the new values even if
    // the write does not go through.
    showPanelTable(*grid, linked);
    // No check after the link: it has no read of its own.
    runWrite({projector::screenLinkWrite(linked), {}},
             QCoreApplication::translate("ParameterEditor", "设置完成！"));
}

void ProjectorPage::Button40Click()
{
    // Cancel restores and writes the default table only while 电动幕与投影机连动 is checked. Otherwise it
    // only shows the message.
    if (CheckBox1->isChecked()) {
        const projector::PanelProjectorTable defaults =
            projector::defaultPanelProjectors(state().AluPanel);
        // A missing grid skips the display step, but the defaults are still written.
        if (platform::StringGrid* grid = panelProjectorGrid())
            showPanelTable(*grid, defaults);
        // When runWrite reports failure, the completion message is not shown.
        if (!runWrite({{{projector::panelProjectorPayload(defaults), 0}}, {}}, {}))
            return;
    }
    message(QCoreApplication::translate("ParameterEditor",
                                        "取消完成！\r\n若要使用通过检测投影机供电电流使之与电动幕"
                                        "连动，\r\n请在\"电动幕与投影机连动\" 前打勾。"));
}

WriteCheckPlan ProjectorPage::keyModeCheck()
{
    using writecheck::boxField;
    using writecheck::spinField;
    // The check re-reads through Button1Click and compares the fields listed below.
    WriteCheckPlan plan{tabName(), [this] { Button1Click(); }, {}};
    const QRadioButton* single = RadioButton2;
    // The radio choice is checked as text, 单键 or 双键, rather than as a single box.
    plan.fields << writecheck::Field{
        QStringLiteral("RadioButton2"),
        QCoreApplication::translate("WriteCheck", "投影机单\\双键设置"), [single] {
            return single->isChecked() ? QCoreApplication::translate("WriteCheck", "单键")
                                       : QCoreApplication::translate("WriteCheck", "双键");
        }};
    // The key counts read back only with 单键; with 双键 the read leaves them.
    if (RadioButton2->isChecked())
        plan.fields << spinField(SpinEdit1,
                                 QCoreApplication::translate("WriteCheck", "视频转VGA键数"))
                    << spinField(SpinEdit2,
                                 QCoreApplication::translate("WriteCheck", "VGA转视频键数"));
    // The two options are compared only on models for which hasScreenLink is true.
    if (projector::hasScreenLink(state().modelCode))
        plan.fields << boxField(CheckBox1,
                                QCoreApplication::translate("WriteCheck", "电动幕与投影机连动"))
                    << boxField(CheckBox2,
                                QCoreApplication::translate("WriteCheck", "自动检测投影开关状态"));
    return plan;
}

WriteCheckPlan ProjectorPage::lampCheck()
{
    WriteCheckPlan plan{tabName() + QCoreApplication::translate("WriteCheck", " · 灯泡计数器"),
                        [this] { Button36Click(); },
                        {}};
    // One field for the three edits: 1:60:00 is written as the 2:00:00 that reads back.
    const QLineEdit *h = Edit11, *m = Edit12, *sec = Edit13;
    plan.fields << writecheck::Field{
        QStringLiteral("Edit11"), QCoreApplication::translate("WriteCheck", "投影机灯泡计数器时间"),
        [h, m, sec] {
            // When the three texts do not parse, the field shows p.error as its value, so the
            // mismatch is visible in the check.
            const projector::LampParse p = projector::lampTotal(h->text(), m->text(), sec->text());
            if (!p.ok())
                return p.error;
            const projector::LampTime t = projector::lampTimeOf(p.total);
            // Minutes and seconds are padded to two digits but hours are not; for example, 2 h 5
            // min 9 s shows as "2:05:09".
            return QStringLiteral("%1:%2:%3")
                .arg(t.hours)
                .arg(t.minutes, 2, 10, QLatin1Char('0'))
                .arg(t.seconds, 2, 10, QLatin1Char('0'));
        }};
    return plan;
}

} // namespace console
