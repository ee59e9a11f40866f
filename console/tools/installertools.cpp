/*
 * Adds the installer tools to the host window's tools menu and runs them: a line monitor window,
 * and export and import of the rows kept in Sysdata.db under ExeDir. The entries are shown only in
 * settings mode, and the monitor opens only there. An export writes the rows as UTF-8 CSV with a
 * BOM in one atomic write. An import checks its rows, plans the change against all current rows,
 * asks before applying it and reports the outcome in a message.
 */
#include "console/tools/installertools.h"

#include "console/buttons/mdbimport.h"
#include "console/context/consolecontext.h"
#include "console/context/settingsmodehost.h"
#include "console/core/commandnames.h"
#include "console/core/consolelink.h"
#include "platform/atomicfile.h"
#include "platform/csv.h"
#include "platform/widgets/linemonitorwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>

namespace console
{

namespace
{
QString text(const char* source)
{
    return QCoreApplication::translate("InstallerTools", source);
}
} // namespace

InstallerTools::InstallerTools(SettingsModeHost& host, ConsoleContext& ctx)
    : QObject(&host.hostWindow()), m_host(host), m_form(host.hostWindow()), m_ctx(ctx)
{
    setObjectName(QStringLiteral("InstallerTools"));
    QMenu* menu = &host.toolsMenu();
    const auto add = [&](const char* caption, const char* name) {
        QAction* a = menu->addAction(text(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction* separator = menu->addSeparator();
    actMonitor = add(QT_TRANSLATE_NOOP("InstallerTools", "线路监视"), "actMonitor");
    // The text after the tab only fills the menu's shortcut column; the action has no shortcut of
    // its own, and actMonitorKey carries the real one.
    actMonitor->setText(actMonitor->text() + QStringLiteral("\tCtrl+M"));
    // The key lives on the main window itself: the menu's entries are hidden
    // outside settings mode, and a hidden action's shortcut does nothing.
    actMonitorKey = new QAction(&m_form);
    actMonitorKey->setObjectName(QStringLiteral("actMonitorKey"));
    actMonitorKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    actMonitorKey->setShortcutContext(Qt::WindowShortcut);
    m_form.addAction(actMonitorKey);
    actExportModel =
        add(QT_TRANSLATE_NOOP("InstallerTools", "导出当前型号的按钮数据…"), "actExportModel");
    actExportAll = add(QT_TRANSLATE_NOOP("InstallerTools", "导出全部按钮数据…"), "actExportAll");
    actImportCsv = add(QT_TRANSLATE_NOOP("InstallerTools", "从 CSV 导入按钮数据…"), "actImportCsv");
    actImportMdb =
        add(QT_TRANSLATE_NOOP("InstallerTools", "导入旧安装的 Sysdata.mdb…"), "actImportMdb");
    // The separator is hidden along with the entries, so outside settings mode the menu shows no
    // stray line.
    const QList<QAction*> tools = {separator,    actMonitor,   actExportModel,
                                   actExportAll, actImportCsv, actImportMdb};
    const auto showTools = [this, tools] {
        const bool on = inSettingsMode();
        for (QAction* a : tools)
            a->setVisible(on);
    };
    // Runs now and again each time the menu opens, since the mode may have changed in between.
    showTools();
    connect(menu, &QMenu::aboutToShow, this, showTools);

    // Both routes check the mode, because the window-level key stays live outside settings mode.
    const auto monitorAsked = [this] {
        if (inSettingsMode())
            openMonitor();
    };
    connect(actMonitor, &QAction::triggered, this, monitorAsked);
    connect(actMonitorKey, &QAction::triggered, this, monitorAsked);
    connect(actExportModel, &QAction::triggered, this, [this] { exportCsv(m_ctx.state.modelCode); });
    connect(actExportAll, &QAction::triggered, this, [this] { exportCsv(std::nullopt); });
    connect(actImportCsv, &QAction::triggered, this, &InstallerTools::importCsv);
    connect(actImportMdb, &QAction::triggered, this, &InstallerTools::importMdb);
}

bool InstallerTools::inSettingsMode() const
{
    // Software settings mode is on exactly while the exit button is shown.
    return m_host.inSettingsMode();
}

QString InstallerTools::databasePath() const
{
    // ExeDir is joined without a separator, so it has to end in one.
    return m_ctx.state.ExeDir + QStringLiteral("Data/Sysdata.db");
}

platform::linemonitor::TLineMonitor* InstallerTools::monitor() const
{
    return m_monitor;
}

void InstallerTools::openMonitor()
{
    using platform::linemonitor::TLineMonitor;
    // Created on first use with the main window as parent and reused afterwards, so later calls
    // only bring it to the front.
    if (!m_monitor) {
        ConsoleLink& link = m_ctx.link;
        m_monitor = new TLineMonitor(
            platform::linemonitor::Decoder(consoleCommandNames()), m_ctx.clock, m_ctx.dialogs,
            [this, &link](TLineMonitor& w) {
                // Passing the window as context ties both connections to its life; they are
                // returned to the monitor after monitorAttached is emitted.
                const QList<QMetaObject::Connection> own{
                    QObject::connect(
                        &link, &ConsoleLink::frameSent, &w,
                        [&w](const QByteArray& frame, const QString&) { w.frameSent(frame); }),
                    QObject::connect(&link, &ConsoleLink::chunkReceived, &w,
                                     &TLineMonitor::chunkReceived)};
                emit monitorAttached(&w);
                return own;
            },
            &m_form);
    }
    m_monitor->show();
    m_monitor->raise();
    m_monitor->activateWindow();
}

void InstallerTools::exportCsv(std::optional<int> conXH)
{
    // The suggested name carries the model number when only one model is exported.
    const QString suggested =
        m_ctx.state.ExeDir +
        (conXH ? QCoreApplication::translate("Installertools", "按钮数据_型号%1.csv").arg(*conXH)
               : QCoreApplication::translate("Installertools", "按钮数据.csv"));
    const QString path =
        m_ctx.dialogs.saveFile(&m_form, text(QT_TRANSLATE_NOOP("InstallerTools", "导出按钮数据")),
                               suggested, QStringLiteral("CSV (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    cmdcsv::Connection connection(databasePath());
    // Starts as the connection's error and is then passed to each later step. Every failure falls
    // through to the single message at the end, and only success returns early.
    QString error = connection.error();
    if (connection.isOpen()) {
        QSqlDatabase db = connection.database();
        if (const auto rows = cmdcsv::readRows(db, conXH, &error)) {
            if (platform::writeFileAtomically(
                    path, platform::csv::utf8WithBom(cmdcsv::toCsv(*rows)), &error)) {
                m_ctx.dialogs.message(&m_form,
                                      text(QT_TRANSLATE_NOOP("InstallerTools", "已导出 %1 行到 %2"))
                                          .arg(rows->size())
                                          .arg(path));
                return;
            }
        }
    }
    m_ctx.dialogs.message(&m_form,
                          text(QT_TRANSLATE_NOOP("InstallerTools", "导出失败：%1")).arg(error));
}

void InstallerTools::importCsv()
{
    const QString path = m_ctx.dialogs.openFile(
        &m_form, text(QT_TRANSLATE_NOOP("InstallerTools", "从 CSV 导入按钮数据")),
        m_ctx.state.ExeDir, QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // The file's own error string is shown with the path.
    if (!file.open(QIODevice::ReadOnly)) {
        m_ctx.dialogs.message(&m_form, text(QT_TRANSLATE_NOOP("InstallerTools", "无法读取 %1：%2"))
                                           .arg(path, file.errorString()));
        return;
    }
    // A CSV import always merges; only the mdb import offers a replace.
    importChecked(cmdcsv::parse(file.readAll()), cmdcsv::Mode::Merge);
}

void InstallerTools::importMdb()
{
    const QString path = m_ctx.dialogs.openFile(
        &m_form, text(QT_TRANSLATE_NOOP("InstallerTools", "导入旧安装的 Sysdata.mdb")),
        m_ctx.state.ExeDir, QStringLiteral("Access (*.mdb)"));
    if (path.isEmpty())
        return;
    const cmdcsv::Checked checked = mdbimport::readMdb(path);
    // Rows that fail the check skip the replace question; importChecked then only shows why they
    // were refused.
    if (!checked.ok()) {
        importChecked(checked, cmdcsv::Mode::Merge); // reports the refusals
        return;
    }
    const bool replace = m_ctx.dialogs.question(
        &m_form, text(QT_TRANSLATE_NOOP("InstallerTools",
                                        "用旧数据库的按钮数据替换现有的全部按钮数据吗？\n"
                                        "选“是”替换，选“否”合并（同一按钮以旧数据库为准）。")));
    // A yes answer picks Replace, anything else Merge.
    importChecked(checked, replace ? cmdcsv::Mode::Replace : cmdcsv::Mode::Merge);
}

// Returns true only when the rows were written.
bool InstallerTools::importChecked(const cmdcsv::Checked& checked, cmdcsv::Mode mode)
{
    if (!checked.ok()) {
        m_ctx.dialogs.message(&m_form,
                              text(QT_TRANSLATE_NOOP("InstallerTools", "没有导入任何数据：\n%1"))
                                  .arg(checked.report()));
        return false;
    }
    cmdcsv::Connection connection(databasePath());
    QString error = connection.error();
    if (connection.isOpen()) {
        QSqlDatabase db = connection.database();
        // The plan compares against the rows of every model, not only the current one.
        if (const auto current = cmdcsv::readRows(db, std::nullopt, &error)) {
            const cmdcsv::Plan plan = cmdcsv::plan(*current, checked.rows, mode);
            // A plan with no changes stops here, before any question is asked.
            if (plan.changesNothing()) {
                m_ctx.dialogs.message(
                    &m_form, text(QT_TRANSLATE_NOOP("InstallerTools", "没有需要修改的内容。")));
                return false;
            }
            // Declining returns false without a message.
            if (!m_ctx.dialogs.question(
                    &m_form, plan.describe() + QLatin1Char('\n') +
                                 text(QT_TRANSLATE_NOOP("InstallerTools", "是否写入？"))))
                return false;
            if (cmdcsv::apply(db, checked.rows, mode, &error)) {
                // Entering settings mode again captions the main buttons from the new rows.
                if (inSettingsMode())
                    m_host.enterSettingsMode();
                m_ctx.dialogs.message(&m_form,
                                      text(QT_TRANSLATE_NOOP("InstallerTools", "已写入。")));
                return true;
            }
        }
    }
    // Reached when the connection, the read or the apply fails, and error holds whatever text the
    // failing step left in it.
    m_ctx.dialogs.message(
        &m_form,
        text(QT_TRANSLATE_NOOP("InstallerTools", "写入失败，数据库没有改变：%1")).arg(error));
    return false;
}

} // namespace console
