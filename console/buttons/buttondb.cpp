/*
 * Wraps one named SQLite connection and one reused QSqlQuery for button lookups and stores. The
 * constructor opens an existing file only. exec prepares, binds and runs a statement and records
 * the error text. select layers positional :A.. binds and row collection on exec, and storeButton
 * looks up the key's first rowid before it updates or inserts. The query exists only while the
 * connection is open, and the destructor drops it before it closes and removes the connection.
 */
#include "console/buttons/buttondb.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>

#include <limits>

namespace console
{

namespace
{

// Each instance needs a distinct Qt connection name, and the atomic counter yields cmddata-0,
// cmddata-1 and so on, even across threads.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("cmddata-%1").arg(counter.fetchAndAddRelaxed(1));
}

const char* const kKeyColumns[5] = {"ConXH", "ZhuButtonID", "ButtonID", "Shuma", "TV"};

} // namespace

ButtonDb::ButtonDb(const QString& path) : m_path(path), m_connectionName(nextConnectionName())
{
    // The connection is registered even when the file is missing, so the destructor's
    // removeDatabase always has a matching entry.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // Opening must never create the file: a missing database stays missing.
    if (!QFileInfo(path).isFile()) {
        m_lastError = QStringLiteral("missing: ") + path;
        return;
    }
    db.setDatabaseName(path);
    // A statement waits up to 2000 ms on a locked database before it fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return;
    }
    m_open = true;
    // The query is created only after a successful open; exec checks m_open before it dereferences
    // it.
    m_query.emplace(db);
}

ButtonDb::~ButtonDb()
{
    // The query is released first, and the database handle lives in its own scope, so nothing
    // still uses the connection when removeDatabase runs.
    m_query.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool ButtonDb::exec(const QString& sql, const QList<QPair<QString, QVariant>>& binds)
{
    if (!m_open)
        return false;
    QSqlQuery& q = *m_query;
    // Releases any result still held from the previous statement before the shared query is
    // prepared again.
    q.finish();
    if (!q.prepare(sql)) {
        m_lastError = q.lastError().text();
        return false;
    }
    for (const auto& [name, value] : binds)
        q.bindValue(name, value);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    return true;
}

QList<QSqlRecord> ButtonDb::select(const char* sql, std::initializer_list<int> values)
{
    QList<QPair<QString, QVariant>> binds;
    char name = 'A';
    for (int v : values)
        binds.append({QStringLiteral(":") + QChar::fromLatin1(name++), QVariant(v)});
    QList<QSqlRecord> rows;
    if (!exec(QString::fromUtf8(sql), binds))
        return rows;
    QSqlQuery& q = *m_query;
    while (q.next())
        rows.append(q.record());
    // next() returns false both at the end and on a step error, so the error text is kept while
    // the rows read so far are still returned.
    if (q.lastError().isValid())
        m_lastError = q.lastError().text();
    q.finish();
    return rows;
}

ButtonDb::Stored ButtonDb::storeButton(const ButtonKey& key,
                                       const QList<QPair<QString, QVariant>>& fields)
{
    if (!m_open)
        return Stored::Failed;
    QString where;
    QList<QPair<QString, QVariant>> keyBinds;
    const int keyValues[5] = {key.modelCode, key.ZhuButtonID, key.ButtonID, key.Shuma, key.TV};
    for (int i = 0; i < 5; ++i) {
        if (i)
            where += QStringLiteral(" and ");
        where += QStringLiteral("%1 = :k%2").arg(QLatin1String(kKeyColumns[i])).arg(i);
        keyBinds.append({QStringLiteral(":k%1").arg(i), keyValues[i]});
    }

    // The first row of the key, in the order the lookups walk the table.
    if (!exec(
            QStringLiteral("select rowid from CmdData where %1 order by rowid limit 1").arg(where),
            keyBinds))
        return Stored::Failed;
    // Only the lowest rowid is taken, so when several rows share the key, only that first one is
    // updated.
    std::optional<qint64> rowid;
    if (m_query->next())
        rowid = m_query->value(0).toLongLong();
    m_query->finish();

    QList<QPair<QString, QVariant>> binds;
    QStringList names;
    for (int i = 0; i < fields.size(); ++i) {
        names.append(fields[i].first);
        binds.append({QStringLiteral(":f%1").arg(i), fields[i].second});
    }
    // The update binds only the field values and :rid, so the key columns of the row stay as they
    // were.
    if (rowid) {
        QStringList sets;
        for (int i = 0; i < names.size(); ++i)
            sets.append(QStringLiteral("%1 = :f%2").arg(names[i]).arg(i));
        binds.append({QStringLiteral(":rid"), *rowid});
        return exec(QStringLiteral("update CmdData set %1 where rowid = :rid")
                        .arg(sets.join(QStringLiteral(", "))),
                    binds)
                   ? Stored::Updated
                   : Stored::Failed;
    }
    QStringList cols, params;
    for (int i = 0; i < 5; ++i) {
        cols.append(QLatin1String(kKeyColumns[i]));
        params.append(QStringLiteral(":k%1").arg(i));
    }
    for (int i = 0; i < names.size(); ++i) {
        cols.append(names[i]);
        params.append(QStringLiteral(":f%1").arg(i));
    }
    // The insert reuses the :k0..:k4 key binds, so the new row carries the key followed by the
    // fields.
    binds.append(keyBinds);
    return exec(QStringLiteral("insert into CmdData (%1) values (%2)")
                    .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                binds)
               ? Stored::Added
               : Stored::Failed;
}

std::optional<int> ButtonDb::intField(const QSqlRecord& row, const QString& name)
{
    const int i = row.indexOf(name);
    if (i < 0)
        return std::nullopt;
    const QVariant v = row.value(i);
    // NULL counts as 0. A text such as " 42 " is trimmed to 42, while "3.5" or "4294967296" gives
    // nullopt.
    if (v.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(n);
}

std::optional<QString> ButtonDb::textField(const QSqlRecord& row, const QString& name)
{
    const int i = row.indexOf(name);
    if (i < 0)
        return std::nullopt;
    // A NULL value gives an empty string; only a missing column gives nullopt.
    return row.value(i).toString();
}

} // namespace console
