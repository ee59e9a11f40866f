// The installer's tools on the console's main window: the line monitor and
// the button database's CSV export/import and old-database import, in the
// pop-up menu while software settings mode is on (Ctrl+M opens the monitor).
#pragma once

#include "console/buttons/cmdcsv.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace platform::linemonitor
{
class TLineMonitor;
}

namespace console
{

struct ConsoleContext;
class SettingsModeHost;

class InstallerTools : public QObject
{
    Q_OBJECT
public:
    // Adds the entries to the host's tools menu and the shortcut to its window.
    InstallerTools(SettingsModeHost& host, ConsoleContext& ctx);

    // The monitor, made at its first opening; null before.
    [[nodiscard]] platform::linemonitor::TLineMonitor* monitor() const;
    void openMonitor();
    // Export of model `conXH` (every model when empty) to a file the user chooses.
    void exportCsv(std::optional<int> conXH);
    void importCsv();
    void importMdb();

    QAction* actMonitor = nullptr;    // pop-up menu entry
    QAction* actMonitorKey = nullptr; // Ctrl+M on the main window
    QAction* actExportModel = nullptr;
    QAction* actExportAll = nullptr;
    QAction* actImportCsv = nullptr;
    QAction* actImportMdb = nullptr;

signals:
    // The monitor was shown and follows the console's line; others may add lines.
    void monitorAttached(platform::linemonitor::TLineMonitor* monitor);

private:
    [[nodiscard]] bool inSettingsMode() const;
    // Shows the refusals or the plan, asks, stores. True when stored.
    bool importChecked(const cmdcsv::Checked& checked, cmdcsv::Mode mode);
    QString databasePath() const;

    SettingsModeHost& m_host;
    QWidget& m_form;
    ConsoleContext& m_ctx;
    QPointer<platform::linemonitor::TLineMonitor> m_monitor;
};

} // namespace console
