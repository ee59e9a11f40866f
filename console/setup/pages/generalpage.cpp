/*
 * Builds the general tab, where one group box edits the main window's title and another sets a new
 * password typed twice into masked fields. editorShown reloads the title from the Option section
 * of Info.ini each time the editor shows. Button9Click checks the title, writes it, and then
 * signals it through the editor. Button32Click compares the two entries, refuses line breaks,
 * stores the password through PasswordStore and clears both fields on success. Typing into either
 * field clears the status line that a mismatch left.
 */
#include "console/setup/pages/generalpage.h"

#include "console/access/passwordstore.h"
#include "console/context/consolecontext.h"
#include "console/core/infokeys.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/parametereditor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace console
{

namespace
{
using pages::namedButton;

const platform::UiText kPasswordsDiffer{"ParameterEditor",
                                        QT_TRANSLATE_NOOP("ParameterEditor", "口令检验不正确！")};
const platform::UiText kPasswordChanged{"ParameterEditor",
                                        QT_TRANSLATE_NOOP("ParameterEditor", "口令修改成功！")};
const platform::UiText kPasswordNotStored{
    "ParameterEditor",
    QT_TRANSLATE_NOOP("ParameterEditor", "口令未能保存，请检查Info.ini是否可写！")};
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
    // Besides CR and LF this also catches U+2028 and U+2029, the Unicode line and paragraph
    // separators, so a title such as "A\nB" is refused before anything is written.
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
           text.contains(QChar(0x2028)) || text.contains(QChar(0x2029));
}

QLineEdit* maskedEdit(const QString& name, QWidget* parent)
{
    auto* e = pages::named(new QLineEdit(parent), name);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return e;
}
} // namespace

GeneralPage::GeneralPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 1)
{
    auto* titleBox = new QGroupBox(QCoreApplication::translate("ParameterEditor", "标题"), this);
    Edit1 = pages::named(new QLineEdit(titleBox), QStringLiteral("Edit1"));
    Button9 = namedButton(QStringLiteral("Button9"),
                          QCoreApplication::translate("ParameterEditor", "修改"), titleBox);
    auto* titleRow = new QHBoxLayout(titleBox);
    titleRow->addWidget(Edit1, 1);
    titleRow->addWidget(Button9);

    auto* passwordBox =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "修改口令"), this);
    Edit9 = maskedEdit(QStringLiteral("Edit9"), passwordBox);
    Edit10 = maskedEdit(QStringLiteral("Edit10"), passwordBox);
    Button32 = namedButton(QStringLiteral("Button32"),
                           QCoreApplication::translate("ParameterEditor", "修改"), passwordBox);
    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("ParameterEditor", "新口令："), Edit9);
    form->addRow(QCoreApplication::translate("ParameterEditor", "口令确认："), Edit10);
    auto* passwordRow = new QHBoxLayout(passwordBox);
    passwordRow->addLayout(form, 1);
    passwordRow->addWidget(Button32, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleBox);
    layout->addWidget(passwordBox);
    layout->addStretch();

    connect(Button9, &QPushButton::clicked, this, &GeneralPage::Button9Click);
    connect(Button32, &QPushButton::clicked, this, &GeneralPage::Button32Click);
    connect(Edit9, &QLineEdit::textChanged, this, &GeneralPage::Edit9Change);
    connect(Edit10, &QLineEdit::textChanged, this, &GeneralPage::Edit10Change);
}

void GeneralPage::editorShown()
{
    // With no Info.ini open, the field keeps whatever text it already had.
    if (ctx().InfoIni)
        Edit1->setText(ctx().InfoIni->readString(infokeys::Option, infokeys::Title));
}

void GeneralPage::Button9Click()
{
    const QString title = Edit1->text();
    if (hasLineBreak(title)) {
        message(kTitleLineBreak);
        return;
    }
    // A missing Info.ini and a failed write give the same message, and both return before the
    // signal.
    if (!ctx().InfoIni || !ctx().InfoIni->writeString(infokeys::Option, infokeys::Title, title)) {
        message(kTitleNotStored);
        return;
    }
    // Emitted only after the title has been written.
    emit editor().consoleTitleChanged(title);
}

void GeneralPage::Button32Click()
{
    const QString typed = Edit9->text();
    // A mismatch goes to the status line, not a message box, and Edit9Change or Edit10Change wipe
    // it as soon as either field changes. Two empty fields match, so they pass this check.
    if (typed != Edit10->text()) {
        showStatus(kPasswordsDiffer);
        return;
    }
    if (hasLineBreak(typed)) {
        message(kPasswordLineBreak);
        return;
    }
    // The wait cursor covers only the store call and is restored before any message box opens.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Short-circuits when there is no Info.ini, so PasswordStore is then never built and the
    // result is false.
    const bool stored = ctx().InfoIni && PasswordStore(*ctx().InfoIni).setPassword(typed);
    QGuiApplication::restoreOverrideCursor();
    if (!stored) {
        message(kPasswordNotStored);
        return;
    }
    // The fields are cleared only on success, so after a failed store both entries are still there
    // to retry.
    message(kPasswordChanged);
    Edit9->clear();
    Edit10->clear();
}

void GeneralPage::Edit9Change()
{
    showStatus(QString());
}

void GeneralPage::Edit10Change()
{
    showStatus(QString());
}

} // namespace console
