// The card tool's 工具 menu: the line monitor (Ctrl+M) and the export of the
// grid's list as CSV.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;

namespace platform::linemonitor
{
class TLineMonitor;
}

namespace cardtool
{

struct CardContext;
class TfrmMain;

class CardTools : public QObject
{
    Q_OBJECT
public:
    CardTools(TfrmMain& form, CardContext& ctx);

    [[nodiscard]] platform::linemonitor::TLineMonitor* monitor() const;
    void openMonitor();
    // Writes what the grid shows to a CSV file the user chooses.
    void exportGrid();

    QAction* actMonitor = nullptr;
    QAction* actExportGrid = nullptr;

private:
    TfrmMain& m_form;
    CardContext& m_ctx;
    QPointer<platform::linemonitor::TLineMonitor> m_monitor;
};

} // namespace cardtool
