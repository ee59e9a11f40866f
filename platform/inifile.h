#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform
{

// An INI file with the rules of Windows private-profile files:
// - sections and keys match without regard to case; the first match wins;
// - a missing key gives the caller's default; values are trimmed and one pair
//   of surrounding double quotes is removed;
// - an integer read takes the leading number ("12abc" → 12; "$1F"/"0x1F" hex);
//   text without a leading number gives the default;
// - every write reaches the disk at once, replacing the file atomically;
//   comments, order and unknown keys survive;
// - on disk the text is GBK (GB18030) with CRLF lines; a file that starts with
//   a UTF-8 byte-order mark is read as UTF-8 and written back so.
// A second object on the same file sees the writes of the first: the file is
// read again whenever it changed on disk.
class IniFile
{
public:
    explicit IniFile(QString path);

    [[nodiscard]] const QString& path() const { return m_path; }

    [[nodiscard]] QString readString(const QString& section, const QString& key,
                                     const QString& def = {}) const;
    [[nodiscard]] int readInteger(const QString& section, const QString& key, int def) const;
    [[nodiscard]] bool readBool(const QString& section, const QString& key, bool def) const;
    [[nodiscard]] bool sectionExists(const QString& section) const;
    [[nodiscard]] bool valueExists(const QString& section, const QString& key) const;
    [[nodiscard]] QStringList readSection(const QString& section) const; // key names
    [[nodiscard]] QStringList readSections() const;

    // Each returns false when the file could not be written; the file on disk
    // is then unchanged.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

    // Leading-number rule of readInteger, for callers that parse text themselves.
    [[nodiscard]] static bool parseLeadingInt(const QString& text, int* value);

    struct FileStamp {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    void reloadIfChanged() const;
    [[nodiscard]] bool save(const std::vector<QString>& lines);
    // Index of the section header line, or -1.
    [[nodiscard]] int findSection(const std::vector<QString>& lines, const QString& section) const;
    // Index of the key's line inside the section starting at `header`, or -1.
    [[nodiscard]] int findKey(const std::vector<QString>& lines, int header,
                              const QString& key) const;

    QString m_path;
    mutable std::vector<QString> m_lines;
    mutable bool m_utf8Bom = false;
    mutable bool m_loaded = false;
    mutable FileStamp m_stamp;
};

// Splits "key=value" into its trimmed parts; false for lines that are not entries.
bool splitIniEntry(const QString& line, QString* key, QString* value);

} // namespace platform
