// The room list: every lecture room the console reaches, each with its own
// controller line, kept in Rooms.ini beside the program. No widgets.
#pragma once

#include <QList>
#include <QString>

namespace platform
{
class IniFile;
}

namespace console::rooms
{

// Rooms.ini, same INI rules as Info.ini:
//   [Option]  KeepBackups=10        newest backups kept per room (0: keep all)
//             KeepWeeks=8           and the newest of each of the last 8 weeks
//             KeepMonths=12         and of each of the last 12 months
//             BackupFolder=…        where the backups go (empty: ~/classroom-backups)
//   [Room1]   Name=…  COM=n  BaudRate=b (optional: Info.ini's when absent)
//             Id=…  the room's own, given at its first save, kept through renames
//   [Room2]   …
// Other sections (the campus service's) and keys of a room section the list
// does not know belong to others: a save keeps them as they are.
namespace roomkeys
{
inline const QString FileName = QStringLiteral("Rooms.ini");
inline const QString Option = QStringLiteral("Option");
inline const QString KeepBackups = QStringLiteral("KeepBackups");
constexpr int KeepBackupsDefault = 10;
inline const QString KeepWeeks = QStringLiteral("KeepWeeks");
constexpr int KeepWeeksDefault = 8;
inline const QString KeepMonths = QStringLiteral("KeepMonths");
constexpr int KeepMonthsDefault = 12;
inline const QString BackupFolder = QStringLiteral("BackupFolder");
inline const QString RoomPrefix = QStringLiteral("Room");
inline const QString Name = QStringLiteral("Name");
inline const QString COM = QStringLiteral("COM");
inline const QString BaudRate = QStringLiteral("BaudRate");
inline const QString Id = QStringLiteral("Id");
constexpr int IdMaxLength = 64;
} // namespace roomkeys

// Which backups of a room stay: the newest `newest` (0 keeps every one) and,
// beyond them, the newest of each of the last `weeks` weeks and `months`
// months, counted from the newest backup (weeks start on Monday, both in
// local time). A run of bad backups thus never pushes out every good one.
struct KeepRules {
    int newest = roomkeys::KeepBackupsDefault;
    int weeks = roomkeys::KeepWeeksDefault;
    int months = roomkeys::KeepMonthsDefault;
    bool operator==(const KeepRules&) const = default;
};

struct Room {
    QString name;     // as the user wrote it, shown as it is
    int com = 0;      // the port "COM" n, bound through ports.ini; 0 when not valid
    int baudRate = 0; // 0: the console's own baud rate
    // Which room this is, whatever its name, port or place in the list: letters,
    // digits, '_' and '-', as the file holds it. Empty until the room is saved.
    QString id;

    [[nodiscard]] int baud(int consoleBaud) const { return baudRate > 0 ? baudRate : consoleBaud; }
    // Rooms set up alike: the same name, port and baud rate. The Id says
    // which room it is, not how it is reached, and takes no part.
    bool operator==(const Room& other) const
    {
        return name == other.name && com == other.com && baudRate == other.baudRate;
    }
};

// One fault of the file; `room` is the index in RoomList::rooms, -1 for the file as a whole.
struct RoomProblem {
    int room = -1;
    QString text;
};

struct RoomList {
    QList<Room> rooms;
    int keepBackups = roomkeys::KeepBackupsDefault;
    int keepWeeks = roomkeys::KeepWeeksDefault;
    int keepMonths = roomkeys::KeepMonthsDefault;
    QString backupFolder; // as written; empty: none chosen yet
    QList<RoomProblem> problems;

    [[nodiscard]] bool ok() const { return problems.isEmpty(); }
    [[nodiscard]] bool isEmpty() const { return rooms.isEmpty(); }
    // Index of the room of that name (matched as names are compared for
    // uniqueness), or -1.
    [[nodiscard]] int indexOf(const QString& name) const;
    [[nodiscard]] QStringList problemTexts() const;
    [[nodiscard]] KeepRules keepRules() const { return {keepBackups, keepWeeks, keepMonths}; }
};

// Rooms.ini in the console's folder (exeDir ends with '/').
[[nodiscard]] QString roomFilePath(const QString& exeDir);

// Reads sections [Room1] … [RoomN] in the order of their numbers (a gap is no
// fault) and [Option] KeepBackups, KeepWeeks, KeepMonths (each a whole number
// from 0; a bad one is a fault and its default holds), checking every room: a name, unique (case
// does not count, nor does the difference between two names that share one
// backup folder), a COM that is a whole number from 1, a BaudRate that is a
// whole number from 1 when given, no COM used twice, an Id (when given) of at
// most 64 letters, digits, '_' and '-' that no other room has.
[[nodiscard]] RoomList readRoomList(const platform::IniFile& ini);
// The same for a file; a missing file is an empty, good list.
[[nodiscard]] RoomList readRoomFile(const QString& path);

// The checks of readRoomList for rooms an editor holds (names, numbers,
// duplicates); empty when they may be saved.
[[nodiscard]] QList<RoomProblem> checkRooms(const QList<Room>& rooms, int keepBackups);

// Writes `list` as the file's [RoomN] sections (numbered from 1, in order) and
// writes KeepBackups and BackupFolder (when set); other sections, keys and
// comments stay. A room keeps its section, with the keys the list does not
// know, through renames and moves: it is found by its Id or, when it has none
// yet, by its name among the sections without one. Sections of rooms no longer
// in the list go, with every line under their headers (a comment just above
// the next section too: the INI rules put it in the room's). A room without a
// good Id of its own (none, a bad one, one an earlier room has) gets a new one
// no room of the file has held; `ids`, when given, receives the Id of each
// room as saved. The file is replaced in one step. Refuses a list that fails
// checkRooms. Returns the reason on failure, empty on success.
[[nodiscard]] QString writeRoomFile(const QString& path, const RoomList& list,
                                    QStringList* ids = nullptr);

// An Id the file may hold: 1 to 64 letters, digits, '_' and '-'.
[[nodiscard]] bool isValidRoomId(const QString& id);

// The name of a room as a folder and file name: path separators, control
// characters and characters Windows file systems refuse become '_', a leading
// dot too (no "." or ".." and no hidden folder), at most 80 characters; an
// empty name gives "_". The room keeps its name everywhere it is shown.
[[nodiscard]] QString roomFolderName(const QString& name);

} // namespace console::rooms
