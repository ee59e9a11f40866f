#pragma once

// A CmdData database in a temporary folder, made from the shipped schema, with
// helpers to put rows in and read them back behind the code under test.

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <array>

struct Slot {
    int module, command, parameter, delay;
};

class TempCmdDb
{
public:
    explicit TempCmdDb(bool keyIndex = true)
    {
        static QAtomicInt counter;
        m_conn = QStringLiteral("fixture-%1").arg(counter.fetchAndAddRelaxed(1));
        path = dir.path() + QStringLiteral("/Sysdata.db");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot create the test database");
        QFile schema(qEnvironmentVariable("SOURCE_DIR") + QStringLiteral("/data/db/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            qFatal("schema.sql not found (SOURCE_DIR)");
        for (const QString& stmt : QString::fromUtf8(schema.readAll()).split(u';')) {
            if (stmt.trimmed().isEmpty() || (!keyIndex && stmt.contains(QStringLiteral("INDEX"))))
                continue;
            QSqlQuery q(db);
            if (!q.exec(stmt))
                qFatal("schema: %s", qPrintable(q.lastError().text()));
        }
    }
    ~TempCmdDb()
    {
        QSqlDatabase::database(m_conn, false).close();
        QSqlDatabase::removeDatabase(m_conn);
    }

    void add(int conxh, int zhu, int id, int shuma, int tv, const QString& name, int kejian,
             const QList<Slot>& rowSlots = {})
    {
        QString cols =
            QStringLiteral("ConXH, ZhuButtonID, ButtonID, Shuma, TV, Buttonname, KeJian");
        QString vals = QStringLiteral("%1, %2, %3, %4, %5, :name, %6")
                           .arg(conxh)
                           .arg(zhu)
                           .arg(id)
                           .arg(shuma)
                           .arg(tv)
                           .arg(kejian);
        for (int n = 1; n <= rowSlots.size(); ++n) {
            const Slot& s = rowSlots[n - 1];
            const QString c = QStringLiteral(", cmd") + QString::number(n);
            cols += c + u'1' + c + u'2' + c + u'3' + QStringLiteral(", delay") + QString::number(n);
            vals += QStringLiteral(", %1, %2, %3, %4")
                        .arg(s.module)
                        .arg(s.command)
                        .arg(s.parameter)
                        .arg(s.delay);
        }
        QSqlQuery q(QSqlDatabase::database(m_conn));
        q.prepare(QStringLiteral("insert into CmdData (%1) values (%2)").arg(cols, vals));
        q.bindValue(QStringLiteral(":name"), name);
        if (!q.exec())
            qFatal("insert: %s", qPrintable(q.lastError().text()));
    }

    // Runs a statement of the test's own (e.g. to corrupt a value).
    void exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_conn));
        if (!q.exec(sql))
            qFatal("exec: %s", qPrintable(q.lastError().text()));
    }

    QVariant value(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_conn));
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

    QTemporaryDir dir;
    QString path;

private:
    QString m_conn;
};
