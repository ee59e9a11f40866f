// TSetup, the parameter editor of the controller's stored parameters.
#pragma once

#include "console/setup/paneltables.h"

#include "console/setup/codetable.h"
#include "console/setup/editorwindows.h"
#include "console/setup/readchain.h"
#include "console/setup/writecheck.h"
#include "console/setup/writesequence.h"

#include <QDialog>
#include <QMap>
#include <array>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;

namespace platform
{
class StringGrid;
}

namespace console
{

struct ConsoleContext;
class EditorPage;
struct EditorModelSettings;

// The parameter editor: one stay-on-top, fixed-size window of seventeen tabs.
// A tab's "读取" sends the first request of its read chain (rows of
// ReadChainTable, one per answer); its "写入" builds a write plan from the
// controls and hands it to the one WriteSequencer. Created once at start;
// closing only hides it, so every control keeps its value between openings.
//
// The window is the frame: the tabs, the status label, the read watch and the
// write with its check. Each tab is a page (console/setup/pages/), reached
// with page<P>().
class TSetup : public QDialog
{
    Q_OBJECT
    friend class EditorPage;

public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kTabCount = 17;
    static constexpr int kTimeoutTicks = 5; // the sixth tick reports the time-out
    static constexpr int kTimer1Ms = 1000;

    explicit TSetup(ConsoleContext& ctx, QWidget* parent = nullptr);
    ~TSetup() override;

    // Life cycle.
    void FormShow();
    void FormClose();
    void SpeedButton1Click(); // 关闭

    // Read watch: InvtDis starts a read ("正在读取..."); Timer1Timer counts
    // its seconds and reports "超时！" at the sixth tick without its end.
    void InvtDis();
    void Timer1Timer();

    // Applies the model's settings (connected to ConsoleLink::modelAdapted).
    void ChangeAboutConXH();

    // The status label's text, repainted at once.
    void showStatus(const QString& text);

    [[nodiscard]] const ReadChainTable& reads() const { return m_reads; }
    // A page of the editor by its class (see console/setup/pages/).
    template <typename Page> [[nodiscard]] Page& page() const
    {
        auto* p = findChild<Page*>();
        Q_ASSERT(p);
        return *p;
    }
    [[nodiscard]] WriteSequencer& writer() { return *m_writer; }

    // The windows the pages open that the editor does not own; until set,
    // none (their buttons then do nothing).
    void setWindows(EditorWindows* windows) { m_windows = windows; }
    [[nodiscard]] QDialog* codeWizard() const;
    [[nodiscard]] QDialog* templateWizard() const;
    [[nodiscard]] QDialog* customWizard() const;
    [[nodiscard]] TFormDlg* rowRangeDialog() const;

    // Outside the page control.
    QTabWidget* PageControl1 = nullptr;
    std::array<QWidget*, kTabCount> TabSheet{}; // TabSheet1 .. TabSheet17
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label3r = nullptr;
    QLabel* Label102 = nullptr;
    QLabel* Label103 = nullptr;
    QLabel* Label20 = nullptr;
    QTimer* Timer1 = nullptr;
    // 写入后校验: each write is followed by its tab's read chain, and the
    // fields that read back otherwise are listed. Kept in Info.ini.
    QCheckBox* verifyAfterWrite = nullptr;
    [[nodiscard]] bool checkAwaitingRead() const { return m_check.awaitingRead(); }

    // The last side file opened or saved (code table, channel table, backup);
    // the file dialogs start from it.
    QString SideFileName;

signals:
    // Every text the status label is given.
    void statusShown(const QString& text);
    // At the first showing while the panel is still unknown: the panel tabs
    // fill their device-switch grid with the model's defaults.
    void panelDefaultsDue(int model);
    // The console's caption was changed on the general page.
    void consoleTitleChanged(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormCreate();
    void buildFrame();
    // The page of tab `number` (1..17).
    QWidget* createPage(int number);
    // Lets the pages of these tabs add their answer rows, and apply a model's settings.
    void addPageReads(std::initializer_list<int> tabs);
    void applyPageModels(std::initializer_list<int> tabs, const EditorModelSettings& s);

    // Sends the first request of a read after InvtDis.
    void startRead(const QByteArray& firstRequest);
    void startRead(std::initializer_list<int> firstRequest);

    using WriteCheckPlan = console::WriteCheckPlan;
    // Runs a write plan: its error, or the sequence and then `doneText`; with
    // 写入后校验 ticked, then `check`'s read, whose end is compared. On a lost
    // or closed line it says so instead of `doneText`. True when all was sent.
    bool runWrite(const WritePlan& plan, const QString& doneText, const WriteCheckPlan& check = {});
    // The two halves of a write's check, for writes that end otherwise than
    // runWrite: the snapshot before (true when the check is on), and the read
    // after the write went out.
    bool beginWriteCheck(const WriteCheckPlan& check);
    void readAfterWrite(bool checking, const WriteCheckPlan& check);
    void verifyAfterWriteToggled(bool on);
    void finishWriteCheck(bool readCompleted);
    void showWriteCheckReport(const writecheck::Report& report);
    void showModal(QDialog* dialog);

    ConsoleContext& m_ctx;
    EditorWindows* m_windows = nullptr;
    std::array<EditorPage*, kTabCount> m_pages{}; // by tab, null for a plain tab
    ReadChainTable m_reads;
    writecheck::Run m_check;
    WriteSequencer* m_writer = nullptr;
    bool m_shownBefore = false;
};

} // namespace console
