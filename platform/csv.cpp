/*
 * Writes and reads comma-separated text: field and line quote and join values for output, and
 * utf8WithBom puts the byte-order mark in front. parse decodes the bytes and walks them one
 * character at a time. Three flags (inside quotes, just after a closing quote, field started)
 * decide what each character does, and fields collect into records along with the line each record
 * starts on. Parsing stops at the first malformed place and returns the records gathered so far,
 * together with the error and its line.
 */
#include "platform/csv.h"

namespace platform::csv
{

QString field(const QString& text)
{
    // Example: the text say "hi" holds a quote, so it comes out as "say ""hi""", with each inner
    // quote doubled and the whole field wrapped.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString line(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out.append(field(f));
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QByteArray utf8WithBom(const QString& text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

Parsed parse(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    Parsed result;
    QStringList record;
    QString current;
    bool inQuotes = false;
    bool afterQuote = false; // a quoted field just closed: only , or a line end may follow
    bool fieldStarted = false;
    int lineNo = 1;
    int recordLine = 1;

    const auto endRecord = [&] {
        record.append(current);
        // A line holding nothing at all gives one empty field with fieldStarted still false and is
        // dropped; a line of just a comma, or of "" (a quoted empty field), sets fieldStarted and
        // is kept.
        const bool blank = record.size() == 1 && record.front().isEmpty() && !fieldStarted;
        if (!blank) {
            result.records.append(record);
            result.lineNumbers.append(recordLine);
        }
        record.clear();
        current.clear();
        afterQuote = false;
        fieldStarted = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote; the second one is skipped.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    inQuotes = false;
                    afterQuote = true;
                }
            } else {
                // Line breaks inside quotes stay in the field but still advance lineNo, so later
                // records keep their true line numbers.
                if (c == QLatin1Char('\n'))
                    ++lineNo;
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            record.append(current);
            current.clear();
            afterQuote = false;
            fieldStarted = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF counts as one line end, not two, so it does not produce an extra blank record.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++lineNo;
            recordLine = lineNo;
        } else if (afterQuote) {
            result.error = QStringLiteral("text after a closing quote");
            result.errorLine = lineNo;
            return result;
        } else if (c == QLatin1Char('"') && current.isEmpty()) {
            inQuotes = true;
            fieldStarted = true;
        } else {
            current += c;
            fieldStarted = true;
        }
    }
    if (inQuotes) {
        result.error = QStringLiteral("a quoted field is not closed");
        // The error names the line where the unclosed record began, not the end of the text.
        result.errorLine = recordLine;
        return result;
    }
    // Text without a final line end still yields its last record; a trailing line end has already
    // ended it, which leaves nothing to add here.
    if (fieldStarted || !current.isEmpty() || !record.isEmpty())
        endRecord();
    return result;
}

} // namespace platform::csv
