#include "platform/inifile.h"

#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace platform
{

namespace
{

QTextCodec* ansiCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Every save replaces the file (new inode), so inode, size and the
// nanosecond modification time tell a changed file even within one millisecond.
IniFile::FileStamp stampOf(const QString& path)
{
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
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

QString unquote(const QString& v)
{
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

bool splitIniEntry(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

void IniFile::reloadIfChanged() const
{
    const FileStamp stamp = stampOf(m_path);
    if (m_loaded && stamp == m_stamp)
        return;
    const bool exists = stamp.exists;
    m_loaded = true;
    m_stamp = stamp;
    m_lines.clear();
    m_utf8Bom = false;
    QFile f(m_path);
    if (!exists || !f.open(QIODevice::ReadOnly))
        return;
    QByteArray raw = f.readAll();
    QString text;
    if (raw.startsWith(kUtf8Bom)) {
        m_utf8Bom = true;
        text = QString::fromUtf8(raw.mid(kUtf8Bom.size()));
    } else {
        text = ansiCodec()->toUnicode(raw);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    m_lines.assign(lines.begin(), lines.end());
    if (!m_lines.empty() && m_lines.back().isEmpty())
        m_lines.pop_back();
}

int IniFile::findSection(const std::vector<QString>& lines, const QString& section) const
{
    QString name;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (isSectionHeader(lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int IniFile::findKey(const std::vector<QString>& lines, int header, const QString& key) const
{
    QString k, v;
    for (size_t i = static_cast<size_t>(header) + 1; i < lines.size(); ++i) {
        if (isSectionHeader(lines[i], nullptr))
            break;
        if (splitIniEntry(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    reloadIfChanged();
    const int header = findSection(m_lines, section);
    if (header < 0)
        return def;
    const int at = findKey(m_lines, header, key);
    if (at < 0)
        return def;
    QString k, v;
    splitIniEntry(m_lines[static_cast<size_t>(at)], &k, &v);
    return unquote(v);
}

bool IniFile::parseLeadingInt(const QString& text, int* value)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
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
        const int d = QChar(t[i]).isDigit() && t[i].unicode() < 128
                          ? t[i].unicode() - '0'
                          : (base == 16 && QString(QStringLiteral("abcdefABCDEF")).contains(t[i])
                                 ? t[i].toLower().unicode() - 'a' + 10
                                 : -1);
        if (d < 0)
            break;
        acc = acc * base + d;
        if (acc > 0x7FFFFFFFLL)
            acc = 0x80000000LL; // clamp; sign applied below
        ++digits;
    }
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
    return parseLeadingInt(readString(section, key), &v) ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    reloadIfChanged();
    return findSection(m_lines, section) >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    reloadIfChanged();
    const int header = findSection(m_lines, section);
    return header >= 0 && findKey(m_lines, header, key) >= 0;
}

QStringList IniFile::readSection(const QString& section) const
{
    reloadIfChanged();
    QStringList keys;
    const int header = findSection(m_lines, section);
    if (header < 0)
        return keys;
    QString k, v;
    for (size_t i = static_cast<size_t>(header) + 1; i < m_lines.size(); ++i) {
        if (isSectionHeader(m_lines[i], nullptr))
            break;
        if (splitIniEntry(m_lines[i], &k, &v))
            keys.append(k);
    }
    return keys;
}

QStringList IniFile::readSections() const
{
    reloadIfChanged();
    QStringList names;
    QString name;
    for (const QString& line : m_lines) {
        if (isSectionHeader(line, &name))
            names.append(name);
    }
    return names;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    reloadIfChanged();
    std::vector<QString> lines = m_lines;
    const QString entry = QStringLiteral("%1=%2");
    int header = findSection(lines, section);
    if (header < 0) {
        if (!lines.empty() && !lines.back().trimmed().isEmpty())
            lines.emplace_back();
        lines.push_back(QStringLiteral("[%1]").arg(section));
        lines.push_back(entry.arg(key, value));
        return save(lines);
    }
    const int at = findKey(lines, header, key);
    if (at >= 0) {
        QString k, v;
        splitIniEntry(lines[static_cast<size_t>(at)], &k, &v);
        lines[static_cast<size_t>(at)] = entry.arg(k, value);
        return save(lines);
    }
    // New key: after the last entry of the section, before trailing blank lines.
    size_t insertAt = static_cast<size_t>(header) + 1;
    for (size_t i = insertAt; i < lines.size(); ++i) {
        if (isSectionHeader(lines[i], nullptr))
            break;
        if (!lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry.arg(key, value));
    return save(lines);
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
    std::vector<QString> lines = m_lines;
    const int header = findSection(lines, section);
    if (header < 0)
        return true;
    const int at = findKey(lines, header, key);
    if (at < 0)
        return true;
    lines.erase(lines.begin() + at);
    return save(lines);
}

bool IniFile::eraseSection(const QString& section)
{
    reloadIfChanged();
    std::vector<QString> lines = m_lines;
    const int header = findSection(lines, section);
    if (header < 0)
        return true;
    size_t end = static_cast<size_t>(header) + 1;
    while (end < lines.size() && !isSectionHeader(lines[end], nullptr))
        ++end;
    lines.erase(lines.begin() + header, lines.begin() + static_cast<std::ptrdiff_t>(end));
    return save(lines);
}

bool IniFile::save(const std::vector<QString>& lines)
{
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    QByteArray raw = m_utf8Bom ? kUtf8Bom + text.toUtf8() : ansiCodec()->fromUnicode(text);
    if (!writeFileAtomically(m_path, raw))
        return false;
    m_lines = lines;
    m_stamp = stampOf(m_path);
    return true;
}

} // namespace platform
