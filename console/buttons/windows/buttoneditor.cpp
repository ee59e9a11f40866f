/*
 * Builds and runs a tool window that shows one CmdData row in line edits and stores it back.
 * buildUi creates the fields and registers each slot field in the edits array by the number in its
 * object name; commandEdit and delayEdit map a slot and part to those numbers. load_button_data
 * fills the fields from CommandLibrary::loadButtonRecord, and readRecord checks them into a
 * ButtonRecord. Button1Click saves that record, refreshes the ButtonPanels given by setPanels and
 * closes the window.
 */
#include "console/buttons/windows/buttoneditor.h"

#include "console/buttons/windows/buttonpanels.h"
#include "console/buttons/commandlibrary.h"
#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "platform/numbers.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

namespace
{

// A width of 0 or less leaves the edit to stretch with its layout.
QLineEdit* makeEdit(QWidget* parent, const QString& name, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// Names of the three parts of a slot, in order, used in tooltips and error messages.
const platform::UiText kPartNames[3] = {
    {"Buttoneditor", QT_TRANSLATE_NOOP("Buttoneditor", "模块码")},
    {"Buttoneditor", QT_TRANSLATE_NOOP("Buttoneditor", "命令码")},
    {"Buttoneditor", QT_TRANSLATE_NOOP("Buttoneditor", "参数")}};

} // namespace

TMoyBtNa::TMoyBtNa(ConsoleContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("MoyBtNa"));
    setWindowTitle(QCoreApplication::translate("Buttoneditor", "按键数据"));
    setWindowModality(Qt::NonModal);
    buildUi();
    // Starts with every slot field at "0", so no slot field is blank before a load.
    clearjiemian();
}

void TMoyBtNa::buildUi()
{
    auto* top = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    Edit2 = makeEdit(this, QStringLiteral("Edit2"), 80);
    Edit3 = makeEdit(this, QStringLiteral("Edit3"), 80);
    Edit4 = makeEdit(this, QStringLiteral("Edit4"), 0);
    // The two IDs are shown from the key and cannot be edited here.
    Edit2->setReadOnly(true);
    Edit3->setReadOnly(true);
    head->addWidget(new QLabel(QCoreApplication::translate("Buttoneditor", "父按键ID"), this), 0,
                    0);
    head->addWidget(Edit2, 0, 1, Qt::AlignLeft);
    head->addWidget(new QLabel(QCoreApplication::translate("Buttoneditor", "本按键ID"), this), 1,
                    0);
    head->addWidget(Edit3, 1, 1, Qt::AlignLeft);
    head->addWidget(new QLabel(QCoreApplication::translate("Buttoneditor", "本按键名称"), this), 2,
                    0);
    head->addWidget(Edit4, 2, 1);
    CheckBox1 =
        new QCheckBox(QCoreApplication::translate("Buttoneditor", "本按键在软件界面上显示"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    head->addWidget(CheckBox1, 3, 0, 1, 2);
    top->addLayout(head);

    auto* slotGrid = new QGridLayout;
    for (int n = 1; n <= kSlotCount; ++n) {
        slotGrid->addWidget(
            new QLabel(QCoreApplication::translate("Buttoneditor", "发送指令%1").arg(n), this),
            n - 1, 0);
        for (int part = 1; part <= 3; ++part) {
            // Slot 1 uses Edit6 to Edit8; each slot n from 2 on uses 3n+3 to 3n+5, so slot 2 gets
            // Edit9 to Edit11 and slot 10 gets Edit33 to Edit35.
            const int number = n == 1 ? 5 + part : 3 * n + 2 + part;
            QLineEdit* e = makeEdit(this, QStringLiteral("Edit%1").arg(number), 48);
            e->setToolTip(QCoreApplication::translate("Buttoneditor", "发送指令%1 的%2")
                              .arg(n)
                              .arg(kPartNames[part - 1].text()));
            edits[number] = e;
            slotGrid->addWidget(e, n - 1, part);
        }
        slotGrid->addWidget(new QLabel(QCoreApplication::translate("Buttoneditor", "延时"), this),
                            n - 1, 4);
        // Slot 1's delay is Edit5; the other delays come after all the commands, from slot 2 at
        // Edit36 up to slot 10 at Edit44, the highest index of edits.
        const int number = n == 1 ? 5 : 34 + n;
        QLineEdit* d = makeEdit(this, QStringLiteral("Edit%1").arg(number), 64);
        d->setToolTip(
            QCoreApplication::translate("Buttoneditor", "毫秒，0 到 %1").arg(kMaxCmdDelayMs));
        edits[number] = d;
        slotGrid->addWidget(d, n - 1, 5);
    }
    top->addLayout(slotGrid);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QCoreApplication::translate("Buttoneditor", "修    改"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QCoreApplication::translate("Buttoneditor", "取    消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    top->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TMoyBtNa::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMoyBtNa::Button2Click);
}

QLineEdit* TMoyBtNa::commandEdit(int slot, int part) const
{
    // Out-of-range arguments give null; in range, the same numbering as in buildUi applies.
    if (slot < 1 || slot > kSlotCount || part < 1 || part > 3)
        return nullptr;
    return edits[slot == 1 ? 5 + part : 3 * slot + 2 + part];
}

QLineEdit* TMoyBtNa::delayEdit(int slot) const
{
    if (slot < 1 || slot > kSlotCount)
        return nullptr;
    return edits[slot == 1 ? 5 : 34 + slot];
}

void TMoyBtNa::setPanels(ButtonPanels* panels)
{
    m_panels = panels;
}

void TMoyBtNa::clearjiemian()
{
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    for (int n = 1; n <= kSlotCount; ++n) {
        for (int part = 1; part <= 3; ++part)
            commandEdit(n, part)->setText(QStringLiteral("0"));
        delayEdit(n)->setText(QStringLiteral("0"));
    }
    CheckBox1->setChecked(false);
}

void TMoyBtNa::load_button_data(const ButtonKey& key)
{
    // Clearing first means a key without a row shows zeros, an empty name and an unchecked box.
    clearjiemian();
    Edit2->setText(QString::number(key.ZhuButtonID));
    Edit3->setText(QString::number(key.ButtonID));
    // The IDs above are shown even when no library can be had.
    CommandLibrary* library = m_ctx.commands.library();
    if (!library)
        return;
    const ButtonRecord r = library->loadButtonRecord(key);
    Edit4->setText(r.Buttonname);
    CheckBox1->setChecked(r.KeJian != 0);
    for (int n = 1; n <= kSlotCount; ++n) {
        for (int part = 1; part <= 3; ++part)
            commandEdit(n, part)->setText(QString::number(r.cmd[n - 1][part - 1]));
        delayEdit(n)->setText(QString::number(r.delay[n - 1]));
    }
}

void TMoyBtNa::showEditor()
{
    show();
    raise();
    activateWindow();
}

bool TMoyBtNa::readRecord(ButtonRecord& out)
{
    // Shows a warning, puts the cursor in the bad field with its text selected, and returns false
    // so that the caller stores nothing.
    auto refuse = [this](QLineEdit* field, const QString& text) {
        m_ctx.dialogs.message(this, text, QCoreApplication::translate("Buttoneditor", "按键数据"),
                              platform::MessageIcon::Warning);
        field->setFocus();
        field->selectAll();
        return false;
    };
    // The IDs accept any int; the fields are read-only, so they normally hold the numbers
    // load_button_data wrote.
    const auto zhu = platform::parseWholeNumber(Edit2->text(), std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max());
    if (!zhu)
        return refuse(Edit2, QCoreApplication::translate("Buttoneditor", "“父按键ID”必须是整数。"));
    const auto id = platform::parseWholeNumber(Edit3->text(), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max());
    if (!id)
        return refuse(Edit3, QCoreApplication::translate("Buttoneditor", "“本按键ID”必须是整数。"));
    out.ZhuButtonID = *zhu;
    out.ButtonID = *id;
    out.Buttonname = Edit4->text().trimmed();
    out.KeJian = CheckBox1->isChecked() ? 1 : 0;
    // Fields are checked in slot order, and the first bad one ends the check, leaving out partly
    // filled.
    for (int n = 1; n <= kSlotCount; ++n) {
        for (int part = 1; part <= 3; ++part) {
            QLineEdit* e = commandEdit(n, part);
            // Each command part must fit in one byte, 0 to 255.
            const auto v = platform::parseWholeNumber(e->text(), 0, 255);
            if (!v)
                return refuse(
                    e, QCoreApplication::translate("Buttoneditor",
                                                   "“发送指令%1 的%2”必须是 0 到 255 之间的整数。")
                           .arg(n)
                           .arg(kPartNames[part - 1].text()));
            out.cmd[n - 1][part - 1] = *v;
        }
        QLineEdit* d = delayEdit(n);
        // Uses the same bounds that boundedDelay applies when a delay is loaded for sending.
        const auto v = platform::parseWholeNumber(d->text(), 0, kMaxCmdDelayMs);
        if (!v)
            return refuse(
                d, QCoreApplication::translate(
                       "Buttoneditor", "“发送指令%1 的延时”必须是 0 到 %2 之间的整数（毫秒）。")
                       .arg(n)
                       .arg(kMaxCmdDelayMs));
        out.delay[n - 1] = *v;
    }
    return true;
}

void TMoyBtNa::Button1Click()
{
    ButtonRecord r;
    if (!readRecord(r))
        return;
    const ConsoleState& s = m_ctx.state;
    if (CommandLibrary* library = m_ctx.commands.library()) {
        // The key takes its IDs from the fields, and the model, digital edition and TV flag from
        // the console state.
        switch (library->saveButtonRecord(
            {s.modelCode, r.ZhuButtonID, r.ButtonID, s.digitalEdition, s.tvModule}, r)) {
        case CommandLibrary::SaveResult::Modified:
            m_ctx.dialogs.message(this, QCoreApplication::translate("Buttoneditor", "修改完成！"));
            break;
        case CommandLibrary::SaveResult::Added:
            m_ctx.dialogs.message(this, QCoreApplication::translate("Buttoneditor", "增加完成！"));
            break;
        case CommandLibrary::SaveResult::Failed:
            // Nothing was stored: say so and keep the input for another try.
            m_ctx.dialogs.message(this,
                                  QCoreApplication::translate(
                                      "Buttoneditor", "按键数据保存失败：无法写入按键数据库。"),
                                  QCoreApplication::translate("Buttoneditor", "按键数据"),
                                  platform::MessageIcon::Critical);
            // Returning here skips the refresh and keeps the window open.
            return;
        }
    }
    // The setup variants are used here: the main buttons get new captions only, and every
    // sub-button of the current device page is shown with its caption.
    if (m_panels) {
        m_panels->dis_11_buttons_onsetupmodel(s.modelCode, s.digitalEdition, s.tvModule);
        m_panels->display_zi_button_onsetupmodel(s.modelCode, s.CurrentDevice, s.digitalEdition, s.tvModule);
    }
    close();
}

void TMoyBtNa::Button2Click()
{
    close();
}

} // namespace console
