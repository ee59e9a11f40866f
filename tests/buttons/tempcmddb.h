#pragma once

// A CmdData database in a temporary folder, made from the shipped schema, with
// helpers to put rows in and read them back behind the code under test.

#include "cmddbseed.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using Slot = testsupport::CmdSlot;

// _data() rows "model m shuma s tv t" for every shipped model code and edition.
inline void addEveryModelRows()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("shuma");
    QTest::addColumn<int>("tv");
    for (int model : {1, 6, 8, 9, 10, 16, 18})
        for (int shuma : {0, 1})
            for (int tv : {0, 1})
                QTest::addRow("model %d shuma %d tv %d", model, shuma, tv) << model << shuma << tv;
}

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
        testsupport::createCmdDataSchema(db, keyIndex);
    }
    ~TempCmdDb()
    {
        QSqlDatabase::database(m_conn, false).close();
        QSqlDatabase::removeDatabase(m_conn);
    }

    void add(int conxh, int zhu, int id, int shuma, int tv, const QString& name, int kejian,
             const QList<Slot>& rowSlots = {})
    {
        QSqlDatabase db = QSqlDatabase::database(m_conn);
        testsupport::insertCmdRow(db, conxh, zhu, id, shuma, tv, name, kejian, rowSlots);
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
