/*
 * Converts the CmdData table to and from CSV through CmdRow, which keeps the 46 numeric columns
 * apart from Buttonname. parse checks a file into accepted rows and per-line refusals, and
 * readRows loads the table in key order. plan compares the two by key without touching the
 * database, and apply writes the incoming rows in one transaction. Connection gives each caller
 * its own connection. columns() fixes the one column order that the index arithmetic, the SQL
 * texts and the CSV heading all share.
 */
#include "console/buttons/cmdcsv.h"

#include "console/buttons/commandlibrary.h"
#include "platform/csv.h"
#include "platform/numbers.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace console::cmdcsv
{

namespace
{

struct Range {
    int min;
    int max;
};

// Seven fixed columns plus four per group for ten groups give 7 + 40 = 47 names, matching
// kColumnCount; group 2, for example, adds cmd21, cmd22, cmd23 and delay2.
QStringList makeColumns()
{
    QStringList c = {QStringLiteral("ConXH"),    QStringLiteral("ZhuButtonID"),
                     QStringLiteral("ButtonID"), QStringLiteral("Shuma"),
                     QStringLiteral("TV"),       QStringLiteral("Buttonname"),
                     QStringLiteral("KeJian")};
    for (int n = 1; n <= 10; ++n) {
        for (int k = 1; k <= 3; ++k)
            c << QStringLiteral("cmd%1%2").arg(n).arg(k);
        c << QStringLiteral("delay%1").arg(n);
    }
    return c;
}

// The range of column `c` (not Buttonname).
Range rangeOf(int c)
{
    // Shuma, TV and KeJian take 0 or 1, delays run up to kMaxCmdDelayMs, and every other numeric
    // column, the key columns included, takes 0 to 255.
    const QString& name = columns()[c];
    if (name == QLatin1String("Shuma") || name == QLatin1String("TV") ||
        name == QLatin1String("KeJian"))
        return {0, 1};
    if (name.startsWith(QLatin1String("delay")))
        return {0, kMaxCmdDelayMs};
    return {0, 255};
}

// Index in CmdRow::numbers of column `c`.
int numberIndex(int c)
{
    // Buttonname has no slot in CmdRow::numbers, so the columns after it shift down by one: TV (4)
    // stays 4, KeJian (6) becomes 5 and delay10 (46) becomes 45.
    return c < kNameColumn ? c : c - 1;
}

// A whole number as a spreadsheet writes it, also "100.0" or "1.0e+02";
// nullopt for a fraction or anything else. "true"/"false" read as 1/0 (Yes/No
// columns).
std::optional<qint64> cellWholeNumber(const QString& raw)
{
    if (const std::optional<qint64> plain = platform::parseWholeNumber(raw))
        return plain;
    // A value that platform::parseWholeNumber rejects is tried as a boolean word and then as a
    // double.
    const QString text = raw.trimmed();
    bool ok = false;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return 0;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 1e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("cmdcsv-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Lets callers write return fail(error, text) and pass a null error pointer when they need no
// text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

const QStringList& columns()
{
    static const QStringList c = makeColumns();
    return c;
}

std::array<int, kKeyColumns> CmdRow::key() const
{
    return {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

QString CmdRow::text(int c) const
{
    return c == kNameColumn ? name : QString::number(numbers[numberIndex(c)]);
}

QString keyText(const std::array<int, kKeyColumns>& k)
{
    return QCoreApplication::translate("Cmdcsv", "型号 %1，主按钮 %2，按钮 %3，数码 %4，电视 %5")
        .arg(k[0])
        .arg(k[1])
        .arg(k[2])
        .arg(k[3])
        .arg(k[4]);
}

QString Checked::report() const
{
    QStringList lines;
    // The file-level error, when set, comes first, followed by one line per refused row in the
    // order parse met them.
    if (!fileError.isEmpty())
        lines << fileError;
    for (const Refused& r : refused)
        lines << QCoreApplication::translate("Cmdcsv", "第 %1 行：%2").arg(r.line).arg(r.reason);
    return lines.join(QLatin1Char('\n'));
}

Checked parse(const QByteArray& bytes)
{
    Checked result;
    const platform::csv::Parsed parsed = platform::csv::parse(bytes);
    // A CSV syntax error rejects the whole file before any row is checked.
    if (!parsed.error.isEmpty()) {
        result.fileError = QCoreApplication::translate("Cmdcsv", "第 %1 行：CSV 格式错误（%2）")
                               .arg(parsed.errorLine)
                               .arg(parsed.error);
        return result;
    }
    if (parsed.records.isEmpty()) {
        result.fileError = QCoreApplication::translate("Cmdcsv", "文件是空的，没有标题行。");
        return result;
    }

    // Where each column of CmdData is in the file.
    const QStringList& cols = columns();
    // at[c] holds the file's field index for CmdData column c, or -1 until its heading is found.
    std::array<int, kColumnCount> at;
    at.fill(-1);
    const QStringList& heading = parsed.records.front();
    for (int f = 0; f < heading.size(); ++f) {
        const QString name = heading[f].trimmed();
        const auto c = std::find_if(cols.begin(), cols.end(), [&](const QString& col) {
            // Names match after trimming and without regard to case, so " conxh " in the heading
            // finds ConXH.
            return col.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (c == cols.end()) {
            result.ignoredColumns << name;
            continue;
        }
        const int index = static_cast<int>(c - cols.begin());
        // A column named twice leaves no single field to read for it, so the whole file is
        // refused.
        if (at[index] >= 0) {
            result.fileError =
                QCoreApplication::translate("Cmdcsv", "标题行中列 %1 出现两次。").arg(cols[index]);
            return result;
        }
        at[index] = f;
    }
    QStringList missing;
    for (int c = 0; c < kColumnCount; ++c)
        if (at[c] < 0)
            missing << cols[c];
    // All 47 columns must be present, and every missing name is reported in one message.
    if (!missing.isEmpty()) {
        result.fileError = QCoreApplication::translate("Cmdcsv", "缺少列：%1")
                               .arg(missing.join(QStringLiteral(", ")));
        return result;
    }

    QMap<std::array<int, kKeyColumns>, int> firstLineOfKey;
    for (qsizetype r = 1; r < parsed.records.size(); ++r) {
        const QStringList& fields = parsed.records[r];
        const int line = parsed.lineNumbers[r];
        // A row with a different field count is refused without checking its cells, because the
        // at[] indexes would not match its fields.
        if (fields.size() != heading.size()) {
            result.refused.append(
                {line, QCoreApplication::translate("Cmdcsv", "有 %1 个字段，标题行有 %2 个。")
                           .arg(fields.size())
                           .arg(heading.size())});
            continue;
        }
        CmdRow row;
        QStringList problems;
        for (int c = 0; c < kColumnCount; ++c) {
            const QString& text = fields[at[c]];
            if (c == kNameColumn) {
                row.name = text;
                continue;
            }
            // Every numeric cell is checked before the row is refused, so one refusal lists all
            // bad cells, joined with "；".
            const std::optional<qint64> v = cellWholeNumber(text);
            const Range range = rangeOf(c);
            // For example, delay3 = "1.5" fails as not a whole number, and Shuma = "2" fails the 0
            // to 1 range.
            if (!v || *v < range.min || *v > range.max) {
                problems << QCoreApplication::translate("Cmdcsv",
                                                        "%1 = \"%2\" 不是 %3 到 %4 之间的整数")
                                .arg(cols[c], text)
                                .arg(range.min)
                                .arg(range.max);
                continue;
            }
            row.numbers[numberIndex(c)] = static_cast<int>(*v);
        }
        if (!problems.isEmpty()) {
            result.refused.append(
                {line, problems.join(QCoreApplication::translate("Cmdcsv", "；"))});
            continue;
        }
        const auto seen = firstLineOfKey.constFind(row.key());
        if (seen != firstLineOfKey.constEnd()) {
            result.refused.append(
                {line, QCoreApplication::translate("Cmdcsv", "与第 %1 行的按钮相同（%2）。")
                           .arg(seen.value())
                           .arg(keyText(row.key()))});
            continue;
        }
        firstLineOfKey.insert(row.key(), line);
        result.rows.append(row);
    }
    return result;
}

std::optional<QList<CmdRow>> readRows(QSqlDatabase& db, std::optional<int> conXH, QString* error)
{
    const QStringList& cols = columns();
    // Columns are selected by name in columns() order, so q.value(c) lines up with column index c
    // whatever the table's physical order.
    QString sql = QStringLiteral("SELECT %1 FROM CmdData").arg(cols.join(QStringLiteral(", ")));
    // With no model given, every row is read; the ORDER BY keeps the result, and any CSV made from
    // it, in key order.
    if (conXH)
        sql += QStringLiteral(" WHERE ConXH = :model");
    sql += QStringLiteral(" ORDER BY ConXH, ZhuButtonID, ButtonID, Shuma, TV");
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        fail(error, q.lastError().text());
        return std::nullopt;
    }
    if (conXH)
        q.bindValue(QStringLiteral(":model"), *conXH);
    if (!q.exec()) {
        fail(error, q.lastError().text());
        return std::nullopt;
    }
    QList<CmdRow> rows;
    while (q.next()) {
        CmdRow row;
        // A NULL numeric value reads as 0 through toInt.
        for (int c = 0; c < kColumnCount; ++c) {
            if (c == kNameColumn)
                row.name = q.value(c).toString();
            else
                row.numbers[numberIndex(c)] = q.value(c).toInt();
        }
        rows.append(row);
    }
    return rows;
}

QString toCsv(const QList<CmdRow>& rows)
{
    QString out = platform::csv::line(columns());
    for (const CmdRow& row : rows) {
        QStringList fields;
        for (int c = 0; c < kColumnCount; ++c)
            fields << row.text(c);
        out += platform::csv::line(fields);
    }
    return out;
}

QString Plan::describe() const
{
    QString text =
        QCoreApplication::translate("Cmdcsv", "新增 %1 行，修改 %2 行，删除 %3 行，不变 %4 行。")
            .arg(added.size())
            .arg(changed.size())
            .arg(removed.size())
            .arg(unchanged);
    // At most kShown keys are listed per section: 13 added rows show the first 10, then a line
    // saying there are 3 more.
    const auto list = [&](const QString& title, const QList<CmdRow>& rows) {
        constexpr int kShown = 10;
        if (rows.isEmpty())
            return;
        text += QCoreApplication::translate("Cmdcsv", "\n%1：").arg(title);
        for (qsizetype i = 0; i < rows.size() && i < kShown; ++i)
            text += QStringLiteral("\n  %1  %2").arg(keyText(rows[i].key()), rows[i].name);
        if (rows.size() > kShown)
            text += QCoreApplication::translate("Cmdcsv", "\n  …（另有 %1 行）")
                        .arg(rows.size() - kShown);
    };
    list(QCoreApplication::translate("Cmdcsv", "新增"), added);
    list(QCoreApplication::translate("Cmdcsv", "修改"), changed);
    list(QCoreApplication::translate("Cmdcsv", "删除"), removed);
    return text;
}

Plan plan(const QList<CmdRow>& current, const QList<CmdRow>& incoming, Mode mode)
{
    // The map holds pointers into current, which stays untouched for the whole call; QMap orders
    // the keys with std::array's lexicographic <.
    QMap<std::array<int, kKeyColumns>, const CmdRow*> byKey;
    for (const CmdRow& row : current)
        byKey.insert(row.key(), &row);
    Plan p;
    for (const CmdRow& row : incoming) {
        const auto found = byKey.find(row.key());
        if (found == byKey.end()) {
            p.added.append(row);
            continue;
        }
        // The defaulted operator== compares every number and the name, so a row that differs only
        // in Buttonname counts as changed.
        if (*found.value() == row)
            ++p.unchanged;
        else
            p.changed.append(row);
        // Erasing each matched key leaves only the current rows that the file does not mention.
        byKey.erase(found);
    }
    // Example: current A, B, C and incoming A unchanged, B edited and D new give added D and
    // changed B. Replace then also removes C and counts 1 unchanged; Merge removes nothing and
    // counts 2 unchanged.
    if (mode == Mode::Replace) {
        for (const CmdRow* row : std::as_const(byKey))
            p.removed.append(*row);
    } else {
        p.unchanged += static_cast<int>(byKey.size());
    }
    return p;
}

bool apply(QSqlDatabase& db, const QList<CmdRow>& incoming, Mode mode, QString* error)
{
    const QStringList& cols = columns();
    QStringList sets;
    // The SET list covers Buttonname through delay10; the five key columns appear only in the
    // WHERE clause.
    for (int c = kKeyColumns; c < kColumnCount; ++c)
        sets << QStringLiteral("%1 = :%1").arg(cols[c]);
    const QString update =
        QStringLiteral("UPDATE CmdData SET %1 WHERE ConXH = :ConXH AND ZhuButtonID = :ZhuButtonID "
                       "AND ButtonID = :ButtonID AND Shuma = :Shuma AND TV = :TV")
            .arg(sets.join(QStringLiteral(", ")));
    // Each placeholder is the column name with a colon in front, so bindAll serves both the update
    // and the insert.
    QStringList binds;
    for (const QString& c : cols)
        binds << QLatin1Char(':') + c;
    const QString insert =
        QStringLiteral("INSERT INTO CmdData (%1) VALUES (%2)")
            .arg(cols.join(QStringLiteral(", ")), binds.join(QStringLiteral(", ")));

    if (!db.transaction())
        return fail(error, db.lastError().text());
    // The error text is read before the rollback, so the rollback cannot replace it.
    const auto rollback = [&](const QSqlQuery& q) {
        const QString why = q.lastError().text();
        db.rollback();
        return fail(error, why);
    };
    QSqlQuery q(db);
    // Replace empties the table inside the same transaction, so a later failure brings the old
    // rows back.
    if (mode == Mode::Replace && !q.exec(QStringLiteral("DELETE FROM CmdData")))
        return rollback(q);
    for (const CmdRow& row : incoming) {
        const auto bindAll = [&] {
            for (int c = 0; c < kColumnCount; ++c) {
                const QVariant v =
                    c == kNameColumn ? QVariant(row.name) : QVariant(row.numbers[numberIndex(c)]);
                q.bindValue(QLatin1Char(':') + cols[c], v);
            }
        };
        // Merge first tries an update by key and inserts only when no row has that key; Replace
        // always inserts into the emptied table.
        if (mode == Mode::Merge) {
            if (!q.prepare(update))
                return rollback(q);
            bindAll();
            if (!q.exec())
                return rollback(q);
            // A positive count means a row with this key existed and was updated, so no insert
            // follows.
            if (q.numRowsAffected() > 0)
                continue;
        }
        if (!q.prepare(insert))
            return rollback(q);
        bindAll();
        if (!q.exec())
            return rollback(q);
    }
    // A failed commit is followed by a rollback, so the connection does not stay inside the
    // transaction.
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        return fail(error, why);
    }
    return true;
}

Connection::Connection(const QString& path) : m_name(nextConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // As in ButtonDb, the connection is registered even for a missing file, so the destructor's
    // removeDatabase always matches, and the file is never created.
    if (!QFileInfo(path).isFile()) {
        m_error = QCoreApplication::translate("Cmdcsv", "找不到数据库文件：%1").arg(path);
        return;
    }
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    m_open = true;
}

Connection::~Connection()
{
    {
        // The handle lives only in this scope, so nothing still uses the connection when
        // removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    // Passing open=false returns the registered connection without trying to open it again, so a
    // connection whose open failed stays closed.
    return QSqlDatabase::database(m_name, false);
}

} // namespace console::cmdcsv
