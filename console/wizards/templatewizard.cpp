/*
 * Builds the fixed template wizard and runs its three steps. Each showing rereads the template
 * list from SetUpModel.ini into m_templates and clears any choice. Each pick reparses the chosen
 * section with parseTemplate, shows its explanation, and keeps the table in m_table only when
 * every Cmd key parsed. 确定 hands that table to the WriteSequencer as the template write sequence
 * and reports how it ended. m_chosenRow and m_table together decide what is shown and whether 确定
 * is enabled, and FormShow must have filled m_templates before a pick can find a section.
 */
#include "console/wizards/templatewizard.h"

#include "console/context/consolecontext.h"
#include "console/setup/writesequence.h"
#include "console/wizards/wizardparts.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
const platform::UiText kTemplateSetupDone{"Templatewizard",
                                          QT_TRANSLATE_NOOP("Templatewizard", "模板设置完成")};
}

TForm13::TForm13(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_writer(new WriteSequencer(ctx.link, ctx.clock, this))
{
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QCoreApplication::translate("Templatewizard", "固定模块设置向导"));
    setFixedSize(kWidth, kHeight);

    ListBox1 = new wizard::PickList(QStringLiteral("ListBox1"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(110);
    Button1 = wizard::wizardButton(QStringLiteral("Button1"),
                                   QCoreApplication::translate("Templatewizard", "确定"), this);
    Button2 = wizard::wizardButton(QStringLiteral("Button2"),
                                   QCoreApplication::translate("Templatewizard", "退出"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("Templatewizard", "选择模板："), this));
    layout->addWidget(ListBox1, 1);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("Templatewizard", "模板说明："), this));
    layout->addWidget(Memo1);
    layout->addLayout(wizard::buttonRow(Button1, Button2));

    // The current row, however it moved (mouse or keyboard), is the template shown and written.
    connect(ListBox1, &wizard::PickList::picked, this, &TForm13::ListBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm13::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm13::Button2Click);
}

// FormShow runs before the base handler, so the list is refilled and the choice cleared before the
// window appears. Because the dialog is created once, this happens on every showing, not only the
// first.
void TForm13::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TForm13::FormShow()
{
    // Clearing first means a missing SetUpModelIni leaves an empty list, not the one from the
    // previous showing.
    m_templates.clear();
    QString refused;
    if (m_ctx.SetUpModelIni) {
        wizard::TemplateList list = wizard::readTemplateList(*m_ctx.SetUpModelIni);
        m_templates = std::move(list.entries);
        refused = list.error;
    }
    QStringList names;
    for (const wizard::TemplateEntry& t : m_templates)
        names << t.name;
    ListBox1->setNames(names);
    // These resets follow setNames, so whatever picked() signals the refill raised, the dialog
    // always starts with no template chosen, 确定 disabled and an empty explanation.
    m_table.reset();
    m_chosenRow = -1;
    Button1->setEnabled(false);
    Memo1->clear();
    // The refusal is reported after the list is filled; a refused file leaves the list empty.
    if (!refused.isEmpty())
        m_ctx.dialogs.message(this, refused);
}

void TForm13::ListBox1Click()
{
    const int p = ListBox1->currentRow();
    // The same row reported again, for example after focus handling, is not reparsed and raises no
    // second error message.
    if (p == m_chosenRow)
        return; // that template is shown already
    m_chosenRow = p;
    m_table.reset();
    Button1->setEnabled(false);
    Memo1->clear();
    // p is -1 when no row is current. The size check and the missing-file check leave the dialog
    // blank with 确定 disabled.
    if (p < 0 || p >= m_templates.size() || !m_ctx.SetUpModelIni)
        return;
    const wizard::ParsedTemplate t =
        wizard::parseTemplate(*m_ctx.SetUpModelIni, m_templates[p].section);
    Memo1->setPlainText(t.explain);
    // On failure the explanation stays visible. The message names the section and the bad keys,
    // for example "[Model3] Cmd2、Cmd5".
    if (!t.ok()) {
        m_table.reset();
        Button1->setEnabled(false);
        m_ctx.dialogs.message(
            this,
            wizard::kTemplateError + QStringLiteral("\r\n") +
                QCoreApplication::translate("Templatewizard", "出错的项：[%1] %2")
                    .arg(m_templates[p].section,
                         t.badKeys.join(QCoreApplication::translate("Templatewizard", "、"))));
        return;
    }
    m_table = t.table;
    Button1->setEnabled(true);
}

void TForm13::Button1Click()
{
    // 确定 is only enabled with a table, but this check keeps a direct call from writing nothing.
    if (!m_table)
        return;
    const WriteResult result = m_writer->run(wizard::templateWriteSequence(*m_table));
    // A Busy result shows no message; every other result that is not Sent is reported with
    // writeFailureText's text.
    if (result == WriteResult::Sent)
        m_ctx.dialogs.message(this, kTemplateSetupDone);
    else if (result != WriteResult::Busy)
        m_ctx.dialogs.message(this, writeFailureText(result));
}

void TForm13::Button2Click()
{
    close();
}

} // namespace console
