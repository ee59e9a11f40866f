// CSV text as spreadsheets read it: comma-separated, fields quoted when they
// need it, CRLF line ends, UTF-8 with a byte-order mark.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::csv
{

// One field, quoted (with doubled quotes inside) when it holds a comma, a
// quote, a line break or leading/trailing blanks.
[[nodiscard]] QString field(const QString& text);
// One record with its CRLF.
[[nodiscard]] QString line(const QStringList& fields);
// UTF-8 with a byte-order mark, so that a spreadsheet on Windows reads Chinese correctly.
[[nodiscard]] QByteArray utf8WithBom(const QString& text);

struct Parsed {
    QList<QStringList> records;
    QList<int> lineNumbers; // first line (1-based) of each record
    QString error;          // empty when the text was well formed
    int errorLine = 0;
};

// Reads records from UTF-8 (a leading byte-order mark is dropped). Quoted
// fields may hold commas, doubled quotes and line breaks; CRLF and LF both end
// a record; blank lines are skipped. An unterminated quote or text after a
// closing quote is an error naming its line.
[[nodiscard]] Parsed parse(const QByteArray& bytes);

} // namespace platform::csv
