/*
 * Keeps an INI file as a vector of text lines plus an index of where each section and key lies, so
 * that reads are hash look-ups. Every public call first runs reloadIfChanged, which compares a
 * stat stamp of the file with the one from the last load or save and reparses only when they
 * differ. Writes copy the lines and change the copy. They hand it to save, which writes it
 * atomically and adopts it. Then they either patch the index (one inserted key) or rebuild it.
 * Objects made by fromBytes skip the disk in both directions.
 */
#include "platform/inifile.h"

#include "platform/ansitext.h"
#include "platform/atomicfile.h"
#include "platform/numbers.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace platform
{

namespace
{

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Every save replaces the file (new inode), so inode, size and the
// nanosecond modification time tell a changed file even within one millisecond.
IniFile::FileStamp stampOf(const QString& path)
{
    // A failed stat gives the default stamp with exists false, so a missing file compares equal to
    // itself and is not read again; the modification time is joined into nanoseconds, e.g. 5 s and
    // 250 ns gives 5000000250.
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, static_cast<quint64>(st.st_ino), static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

bool isSectionHeader(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // A header needs only a leading [ and some later ]; text after the ] is ignored, so "[Main] ;
    // note" names Main.
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

QString unquote(const QString& v)
{
    // Only one pair is removed: ""a"" gives "a".
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

// Comment lines starting with ; and headers are not entries; the first = splits, so a=b=c gives
// key a and value b=c.
bool splitIniEntry(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // eq of 0 means the line starts with =, which has no key; a negative eq means there is no = at
    // all.
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile IniFile::fromBytes(const QByteArray& raw)
{
    // An empty path stands for no file; m_inMemory keeps reloadIfChanged and save off the disk,
    // and setting m_loaded here means nothing else ever loads it.
    IniFile file{QString()};
    file.m_inMemory = true;
    file.m_loaded = true;
    file.parse(raw);
    return file;
}

void IniFile::reloadIfChanged() const
{
    if (m_inMemory)
        return;
    const FileStamp stamp = stampOf(m_path);
    // After the first load, an unchanged stamp means the lines and index in memory are still the
    // file's.
    if (m_loaded && stamp == m_stamp)
        return;
    m_loaded = true;
    m_stamp = stamp;
    QFile f(m_path);
    // A file that exists but cannot be opened is taken as empty and barred from writes; a file
    // that does not exist is simply empty, and the first write creates it.
    if (stamp.exists && !f.open(QIODevice::ReadOnly)) {
        parse(QByteArray());
        m_keepOnDisk = true; // unreadable, or a folder
        return;
    }
    parse(stamp.exists ? f.readAll() : QByteArray());
}

void IniFile::parse(const QByteArray& raw) const
{
    m_lines.clear();
    // The byte-order mark decides the encoding for both reading and writing; without it the text
    // goes through fromAnsi.
    m_utf8Bom = raw.startsWith(kUtf8Bom);
    QString text = m_utf8Bom ? QString::fromUtf8(raw.mid(kUtf8Bom.size())) : fromAnsi(raw);
    // Bytes that would not come back unchanged through the encoding are never
    // written over: a write would lose them.
    m_keepOnDisk = (m_utf8Bom ? kUtf8Bom + text.toUtf8() : toAnsi(text)) != raw;
    // CRLF, a lone CR and LF all become one break; since encode ends every line with CRLF, a file
    // with LF lines is written back with CRLF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!text.isEmpty()) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        m_lines.assign(lines.begin(), lines.end());
        // split leaves an empty last element when the text ends in a break; dropping it keeps
        // encode from adding a blank line. Example: "a\r\nb\r\n" gives the lines a and b.
        if (!m_lines.empty() && m_lines.back().isEmpty())
            m_lines.pop_back();
    }
    rebuildIndex();
}

void IniFile::rebuildIndex() const
{
    m_index.clear();
    m_sectionNames.clear();
    SectionIndex* current = nullptr; // the section being indexed; null in a repeated one
    QString name, k, v;
    const int count = static_cast<int>(m_lines.size());
    for (int i = 0; i < count; ++i) {
        const QString& line = m_lines[static_cast<size_t>(i)];
        if (isSectionHeader(line, &name)) {
            // A header closes the section before it, whose end is then the header's own line.
            if (current)
                current->end = i;
            m_sectionNames.append(name);
            const QString folded = name.toCaseFolded();
            // Only the first section of each case-folded name gets an index entry, though every
            // header's name still goes into m_sectionNames.
            if (m_index.contains(folded)) {
                current = nullptr; // a later section of the same name is never read
            } else {
                current = &m_index[folded];
                // lastEntry starts at the header, so a key added to an empty section goes right
                // after it.
                current->header = current->lastEntry = i;
            }
            continue;
        }
        if (!current)
            continue;
        // Any non-blank line, comments included, moves lastEntry, so a new key lands after a
        // trailing comment but before trailing blank lines.
        if (!line.trimmed().isEmpty())
            current->lastEntry = i;
        if (splitIniEntry(line, &k, &v)) {
            const QString folded = k.toCaseFolded();
            // The first key of each folded name wins, matching the read rule.
            if (!current->keys.contains(folded))
                current->keys.insert(folded, i);
        }
    }
    if (current)
        current->end = count;
}

IniFile::SectionIndex* IniFile::findSection(const QString& section) const
{
    const auto it = m_index.find(section.toCaseFolded());
    return it == m_index.end() ? nullptr : &it.value();
}

void IniFile::indexInsertedLine(SectionIndex& owner, int at)
{
    const QString& line = m_lines[static_cast<size_t>(at)];
    if (isSectionHeader(line, nullptr)) {
        rebuildIndex(); // a key that makes its line a header: start again
        return;
    }
    // Every indexed section whose header lies at or after the new line moves down by one. The
    // owner's header lies before it and is skipped, so its end is raised separately below.
    // Example: the owner's header is at 2, the key is inserted at 5, and the next header moves
    // from 6 to 7.
    for (SectionIndex& s : m_index) {
        if (s.header < at)
            continue;
        ++s.header;
        ++s.end;
        ++s.lastEntry;
        for (int& keyLine : s.keys)
            ++keyLine;
    }
    ++owner.end;
    if (!line.trimmed().isEmpty())
        owner.lastEntry = at;
    QString k, v;
    if (splitIniEntry(line, &k, &v)) {
        const QString folded = k.toCaseFolded();
        if (!owner.keys.contains(folded))
            owner.keys.insert(folded, at);
    }
}

int IniFile::findKey(const SectionIndex& section, const QString& key)
{
    return section.keys.value(key.toCaseFolded(), -1);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    reloadIfChanged();
    const SectionIndex* s = findSection(section);
    const int at = s ? findKey(*s, key) : -1;
    if (at < 0)
        return def;
    QString k, v;
    // The index holds only line numbers, so the value is split out of the line again here.
    splitIniEntry(m_lines[static_cast<size_t>(at)], &k, &v);
    return unquote(v);
}

bool IniFile::parseLeadingInt(const QString& text, int* value)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // Example: " -0x1Fz" is trimmed, takes the minus sign, then the 0x prefix, then the digits 1
    // and F, stops at z, and yields -31.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (t.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    } else if (i < t.size() && t[i] == QLatin1Char('$')) {
        base = 16;
        i += 1;
    }
    qint64 acc = 0;
    qsizetype digits = 0;
    for (; i < t.size(); ++i) {
        const int d = base == 16 ? hexDigitValue(t[i]) : decimalDigitValue(t[i]);
        if (d < 0)
            break;
        acc = acc * base + d;
        // Once past 2147483647 the accumulator is pinned at 2147483648, so long digit runs cannot
        // overflow it; the clamp below turns that into INT_MAX, or into INT_MIN when negative.
        if (acc > 0x7FFFFFFFLL)
            acc = 0x80000000LL; // clamp; sign applied below
        ++digits;
    }
    // A sign or prefix with no digits after it, as in "-" or "0x", is not a number, so the
    // caller's default is used.
    if (digits == 0)
        return false;
    if (negative)
        acc = -acc;
    *value = static_cast<int>(std::clamp<qint64>(acc, INT_MIN, INT_MAX));
    return true;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    int v = 0;
    // A missing key reads as an empty string, which has no digits, so the default comes back.
    return parseLeadingInt(readString(section, key), &v) ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any non-zero leading number reads as true, so "2" and "-1" are true; text such as "yes" has
    // no number and gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    reloadIfChanged();
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    reloadIfChanged();
    const SectionIndex* s = findSection(section);
    return s && findKey(*s, key) >= 0;
}

QStringList IniFile::readSection(const QString& section) const
{
    reloadIfChanged();
    QStringList keys;
    const SectionIndex* s = findSection(section);
    if (!s)
        return keys;
    QString k, v;
    // Lists every entry line of the section in file order, including repeated keys that the index
    // holds only once.
    for (int i = s->header + 1; i < s->end; ++i) {
        if (splitIniEntry(m_lines[static_cast<size_t>(i)], &k, &v))
            keys.append(k);
    }
    return keys;
}

QStringList IniFile::readSections() const
{
    reloadIfChanged();
    return m_sectionNames;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    reloadIfChanged();
    const QString entry = QStringLiteral("%1=%2");
    SectionIndex* s = findSection(section);
    // Works on a copy, so a failed save leaves m_lines and the index as they were.
    std::vector<QString> lines = m_lines;
    if (!s) {
        // A new section goes at the end of the file, after one blank separator line unless the
        // file is empty or already ends in a blank line.
        if (!lines.empty() && !lines.back().trimmed().isEmpty())
            lines.emplace_back();
        lines.push_back(QStringLiteral("[%1]").arg(section));
        lines.push_back(entry.arg(key, value));
        if (!save(std::move(lines)))
            return false;
        // A new section and key are found only after the index is rebuilt from the saved lines.
        rebuildIndex();
        return true;
    }
    const int at = findKey(*s, key);
    if (at >= 0) {
        // The same key on the same line: the index stays as it is.
        QString k, v;
        splitIniEntry(lines[static_cast<size_t>(at)], &k, &v);
        // The key keeps the spelling it already has in the file; only the value changes.
        lines[static_cast<size_t>(at)] = entry.arg(k, value);
        return save(std::move(lines));
    }
    // New key: after the last entry of the section, before trailing blank lines.
    const int insertAt = s->lastEntry + 1;
    lines.insert(lines.begin() + insertAt, entry.arg(key, value));
    if (!save(std::move(lines)))
        return false;
    // Only line positions from insertAt on change, so the index is patched in place.
    indexInsertedLine(*s, insertAt);
    return true;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    reloadIfChanged();
    const SectionIndex* s = findSection(section);
    const int at = s ? findKey(*s, key) : -1;
    // A missing section or key counts as done: there is nothing to delete and nothing is written.
    if (at < 0)
        return true;
    std::vector<QString> lines = m_lines;
    // Only the first line of the key is removed; after the rebuild, a later duplicate in the same
    // section becomes the one that is read.
    lines.erase(lines.begin() + at);
    if (!save(std::move(lines)))
        return false;
    rebuildIndex();
    return true;
}

bool IniFile::eraseSection(const QString& section)
{
    reloadIfChanged();
    const SectionIndex* s = findSection(section);
    if (!s)
        return true;
    std::vector<QString> lines = m_lines;
    // Removes everything from the header up to the next header, blank and comment lines included;
    // after the rebuild, a later section of the same name becomes the one that is read.
    lines.erase(lines.begin() + s->header, lines.begin() + s->end);
    if (!save(std::move(lines)))
        return false;
    rebuildIndex();
    return true;
}

bool IniFile::renameSection(const QString& section, const QString& newName)
{
    reloadIfChanged();
    const SectionIndex* s = findSection(section);
    if (!s)
        return true;
    std::vector<QString> lines = m_lines;
    // Only the header line changes, and the new name is written exactly as given.
    lines[static_cast<size_t>(s->header)] = QStringLiteral("[%1]").arg(newName);
    if (!save(std::move(lines)))
        return false;
    rebuildIndex();
    return true;
}

QByteArray IniFile::toBytes() const
{
    reloadIfChanged();
    return encode(m_lines);
}

QByteArray IniFile::encode(const std::vector<QString>& lines) const
{
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    // Every line, the last one included, ends in CRLF.
    return m_utf8Bom ? kUtf8Bom + text.toUtf8() : toAnsi(text);
}

bool IniFile::save(std::vector<QString> lines)
{
    // A file marked to keep its bytes is never replaced; the caller gets false, as for a failed
    // write.
    if (m_keepOnDisk)
        return false;
    if (!m_inMemory && !writeFileAtomically(m_path, encode(lines)))
        return false;
    m_lines = std::move(lines);
    if (!m_inMemory)
        m_stamp = stampOf(m_path);
    return true;
}

} // namespace platform
