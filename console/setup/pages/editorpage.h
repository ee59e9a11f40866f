// EditorPage, the base of the parameter editor's tabs.
#pragma once

#include "console/setup/readchain.h"
#include "console/setup/writecheck.h"
#include "console/setup/writesequence.h"

#include <QWidget>
#include <initializer_list>

class QDialog;

namespace console
{

struct ConsoleContext;
struct ConsoleState;
struct EditorModelSettings;
class ConsoleLink;
class TSetup;

// One tab of the parameter editor (object name TabSheet<number>). A page holds
// its controls and handlers; what it needs of the frame it reaches through
// these members: the link, the read watch, the write sequencer, the status
// label, the dialogs.
class EditorPage : public QWidget
{
    Q_OBJECT
public:
    EditorPage(TSetup& editor, ConsoleContext& ctx, int number);

    // Registers the page's answer rows with the link; the frame calls it once,
    // in a fixed order of pages, since a row added earlier takes an answer first.
    virtual void addReadRows() {}
    // Applies the settings of the model that became known (after the frame has
    // hidden and emptied the model's controls). Most pages have none.
    virtual void applyModel(const EditorModelSettings& settings);
    // The editor is being shown.
    virtual void editorShown() {}

protected:
    [[nodiscard]] TSetup& editor() const { return m_editor; }
    [[nodiscard]] ConsoleContext& ctx() const { return m_ctx; }
    [[nodiscard]] ConsoleState& state() const;
    [[nodiscard]] ConsoleLink& link() const;
    [[nodiscard]] ReadChainTable& reads() const;
    [[nodiscard]] WriteSequencer& writer() const;

    // Registers a page's read rows; an answer's decode starts from the values
    // the controls show and the result is shown again.
    template <typename Values>
    void addReads(const ReadTableOf<Values>& rows, std::function<Values()> shown,
                  std::function<void(const Values&)> show)
    {
        reads().addTable(rows, state(), std::move(shown), std::move(show));
    }

    // The page's caption on its tab.
    [[nodiscard]] QString tabName() const;

    // Starts the read watch ("正在读取...") and sends the chain's first request.
    void startRead(const QByteArray& firstRequest);
    void startRead(std::initializer_list<int> firstRequest);
    // The read watch alone, for reads that send otherwise.
    void InvtDis();
    // The editor's status label.
    void showStatus(const QString& text);
    // A message box over the editor.
    void message(const QString& text);
    void showModal(QDialog* dialog);

    // Runs a write plan: its error, or the sequence and then `doneText`; with
    // 写入后校验 ticked, then `check`'s read, whose end is compared. On a lost
    // or closed line it says so instead of `doneText`. True when all was sent.
    bool runWrite(const WritePlan& plan, const QString& doneText, const WriteCheckPlan& check = {});
    // The two halves of a write's check, for writes that end otherwise than
    // runWrite: the snapshot before (true when the check is on), and the read
    // after the write went out.
    bool beginWriteCheck(const WriteCheckPlan& check);
    void readAfterWrite(bool checking, const WriteCheckPlan& check);
    void cancelWriteCheck();
    // A read ended before its last answer: a check waiting for it is reported
    // as not done.
    void readFailed();

private:
    TSetup& m_editor;
    ConsoleContext& m_ctx;
};

} // namespace console
