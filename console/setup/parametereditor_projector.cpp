// The parameter editor's projector tab: key mode, screen link and projector
// detection, the lamp counter, the detect times and the command-driven
// screen link of the panel's projector table.
#include "console/core/commands.h"
#include "console/core/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/setup/conversions.h"
#include "console/setup/editormodel.h"
#include "console/setup/parametereditor.h"
#include "console/setup/projectorparams.h"
#include "platform/stringgrid.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace console
{

namespace
{
using busframe::AnswerView;

// Builds the projector tab and handles its buttons. Read buttons call startRead with a module and
// command, and the matching answer rows that addProjectorReadRows adds to m_reads parse the reply
// with AnswerView::data and fill the widgets. Most rows also return the next request from a
// projector:: helper. Write buttons pass a projector:: payload to runWrite with a completion text
// and, where one exists, a check. The screen-link and cancel buttons work on the panel projector
// table kept in grid SG3 or SG6, chosen by AluPanel, and read or rewrite its cells before writing.
const platform::UiText kWriteDone{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "写入完成")};
// Used by the lamp-counter and detect-time writes. The key-mode write uses kWriteDone instead.
const platform::UiText kWriteDoneBang{"ParameterEditor",
                                      QT_TRANSLATE_NOOP("ParameterEditor", "写入完成！")};
// Answer frame length for the screen-link and projector-detect rows, whose handlers use only data
// byte 0.
constexpr int kOneByteAnswer = 5;

// Sets the Qt object name and returns the same pointer as W, so a widget can be created, named and
// assigned in one expression. findChild lookups by name, as in applyProjectorSettings, depend on
// these names.
template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// setAutoDefault(false) keeps the button from becoming a dialog's default button when it gets
// focus, so Enter in an edit field does not fire a read or write.
QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

// The range always starts at 0. Callers pass 20 for the key-press counts and 200 for the detect
// times, whose group caption gives the unit as 0.1 s, so a detect time reaches at most 20 s.
QSpinBox* namedSpin(const QString& name, int max, QWidget* parent)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(0, max);
    s->setFixedWidth(70);
    return s;
}

// The field starts as the text "00" and has no validator; its raw text goes unchanged to
// projector::lampWrite.
QLineEdit* timeEdit(const QString& name, QWidget* parent)
{
    auto* e = named(new QLineEdit(QStringLiteral("00"), parent), name);
    e->setFixedWidth(70);
    return e;
}

// Maps a one-byte flag answer onto the box: 0 checks it and 255 clears it. Any other value leaves
// the box as it was, so a stray byte does not flip the option.
void applyFlag(QCheckBox* box, quint8 value)
{
    if (value == 0)
        box->setChecked(true);
    else if (value == 255)
        box->setChecked(false);
}
} // namespace

// Lays out TabSheet[4] from top to bottom. First come the key-mode box, the option box and the
// read/write pair side by side, then the four note lines, the lamp counter, the detect times and
// the screen-link group. Each button and key radio is then connected to its handler. These members
// are created only here, so this must run before InvDataProjector or any handler uses them.
void TSetup::buildProjectorTab()
{
    QWidget* tab = TabSheet[4];

    auto* keyBox =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "投影机单\\双键设置"), tab);
    RadioButton1 =
        named(new QRadioButton(QCoreApplication::translate("ParameterEditor", "双键"), keyBox),
              QStringLiteral("RadioButton1"));
    RadioButton2 =
        named(new QRadioButton(QCoreApplication::translate("ParameterEditor", "单键"), keyBox),
              QStringLiteral("RadioButton2"));
    Label1 =
        named(new QLabel(QCoreApplication::translate("ParameterEditor", "视频转VGA键数"), keyBox),
              QStringLiteral("Label1"));
    Label2 =
        named(new QLabel(QCoreApplication::translate("ParameterEditor", "VGA转视频键数 "), keyBox),
              QStringLiteral("Label2"));
    SpinEdit1 = namedSpin(QStringLiteral("SpinEdit1"), 20, keyBox);
    SpinEdit2 = namedSpin(QStringLiteral("SpinEdit2"), 20, keyBox);
    auto* keyGrid = new QGridLayout(keyBox);
    keyGrid->addWidget(RadioButton1, 0, 0);
    keyGrid->addWidget(RadioButton2, 0, 1);
    keyGrid->addWidget(Label1, 1, 0);
    keyGrid->addWidget(SpinEdit1, 1, 1);
    keyGrid->addWidget(Label2, 2, 0);
    keyGrid->addWidget(SpinEdit2, 2, 1);
    auto* keyNote = new QVBoxLayout;
    keyNote->setSpacing(0);
    // Each pair gives a note label's Latin-1 object name and its translated text. Spacing 0 keeps
    // the four labels reading as one paragraph.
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
        keyNote->addWidget(named(new QLabel(text, tab), QString::fromLatin1(name)));

    GroupBox12 =
        named(new QGroupBox(QCoreApplication::translate("ParameterEditor", "投影机选项"), tab),
              QStringLiteral("GroupBox12"));
    CheckBox1 =
        named(new QCheckBox(QCoreApplication::translate("ParameterEditor", "电动幕与投影机连动"),
                            GroupBox12),
              QStringLiteral("CheckBox1"));
    CheckBox2 =
        named(new QCheckBox(QCoreApplication::translate("ParameterEditor", "自动检测投影开关状态"),
                            GroupBox12),
              QStringLiteral("CheckBox2"));
    auto* options = new QVBoxLayout(GroupBox12);
    options->addWidget(CheckBox1);
    options->addWidget(CheckBox2);
    // Button1 and Button2 cover the key mode and both option boxes together, because Button2Click
    // packs CheckBox1 and CheckBox2 into the same KeyMode.
    Button1 = namedButton(QStringLiteral("Button1"),
                          QCoreApplication::translate("ParameterEditor", "读取"), tab);
    Button2 = namedButton(QStringLiteral("Button2"),
                          QCoreApplication::translate("ParameterEditor", "写入"), tab);
    auto* keyButtons = new QVBoxLayout;
    keyButtons->addWidget(Button1);
    keyButtons->addWidget(Button2);
    keyButtons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(keyBox);
    top->addWidget(GroupBox12);
    top->addLayout(keyButtons);
    top->addStretch();

    GroupBox8 =
        named(new QGroupBox(
                  QCoreApplication::translate("ParameterEditor", "投影机灯泡计数器时间设定"), tab),
              QStringLiteral("GroupBox8"));
    Edit11 = timeEdit(QStringLiteral("Edit11"), GroupBox8);
    Edit12 = timeEdit(QStringLiteral("Edit12"), GroupBox8);
    Edit13 = timeEdit(QStringLiteral("Edit13"), GroupBox8);
    Button36 = namedButton(QStringLiteral("Button36"),
                           QCoreApplication::translate("ParameterEditor", "读取"), GroupBox8);
    Button25 = namedButton(QStringLiteral("Button25"),
                           QCoreApplication::translate("ParameterEditor", "写入"), GroupBox8);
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

    // Only the spin boxes and buttons of this group are kept in members; the group itself is
    // reached only through the layout.
    auto* detect = new QGroupBox(
        QCoreApplication::translate("ParameterEditor", "投影机开关检测时间（单位 0.1 秒）"), tab);
    SpinEdit26 = namedSpin(QStringLiteral("SpinEdit26"), 200, detect);
    SpinEdit27 = namedSpin(QStringLiteral("SpinEdit27"), 200, detect);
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

    GroupBox10 = named(
        new QGroupBox(
            QCoreApplication::translate("ParameterEditor", "通过发指令使投影机和电动幕连动"), tab),
        QStringLiteral("GroupBox10"));
    RadioButton62 =
        named(new QRadioButton(QCoreApplication::translate("ParameterEditor", "红外控投影机"),
                               GroupBox10),
              QStringLiteral("RadioButton62"));
    RadioButton63 =
        named(new QRadioButton(QCoreApplication::translate("ParameterEditor", "串口控投影机"),
                               GroupBox10),
              QStringLiteral("RadioButton63"));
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

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addLayout(keyNote);
    layout->addWidget(GroupBox8);
    layout->addWidget(detect);
    layout->addWidget(GroupBox10);
    layout->addStretch();

    // clicked fires only on user clicks, not on setChecked. Code that checks a radio itself must
    // therefore call RadioButton1Click or RadioButton2Click to keep the counters' enabled state in
    // step.
    connect(RadioButton1, &QRadioButton::clicked, this, &TSetup::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TSetup::RadioButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TSetup::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSetup::Button2Click);
    connect(Button36, &QPushButton::clicked, this, &TSetup::Button36Click);
    connect(Button25, &QPushButton::clicked, this, &TSetup::Button25Click);
    connect(Button39, &QPushButton::clicked, this, &TSetup::Button39Click);
    connect(Button40, &QPushButton::clicked, this, &TSetup::Button40Click);
    connect(Button41, &QPushButton::clicked, this, &TSetup::Button41Click);
    connect(Button42, &QPushButton::clicked, this, &TSetup::Button42Click);
}

// Resets the tab: one press each way, double-key mode with its counters disabled, and both options
// checked. It also sets ComboBox1, ComboBox7 and ComboBox9 to item 4 and ComboBox6, ComboBox8 and
// ComboBox10 to item 0.
void TSetup::InvDataProjector()
{
    SpinEdit1->setValue(1);
    SpinEdit2->setValue(1);
    RadioButton1->setChecked(true);
    // The call is needed because setChecked does not emit clicked, and without it the counters
    // would stay in whatever enabled state they had.
    RadioButton1Click();
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    for (QComboBox* baud : {ComboBox1, ComboBox7, ComboBox9})
        baud->setCurrentIndex(4);
    for (QComboBox* parity : {ComboBox6, ComboBox8, ComboBox10})
        parity->setCurrentIndex(0);
}

// Applies per-model settings. Detect times are set only when the model supplies them. Each widget
// named in s.show is shown, and names with no matching child are skipped. The code table is
// resized and redrawn through ShowCodeTable only when its row count differs, so an unchanged size
// keeps the shown cells.
void TSetup::applyProjectorSettings(const EditorModelSettings& s)
{
    if (s.detectTimes) {
        SpinEdit26->setValue((*s.detectTimes)[0]);
        SpinEdit27->setValue((*s.detectTimes)[1]);
    }
    for (const QString& name : s.show)
        if (auto* w = findChild<QWidget*>(name))
            w->show();
    if (CodeTable.rowSize() != s.CodeRowSize) {
        CodeTable.setRowSize(s.CodeRowSize);
        ShowCodeTable();
    }
}

// Adds this tab's answer rows to m_reads. Each row pairs a module and command with a predicate
// that always passes, the expected answer frame length, a handler that fills the widgets and a
// function that picks the next request.
void TSetup::addProjectorReadRows()
{
    // The key-mode lambda captures s by reference and reads ConXH when the answer arrives, not
    // when the row is added, so m_ctx must outlive m_reads.
    ConsoleState& s = m_ctx.state;
    const auto always = [](const AnswerView&) { return true; };
    m_reads.add(
        {module::Projector,
         command::ReadKeyMode,
         {},
         always,
         7,
         [this](const AnswerView& a) {
             // Mode 0 selects double-key mode and disables the counters. Modes 1 and 255 both
             // select single-key mode and load the counters from bytes 1 and 2. Any other mode
             // leaves every widget untouched. For example, data 1, 3, 2 gives single key, 3
             // presses from video to VGA and 2 back.
             const quint8 mode = a.data(0);
             if (mode == 0) {
                 RadioButton1->setChecked(true);
                 RadioButton1Click();
             } else if (mode == 1 || mode == 255) {
                 RadioButton2->setChecked(true);
                 RadioButton2Click();
                 SpinEdit1->setValue(a.data(1));
                 SpinEdit2->setValue(a.data(2));
             }
         },
         [&s](const AnswerView& a) { return projector::nextAfterKeyMode(s.ConXH, a.data(0)); }});
    // Screen link is read from module::Main, not module::Projector. Its one byte goes through
    // applyFlag into CheckBox1.
    m_reads.add({module::Main,
                 command::ReadScreenLink,
                 {},
                 always,
                 kOneByteAnswer,
                 [this](const AnswerView& a) { applyFlag(CheckBox1, a.data(0)); },
                 [](const AnswerView& a) { return projector::nextAfterScreenLink(a.data(0)); }});
    m_reads.add(
        {module::Projector,
         command::ReadProjectorDetect,
         {},
         always,
         kOneByteAnswer,
         [this](const AnswerView& a) { applyFlag(CheckBox2, a.data(0)); },
         [](const AnswerView& a) { return projector::nextAfterProjectorDetect(a.data(0)); }});
    // Bytes 0 to 2 are combined into a second count by lampSecondsOf and split into hours, minutes
    // and seconds by lampTimeOf. The row then returns complete, so no further request follows the
    // lamp counter.
    m_reads.add({module::Main,
                 command::ReadLampCounter,
                 {},
                 always,
                 7,
                 [this](const AnswerView& a) {
                     const projector::LampTime t = projector::lampTimeOf(
                         projector::lampSecondsOf(a.data(0), a.data(1), a.data(2)));
                     Edit11->setText(QString::number(t.hours));
                     Edit12->setText(QString::number(t.minutes));
                     Edit13->setText(QString::number(t.seconds));
                 },
                 [](const AnswerView&) { return NextRequest::complete(); }});
    // Detect times are read without the read watch: the status is not touched.
    m_reads.add({module::Projector,
                 command::ReadDetectTimes,
                 {},
                 always,
                 6,
                 [this](const AnswerView& a) {
                     SpinEdit26->setValue(a.data(0));
                     SpinEdit27->setValue(a.data(1));
                 },
                 {}});
}

// In double-key mode the press counters do not apply, so their labels and spin boxes are disabled.
// Their values are kept, and Button2Click still sends them.
void TSetup::RadioButton1Click()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, SpinEdit1, SpinEdit2})
        w->setEnabled(false);
}

// Single-key mode re-enables the counters and their labels so N and M can be entered.
void TSetup::RadioButton2Click()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, SpinEdit1, SpinEdit2})
        w->setEnabled(true);
}

// Starts at the key-mode command. Any further reads come from the next-request functions in
// addProjectorReadRows, not from this handler.
void TSetup::Button1Click()
{
    startRead({module::Projector, command::ReadKeyMode, 0});
}

// Packs the key mode, both press counts and both option boxes into one KeyMode and builds the
// payload for the current model ConXH. The check from keyModeCheck runs after the write.
void TSetup::Button2Click()
{
    projector::KeyMode mode;
    mode.single = RadioButton2->isChecked();
    mode.videoToVga = SpinEdit1->value();
    mode.vgaToVideo = SpinEdit2->value();
    mode.screenLinked = CheckBox1->isChecked();
    mode.detectProjector = CheckBox2->isChecked();
    runWrite(projector::keyModeWrite(m_ctx.state.ConXH, mode), kWriteDone, keyModeCheck());
}

void TSetup::Button36Click()
{
    startRead({module::Main, command::ReadLampCounter, 0});
}

void TSetup::Button25Click()
{
    // Hours, minutes and seconds are passed as raw text in that order, the same order the lamp row
    // splits the counter into.
    runWrite(projector::lampWrite(Edit11->text(), Edit12->text(), Edit13->text()), kWriteDoneBang,
             lampCheck());
}

void TSetup::Button41Click()
{
    // No check after this write: its read (Button42Click) neither starts nor
    // ends a read, so nothing tells when its answer is in.
    runWrite(projector::detectTimesWrite(SpinEdit26->value(), SpinEdit27->value()), kWriteDoneBang);
}

// Sent straight over m_ctx.link instead of through startRead. The ReadDetectTimes row in
// addProjectorReadRows has no next-request function, so nothing follows this answer.
void TSetup::Button42Click()
{
    m_ctx.link.send({module::Projector, command::ReadDetectTimes, 0});
}

// Aluminium panels keep the table in SG6 and others in SG3. The result is null when no child has
// that name; Button39Click reports this, and Button40Click skips the grid and still writes.
platform::StringGrid* TSetup::panelProjectorGrid() const
{
    return findChild<platform::StringGrid*>(m_ctx.state.AluPanel ? QStringLiteral("SG6")
                                                                 : QStringLiteral("SG3"));
}

namespace
{
// The panel's projector table in the grid: SG3 rows 1..4, columns 1..6, or
// SG6 rows 1..2, columns 0..14. An error names a cell that is no byte.
struct GridTable {
    // Parsed bytes, complete only when error is empty.
    projector::PanelProjectorTable table;
    // Empty on success. Otherwise it holds the message naming the first cell that failed.
    QString error;
};

// Walks the table row by row and column by column. Table cell (r, c) comes from grid column
// firstCol + c and grid row r + 1, since grid row 0 is skipped. It stops at the first cell that
// cellByte rejects, so later cells stay unread. For example, on SG3, r = 1 and c = 2 reads grid
// cell (3, 2), and an error there is reported as row 2, column 3.
GridTable readPanelTable(const platform::StringGrid& grid, bool aluminium)
{
    GridTable out;
    out.table.aluminium = aluminium;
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

// Inverse of readPanelTable with the same cell mapping. Every table cell is written back as a
// decimal string.
void showPanelTable(platform::StringGrid& grid, const projector::PanelProjectorTable& table)
{
    const int firstCol = table.aluminium ? 0 : 1;
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.width(); ++c)
            grid.setCell(firstCol + c, r + 1, QString::number(table.rows[r][c]));
}
} // namespace

// Requires one of the two control radios to be checked. It reads the current table from the grid
// and stops on the first bad cell without writing. It then applies withScreenLink for infrared or
// serial control and shows the result in the grid before the write, so the grid matches what is
// sent.
void TSetup::Button39Click()
{
    const bool ir = RadioButton62->isChecked();
    if (!ir && !RadioButton63->isChecked()) {
        m_ctx.dialogs.message(
            this, QCoreApplication::translate("ParameterEditor", "请选择投影机的控制方式！"));
        return;
    }
    platform::StringGrid* grid = panelProjectorGrid();
    if (!grid) {
        m_ctx.dialogs.message(this, QCoreApplication::translate(
                                        "ParameterEditor", "面板投影机定义表不可用，没有设置！"));
        return;
    }
    const GridTable current = readPanelTable(*grid, m_ctx.state.AluPanel);
    if (!current.error.isEmpty()) {
        m_ctx.dialogs.message(this, current.error);
        return;
    }
    const projector::PanelProjectorTable linked = projector::withScreenLink(
        current.table, ir ? projector::LinkControl::Infrared : projector::LinkControl::Serial);
    showPanelTable(*grid, linked);
    // No check after the link: it has no read of its own.
    runWrite({projector::screenLinkWrite(linked), {}},
             QCoreApplication::translate("ParameterEditor", "设置完成！"));
}

void TSetup::Button40Click()
{
    // The default table is restored only when CheckBox1 is checked. It is shown in the grid if the
    // grid exists and is then written. If runWrite reports failure, the method returns and the
    // cancel message is not shown. When CheckBox1 is unchecked, only the message appears.
    if (CheckBox1->isChecked()) {
        const projector::PanelProjectorTable defaults =
            projector::defaultPanelProjectors(m_ctx.state.AluPanel);
        if (platform::StringGrid* grid = panelProjectorGrid())
            showPanelTable(*grid, defaults);
        if (!runWrite({{{projector::panelProjectorPayload(defaults), 0}}, {}}, {}))
            return;
    }
    m_ctx.dialogs.message(
        this, QCoreApplication::translate("ParameterEditor",
                                          "取消完成！\r\n若要使用通过检测投影机供电电流使之与电动幕"
                                          "连动，\r\n请在\"电动幕与投影机连动\" 前打勾。"));
}

} // namespace console
