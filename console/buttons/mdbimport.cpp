/*
 * Turns an Access file's CmdData table into checked rows and applies them to the console database.
 * exportCmdData runs mdb-export as a child process and collects either its CSV output or an error
 * text. readMdb passes that output to cmdcsv::parse. runCommand chains reading, opening the target
 * database, planning the change, asking for confirmation and applying it, writing progress to out
 * and failures to err.
 */
#include "console/buttons/mdbimport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTextStream>

namespace console::mdbimport
{

Exported exportCmdData(const QString& mdbPath, int timeoutMs)
{
    Exported result;
    const QFileInfo file(mdbPath);
    if (!file.isFile()) {
        result.error = QCoreApplication::translate("Mdbimport", "找不到文件：%1").arg(mdbPath);
        return result;
    }
    // Searched on PATH; an empty result means mdb-export could not be found.
    const QString program = QStandardPaths::findExecutable(kProgram);
    if (program.isEmpty()) {
        result.error =
            QCoreApplication::translate("Mdbimport", "找不到 mdb-export：请安装 mdbtools。");
        return result;
    }
    QProcess process;
    // An absolute path never reads as an option of mdb-export.
    process.start(program, {file.absoluteFilePath(), QStringLiteral("CmdData")});
    if (!process.waitForStarted(timeoutMs)) {
        result.error = QCoreApplication::translate("Mdbimport", "无法启动 mdb-export：%1")
                           .arg(process.errorString());
        return result;
    }
    // Closing stdin keeps the child from waiting for input that never comes.
    process.closeWriteChannel();
    // timeoutMs applies separately to starting and to finishing, so a whole run can take up to
    // twice its value.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // After kill, the process is waited for without a limit so that it does not outlive the
        // QProcess.
        process.waitForFinished();
        result.error = QCoreApplication::translate("Mdbimport", "mdb-export 超时。");
        return result;
    }
    const QString errText = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A crash and a nonzero exit code both count as failure; the stderr text, when there is any,
    // is quoted in the message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.error =
            QCoreApplication::translate("Mdbimport", "mdb-export 失败（%1）：%2")
                .arg(process.exitCode())
                .arg(errText.isEmpty() ? QCoreApplication::translate("Mdbimport", "没有说明")
                                       : errText);
        return result;
    }
    result.csv = process.readAllStandardOutput();
    result.ok = true;
    return result;
}

cmdcsv::Checked readMdb(const QString& mdbPath)
{
    const Exported exported = exportCmdData(mdbPath);
    if (!exported.ok) {
        cmdcsv::Checked failed;
        failed.fileError = exported.error;
        return failed;
    }
    return cmdcsv::parse(exported.csv);
}

int runCommand(const CommandOptions& options, QTextStream& out, QTextStream& err, QTextStream& in)
{
    const cmdcsv::Checked checked = readMdb(options.mdbPath);
    // Ignored columns are reported even when the check then fails.
    if (!checked.ignoredColumns.isEmpty())
        out << QCoreApplication::translate("Mdbimport", "不导入的列：%1\n")
                   .arg(checked.ignoredColumns.join(QStringLiteral(", ")));
    if (!checked.ok()) {
        err << checked.report() << '\n'
            << QCoreApplication::translate("Mdbimport", "没有导入任何数据。") << '\n';
        err.flush();
        return 1;
    }
    cmdcsv::Connection connection(options.dbPath);
    if (!connection.isOpen()) {
        err << connection.error() << '\n';
        err.flush();
        return 1;
    }
    QSqlDatabase db = connection.database();
    QString error;
    const auto current = cmdcsv::readRows(db, std::nullopt, &error);
    if (!current) {
        err << QCoreApplication::translate("Mdbimport", "无法读取 %1：%2")
                   .arg(options.dbPath, error)
            << '\n';
        err.flush();
        return 1;
    }
    const cmdcsv::Plan plan = cmdcsv::plan(*current, checked.rows, options.mode);
    out << (options.mode == cmdcsv::Mode::Replace
                ? QCoreApplication::translate("Mdbimport", "替换")
                : QCoreApplication::translate("Mdbimport", "合并"))
        << QCoreApplication::translate("Mdbimport", "到 %1：").arg(options.dbPath)
        << plan.describe() << '\n';
    // An empty plan returns 0 before any prompt, so nothing is written.
    if (plan.changesNothing()) {
        out << QCoreApplication::translate("Mdbimport", "没有需要修改的内容。") << '\n';
        out.flush();
        return 0;
    }
    if (!options.assumeYes) {
        out << QCoreApplication::translate("Mdbimport", "是否写入？[y/N] ");
        out.flush();
        // Only "y" or "yes" accept, in any case and with surrounding blanks removed; an empty line
        // or the end of input declines with exit code 3.
        const QString answer = in.readLine().trimmed();
        if (answer.compare(QLatin1String("y"), Qt::CaseInsensitive) != 0 &&
            answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) != 0) {
            out << QCoreApplication::translate("Mdbimport", "未写入。") << '\n';
            out.flush();
            return 3;
        }
    }
    // Writing happens only after the plan has been shown and, unless assumeYes is set, accepted.
    if (!cmdcsv::apply(db, checked.rows, options.mode, &error)) {
        err << QCoreApplication::translate("Mdbimport", "写入失败，数据库没有改变：%1").arg(error)
            << '\n';
        err.flush();
        return 1;
    }
    out << QCoreApplication::translate("Mdbimport", "已写入。") << '\n';
    out.flush();
    return 0;
}

} // namespace console::mdbimport
