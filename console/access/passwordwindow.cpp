/*
 * A non-modal password dialog with a masked field, OK and Cancel buttons, and a red message line.
 * OK, or Enter in the field, checks the text through a fresh PasswordStore on InfoIni. A wrong
 * password leaves a message. Otherwise the dialog emits a signal for software settings, the
 * read-first hint, or the parameter editor, depending on the settings-kind window and the stored
 * hint choice, and then closes. The field is cleared both when the dialog is shown and when it is
 * hidden.
 */
#include "console/access/passwordwindow.h"

#include "console/access/passwordstore.h"
#include "console/access/readfirsthint.h"
#include "console/access/settingsaccess.h"
#include "console/access/settingschoice.h"
#include "console/context/consolecontext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

TForm8::TForm8(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QCoreApplication::translate("Passwordwindow", "口令输入"));
    setModal(false);

    Label1 = new QLabel(QCoreApplication::translate("Passwordwindow", "请输入口令："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*", whatever the platform's mask is.
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red;"));
    Label2->setAlignment(Qt::AlignCenter);

    Button1 = new QPushButton(QCoreApplication::translate("Passwordwindow", "确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QCoreApplication::translate("Passwordwindow", "取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter in the field is handled by Edit1KeyPress alone.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto* field = new QHBoxLayout;
    field->addWidget(Label1);
    field->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    layout->addWidget(Label2);
    // The size is fixed, so the layout only arranges the widgets inside 300 by 130.
    setFixedSize(300, 130);

    connect(Edit1, &QLineEdit::textChanged, this, &TForm8::Edit1Change);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm8::Edit1KeyPress);
    connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm8::Button2Click);
}

void TForm8::showEvent(QShowEvent* event)
{
    // The field and message are reset before the base class handles the show.
    FormShow();
    QDialog::showEvent(event);
}

void TForm8::hideEvent(QHideEvent* event)
{
    // What was typed does not stay in the hidden window.
    Edit1->clear();
    QDialog::hideEvent(event);
}

void TForm8::FormShow()
{
    Edit1->clear();
    Label2->clear();
    Edit1->setFocus();
}

void TForm8::Edit1Change()
{
    // Any edit removes an earlier "wrong password" message.
    Label2->clear();
}

void TForm8::Edit1KeyPress()
{
    // Enter goes through the same check as clicking OK.
    Button1->click();
}

void TForm8::Button2Click()
{
    close();
}

bool TForm8::passwordAccepted()
{
    // The Argon2id derivation can take noticeable time; the cursor is restored after either
    // branch.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    if (m_ctx.InfoIni) {
        // A new store is made for each check, and check may rewrite values in InfoIni while
        // migrating or rekeying.
        ok = PasswordStore(*m_ctx.InfoIni).check(Edit1->text());
    } else {
        // With no InfoIni, the check runs against a file with no path.
        platform::IniFile none{QString()};
        ok = PasswordStore(none).check(Edit1->text());
    }
    QGuiApplication::restoreOverrideCursor();
    return ok;
}

void TForm8::Button1Click()
{
    if (!passwordAccepted()) {
        Label2->setText(QCoreApplication::translate("Passwordwindow", "口令错误！"));
        return;
    }
    // If no settings-kind window is set, or it has been destroyed, the QPointer is null and
    // controller settings open.
    const bool software = m_settingsChoice && m_settingsChoice->softwareSettingsChosen();
    if (software) {
        emit settingsModeRequested();
        close();
        return;
    }
    openControllerSettings();
}

void TForm8::openControllerSettings()
{
    // Without an ini the stored choice cannot be read, so the hint is shown first.
    const ControllerSettingsRoute route = m_ctx.InfoIni ? controllerSettingsRoute(*m_ctx.InfoIni)
                                                        : ControllerSettingsRoute::HintFirst;
    if (route == ControllerSettingsRoute::HintFirst) {
        emit readFirstHintRequested();
        close();
        return;
    }
    // The editor is modal; this window stays open behind it until it closes.
    emit parameterEditorRequested();
    close();
}

} // namespace console
