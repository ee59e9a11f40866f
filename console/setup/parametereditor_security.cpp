// The parameter editor's signal priority tab (the table selector, the
// priority table and its device lookup list) and security tab (the flag rows
// of the security inputs and their linkage commands).
#include "console/core/commands.h"
#include "console/core/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/setup/conversions.h"
#include "console/setup/editormodel.h"
#include "console/setup/parametereditor.h"
#include "console/setup/prioritytable.h"
#include "console/setup/securityflags.h"
#include "platform/stringgrid.h"
#include "platform/uitext.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
using busframe::AnswerView;

// Builds the signal-priority and security tabs and handles their reads and writes. On the priority
// side, SgSingerAuto holds the editable table and youxianbiaosg the device lookup, both filled
// from priority:: data. A table read also keeps its raw detection bytes in m_rawDetection, which
// Button44Click sends back with the edited cells. On the security side, each flag row has one
// checkbox per input, stored in securityFlagBoxes and packed to or unpacked from one byte per row;
// afsg holds the linkage commands. Security buttons and read rows depend on SecurityFirmware, and
// adaptSecurityTabs reruns on each connect and model change.
const platform::UiText kWriteDone{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "写入完成")};
// Used only by the security flag write; the other writes here use kWriteDone.
const platform::UiText kFlagsWriteDone{"ParameterEditor",
                                       QT_TRANSLATE_NOOP("ParameterEditor", "写入完成！")};
// Every fixed grid uses this row height. With scrolling off, the grid's height follows its row
// count.
constexpr int kRowHeight = 22;
// Frame bytes of the selector answer: FE 17 flag 59 value.
constexpr int kSelectorAnswerLength = 5;

// Object names of the input captions above the flag boxes, bit order.
const std::array<const char*, 8> kInputLabelNames = {"LabelDoor",     "LabelProjector1", "Label65",
                                                     "LabelComputer", "LabelZone1",      "Label62",
                                                     "Label96",       "Label97"};

// Same as the projector tab's helper. setAutoDefault(false) keeps a focused button from becoming a
// dialog's default button.
QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A grid of fixed row height without scroll bars, sized to show every cell.
platform::StringGrid* fixedGrid(const QString& name, int cols, int rows, const QList<int>& widths,
                                QWidget* parent)
{
    // Callers pass counts that already include the header row and column (the +1 at each call).
    // platform::makeGrid builds the widget from the shape.
    platform::GridShape shape;
    shape.name = name;
    shape.cols = cols;
    shape.rows = rows;
    shape.widths = widths;
    shape.rowHeight = kRowHeight;
    shape.scroll = platform::GridShape::Scroll::None;
    return platform::makeGrid(shape, parent);
}
} // namespace

// ---- building -------------------------------------------------------------

void TSetup::buildPriorityTab()
{
    // The priority table gets one extra column for row numbers and one extra row for headers, both
    // filled by IniSgSingerAutoBiao. Its first column is 72 wide and the data columns 50 each.
    QWidget* tab = TabSheet[15];

    auto* selectorLabel =
        new QLabel(QCoreApplication::translate("ParameterEditor", "信号切换优先表"), tab);
    ComboBox12 = new QComboBox(tab);
    ComboBox12->setObjectName(QStringLiteral("ComboBox12"));
    ComboBox12->addItems({QCoreApplication::translate("ParameterEditor", "默认"),
                          QCoreApplication::translate("ParameterEditor", "用户定义")});
    // Starts on the default table item until a selector read replaces the index.
    ComboBox12->setCurrentIndex(priority::kDefaultItem);
    Button45 = namedButton(QStringLiteral("Button45"),
                           QCoreApplication::translate("ParameterEditor", "读    取"), tab);
    Button46 = namedButton(QStringLiteral("Button46"),
                           QCoreApplication::translate("ParameterEditor", "写   入"), tab);
    auto* selector = new QHBoxLayout;
    selector->addWidget(selectorLabel);
    selector->addWidget(ComboBox12);
    selector->addWidget(Button45);
    selector->addWidget(Button46);
    selector->addStretch();

    SgSingerAuto = fixedGrid(QStringLiteral("SgSingerAuto"), priority::kCols + 1,
                             priority::kRows + 1, {72, 50, 50, 50, 50, 50, 50, 50, 50}, tab);
    SgSingerAuto->setEditable(true);
    Button43 = namedButton(QStringLiteral("Button43"),
                           QCoreApplication::translate("ParameterEditor", "读 取"), tab);
    Button44 = namedButton(QStringLiteral("Button44"),
                           QCoreApplication::translate("ParameterEditor", "写 入"), tab);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addStretch();
    tableButtons->addWidget(Button43);
    tableButtons->addWidget(Button44);

    auto* left = new QVBoxLayout;
    left->addLayout(selector);
    left->addWidget(SgSingerAuto);
    left->addLayout(tableButtons);
    left->addStretch();

    auto* lookupCaption =
        new QLabel(QCoreApplication::translate("ParameterEditor", "优先表对应内容"), tab);
    // Four columns by 17 rows, with row 0 for lookupHeaders; Iniyouxianbiaosg writes one row per
    // deviceLookup entry, starting at row 1.
    youxianbiaosg = fixedGrid(QStringLiteral("youxianbiaosg"), 4, 17, {50, 72, 50, 78}, tab);
    // The lookup list selects whole rows, one at a time.
    youxianbiaosg->setSelectionBehavior(QAbstractItemView::SelectRows);
    youxianbiaosg->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* right = new QVBoxLayout;
    right->addWidget(lookupCaption);
    right->addWidget(youxianbiaosg);
    right->addStretch();

    auto* layout = new QHBoxLayout(tab);
    layout->addLayout(left);
    layout->addLayout(right);
    layout->addStretch();

    // Filling must follow creation, because both init methods write cells into the grids made
    // above.
    IniSgSingerAutoBiao();
    Iniyouxianbiaosg();

    connect(Button45, &QPushButton::clicked, this, &TSetup::Button45Click);
    connect(Button46, &QPushButton::clicked, this, &TSetup::Button46Click);
    connect(Button43, &QPushButton::clicked, this, &TSetup::Button43Click);
    connect(Button44, &QPushButton::clicked, this, &TSetup::Button44Click);
}

// Row 0 of the grid holds the input captions in columns 1 onward, and column 0 holds the flag-row
// captions. Each cell holds a checkbox stored at securityFlagBoxes[row][bit]. The box names count
// 8 per row from CheckBox54, so row 1, bit 2 is CheckBox64.
void TSetup::buildSecurityTab()
{
    QWidget* tab = TabSheet[16];

    auto* flags = new QGroupBox(tab);
    flags->setObjectName(QStringLiteral("GroupBoxSecurityFlags"));
    auto* flagsLayout = new QHBoxLayout(flags);
    auto* grid = new QGridLayout;
    flagsLayout->addLayout(grid, 1);
    const QStringList inputs = security::inputNames();
    for (int bit = 0; bit < security::kInputs; ++bit) {
        auto* label = new QLabel(inputs[bit], flags);
        // Names are taken by bit index from kInputLabelNames. adaptSecurityTabs matches these
        // names against the model's disable list.
        label->setObjectName(QString::fromLatin1(kInputLabelNames[bit]));
        label->setAlignment(Qt::AlignCenter);
        securityInputLabels[bit] = label;
        grid->addWidget(label, 0, bit + 1);
    }
    const QStringList rows = security::flagRowCaptions();
    for (int row = 0; row < security::kFlagRows; ++row) {
        grid->addWidget(new QLabel(rows[row], flags), row + 1, 0);
        for (int bit = 0; bit < security::kInputs; ++bit) {
            auto* box = new QCheckBox(flags);
            box->setObjectName(QStringLiteral("CheckBox%1").arg(54 + row * 8 + bit));
            securityFlagBoxes[row][bit] = box;
            grid->addWidget(box, row + 1, bit + 1, Qt::AlignCenter);
        }
    }
    Button50 = namedButton(QStringLiteral("Button50"),
                           QCoreApplication::translate("ParameterEditor", "读    取"), flags);
    Button51 = namedButton(QStringLiteral("Button51"),
                           QCoreApplication::translate("ParameterEditor", "写   入"), flags);
    auto* flagButtons = new QVBoxLayout;
    flagButtons->addWidget(Button50);
    flagButtons->addWidget(Button51);
    flagButtons->addStretch();
    flagsLayout->addLayout(flagButtons);

    auto* linkageCaption =
        new QLabel(QCoreApplication::translate("ParameterEditor", "联动指令"), tab);
    // Same +1 layout as the priority grid: headers in row 0, row names in column 0, and every
    // command cell starting as "0" until a read fills it.
    afsg = fixedGrid(QStringLiteral("afsg"), security::kLinkageCols + 1, security::kLinkageRows + 1,
                     {60, 45, 45, 45, 45, 45, 45}, tab);
    afsg->setEditable(true);
    const QStringList rowNames = security::linkageRowNames();
    const QStringList headers = security::linkageColumnHeaders();
    for (int c = 0; c < security::kLinkageCols; ++c)
        afsg->setCell(c + 1, 0, headers[c]);
    for (int r = 0; r < security::kLinkageRows; ++r) {
        afsg->setCell(0, r + 1, rowNames[r]);
        for (int c = 0; c < security::kLinkageCols; ++c)
            afsg->setCell(c + 1, r + 1, QStringLiteral("0"));
    }
    Button52 = namedButton(QStringLiteral("Button52"),
                           QCoreApplication::translate("ParameterEditor", "读    取"), tab);
    Button53 = namedButton(QStringLiteral("Button53"),
                           QCoreApplication::translate("ParameterEditor", "写   入"), tab);
    auto* linkageButtons = new QVBoxLayout;
    linkageButtons->addStretch();
    linkageButtons->addWidget(Button52);
    linkageButtons->addWidget(Button53);
    auto* linkage = new QHBoxLayout;
    linkage->addWidget(afsg);
    linkage->addLayout(linkageButtons);
    linkage->addStretch();

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(flags);
    layout->addWidget(linkageCaption);
    layout->addLayout(linkage);
    layout->addStretch();

    connect(Button50, &QPushButton::clicked, this, &TSetup::Button50Click);
    connect(Button51, &QPushButton::clicked, this, &TSetup::Button51Click);
    connect(Button52, &QPushButton::clicked, this, &TSetup::Button52Click);
    connect(Button53, &QPushButton::clicked, this, &TSetup::Button53Click);
    // The handshake decides the firmware; the model decides the captions.
    connect(&m_ctx.link, &ConsoleLink::connected, this, [this] { adaptSecurityTabs(); });
    connect(&m_ctx.link, &ConsoleLink::modelAdapted, this, &TSetup::adaptSecurityTabs);
    // Run once here so the buttons and captions match the current state before any connection.
    adaptSecurityTabs();
}

// Headers from priority::headers fill row 0 from column 0. Column 0 then gets 0-based row numbers
// from row 1, with the default cells beside them. m_rawDetection is cleared so that a later
// Button44Click does not resend detection bytes from an earlier read.
void TSetup::IniSgSingerAutoBiao()
{
    const QStringList headers = priority::headers();
    for (int c = 0; c < headers.size(); ++c)
        SgSingerAuto->setCell(c, 0, headers[c]);
    const priority::Cells cells = priority::defaultCells();
    for (int r = 0; r < priority::kRows; ++r) {
        SgSingerAuto->setCell(0, r + 1, QString::number(r));
        for (int c = 0; c < priority::kCols; ++c)
            SgSingerAuto->setCell(c + 1, r + 1, cells[r][c]);
    }
    m_rawDetection = {};
}

void TSetup::Iniyouxianbiaosg()
{
    const QStringList headers = priority::lookupHeaders();
    for (int c = 0; c < headers.size(); ++c)
        youxianbiaosg->setCell(c, 0, headers[c]);
    const auto rows = priority::deviceLookup();
    for (int n = 0; n < int(rows.size()); ++n) {
        youxianbiaosg->setCell(0, n + 1, rows[n].number);
        youxianbiaosg->setCell(1, n + 1, rows[n].device);
        youxianbiaosg->setCell(2, n + 1, rows[n].input);
        youxianbiaosg->setCell(3, n + 1, rows[n].inputName);
    }
}

// Enables the four security buttons only when the security firmware flag is set. For a known
// model, each input caption whose object name is in s.disable is disabled and the rest are
// enabled. An unknown model returns early and leaves the captions as they were.
void TSetup::adaptSecurityTabs()
{
    const bool security = m_ctx.state.SecurityFirmware;
    // Without the security firmware these commands drive the alarm siren and lamp.
    for (QPushButton* b : {Button50, Button51, Button52, Button53})
        b->setEnabled(security);
    const EditorModelSettings s = editorSettingsFor(m_ctx.state.ConXH, m_ctx.state.IsBrenik);
    if (!s.known)
        return;
    for (QLabel* label : securityInputLabels)
        label->setEnabled(!s.disable.contains(label->objectName()));
}

// ---- answers ----------------------------------------------------------------

void TSetup::addSecurityReadRows()
{
    ConsoleState& s = m_ctx.state;
    const auto always = [](const AnswerView&) { return true; };
    const auto complete = [](const AnswerView&) { return NextRequest::complete(); };
    // Reads s when the answer comes in, so the linkage and flag rows pass their predicate only
    // while SecurityFirmware is set.
    const auto securityFirmware = [&s](const AnswerView&) { return s.SecurityFirmware; };

    m_reads.add({module::Switching,
                 command::ReadPrioritySelector,
                 {},
                 always,
                 kSelectorAnswerLength,
                 [this](const AnswerView& a) {
                     // selectorItem turns the answer byte into the combo index; Button46Click
                     // sends currentIndex back.
                     ComboBox12->setCurrentIndex(priority::selectorItem(a.data(0)));
                 },
                 complete});
    m_reads.add({module::Switching,
                 command::ReadPriorityTable,
                 {},
                 always,
                 priority::kTableAnswerLength,
                 [this](const AnswerView& a) {
                     // tableFromAnswer returns display cells and raw bytes. The raw bytes are kept
                     // so that Button44Click can send them back with the edited cells.
                     const priority::TableRead read = priority::tableFromAnswer(a.bytes());
                     for (int r = 0; r < priority::kRows; ++r)
                         for (int c = 0; c < priority::kCols; ++c)
                             SgSingerAuto->setCell(c + 1, r + 1, read.cells[r][c]);
                     m_rawDetection = read.raw;
                 },
                 complete});
    m_reads.add({module::Main, command::ReadSecurityLinkage, QStringLiteral("SecurityFirmware"),
                 securityFirmware, security::kLinkageAnswerLength,
                 [this](const AnswerView& a) {
                     const QStringList cells = security::linkageFromAnswer(a.bytes());
                     // Cells fill afsg row by row: index i goes to column i % kLinkageCols + 1 and
                     // row i / kLinkageCols + 1. For example, i = kLinkageCols lands in column 1
                     // of row 2.
                     for (int i = 0; i < security::kLinkageBlock; ++i)
                         afsg->setCell(i % security::kLinkageCols + 1,
                                       i / security::kLinkageCols + 1, cells[i]);
                 },
                 complete});
    m_reads.add({module::Main, command::ReadSecurityFlags, QStringLiteral("SecurityFirmware"),
                 securityFirmware, security::kFlagAnswerLength,
                 [this](const AnswerView& a) {
                     // Each of the four bytes is unpacked into its own flag row, so one answer
                     // refreshes all the boxes.
                     const security::FlagBytes bytes = security::flagsFromAnswer(a.bytes());
                     BbitTOint_Anfang1(bytes[security::Reversed]);
                     BbitTOint_Anfang2(bytes[security::Enabled]);
                     BbitTOint_Anfang3(bytes[security::Armed24h]);
                     BbitTOint_Anfang4(bytes[security::Initial]);
                 },
                 complete});
}

// ---- handlers -----------------------------------------------------------------

void TSetup::Button45Click()
{
    startRead({module::Switching, command::ReadPrioritySelector, 0});
}

void TSetup::Button46Click()
{
    // Sends the selected combo index, which is the same index space selectorItem yields on a read.
    runWrite(priority::selectorWrite(ComboBox12->currentIndex()), kWriteDone, selectorCheck());
}

void TSetup::Button43Click()
{
    startRead({module::Switching, command::ReadPriorityTable, 0});
}

void TSetup::Button44Click()
{
    // Gathers the grid text from row 1 and column 1 onward, skipping the header row and the number
    // column.
    priority::Cells cells;
    for (int r = 0; r < priority::kRows; ++r)
        for (int c = 0; c < priority::kCols; ++c)
            cells[r][c] = SgSingerAuto->cell(c + 1, r + 1);
    // m_rawDetection holds the bytes of the last table read, or stays empty after
    // IniSgSingerAutoBiao.
    runWrite(priority::tableWrite(cells, m_rawDetection), kWriteDone, priorityTableCheck());
}

void TSetup::Button50Click()
{
    // Returns without sending when the firmware flag is clear, in addition to the disabled button.
    if (!m_ctx.state.SecurityFirmware)
        return;
    startRead({module::Main, command::ReadSecurityFlags, 0});
}

void TSetup::Button51Click()
{
    if (!m_ctx.state.SecurityFirmware)
        return;
    // Bytes are built in the order Reversed, Enabled, Armed24h, Initial, one packed flag row each.
    const security::FlagBytes bytes = {quint8(Setbit_anfang1()), quint8(Setbit_anfang2()),
                                       quint8(Setbit_anfang3()), quint8(Setbit_anfang4())};
    runWrite(security::flagWrite(bytes), kFlagsWriteDone, securityFlagsCheck());
}

void TSetup::Button52Click()
{
    if (!m_ctx.state.SecurityFirmware)
        return;
    startRead({module::Main, command::ReadSecurityLinkage, 0});
}

void TSetup::Button53Click()
{
    if (!m_ctx.state.SecurityFirmware)
        return;
    // Collects the cells row by row from row 1 and column 1, the same order the linkage read fills
    // them.
    QStringList cells;
    for (int r = 1; r <= security::kLinkageRows; ++r)
        for (int c = 1; c <= security::kLinkageCols; ++c)
            cells << afsg->cell(c, r);
    runWrite(security::linkageWrite(cells), kWriteDone, linkageCheck());
}

// ---- flag packing -------------------------------------------------------------

int TSetup::packSecurityFlags(int row)
{
    // Box k becomes bit k through BitsToByte; unpackSecurityFlags reverses this through
    // ByteToBits.
    std::array<bool, 8> bits{};
    for (int k = 0; k < 8; ++k)
        bits[k] = securityFlagBoxes[row][k]->isChecked();
    return BitsToByte(bits);
}

void TSetup::unpackSecurityFlags(int row, quint8 value)
{
    const std::array<bool, 8> bits = ByteToBits(value);
    for (int k = 0; k < 8; ++k)
        securityFlagBoxes[row][k]->setChecked(bits[k]);
}

// Setbit_anfang1 to Setbit_anfang4 each pack one flag row, Reversed through Initial in that order,
// for Button51Click.
int TSetup::Setbit_anfang1()
{
    return packSecurityFlags(security::Reversed);
}

int TSetup::Setbit_anfang2()
{
    return packSecurityFlags(security::Enabled);
}

int TSetup::Setbit_anfang3()
{
    return packSecurityFlags(security::Armed24h);
}

int TSetup::Setbit_anfang4()
{
    return packSecurityFlags(security::Initial);
}

// BbitTOint_Anfang1 to BbitTOint_Anfang4 each unpack one answer byte into the matching flag row.
void TSetup::BbitTOint_Anfang1(quint8 value)
{
    unpackSecurityFlags(security::Reversed, value);
}

void TSetup::BbitTOint_Anfang2(quint8 value)
{
    unpackSecurityFlags(security::Enabled, value);
}

void TSetup::BbitTOint_Anfang3(quint8 value)
{
    unpackSecurityFlags(security::Armed24h, value);
}

void TSetup::BbitTOint_Anfang4(quint8 value)
{
    unpackSecurityFlags(security::Initial, value);
}

} // namespace console
