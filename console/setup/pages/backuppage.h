// TabSheet15 数据备份与恢复: the controller's whole parameter memory to a *.bak
// file and back, block by block (full or quick), and the panel's three command
// tables to and from an INI file.
#pragma once

#include "console/setup/pages/editorpage.h"

#include <QList>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace console
{

class BlockTransfer;
namespace panelbackup
{
class PanelBackupRun;
}

class BackupPage : public EditorPage
{
    Q_OBJECT
public:
    BackupPage(TSetup& editor, ConsoleContext& ctx);
    ~BackupPage() override;

    void addReadRows() override;
    void applyModel(const EditorModelSettings& settings) override;

    void Button34Click(); // 中控备份
    void Button54Click(); // 中控快速备份
    void Button35Click(); // 中控恢复
    void Button55Click(); // 中控快速恢复
    void Button56Click(); // 面板数据备份
    void Button57Click(); // 面板数据恢复
    void cancelTransferClick();
    void Timer2Timer(); // panel backup: one table request a tick
    void Timer3Timer(); // panel restore: one table a tick
    [[nodiscard]] BlockTransfer& blockTransfer() { return *m_blocks; }
    [[nodiscard]] const panelbackup::PanelBackupRun& panelBackup() const { return *m_panelBackup; }

    QPushButton *Button34 = nullptr, *Button54 = nullptr, *Button35 = nullptr, *Button55 = nullptr,
                *Button56 = nullptr, *Button57 = nullptr;
    QPushButton* cancelTransfer = nullptr;
    QLabel *Label92 = nullptr, *Label85 = nullptr, *transferProgress = nullptr;
    QLabel *Label93 = nullptr, *Label94 = nullptr, *Label95 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer *Timer2 = nullptr, *Timer3 = nullptr;
    // The last block of the model's memory; none on models without backup.
    std::optional<int> BackupLastBlock;

private:
    void build();
    void connectTransfer();
    bool controllerBackupAllowed(const QString& refusal);
    void startControllerBackup(bool quick);
    void startControllerRestore(bool quick, const QString& refusal);
    void blockTransferFinished(int outcome);
    void showTransferProgress();
    void setTransferRunning(bool running);

    BlockTransfer* m_blocks = nullptr;
    std::unique_ptr<panelbackup::PanelBackupRun> m_panelBackup;
    QString m_backupPath;
    bool m_restoreFromQuickFile = false; // the restore writes only what a quick backup read
    QList<QByteArray> m_panelRestore;    // payloads still to send
    qint64 m_transferStartedMs = 0;
};

} // namespace console
