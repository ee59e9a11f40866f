/*
 * Gives each editor tab access to the owning TSetup and the ConsoleContext and holds no state
 * beyond those two references. The accessors hand out the context's state and link and the
 * editor's read table and write sequencer. The read, status, dialog, write and check calls pass
 * straight on to the editor or to the context's dialogs.
 */
#include "console/setup/pages/editorpage.h"

#include "console/context/consolecontext.h"
#include "console/setup/parametereditor.h"

#include <QTabWidget>

namespace console
{

EditorPage::EditorPage(TSetup& editor, ConsoleContext& ctx, int number)
    : m_editor(editor), m_ctx(ctx)
{
    // The object name TabSheet<number> is what the frame and tests use to find the page.
    setObjectName(QStringLiteral("TabSheet%1").arg(number));
}

void EditorPage::applyModel(const EditorModelSettings&) {}

ConsoleState& EditorPage::state() const
{
    return m_ctx.state;
}

ConsoleLink& EditorPage::link() const
{
    return m_ctx.link;
}

ReadChainTable& EditorPage::reads() const
{
    return m_editor.m_reads;
}

WriteSequencer& EditorPage::writer() const
{
    // m_writer is used without a check, so the editor must have created it before any page asks
    // for it.
    return *m_editor.m_writer;
}

QString EditorPage::tabName() const
{
    // A page not yet added to PageControl1 has index -1, for which QTabWidget::tabText returns an
    // empty string.
    return m_editor.PageControl1->tabText(m_editor.PageControl1->indexOf(this));
}

void EditorPage::startRead(const QByteArray& firstRequest)
{
    m_editor.startRead(firstRequest);
}

void EditorPage::startRead(std::initializer_list<int> firstRequest)
{
    // The list of ints is turned into a request payload by busframe::payloadOf before the read
    // starts.
    m_editor.startRead(busframe::payloadOf(firstRequest));
}

void EditorPage::InvtDis()
{
    m_editor.InvtDis();
}

void EditorPage::showStatus(const QString& text)
{
    m_editor.showStatus(text);
}

void EditorPage::message(const QString& text)
{
    m_ctx.dialogs.message(&m_editor, text);
}

void EditorPage::showModal(QDialog* dialog)
{
    m_editor.showModal(dialog);
}

bool EditorPage::runWrite(const WritePlan& plan, const QString& doneText,
                          const WriteCheckPlan& check)
{
    return m_editor.runWrite(plan, doneText, check);
}

bool EditorPage::beginWriteCheck(const WriteCheckPlan& check)
{
    return m_editor.beginWriteCheck(check);
}

void EditorPage::readAfterWrite(bool checking, const WriteCheckPlan& check)
{
    m_editor.readAfterWrite(checking, check);
}

void EditorPage::cancelWriteCheck()
{
    // Drops a pending check straight from the editor's check state rather than through a TSetup
    // method.
    m_editor.m_check.cancel();
}

void EditorPage::readFailed()
{
    // Ends a waiting check with a failure result.
    m_editor.finishWriteCheck(false);
}

} // namespace console
