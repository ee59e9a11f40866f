/*
 * The wizard tab: two buttons that open the editor's template wizard and its custom wizard. The
 * template button first sends a one-step power-on write and opens its wizard unless the writer
 * reports Busy. The custom button opens its wizard with no write.
 */
#include "console/setup/pages/wizardpage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/parametereditor.h"

#include <QVBoxLayout>

namespace console
{

WizardPage::WizardPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 14)
{
    Label80 = pages::namedLabel(
        QStringLiteral("Label80"),
        QCoreApplication::translate("ParameterEditor", "进行设置向导前，请先打开中控！"), this);
    Label80->setStyleSheet(QStringLiteral("color: red;"));
    Button33 = pages::namedButton(
        QStringLiteral("Button33"),
        QCoreApplication::translate("ParameterEditor", "调用固定模板设置"), this);
    Button37 =
        pages::namedButton(QStringLiteral("Button37"),
                           QCoreApplication::translate("ParameterEditor", "自定义设置"), this);
    for (QPushButton* b : {Button33, Button37})
        b->setMinimumSize(180, 40);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(Label80, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(Button33, 0, Qt::AlignHCenter);
    layout->addWidget(Button37, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(Button33, &QPushButton::clicked, this, &WizardPage::Button33Click);
    connect(Button37, &QPushButton::clicked, this, &WizardPage::Button37Click);
}

void WizardPage::Button33Click()
{
    // A one-entry sequence: the main-module power-on payload with the TemplatePowerOn parameter,
    // paired with kTemplateWizardSleepMs (500).
    const WriteSequence powerOn = {
        {busframe::payloadOf({module::Main, command::PowerOn, command::TemplatePowerOn}),
         kTemplateWizardSleepMs}};
    // On a lost line the wizard opens all the same: its own write tells.
    if (writer().run(powerOn) != WriteResult::Busy)
        showModal(editor().templateWizard());
}

void WizardPage::Button37Click()
{
    // No power-on is sent here, unlike the template wizard.
    showModal(editor().customWizard());
}

} // namespace console
