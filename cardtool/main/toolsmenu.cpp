/*
 * Adds a 工具 menu to the main window's menu bar with two actions. One opens a line-monitor window
 * that is created on first use and reused after that, and it listens to the card link's sent
 * frames and received chunks. The other copies the main window's grid SG into a heading list and
 * row lists, and proposes a file name in the executable's directory based on what the headings
 * indicate. It then asks the user for a path and writes the CSV through an atomic file write,
 * showing a message if that fails. CardTools is a child of the form, so it is deleted with it.
 */
#include "cardtool/main/toolsmenu.h"

#include "cardtool/cards/gridexport.h"
#include "cardtool/link/cardcontext.h"
#include "cardtool/link/readernames.h"
#include "cardtool/main/mainwindow.h"
#include "platform/atomicfile.h"
#include "platform/widgets/linemonitorwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace cardtool
{

namespace
{
QString text(const char* source)
{
    // The context "CardTools" matches the QT_TRANSLATE_NOOP entries, so the strings marked for
    // extraction are the ones looked up here.
    return QCoreApplication::translate("CardTools", source);
}
} // namespace

// The form is the QObject parent and deletes this object, but `ctx` is held by reference and must
// outlive the form.
CardTools::CardTools(TfrmMain& form, CardContext& ctx) : QObject(&form), m_form(form), m_ctx(ctx)
{
    setObjectName(QStringLiteral("CardTools"));
    QMenu* menu = form.menuBar()->addMenu(text(QT_TRANSLATE_NOOP("CardTools", "工具")));
    actMonitor = menu->addAction(text(QT_TRANSLATE_NOOP("CardTools", "线路监视")));
    actMonitor->setObjectName(QStringLiteral("actMonitor"));
    actMonitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    actExportGrid = menu->addAction(text(QT_TRANSLATE_NOOP("CardTools", "导出表格为 CSV…")));
    actExportGrid->setObjectName(QStringLiteral("actExportGrid"));
    connect(actMonitor, &QAction::triggered, this, &CardTools::openMonitor);
    connect(actExportGrid, &QAction::triggered, this, &CardTools::exportGrid);
}

platform::linemonitor::TLineMonitor* CardTools::monitor() const
{
    return m_monitor;
}

void CardTools::openMonitor()
{
    using platform::linemonitor::TLineMonitor;
    // m_monitor is a QPointer, so it becomes null if the window is destroyed and the next call
    // builds a new one; otherwise the existing window is reused.
    if (!m_monitor) {
        CardLink& line = m_ctx.link;
        // The callback receives the new monitor and returns its two connections from the link's
        // frameSent and chunkReceived signals; it captures the link by reference, so the link must
        // outlive the monitor.
        m_monitor = new TLineMonitor(
            platform::linemonitor::Decoder(reader::commandNames()), m_ctx.clock, m_ctx.dialogs,
            [&line](TLineMonitor& w) {
                return QList<QMetaObject::Connection>{
                    QObject::connect(&line, &CardLink::frameSent, &w, &TLineMonitor::frameSent),
                    QObject::connect(&line, &CardLink::chunkReceived, &w,
                                     &TLineMonitor::chunkReceived)};
            },
            &m_form);
    }
    // These three calls together bring a monitor that is hidden or covered by other windows back
    // to the front.
    m_monitor->show();
    m_monitor->raise();
    m_monitor->activateWindow();
}

void CardTools::exportGrid()
{
    // cell() takes the column first; row 0 supplies the headings.
    platform::StringGrid* grid = m_form.SG;
    QStringList headings;
    for (int c = 0; c < grid->colCount(); ++c)
        headings << grid->cell(c, 0);
    QList<QStringList> rows;
    // Data rows start at fixedRows(). With one fixed row and rowCount() of 5, rows 1 to 4 are
    // exported.
    for (int r = grid->fixedRows(); r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->colCount(); ++c)
            row << grid->cell(c, r);
        rows << row;
    }
    // ExeDir is joined to the file name with no separator added in between.
    const QString suggested =
        m_ctx.state.ExeDir + gridexport::fileNameFor(gridexport::kindOf(headings));
    const QString path =
        m_ctx.dialogs.saveFile(&m_form, text(QT_TRANSLATE_NOOP("CardTools", "导出表格")), suggested,
                               QStringLiteral("CSV (*.csv)"));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    // On failure, the message shows the path and the error text on separate lines.
    if (!platform::writeFileAtomically(path, gridexport::toCsv(headings, rows), &error))
        m_ctx.dialogs.message(&m_form, text(QT_TRANSLATE_NOOP("CardTools", "导出失败：%1"))
                                           .arg(path + QLatin1Char('\n') + error));
}

} // namespace cardtool
