// The parameter editor's general tab (title, password) and the entries to the
// setup wizards.
#include "console/access/passwordstore.h"
#include "console/core/commands.h"
#include "console/core/consolecontext.h"
#include "console/core/infokeys.h"
#include "console/main/mainwindow.h"
#include "console/setup/parametereditor.h"
#include "console/wizards/codewizard.h"
#include "console/wizards/customwizard.h"
#include "console/wizards/templatewizard.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
// Shown in the status area instead of a dialog; Edit9Change and Edit10Change clear it again as
// soon as either password field is edited.
const platform::UiText kPasswordsDiffer{"ParameterEditor",
                                        QT_TRANSLATE_NOOP("ParameterEditor", "口令检验不正确！")};
const platform::UiText kPasswordChanged{"ParameterEditor",
                                        QT_TRANSLATE_NOOP("ParameterEditor", "口令修改成功！")};
// Covers both a missing InfoIni and a failed write, since Button32Click cannot tell them apart
// once it has the stored flag.
const platform::UiText kPasswordNotStored{
    "ParameterEditor",
    QT_TRANSLATE_NOOP("ParameterEditor", "口令未能保存，请检查Info.ini是否可写！")};
// As with the password, this message covers both a missing InfoIni and a write that reports
// failure.
const platform::UiText kTitleNotStored{
    "ParameterEditor",
    QT_TRANSLATE_NOOP("ParameterEditor", "标题未能保存，请检查Info.ini是否可写！")};
const platform::UiText kTitleLineBreak{"ParameterEditor",
                                       QT_TRANSLATE_NOOP("ParameterEditor", "标题不能含有换行！")};
const platform::UiText kPasswordLineBreak{
    "ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "口令不能含有换行！")};

// A line break in a value would start a new line, and with it a new key, in Info.ini.
bool hasLineBreak(const QString& text)
{
    // Besides LF and CR, the Unicode line separator U+2028 and paragraph separator U+2029 are also
    // refused, so any of the four rejects the value before anything is written.
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
           text.contains(QChar(0x2028)) || text.contains(QChar(0x2029));
}

QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With auto-default off, the button does not become the one Enter presses just because it has
    // focus, so Enter in a line edit does not fire a write.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* maskedEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    // Character code 42 is '*', so every typed character is echoed as an asterisk whatever the
    // style's default mask is.
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return e;
}
} // namespace

// Fills the first tab page: a title row and a password group, each with its own change button,
// wired to the click and edit handlers below.
void TSetup::buildGeneralTab()
{
    QWidget* tab = TabSheet[0];
    auto* titleBox = new QGroupBox(QCoreApplication::translate("ParameterEditor", "标题"), tab);
    Edit1 = new QLineEdit(titleBox);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button9 = namedButton(QStringLiteral("Button9"),
                          QCoreApplication::translate("ParameterEditor", "修改"), titleBox);
    auto* titleRow = new QHBoxLayout(titleBox);
    // Stretch factor 1 gives the edit all spare width, so the change button keeps its natural
    // size.
    titleRow->addWidget(Edit1, 1);
    titleRow->addWidget(Button9);

    auto* passwordBox =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "修改口令"), tab);
    Edit9 = maskedEdit(QStringLiteral("Edit9"), passwordBox);
    Edit10 = maskedEdit(QStringLiteral("Edit10"), passwordBox);
    Button32 = namedButton(QStringLiteral("Button32"),
                           QCoreApplication::translate("ParameterEditor", "修改"), passwordBox);
    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("ParameterEditor", "新口令："), Edit9);
    form->addRow(QCoreApplication::translate("ParameterEditor", "口令确认："), Edit10);
    auto* passwordRow = new QHBoxLayout(passwordBox);
    passwordRow->addLayout(form, 1);
    // Bottom alignment puts the button level with the confirmation row instead of centring it
    // between the two fields.
    passwordRow->addWidget(Button32, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(titleBox);
    layout->addWidget(passwordBox);
    layout->addStretch();

    connect(Button9, &QPushButton::clicked, this, &TSetup::Button9Click);
    connect(Button32, &QPushButton::clicked, this, &TSetup::Button32Click);
    // Both password edits only clear the status line, so a mismatch message disappears as soon as
    // either field changes.
    connect(Edit9, &QLineEdit::textChanged, this, &TSetup::Edit9Change);
    connect(Edit10, &QLineEdit::textChanged, this, &TSetup::Edit10Change);
}

void TSetup::buildWizardTab()
{
    // Tab page 13 holds the wizard entries; the red label reminds the user to switch the central
    // controller on first.
    QWidget* tab = TabSheet[13];
    Label80 = new QLabel(
        QCoreApplication::translate("ParameterEditor", "进行设置向导前，请先打开中控！"), tab);
    Label80->setObjectName(QStringLiteral("Label80"));
    Label80->setStyleSheet(QStringLiteral("color: red;"));
    Button33 = namedButton(QStringLiteral("Button33"),
                           QCoreApplication::translate("ParameterEditor", "调用固定模板设置"), tab);
    Button37 = namedButton(QStringLiteral("Button37"),
                           QCoreApplication::translate("ParameterEditor", "自定义设置"), tab);
    for (QPushButton* b : {Button33, Button37})
        b->setMinimumSize(180, 40);

    auto* layout = new QVBoxLayout(tab);
    layout->addStretch();
    layout->addWidget(Label80, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(Button33, 0, Qt::AlignHCenter);
    layout->addWidget(Button37, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(Button33, &QPushButton::clicked, this, &TSetup::Button33Click);
    connect(Button37, &QPushButton::clicked, this, &TSetup::Button37Click);
}

// Only the wizard's button for now: the code table itself comes with the tab's own work.
void TSetup::Button9Click()
{
    // Validation runs before any write, so a title with a line break never reaches InfoIni and the
    // window title stays as it was.
    const QString title = Edit1->text();
    if (hasLineBreak(title)) {
        m_ctx.dialogs.message(this, kTitleLineBreak);
        return;
    }
    // The window title changes only after the value is stored; with no InfoIni, or a failed
    // writeString, the user gets kTitleNotStored and nothing else happens.
    if (!m_ctx.InfoIni || !m_ctx.InfoIni->writeString(infokeys::Option, infokeys::Title, title)) {
        m_ctx.dialogs.message(this, kTitleNotStored);
        return;
    }
    // When no main window is registered, the title is still stored and only the live caption
    // update is skipped.
    if (TForm1* main = m_ctx.windows.Form1)
        main->setWindowTitle(title);
}

void TSetup::Button32Click()
{
    const QString typed = Edit9->text();
    // Two empty fields count as matching, so an empty password passes this check and goes on to
    // setPassword.
    if (typed != Edit10->text()) {
        showStatus(kPasswordsDiffer);
        return;
    }
    // The line-break check comes after the match check; the two fields are equal here, so testing
    // one is enough.
    if (hasLineBreak(typed)) {
        m_ctx.dialogs.message(this, kPasswordLineBreak);
        return;
    }
    // The wait cursor spans only the store call and is restored before any message box opens, so
    // the dialog never shows a busy cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Short-circuiting means a missing InfoIni yields false without building a PasswordStore.
    const bool stored = m_ctx.InfoIni && PasswordStore(*m_ctx.InfoIni).setPassword(typed);
    QGuiApplication::restoreOverrideCursor();
    if (!stored) {
        m_ctx.dialogs.message(this, kPasswordNotStored);
        return;
    }
    m_ctx.dialogs.message(this, kPasswordChanged);
    // Clearing the fields fires textChanged, which also clears the status line through Edit9Change
    // and Edit10Change.
    Edit9->clear();
    Edit10->clear();
}

void TSetup::Edit9Change()
{
    showStatus(QString());
}

void TSetup::Edit10Change()
{
    showStatus(QString());
}

void TSetup::Button33Click()
{
    // A one-step sequence: a power-on payload for the main module with the template argument,
    // followed by the template wizard's sleep interval.
    const WriteSequence powerOn = {
        {busframe::payloadOf({module::Main, command::PowerOn, command::TemplatePowerOn}),
         kTemplateWizardSleepMs}};
    // On a lost line the wizard opens all the same: its own write tells.
    if (m_writer->run(powerOn) != WriteResult::Busy)
        showModal(m_ctx.windows.Form13);
}

void TSetup::Button37Click()
{
    // Unlike the template entry, the custom wizard opens without sending anything to the device
    // first.
    showModal(m_ctx.windows.Chose);
}

void TSetup::Button38Click()
{
    showModal(m_ctx.windows.fullscr);
}

} // namespace console
