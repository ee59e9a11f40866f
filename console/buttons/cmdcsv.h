// The button database (table CmdData) as CSV: export, the check of every row
// of a file, what an import would change, and the import in one transaction.
// Widget-free; used by the CSV import/export and the import of old databases.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QSqlDatabase;

namespace console::cmdcsv
{

// Every column of CmdData in file order: the key (ConXH, ZhuButtonID,
// ButtonID, Shuma, TV), Buttonname, KeJian, then cmdN1..cmdN3 and delayN for
// N = 1..10.
[[nodiscard]] const QStringList& columns();
constexpr int kKeyColumns = 5;
constexpr int kNameColumn = 5;
constexpr int kColumnCount = 47;

struct CmdRow {
    // Every column but Buttonname, in columns() order without it.
    std::array<int, kColumnCount - 1> numbers{};
    QString name;

    [[nodiscard]] std::array<int, kKeyColumns> key() const;
    // Column `c` of columns() as text.
    [[nodiscard]] QString text(int c) const;
    friend bool operator==(const CmdRow&, const CmdRow&) = default;
};

// "型号 1，主按钮 0，按钮 2，数码 0，电视 0": a key for the user.
[[nodiscard]] QString keyText(const std::array<int, kKeyColumns>& key);

struct Refused {
    int line; // line of the file (1 = the heading row)
    QString reason;
};

struct Checked {
    QList<CmdRow> rows;
    QList<Refused> refused;
    QString fileError;          // a file that is not such a table at all
    QStringList ignoredColumns; // columns of the file that CmdData does not have
    [[nodiscard]] bool ok() const { return fileError.isEmpty() && refused.isEmpty(); }
    // Every refusal, one line each, for a message or the terminal.
    [[nodiscard]] QString report() const;
};

// Reads a CSV file with a heading row naming the columns (any order, any case;
// a column CmdData lacks is ignored and listed). Every row is checked: whole
// numbers in their column's range (a number with a fraction is refused, never
// cut), no key twice. Numbers like "100.0" are whole numbers.
[[nodiscard]] Checked parse(const QByteArray& bytes);

// The rows of the database, ordered by key; of model `conXH` only when given.
// nullopt when the table cannot be read (`error` says why).
[[nodiscard]] std::optional<QList<CmdRow>> readRows(QSqlDatabase& db, std::optional<int> conXH,
                                                    QString* error = nullptr);
// CSV text (heading row first) of `rows`; callers write it with a byte-order mark.
[[nodiscard]] QString toCsv(const QList<CmdRow>& rows);

enum class Mode {
    Merge,   // rows of the file replace rows with their key, others are added, the rest stay
    Replace, // the table afterwards holds exactly the file's rows
};

struct Plan {
    QList<CmdRow> added;
    QList<CmdRow> changed; // the new rows
    QList<CmdRow> removed; // Replace only
    int unchanged = 0;
    [[nodiscard]] bool changesNothing() const
    {
        return added.isEmpty() && changed.isEmpty() && removed.isEmpty();
    }
    // "新增 3 行，修改 2 行，删除 0 行，不变 40 行" and the first keys of each.
    [[nodiscard]] QString describe() const;
};

[[nodiscard]] Plan plan(const QList<CmdRow>& current, const QList<CmdRow>& incoming, Mode mode);

// Stores `incoming` by `mode` in one transaction: all of it or nothing.
bool apply(QSqlDatabase& db, const QList<CmdRow>& incoming, Mode mode, QString* error);

// A connection of its own to the database file at `path`, closed when it goes.
// The file is never created.
class Connection
{
public:
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QSqlDatabase database() const;

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

} // namespace console::cmdcsv
