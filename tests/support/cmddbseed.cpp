/*
 * Builds the CmdData table from the schema file under SOURCE_DIR and inserts rows for tests. Any
 * file or SQL error aborts the test run through qFatal.
 */
#include "cmddbseed.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

namespace testsupport
{

void createCmdDataSchema(QSqlDatabase& db, bool keyIndex)
{
    QFile schema(qEnvironmentVariable("SOURCE_DIR") + QStringLiteral("/data/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("schema.sql not found (SOURCE_DIR)");
    // Statements are split on ';' and blank pieces are skipped. Without keyIndex, any statement
    // containing INDEX is dropped.
    for (const QString& stmt : QString::fromUtf8(schema.readAll()).split(u';')) {
        if (stmt.trimmed().isEmpty() || (!keyIndex && stmt.contains(QStringLiteral("INDEX"))))
            continue;
        QSqlQuery q(db);
        if (!q.exec(stmt))
            qFatal("schema: %s", qPrintable(q.lastError().text()));
    }
}

void insertCmdRow(QSqlDatabase& db, int conxh, int zhu, int id, int shuma, int tv,
                  const QString& name, int kejian, const QList<CmdSlot>& cmdSlots)
{
    QString cols = QStringLiteral("ConXH, ZhuButtonID, ButtonID, Shuma, TV, Buttonname, KeJian");
    QString vals = QStringLiteral("%1, %2, %3, %4, %5, :name, %6")
                       .arg(conxh)
                       .arg(zhu)
                       .arg(id)
                       .arg(shuma)
                       .arg(tv)
                       .arg(kejian);
    // Slot n adds the columns cmdn1, cmdn2, cmdn3 and delayn, so slot 2 gives ", cmd21, cmd22,
    // cmd23, delay2". Its values are module, command, parameter and delay.
    for (int n = 1; n <= cmdSlots.size(); ++n) {
        const CmdSlot& s = cmdSlots[n - 1];
        const QString c = QStringLiteral(", cmd") + QString::number(n);
        cols += c + u'1' + c + u'2' + c + u'3' + QStringLiteral(", delay") + QString::number(n);
        vals += QStringLiteral(", %1, %2, %3, %4")
                    .arg(s.module)
                    .arg(s.command)
                    .arg(s.parameter)
                    .arg(s.delay);
    }
    QSqlQuery q(db);
    // The numbers are written into the SQL text; only the name is bound as a parameter.
    q.prepare(QStringLiteral("insert into CmdData (%1) values (%2)").arg(cols, vals));
    q.bindValue(QStringLiteral(":name"), name);
    if (!q.exec())
        qFatal("insert: %s", qPrintable(q.lastError().text()));
}

} // namespace testsupport
