/*
 * Builds the non-modal, always-on-top dialog that picks controller or software settings. On entry
 * it asks for the password window through a signal, and the caller then reads the choice with
 * softwareSettingsChosen.
 */
#include "console/access/settingschoice.h"

#include "console/access/passwordwindow.h"
#include "console/context/consolecontext.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace console
{

TfrmChoseSetup::TfrmChoseSetup(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmChoseSetup"));
    setWindowTitle(QCoreApplication::translate("Settingschoice", "选择设置项目"));
    setModal(false);

    auto* group = new QGroupBox(this);
    // Both radio buttons share the group box as parent, so Qt makes them mutually exclusive and
    // exactly one stays checked once FormCreate has run.
    RadioButton1 =
        new QRadioButton(QCoreApplication::translate("Settingschoice", "中控参数设置"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 =
        new QRadioButton(QCoreApplication::translate("Settingschoice", "软件参数设置"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(RadioButton1);
    choices->addWidget(RadioButton2);

    Button1 = new QPushButton(QCoreApplication::translate("Settingschoice", "进    入"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QCoreApplication::translate("Settingschoice", "取    消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(260, 150);

    connect(Button1, &QPushButton::clicked, this, &TfrmChoseSetup::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmChoseSetup::Button2Click);

    // FormCreate runs only here, so controller settings is the default just once and a later
    // choice survives hiding and reshowing the dialog.
    FormCreate();
}

bool TfrmChoseSetup::softwareSettingsChosen() const
{
    return RadioButton2->isChecked();
}

void TfrmChoseSetup::FormCreate()
{
    RadioButton1->setChecked(true);
}

void TfrmChoseSetup::Button1Click()
{
    // The signal goes out before close(), and close() only hides the dialog because
    // WA_DeleteOnClose is not set here, so a receiver can still read softwareSettingsChosen.
    emit passwordWindowRequested();
    close();
}

void TfrmChoseSetup::Button2Click()
{
    close();
}

} // namespace console
