/*
 * Decodes each sent frame or received chunk against a command table and keeps a bounded,
 * sequence-numbered history for views to filter and export. Model::add stamps the next sequence
 * number and lets Decoder::decode fill module, command, name and mark. When capacity is reached it
 * drops the oldest entry, so the deque always holds consecutive sequence numbers and bySeq can
 * index by subtraction. toText and toCsv format whatever list filtered returns.
 */
#include "platform/linemonitor/linemonitormodel.h"

#include "busframe/frame.h"
#include "busframe/hexformat.h"
#include "platform/csv.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>

namespace platform::linemonitor
{

namespace
{

QString translated(const char* source)
{
    return QCoreApplication::translate("LineMonitor", source);
}

quint8 byteAt(const QByteArray& b, qsizetype i)
{
    return static_cast<quint8>(b.at(i));
}

// Six bytes is the least a request can have: start, marker, module, command, checksum and end. The
// checksum covers indices 2 through size-3, from the module byte to the last parameter.
bool wellFormedRequest(const QByteArray& b)
{
    if (b.size() < 6 || byteAt(b, 0) != busframe::kStartByte ||
        byteAt(b, 1) != busframe::kRequestMarker || byteAt(b, b.size() - 1) != busframe::kEndByte)
        return false;
    const QByteArray payload = b.mid(2, b.size() - 4);
    return busframe::checksum(busframe::bytesOf(payload)) == byteAt(b, b.size() - 2);
}

} // namespace

const CommandName* Decoder::find(int module, int command) const
{
    for (const CommandName& c : m_table)
        if (c.module == module && c.command == command)
            return &c;
    return nullptr;
}

void Decoder::decode(Entry& e) const
{
    const QByteArray& b = e.bytes;
    const bool sent = e.direction == Direction::Sent;
    // Received chunks carry no end byte, so they only need four bytes and the start byte.
    if (sent ? !wellFormedRequest(b) : (b.size() < 4 || byteAt(b, 0) != busframe::kStartByte)) {
        e.mark = Mark::Malformed;
        return;
    }
    // A request has its module after the marker at index 2, and a received chunk has it at index
    // 1; both have the command at index 3.
    e.module = byteAt(b, sent ? 2 : 1);
    e.command = byteAt(b, 3);
    const CommandName* c = find(e.module, e.command);
    // Sent frames need a request text; received ones are named when either text exists.
    if (!c || (sent && !c->request) || (!sent && !c->request && !c->answer)) {
        e.mark = Mark::Unknown;
        return;
    }
    if (sent) {
        QString name = translated(c->request);
        // The parameter bytes follow the command, before the checksum and end byte.
        if (name.contains(QLatin1String("%1"))) {
            const int n = c->parameterBytes;
            if (b.size() < 6 + n) {
                name = name.arg(QStringLiteral("?"));
            } else {
                // The high byte comes first: with parameterBytes 2 and bytes 01 2C, value = 1*256
                // + 44 = 300. A frame shorter than 6+n shows "?" instead.
                int value = 0;
                for (int i = 0; i < n; ++i)
                    value = value * 256 + byteAt(b, 4 + i);
                name = name.arg(value);
            }
        }
        e.name = name;
        return;
    }
    const QString what = c->answer ? translated(c->answer)
                                   : translated(c->request).remove(QLatin1String("%1")).trimmed();
    e.name = QCoreApplication::translate("LineMonitor", "应答：%1").arg(what);
}

QString directionText(Direction d)
{
    return d == Direction::Sent ? QCoreApplication::translate("LineMonitor", "发送")
                                : QCoreApplication::translate("LineMonitor", "接收");
}

QString markText(Mark m)
{
    switch (m) {
    case Mark::None:
        return {};
    case Mark::Malformed:
        return QCoreApplication::translate("LineMonitor", "格式错误");
    case Mark::Unknown:
        return QCoreApplication::translate("LineMonitor", "未知命令");
    }
    return {};
}

Model::Model(Decoder decoder, int capacity) : m_decoder(decoder), m_capacity(std::max(1, capacity))
{
}

const Entry* Model::add(Direction direction, const QByteArray& bytes, qint64 ms,
                        const QString& line)
{
    // Paused input uses no sequence number and does not count as decoded.
    if (m_paused)
        return nullptr;
    Entry e;
    e.seq = m_nextSeq++;
    e.ms = ms;
    e.direction = direction;
    e.bytes = bytes;
    e.line = line;
    m_decoder.decode(e);
    ++m_decoded;
    // Pop before push so that the size never exceeds capacity.
    if (static_cast<int>(m_entries.size()) >= m_capacity)
        m_entries.pop_front();
    m_entries.push_back(std::move(e));
    // Pushing to the back of a std::deque keeps references to other elements valid, so this
    // pointer lasts until the entry is dropped or cleared.
    return &m_entries.back();
}

void Model::clear()
{
    m_entries.clear();
}

quint64 Model::firstSeq() const
{
    // With no entries, this is the number the next add will take, so bySeq finds nothing.
    return m_entries.empty() ? m_nextSeq : m_entries.front().seq;
}

const Entry* Model::bySeq(quint64 seq) const
{
    const quint64 first = firstSeq();
    // seq is compared before subtracting to avoid unsigned wraparound. With first 100 and 50
    // entries, seq 120 gives index 20, while 99 and 150 give null.
    if (seq < first || seq - first >= m_entries.size())
        return nullptr;
    return &m_entries[static_cast<size_t>(seq - first)];
}

QList<const Entry*> Model::filtered(std::optional<int> module) const
{
    QList<const Entry*> out;
    for (const Entry& e : m_entries)
        if (!module || e.module == *module)
            out.append(&e);
    return out;
}

QList<int> Model::modules() const
{
    QSet<int> seen;
    for (const Entry& e : m_entries)
        if (e.module >= 0)
            seen.insert(e.module);
    QList<int> out(seen.begin(), seen.end());
    std::sort(out.begin(), out.end());
    return out;
}

QString toText(const QList<const Entry*>& entries)
{
    QString out;
    for (const Entry* e : entries) {
        // The time is right-aligned to width 10, and the line name with two spaces sits just
        // before the direction.
        const QString where = e->line.isEmpty() ? QString() : e->line + QStringLiteral("  ");
        QString line =
            QStringLiteral("%1  %2%3  %4")
                .arg(e->ms, 10)
                .arg(where, directionText(e->direction), busframe::hexSpaced(e->bytes).trimmed());
        if (!e->name.isEmpty())
            line += QStringLiteral("  ") + e->name;
        if (e->mark != Mark::None)
            line += QStringLiteral("  [") + markText(e->mark) + QLatin1Char(']');
        out += line + QLatin1Char('\n');
    }
    return out;
}

QString toCsv(const QList<const Entry*>& entries)
{
    // The line column is added for every row as soon as any entry names a line, so each row
    // matches the heading's field count.
    const bool lines = std::any_of(entries.begin(), entries.end(),
                                   [](const Entry* e) { return !e->line.isEmpty(); });
    QStringList heading{translated(QT_TRANSLATE_NOOP("LineMonitor", "时间(ms)")),
                        translated(QT_TRANSLATE_NOOP("LineMonitor", "方向")),
                        translated(QT_TRANSLATE_NOOP("LineMonitor", "模块")),
                        translated(QT_TRANSLATE_NOOP("LineMonitor", "命令")),
                        translated(QT_TRANSLATE_NOOP("LineMonitor", "数据")),
                        translated(QT_TRANSLATE_NOOP("LineMonitor", "名称")),
                        translated(QT_TRANSLATE_NOOP("LineMonitor", "标记"))};
    if (lines)
        heading << translated(QT_TRANSLATE_NOOP("LineMonitor", "线路"));
    QString out = csv::line(heading);
    for (const Entry* e : entries) {
        QStringList fields{QString::number(e->ms),
                           directionText(e->direction),
                           e->module >= 0 ? QString::number(e->module) : QString(),
                           e->command >= 0 ? QString::number(e->command) : QString(),
                           busframe::hexSpaced(e->bytes).trimmed(),
                           e->name,
                           markText(e->mark)};
        if (lines)
            fields << e->line;
        out += csv::line(fields);
    }
    return out;
}

} // namespace platform::linemonitor
