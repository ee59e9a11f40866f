#pragma once

#include "console/buttons/buttonkey.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>

namespace console
{

// The command database: one SQLite connection and one reusable query for the
// whole run. A database that is missing, unreadable or not a database at all
// is silent: every lookup simply finds no rows and every store fails.
class ButtonDb
{
public:
    // The three lookups, used as written (blanks included).
    static constexpr const char* kOneButtonSql =
        " Select * From CmdData where ConXH =:A and ZhuButtonID =:B  and ButtonID =:C and Shuma "
        "=:D  and TV =:E;";
    static constexpr const char* kOnePageSql =
        " Select * From CmdData where ConXH =:A and ZhuButtonID =:B   and Shuma =:C  and TV =:D "
        "order by buttonid;";
    static constexpr const char* kMainRowSql =
        " Select * From CmdData where ConXH =:A and ZhuButtonID =:B   and Shuma =:C  and TV =:D "
        "order by ButtonID ;";

    // Opens `path` (normally ExeDir + "Data/Sysdata.db"). The file is never
    // created: a missing file stays missing.
    explicit ButtonDb(const QString& path);
    ~ButtonDb();
    ButtonDb(const ButtonDb&) = delete;
    ButtonDb& operator=(const ButtonDb&) = delete;

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] QString lastError() const { return m_lastError; }

    // Closes the query, sets `sql`, binds the values to :A, :B, ... in order,
    // runs it and returns every row. Empty on any failure.
    QList<QSqlRecord> select(const char* sql, std::initializer_list<int> values);

    // Stores `fields` (column name → value) in the first row holding `key`
    // (ConXH, ZhuButtonID, ButtonID, Shuma, TV), or appends a row with the key
    // and the fields. Returns false when nothing could be stored.
    enum class Stored { Updated, Added, Failed };
    Stored storeButton(const ButtonKey& key, const QList<QPair<QString, QVariant>>& fields);

    // Integer value of a column (names match without regard to case); empty
    // when the column is missing or its value is not a whole number. NULL
    // reads as 0.
    [[nodiscard]] static std::optional<int> intField(const QSqlRecord& row, const QString& name);
    [[nodiscard]] static std::optional<QString> textField(const QSqlRecord& row,
                                                          const QString& name);

private:
    bool exec(const QString& sql, const QList<QPair<QString, QVariant>>& binds);

    QString m_path;
    QString m_connectionName;
    bool m_open = false;
    QString m_lastError;
    std::optional<QSqlQuery> m_query;
};

} // namespace console
