/*
 * Builds the security tab: a grid of check boxes, four flag rows by eight inputs, plus an editable
 * linkage grid, each with a read and a write button. The page converts between these widgets and
 * security::SecurityValues in both directions. shown() packs the boxes into bytes and gathers the
 * grid cells, and show() does the reverse. That pair serves the read rows registered in
 * addReadRows and the writes sent by Button51Click and Button53Click. adaptToController enables
 * the buttons only with the security firmware, and greys the input captions that the model's
 * settings list as disabled. Each write carries a check plan whose re-read action is the matching
 * read button handler.
 */
#include "console/setup/pages/securitypage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/setup/conversions.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/writecheckfields.h"
#include "platform/widgets/stringgrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console
{

using namespace pages;

namespace
{
// Object names of the input captions above the flag boxes, bit order.
const std::array<const char*, 8> kInputLabelNames = {"LabelDoor",     "LabelProjector1", "Label65",
                                                     "LabelComputer", "LabelZone1",      "Label62",
                                                     "Label96",       "Label97"};
// The rows of flags as the write check names them.
const platform::UiText kFlagRowChecks[] = {
    {"WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "状态反向")},
    {"WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "防区有效")},
    {"WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "24小时布防")},
    {"WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "初始状态")}};
} // namespace

// build() must run before the connects because it creates the buttons. The final
// adaptToController() call sets the enabled state before any connected or modelAdapted signal
// arrives.
SecurityPage::SecurityPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 17)
{
    build();
    connect(Button50, &QPushButton::clicked, this, &SecurityPage::Button50Click);
    connect(Button51, &QPushButton::clicked, this, &SecurityPage::Button51Click);
    connect(Button52, &QPushButton::clicked, this, &SecurityPage::Button52Click);
    connect(Button53, &QPushButton::clicked, this, &SecurityPage::Button53Click);
    // The handshake decides the firmware; the model decides the captions.
    connect(&link(), &ConsoleLink::connected, this, [this] { adaptToController(); });
    connect(&link(), &ConsoleLink::modelAdapted, this, &SecurityPage::adaptToController);
    adaptToController();
}

void SecurityPage::build()
{
    auto* flags = new QGroupBox(this);
    flags->setObjectName(QStringLiteral("GroupBoxSecurityFlags"));
    auto* flagsLayout = new QHBoxLayout(flags);
    auto* grid = new QGridLayout;
    flagsLayout->addLayout(grid, 1);
    const QStringList inputs = security::inputNames();
    // Input captions sit in row 0, columns 1 to kInputs, leaving column 0 for the row captions.
    // securityInputLabels is indexed by bit, so kInputLabelNames must stay in bit order.
    for (int bit = 0; bit < security::kInputs; ++bit) {
        QLabel* label = namedLabel(QString::fromLatin1(kInputLabelNames[bit]), inputs[bit], flags);
        label->setAlignment(Qt::AlignCenter);
        securityInputLabels[bit] = label;
        grid->addWidget(label, 0, bit + 1);
    }
    const QStringList rows = security::flagRowCaptions();
    for (int row = 0; row < security::kFlagRows; ++row) {
        grid->addWidget(new QLabel(rows[row], flags), row + 1, 0);
        for (int bit = 0; bit < security::kInputs; ++bit) {
            // Object names run row-major from CheckBox54. For example, row 2, bit 3 gives 54 + 16
            // + 3, which is CheckBox73.
            QCheckBox* box =
                namedBox(QStringLiteral("CheckBox%1").arg(54 + row * 8 + bit), QString(), flags);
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
        new QLabel(QCoreApplication::translate("ParameterEditor", "联动指令"), this);
    platform::GridShape shape;
    shape.name = QStringLiteral("afsg");
    // One extra column and one extra row hold the row names and the headings, so data cells start
    // at (1, 1).
    shape.cols = security::kLinkageCols + 1;
    shape.rows = security::kLinkageRows + 1;
    shape.editable = true;
    shape.widths = {60, 45, 45, 45, 45, 45, 45};
    shape.headings = QStringList{QString()} + security::linkageColumnHeaders();
    shape.scroll = platform::GridShape::Scroll::None;
    afsg = platform::makeGrid(shape, this);
    const QStringList rowNames = security::linkageRowNames();
    // Every data cell starts as "0", so a write before any read sends zeros rather than empty
    // texts.
    for (int r = 0; r < security::kLinkageRows; ++r) {
        afsg->setCell(0, r + 1, rowNames[r]);
        for (int c = 0; c < security::kLinkageCols; ++c)
            afsg->setCell(c + 1, r + 1, QStringLiteral("0"));
    }
    Button52 = namedButton(QStringLiteral("Button52"),
                           QCoreApplication::translate("ParameterEditor", "读    取"), this);
    Button53 = namedButton(QStringLiteral("Button53"),
                           QCoreApplication::translate("ParameterEditor", "写   入"), this);
    auto* linkageButtons = new QVBoxLayout;
    linkageButtons->addStretch();
    linkageButtons->addWidget(Button52);
    linkageButtons->addWidget(Button53);
    auto* linkage = new QHBoxLayout;
    linkage->addWidget(afsg);
    linkage->addLayout(linkageButtons);
    linkage->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flags);
    layout->addWidget(linkageCaption);
    layout->addLayout(linkage);
    layout->addStretch();
}

void SecurityPage::adaptToController()
{
    // The click handlers test SecurityFirmware again, so a direct call cannot send these commands
    // without the firmware even though the buttons are already disabled here.
    const bool security = state().SecurityFirmware;
    // Without the security firmware these commands drive the alarm siren and lamp.
    for (QPushButton* b : {Button50, Button51, Button52, Button53})
        b->setEnabled(security);
    const EditorModelSettings s = editorSettingsFor(state().modelCode, state().brenikVariant);
    // For an unknown model the captions keep whatever enabled state they had.
    if (!s.known)
        return;
    for (QLabel* label : securityInputLabels)
        label->setEnabled(!s.disable.contains(label->objectName()));
}

void SecurityPage::addReadRows()
{
    addReads<security::SecurityValues>(
        security::reads(), [this] { return shown(); },
        [this](const security::SecurityValues& v) { show(v); });
}

// Cells are gathered row by row, row 1 first. This is the same order show() uses to place linkage
// entries back, so the two functions round-trip.
QStringList SecurityPage::linkageCells() const
{
    QStringList cells;
    for (int r = 1; r <= security::kLinkageRows; ++r)
        for (int c = 1; c <= security::kLinkageCols; ++c)
            cells << afsg->cell(c, r);
    return cells;
}

security::SecurityValues SecurityPage::shown()
{
    // The four bytes are listed in the order Reversed, Enabled, Armed24h, Initial, which is the
    // same row order the unpackers in show() use.
    return {{quint8(Setbit_anfang1()), quint8(Setbit_anfang2()), quint8(Setbit_anfang3()),
             quint8(Setbit_anfang4())},
            linkageCells()};
}

void SecurityPage::show(const security::SecurityValues& v)
{
    BbitTOint_Anfang1(v.flags[security::Reversed]);
    BbitTOint_Anfang2(v.flags[security::Enabled]);
    BbitTOint_Anfang3(v.flags[security::Armed24h]);
    BbitTOint_Anfang4(v.flags[security::Initial]);
    // Filling stops at kLinkageBlock entries or at the end of a shorter list; cells beyond that
    // keep their text. Index i maps to column i % kLinkageCols + 1 and row i / kLinkageCols + 1.
    // For example, i = kLinkageCols lands at row 2, column 1. Only cells whose text differs are
    // rewritten.
    for (int i = 0; i < security::kLinkageBlock && i < v.linkage.size(); ++i) {
        const int col = i % security::kLinkageCols + 1;
        const int row = i / security::kLinkageCols + 1;
        if (afsg->cell(col, row) != v.linkage[i])
            afsg->setCell(col, row, v.linkage[i]);
    }
}

void SecurityPage::Button50Click()
{
    if (!state().SecurityFirmware)
        return;
    startRead({module::Main, command::ReadSecurityFlags, 0});
}

void SecurityPage::Button51Click()
{
    if (!state().SecurityFirmware)
        return;
    // The flag write reports kWriteDoneBang and the linkage write reports kWriteDone. Both take
    // their values from the widgets at the moment of the click.
    runWrite(security::flagWrite(shown().flags), kWriteDoneBang, securityFlagsCheck());
}

void SecurityPage::Button52Click()
{
    if (!state().SecurityFirmware)
        return;
    startRead({module::Main, command::ReadSecurityLinkage, 0});
}

void SecurityPage::Button53Click()
{
    if (!state().SecurityFirmware)
        return;
    runWrite(security::linkageWrite(linkageCells()), kWriteDone, linkageCheck());
}

int SecurityPage::packSecurityFlags(int row)
{
    // Box k supplies bit k. The row argument is one of the security row indices, which select the
    // box row.
    std::array<bool, 8> bits{};
    for (int k = 0; k < 8; ++k)
        bits[k] = securityFlagBoxes[row][k]->isChecked();
    return BitsToByte(bits);
}

void SecurityPage::unpackSecurityFlags(int row, quint8 value)
{
    const std::array<bool, 8> bits = ByteToBits(value);
    for (int k = 0; k < 8; ++k)
        securityFlagBoxes[row][k]->setChecked(bits[k]);
}

int SecurityPage::Setbit_anfang1()
{
    return packSecurityFlags(security::Reversed);
}

int SecurityPage::Setbit_anfang2()
{
    return packSecurityFlags(security::Enabled);
}

int SecurityPage::Setbit_anfang3()
{
    return packSecurityFlags(security::Armed24h);
}

int SecurityPage::Setbit_anfang4()
{
    return packSecurityFlags(security::Initial);
}

void SecurityPage::BbitTOint_Anfang1(quint8 value)
{
    unpackSecurityFlags(security::Reversed, value);
}

void SecurityPage::BbitTOint_Anfang2(quint8 value)
{
    unpackSecurityFlags(security::Enabled, value);
}

void SecurityPage::BbitTOint_Anfang3(quint8 value)
{
    unpackSecurityFlags(security::Armed24h, value);
}

void SecurityPage::BbitTOint_Anfang4(quint8 value)
{
    unpackSecurityFlags(security::Initial, value);
}

WriteCheckPlan SecurityPage::securityFlagsCheck()
{
    // Builds 4 × 8 = 32 fields. Each is labelled with the translated row caption and the trimmed
    // text of that bit's input caption, so a mismatch names both the flag and the input.
    const QStringList rows = platform::translated(kFlagRowChecks);
    WriteCheckPlan plan{tabName(), [this] { Button50Click(); }, {}};
    for (int r = 0; r < 4; ++r)
        for (int bit = 0; bit < 8; ++bit)
            plan.fields << writecheck::boxField(securityFlagBoxes[r][bit],
                                                rows[r] + QLatin1Char(' ') +
                                                    securityInputLabels[bit]->text().trimmed());
    return plan;
}

WriteCheckPlan SecurityPage::linkageCheck()
{
    // Only the data area is checked: rows 1 to kLinkageRows and columns 1 to kLinkageCols,
    // compared as decimal. The name column and the heading row are skipped.
    WriteCheckPlan plan{tabName() + QCoreApplication::translate("WriteCheck", " · 联动指令"),
                        [this] { Button52Click(); },
                        {}};
    plan.fields << writecheck::gridFields(afsg, QString(), 1, security::kLinkageRows, 1,
                                          security::kLinkageCols, writecheck::CellBase::Decimal);
    return plan;
}

} // namespace console
