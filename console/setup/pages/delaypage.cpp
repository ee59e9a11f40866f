/*
 * Builds the delay tab: ten port columns, each a disabled port-number box above a switch-on and a
 * switch-off spin box, plus a note label and read and write buttons. delaysOfPort maps port
 * numbers 0..10 to these columns, and ports 6 and 7 share one column. values() and showValues()
 * walk ports 0..power::kMaxPort through that map to move power::DelayValues between the controls
 * and the read and write code. Button14 starts a read, and addReadRows decodes the answers through
 * the same pair. Button15 writes values() for the current model and adds a check built from the
 * ports that model's write sends.
 */
#include "console/setup/pages/delaypage.h"

#include "console/context/consolecontext.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/powerreads.h"
#include "console/setup/writecheckfields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace console
{

// Page number 2 gives the object name TabSheet2.
DelayPage::DelayPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 2)
{
    auto* note =
        new QLabel(QCoreApplication::translate(
                       "ParameterEditor", "设置中控开关机时对各个电源口供电的延时断开或闭合。"),
                   this);

    // Each column carries the addresses of the member pointers, so the loop below can create the
    // widgets and store them straight into the named members. The name strings become the widgets'
    // object names.
    struct Column {
        QLineEdit** number;
        const char* numberName;
        const char* text;
        QSpinBox** on;
        const char* onName;
        QSpinBox** off;
        const char* offName;
    };
    // The shown numbers skip 6: the column labelled "7" (Edit8) is the one delaysOfPort also
    // returns for port 6, and applyModel may relabel it per model.
    const Column columns[] = {
        {&Edit2, "Edit2", "0", &SpinEdit9, "SpinEdit9", &SpinEdit13, "SpinEdit13"},
        {&Edit3, "Edit3", "1", &SpinEdit10, "SpinEdit10", &SpinEdit14, "SpinEdit14"},
        {&Edit4, "Edit4", "2", &SpinEdit11, "SpinEdit11", &SpinEdit15, "SpinEdit15"},
        {&Edit14, "Edit14", "3", &SpinEdit22, "SpinEdit22", &SpinEdit23, "SpinEdit23"},
        {&Edit5, "Edit5", "4", &SpinEdit12, "SpinEdit12", &SpinEdit16, "SpinEdit16"},
        {&Edit6, "Edit6", "5", &SpinEdit17, "SpinEdit17", &SpinEdit18, "SpinEdit18"},
        {&Edit8, "Edit8", "7", &SpinEdit20, "SpinEdit20", &SpinEdit21, "SpinEdit21"},
        {&Edit16, "Edit16", "8", &SpinEdit3, "SpinEdit3", &SpinEdit28, "SpinEdit28"},
        {&Edit17, "Edit17", "9", &SpinEdit29, "SpinEdit29", &SpinEdit30, "SpinEdit30"},
        {&Edit18, "Edit18", "10", &SpinEdit31, "SpinEdit31", &SpinEdit32, "SpinEdit32"},
    };

    auto* box =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "供电延时（秒）"), this);
    // Column 0 holds the row captions; row 0 holds the port numbers, row 1 the switch-on delays
    // and row 2 the switch-off delays.
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "电源口"), box), 0,
                    0);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "开机延时"), box), 1,
                    0);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "关机延时"), box), 2,
                    0);
    int col = 1;
    for (const Column& c : columns) {
        // The number box only labels the column, so it is disabled and never read back.
        auto* number = pages::named(new QLineEdit(QString::fromLatin1(c.text), box), c.numberName);
        number->setEnabled(false);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedWidth(56);
        *c.number = number;
        // One byte on the wire: 0..255 seconds.
        *c.on = pages::namedSpin(QString::fromLatin1(c.onName), 255, box);
        *c.off = pages::namedSpin(QString::fromLatin1(c.offName), 255, box);
        (*c.on)->setFixedWidth(56);
        (*c.off)->setFixedWidth(56);
        grid->addWidget(number, 0, col);
        grid->addWidget(*c.on, 1, col);
        grid->addWidget(*c.off, 2, col);
        ++col;
    }
    // After ten columns col is 11, so the stretch in the empty column keeps the port columns
    // packed to the left.
    grid->setColumnStretch(col, 1);

    // Starts empty; applyModel fills it from the model's settings.
    Label54 = pages::namedLabel(QStringLiteral("Label54"), {}, this);
    Label54->setWordWrap(true);
    Button14 = pages::namedButton(QStringLiteral("Button14"), pages::kReadText, this);
    Button15 = pages::namedButton(QStringLiteral("Button15"), pages::kWriteText, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button14);
    buttons->addWidget(Button15);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(box);
    layout->addWidget(Label54);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(Button14, &QPushButton::clicked, this, &DelayPage::Button14Click);
    connect(Button15, &QPushButton::clicked, this, &DelayPage::Button15Click);

    // Defaults before any read: no switch-on delay, the usual switch-off ones.
    for (QSpinBox* on : {SpinEdit9, SpinEdit10, SpinEdit11, SpinEdit12, SpinEdit17, SpinEdit20})
        on->setValue(0);
    // Only ports 0, 1, 2, 4, 5 and the 6/7 column get defaults here; the spin boxes of ports 3, 8,
    // 9 and 10 keep what namedSpin gave them.
    const std::pair<QSpinBox*, int> offs[] = {{SpinEdit13, 122}, {SpinEdit14, 120},
                                              {SpinEdit15, 30},  {SpinEdit16, 60},
                                              {SpinEdit18, 60},  {SpinEdit21, 10}};
    for (const auto& [spin, value] : offs)
        spin->setValue(value);
}

// Any port outside 0..10 yields three null pointers. values, showValues and delayCheck use on and
// off without checking, so they rely on getting only ports in that range.
DelayPage::PortDelays DelayPage::delaysOfPort(int port) const
{
    switch (port) {
    case 0:
        return {Edit2, SpinEdit9, SpinEdit13};
    case 1:
        return {Edit3, SpinEdit10, SpinEdit14};
    case 2:
        return {Edit4, SpinEdit11, SpinEdit15};
    case 3:
        return {Edit14, SpinEdit22, SpinEdit23};
    case 4:
        return {Edit5, SpinEdit12, SpinEdit16};
    case 5:
        return {Edit6, SpinEdit17, SpinEdit18};
    case 6:
    case 7: // one column, port 6 or 7 by model
        return {Edit8, SpinEdit20, SpinEdit21};
    case 8:
        return {Edit16, SpinEdit3, SpinEdit28};
    case 9:
        return {Edit17, SpinEdit29, SpinEdit30};
    case 10:
        return {Edit18, SpinEdit31, SpinEdit32};
    default:
        return {};
    }
}

// Ports 6 and 7 both read the Edit8 column, so they always get equal values: with SpinEdit20 at 5,
// v.on[6] and v.on[7] are both 5.
power::DelayValues DelayPage::values() const
{
    power::DelayValues v;
    for (int port = 0; port <= power::kMaxPort; ++port) {
        const PortDelays p = delaysOfPort(port);
        v.on[port] = p.on->value();
        v.off[port] = p.off->value();
    }
    return v;
}

// For ports 6 and 7 the same spin boxes are set twice, so the value left on screen is the one for
// port 7.
void DelayPage::showValues(const power::DelayValues& v)
{
    for (int port = 0; port <= power::kMaxPort; ++port) {
        const PortDelays p = delaysOfPort(port);
        p.on->setValue(v.on[port]);
        p.off->setValue(v.off[port]);
    }
}

// A read's decode starts from what the controls show now, so fields that no answer covers keep
// their values when the result is shown.
void DelayPage::addReadRows()
{
    addReads<power::DelayValues>(
        power::delayReads(), [this] { return values(); },
        [this](const power::DelayValues& v) { showValues(v); });
}

// Both settings are optional. Edit8 relabels the shared column shown as port 6 or 7, and Label54
// gets the model's note.
void DelayPage::applyModel(const EditorModelSettings& s)
{
    if (s.Edit8)
        Edit8->setText(*s.Edit8);
    if (s.Label54)
        Label54->setText(*s.Label54);
}

void DelayPage::Button14Click()
{
    // The first request comes from the power module's read chain; the following answers are
    // handled by the rows registered in addReadRows.
    startRead(power::delayReadRequest());
}

void DelayPage::Button15Click()
{
    // The model code picks how the same values are sent; the check plan is used only when checking
    // after a write is switched on.
    runWrite(power::delayWrite(state().modelCode, values()), pages::kWriteDone, delayCheck());
}

WriteCheckPlan DelayPage::delayCheck()
{
    // The check's re-read is the ordinary read from Button14Click; the fields are filled in below.
    WriteCheckPlan plan{tabName(), [this] { Button14Click(); }, {}};
    // The ports the model's write sends; its read asks for the same ones.
    for (const int port : power::delayWritePorts(state().modelCode)) {
        const PortDelays p = delaysOfPort(port);
        // Two fields per port, labelled for example "端口3 开机延时" and "端口3 关机延时" for port 3.
        plan.fields << writecheck::spinField(
                           p.on,
                           QCoreApplication::translate("WriteCheck", "端口%1 开机延时").arg(port))
                    << writecheck::spinField(
                           p.off,
                           QCoreApplication::translate("WriteCheck", "端口%1 关机延时").arg(port));
    }
    return plan;
}

} // namespace console
