/*
 * Reads Rooms.ini into a RoomList, checks its rooms, and writes the list back while keeping the
 * rest of the file. Reading gathers every problem with the index of its room (-1 for the whole
 * list) instead of stopping. Writing checks first and matches each room to its old section by Id,
 * then by name. It gives every room a valid unique Id, renumbers the kept sections through parked
 * names and drops the others. The file is written once, after every edit has succeeded in memory.
 */
#include "console/rooms/roomlist.h"

#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/numbers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace console::rooms
{

namespace rk = roomkeys;

namespace
{

// Room names are cut to 80 UTF-16 units before they become folder names.
constexpr int kFolderNameMax = 80;
// Twelve characters of 5 bits each use 60 of the 64 random bits.
constexpr int kNewIdLength = 12;

// Room sections by number, lowest first.
QList<QPair<int, QString>> roomSections(const platform::IniFile& ini)
{
    // Matches the room prefix followed by 1 to 9 digits, in any case, on the trimmed name; nine
    // digits still fit in an int.
    static const QRegularExpression pattern(QStringLiteral("^%1([0-9]{1,9})$").arg(rk::RoomPrefix),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<QPair<int, QString>> out;
    QSet<QString> seen;
    for (const QString& section : ini.readSections()) {
        const QRegularExpressionMatch m = pattern.match(section.trimmed());
        // A section named twice is read as its first, as every reader of the file does.
        if (m.hasMatch() && !seen.contains(section.toCaseFolded())) {
            seen.insert(section.toCaseFolded());
            out.append({m.captured(1).toInt(), section});
        }
    }
    // The sort is stable, so sections with the same number, such as the prefix with 07 and with 7,
    // keep their file order.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

QString nameKey(const QString& name)
{
    // " Lab " and "lab" give the same key.
    return name.trimmed().toCaseFolded();
}

} // namespace

int RoomList::indexOf(const QString& name) const
{
    const QString key = nameKey(name);
    for (int i = 0; i < rooms.size(); ++i)
        if (nameKey(rooms[i].name) == key)
            return i;
    return -1;
}

QStringList RoomList::problemTexts() const
{
    QStringList out;
    for (const RoomProblem& p : problems)
        out << p.text;
    return out;
}

QString roomFilePath(const QString& exeDir)
{
    return exeDir + rk::FileName;
}

QString roomFolderName(const QString& name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString cut = name.trimmed().left(kFolderNameMax);
    // A cut that ends inside a surrogate pair drops the lone high half.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    QString out;
    for (const QChar c : cut) {
        const bool control =
            c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        // Control and format characters and /\:*?"<>| become "_": "A/B" gives "A_B".
        out += (control || refused.contains(c)) ? QLatin1Char('_') : c;
    }
    // ".x" gives "_x", and an empty name gives "_".
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    if (out.isEmpty())
        out = QStringLiteral("_");
    return out;
}

namespace
{

// Names given, unique (also as folders), no port used twice. Rooms without a
// valid port are left to the number checks.
QList<RoomProblem> checkNamesAndPorts(const QList<Room>& rooms)
{
    QList<RoomProblem> problems;
    QHash<QString, int> names, folders;
    QHash<int, int> ports;
    for (int i = 0; i < rooms.size(); ++i) {
        const QString shown = rooms[i].name.trimmed();
        const QString folder = roomFolderName(shown).toCaseFolded();
        // Only one name problem is reported per room, in the order empty, repeat, folder clash:
        // "A:b" and "A*b" clash because both make the folder "A_b".
        if (shown.isEmpty())
            problems.append(
                {i, QCoreApplication::translate("Roomlist", "第 %1 个教室没有名称").arg(i + 1)});
        else if (names.contains(nameKey(shown)))
            problems.append(
                {i, QCoreApplication::translate("Roomlist", "教室名称“%1”重复").arg(shown)});
        else if (folders.contains(folder))
            problems.append(
                {i, QCoreApplication::translate("Roomlist", "教室“%1”与“%2”的备份文件夹同名")
                        .arg(shown, rooms[folders.value(folder)].name.trimmed())});
        // Both maps are updated even for a room at fault, so a later clash names the most recent
        // earlier room.
        names.insert(nameKey(shown), i);
        folders.insert(folder, i);
        const int com = rooms[i].com;
        // Ports below 1 are not compared; they are reported elsewhere as invalid.
        if (com < 1)
            continue;
        if (ports.contains(com))
            problems.append(
                {i, QCoreApplication::translate("Roomlist", "教室“%1”与“%2”使用同一串口 COM%3")
                        .arg(shown, rooms[ports.value(com)].name.trimmed())
                        .arg(com)});
        else
            ports.insert(com, i);
    }
    return problems;
}

} // namespace

bool isValidRoomId(const QString& id)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9_-]{1,%1}$").arg(rk::IdMaxLength));
    // Accepts letters, digits, "_" and "-", 1 to IdMaxLength of them; an empty Id fails.
    return pattern.match(id).hasMatch();
}

namespace
{

// Two rooms with one Id: the later one is at fault (a section copied by hand
// carries the Id of the room it was copied from).
QList<RoomProblem> checkIds(const QList<Room>& rooms)
{
    QList<RoomProblem> problems;
    QHash<QString, int> owners;
    for (int i = 0; i < rooms.size(); ++i) {
        const QString& id = rooms[i].id;
        // Empty or invalid Ids are not compared, and the comparison is case-sensitive.
        if (id.isEmpty() || !isValidRoomId(id))
            continue;
        if (owners.contains(id))
            problems.append(
                {i, QCoreApplication::translate("Roomlist", "教室“%1”与“%2”的标识 Id=%3 相同")
                        .arg(rooms[i].name.trimmed(), rooms[owners.value(id)].name.trimmed(), id)});
        else
            owners.insert(id, i);
    }
    return problems;
}

} // namespace

QList<RoomProblem> checkRooms(const QList<Room>& rooms, int keepBackups)
{
    QList<RoomProblem> problems;
    // A negative count is a list-wide problem, with index -1.
    if (keepBackups < 0)
        problems.append({-1, QCoreApplication::translate("Roomlist", "保留备份数应为 0 或正整数")});
    for (int i = 0; i < rooms.size(); ++i) {
        if (rooms[i].com < 1)
            problems.append({i, QCoreApplication::translate(
                                    "Roomlist", "教室“%1”的串口号无效（应为 1 起的整数）")
                                    .arg(rooms[i].name.trimmed())});
        // A baud rate of 0 passes, since writeRoomKeys treats it as none; only a negative one is
        // refused.
        if (rooms[i].baudRate < 0)
            problems.append(
                {i, QCoreApplication::translate("Roomlist", "教室“%1”的波特率无效（应为正整数）")
                        .arg(rooms[i].name.trimmed())});
    }
    // Ids are not checked here; writing gives every room a valid unique Id anyway.
    return problems + checkNamesAndPorts(rooms);
}

RoomList readRoomList(const platform::IniFile& ini)
{
    RoomList list;
    for (const auto& [number, section] : roomSections(ini)) {
        Room room;
        room.name = ini.readString(section, rk::Name).trimmed();
        // index is the room's position in list.rooms, so each problem points at the room it
        // concerns.
        const int index = int(list.rooms.size());
        const QString comText = ini.readString(section, rk::COM).trimmed();
        const std::optional<int> com = platform::parseDigitsOnly(comText, 1);
        // An unreadable COM leaves 0, which the port checks pass over.
        room.com = com.value_or(0);
        if (!com) {
            list.problems.append(
                {index, QCoreApplication::translate(
                            "Roomlist", "[%1] COM=%2 不是有效的串口号（应为 1 起的整数）")
                            .arg(section, comText)});
        }
        // BaudRate is read only when the key exists; a bad value leaves 0.
        if (ini.valueExists(section, rk::BaudRate)) {
            const QString baudText = ini.readString(section, rk::BaudRate).trimmed();
            const std::optional<int> baudRate = platform::parseDigitsOnly(baudText, 1);
            room.baudRate = baudRate.value_or(0);
            if (!baudRate) {
                list.problems.append(
                    {index, QCoreApplication::translate(
                                "Roomlist", "[%1] BaudRate=%2 不是有效的波特率（应为正整数）")
                                .arg(section, baudText)});
            }
        }
        room.id = ini.readString(section, rk::Id).trimmed();
        // An invalid Id is reported but kept as read.
        if (!room.id.isEmpty() && !isValidRoomId(room.id)) {
            list.problems.append(
                {index,
                 QCoreApplication::translate(
                     "Roomlist", "[%1] Id=%2 不是有效的标识（应为至多 64 个字母、数字、“_”或“-”）")
                     .arg(section, room.id)});
        }
        list.rooms.append(room);
    }
    list.backupFolder = ini.readString(rk::Option, rk::BackupFolder).trimmed();
    // Each count of kept backups: a whole number from 0; a bad one keeps its default.
    const auto readCount = [&](const QString& key, int def, int* value) {
        // An absent key leaves the list's own value; a present but bad one sets the default and
        // adds a problem.
        if (!ini.valueExists(rk::Option, key))
            return;
        const QString text = ini.readString(rk::Option, key).trimmed();
        const std::optional<int> count = platform::parseDigitsOnly(text);
        *value = count.value_or(def);
        if (count)
            return;
        list.problems.append(
            {-1, QCoreApplication::translate("Roomlist", "[Option] %1=%2 应为 0 或正整数")
                     .arg(key, text)});
    };
    readCount(rk::KeepBackups, rk::KeepBackupsDefault, &list.keepBackups);
    readCount(rk::KeepWeeks, rk::KeepWeeksDefault, &list.keepWeeks);
    readCount(rk::KeepMonths, rk::KeepMonthsDefault, &list.keepMonths);
    list.problems += checkNamesAndPorts(list.rooms);
    list.problems += checkIds(list.rooms);
    return list;
}

RoomList readRoomFile(const QString& path)
{
    return readRoomList(platform::IniFile(path));
}

namespace
{

// A room section as the file holds it before a save.
struct SavedSection {
    QString section;
    QString id; // as written
    QString nameKey;
};

QList<SavedSection> savedSections(const platform::IniFile& ini)
{
    QList<SavedSection> out;
    for (const auto& [number, section] : roomSections(ini))
        out.append({section, ini.readString(section, rk::Id).trimmed(),
                    nameKey(ini.readString(section, rk::Name))});
    return out;
}

// For each room, the index in `saved` of the section it keeps, or -1 for a
// new room. Ids are matched first; a room without one takes the section of its
// name when that has no Id either (a file from before the Ids).
QList<int> matchSections(const QList<Room>& rooms, const QList<SavedSection>& saved)
{
    // The Id pass runs first so that a name match cannot take a section another room holds by Id;
    // each section goes to at most one room, the first free one in number order. For rooms [A with
    // Id x, B with no Id and name b] and sections [Id x; no Id, name b], the result is [0, 1].
    QList<int> match(rooms.size(), -1);
    QList<bool> taken(saved.size(), false);
    const auto claim = [&](int room, const auto& fits) {
        for (int s = 0; s < saved.size(); ++s) {
            if (!taken[s] && fits(saved[s])) {
                taken[s] = true;
                match[room] = s;
                return;
            }
        }
    };
    for (int i = 0; i < rooms.size(); ++i) {
        const QString id = rooms[i].id.trimmed();
        if (!id.isEmpty())
            claim(i, [&](const SavedSection& s) { return s.id == id; });
    }
    for (int i = 0; i < rooms.size(); ++i) {
        const QString name = nameKey(rooms[i].name);
        // A room with an Id that matched nothing stays new and never falls back to its name.
        if (rooms[i].id.trimmed().isEmpty())
            claim(i, [&](const SavedSection& s) { return s.id.isEmpty() && s.nameKey == name; });
    }
    return match;
}

QString newRoomId(const QSet<QString>& used)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz234567"; // base32, URL-safe
    for (;;) {
        quint64 bits = QRandomGenerator::system()->generate64();
        QString id;
        // Each character takes the low 5 bits as an index into the 32-letter alphabet, then shifts
        // them out.
        for (int i = 0; i < kNewIdLength; ++i, bits >>= 5)
            id += QLatin1Char(alphabet[bits & 31]);
        if (!used.contains(id))
            return id;
    }
}

// The Id each room is saved with: its own when good and no earlier room's,
// otherwise a new one that no room section of the file holds.
QStringList idsToSave(const QList<Room>& rooms, const QList<SavedSection>& saved)
{
    QSet<QString> used, given;
    for (const SavedSection& s : saved)
        used.insert(s.id);
    QStringList ids;
    for (const Room& room : rooms) {
        QString id = room.id.trimmed();
        // An empty, invalid or already given Id is replaced: the second of two rooms with Id x
        // gets a new one.
        if (!isValidRoomId(id) || given.contains(id))
            id = newRoomId(used);
        used.insert(id);
        given.insert(id);
        ids << id;
    }
    return ids;
}

// A prefix of section names the file does not use.
QString unusedSectionPrefix(const platform::IniFile& ini)
{
    QString prefix = QStringLiteral("~room being saved ");
    const QStringList sections = ini.readSections();
    // Each "~" added narrows the match until no section starts with the prefix, compared
    // case-insensitively.
    while (std::any_of(sections.begin(), sections.end(),
                       [&](const QString& s) { return s.startsWith(prefix, Qt::CaseInsensitive); }))
        prefix += QLatin1Char('~');
    return prefix;
}

// Gives each kept section its room's new number (through names no section has,
// so that two rooms can swap) and drops every other room section: those of
// rooms no longer listed, and repeats of a section name that no reader sees.
bool renumberRoomSections(platform::IniFile& ini, const QList<SavedSection>& saved,
                          const QList<int>& match)
{
    const QString parked = unusedSectionPrefix(ini);
    bool ok = true;
    // Phase one parks each kept section as prefix plus (i+1), so if room 1 keeps the second
    // section and room 2 the first, they swap without ever sharing a name.
    for (int i = 0; i < match.size() && ok; ++i)
        if (match[i] >= 0)
            ok = ini.renameSection(saved[match[i]].section, parked + QString::number(i + 1));
    // Phase two erases every room section still present and reads the list again after each round,
    // since a repeated section name is listed only once per round.
    for (auto left = roomSections(ini); ok && !left.isEmpty(); left = roomSections(ini))
        for (const auto& [number, section] : left)
            ok = ok && ini.eraseSection(section);
    // Phase three gives each parked section its room number; the first failed rename or erase ends
    // all phases.
    for (int i = 0; i < match.size() && ok; ++i)
        if (match[i] >= 0)
            ok = ini.renameSection(parked + QString::number(i + 1),
                                   rk::RoomPrefix + QString::number(i + 1));
    return ok;
}

bool writeRoomKeys(platform::IniFile& ini, const QString& section, const Room& room,
                   const QString& id)
{
    // The && chain stops at the first write that fails; a baud rate of 0 removes the key rather
    // than writing 0.
    return ini.writeString(section, rk::Name, room.name.trimmed()) &&
           ini.writeInteger(section, rk::COM, room.com) &&
           (room.baudRate > 0 ? ini.writeInteger(section, rk::BaudRate, room.baudRate)
                              : ini.deleteKey(section, rk::BaudRate)) &&
           ini.writeString(section, rk::Id, id);
}

} // namespace

QString writeRoomFile(const QString& path, const RoomList& list, QStringList* ids)
{
    if (const QList<RoomProblem> problems = checkRooms(list.rooms, list.keepBackups);
        !problems.isEmpty())
        return problems.first().text;
    QByteArray raw;
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return f.errorString();
        // A missing file starts the edit from empty bytes; an unreadable one is refused.
        raw = f.readAll();
    }
    platform::IniFile ini = platform::IniFile::fromBytes(raw);
    const QList<SavedSection> saved = savedSections(ini);
    const QStringList roomIds = idsToSave(list.rooms, saved);
    // KeepBackups is always written; an empty backupFolder leaves the file's BackupFolder as it
    // was, and KeepWeeks and KeepMonths are not touched.
    bool ok = renumberRoomSections(ini, saved, matchSections(list.rooms, saved)) &&
              ini.writeInteger(rk::Option, rk::KeepBackups, list.keepBackups) &&
              (list.backupFolder.isEmpty() ||
               ini.writeString(rk::Option, rk::BackupFolder, list.backupFolder));
    // Room n's keys go into the section for number n, the one renumbered for it or a new one.
    for (int i = 0; i < list.rooms.size() && ok; ++i)
        ok = writeRoomKeys(ini, rk::RoomPrefix + QString::number(i + 1), list.rooms[i], roomIds[i]);
    if (!ok)
        return QCoreApplication::translate("Roomlist",
                                           "Rooms.ini 含有无法按其编码保存的内容，未写入");
    QString error;
    // The file is written only here, once every edit has succeeded in memory.
    if (!platform::writeFileAtomically(path, ini.toBytes(), &error))
        return error;
    if (ids)
        *ids = roomIds;
    return {};
}

} // namespace console::rooms
