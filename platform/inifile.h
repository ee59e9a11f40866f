#pragma once

#include <QDateTime>
#include <QHash>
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
//   a UTF-8 byte-order mark is read as UTF-8 and written back so;
// - a file that cannot be read, or whose bytes are not all text in its
//   encoding (binary junk, UTF-16, a stray byte), is read as far as it can be
//   and never written: a write would lose what could not be read.
// A second object on the same file sees the writes of the first: the file is
// read again whenever it changed on disk. An unchanged file is parsed once and
// indexed, so a read costs one stat of the file and a hash look-up, however
// many keys the file holds.
class IniFile
{
public:
    explicit IniFile(QString path);
    // A file's bytes held in memory, read by the same rules; writes change only
    // the memory (toBytes() gives what the file would hold).
    [[nodiscard]] static IniFile fromBytes(const QByteArray& raw);
    [[nodiscard]] QByteArray toBytes() const;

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
    // Gives the section its new name where it stands, keys and comments with
    // it; the caller makes sure no section has that name yet.
    bool renameSection(const QString& section, const QString& newName);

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
    // Where the first section of each name lies in m_lines and where each of
    // its keys is (the first of each name); names are case-folded.
    struct SectionIndex {
        int header = -1;
        int end = 0;       // one past the section's last line
        int lastEntry = 0; // last non-blank line of the section, or its header
        QHash<QString, int> keys;
    };

    void reloadIfChanged() const;
    void parse(const QByteArray& raw) const;
    [[nodiscard]] QByteArray encode(const std::vector<QString>& lines) const;
    void rebuildIndex() const;
    // Adds line `at`, just inserted at the end of `owner`, to the index.
    void indexInsertedLine(SectionIndex& owner, int at);
    // Writes the lines and makes them the file's; the caller updates the index.
    [[nodiscard]] bool save(std::vector<QString> lines);
    [[nodiscard]] SectionIndex* findSection(const QString& section) const;
    // Line of the key in the section, or -1.
    [[nodiscard]] static int findKey(const SectionIndex& section, const QString& key);

    QString m_path;
    mutable std::vector<QString> m_lines;
    mutable QHash<QString, SectionIndex> m_index;
    mutable QStringList m_sectionNames; // every header, in file order
    mutable bool m_utf8Bom = false;
    mutable bool m_keepOnDisk = false; // the file holds what a write would lose
    mutable bool m_loaded = false;
    bool m_inMemory = false;
    mutable FileStamp m_stamp;
};

// Splits "key=value" into its trimmed parts; false for lines that are not entries.
bool splitIniEntry(const QString& line, QString* key, QString* value);

} // namespace platform
