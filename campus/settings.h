// The campus service's own sections of Rooms.ini: how often rooms are checked,
// how long the history is kept, the schedules, holidays, the database and the
// alerts. The rooms themselves are the room list's. No widgets.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "console/rooms/roomlist.h"

namespace campus
{

// Rooms.ini, beside the room list's [Option] and [RoomN]:
//   [Campus]     CheckMinutes=5  CheckSeconds=…  Lines=8  KeepCheckDays=30  KeepDays=400
//                LampWarnHours=…  LampLimitHours=…  BackupDays=3
//   [ScheduleN]  Action=off|on|backup|check  Time=HH:MM  Days=Mon-Fri  Rooms=A101,B203 | *
//   [Holidays]   Dates=2026-10-01..2026-10-07,2026-12-25
//   [Database]   Driver=QSQLITE|QPSQL  Host=…  Port=…  Name=…  User=…  PasswordFile=…
//   [Alerts]     GroupOver=5  Command=…
//   [Web]        Listen=HOST:PORT  Hosts=…  TrustedProxy=…  OperatorDays=180
namespace campuskeys
{
inline const QString Campus = QStringLiteral("Campus");
inline const QString CheckMinutes = QStringLiteral("CheckMinutes");
inline const QString CheckSeconds = QStringLiteral("CheckSeconds");
inline const QString Lines = QStringLiteral("Lines");
inline const QString KeepCheckDays = QStringLiteral("KeepCheckDays");
inline const QString KeepDays = QStringLiteral("KeepDays");
inline const QString LampWarnHours = QStringLiteral("LampWarnHours");
inline const QString LampLimitHours = QStringLiteral("LampLimitHours");
inline const QString BackupDays = QStringLiteral("BackupDays");
inline const QString SchedulePrefix = QStringLiteral("Schedule");
inline const QString Action = QStringLiteral("Action");
inline const QString Time = QStringLiteral("Time");
inline const QString Days = QStringLiteral("Days");
inline const QString Rooms = QStringLiteral("Rooms");
inline const QString Holidays = QStringLiteral("Holidays");
inline const QString Dates = QStringLiteral("Dates");
inline const QString Database = QStringLiteral("Database");
inline const QString Driver = QStringLiteral("Driver");
inline const QString Host = QStringLiteral("Host");
inline const QString Port = QStringLiteral("Port");
inline const QString Name = QStringLiteral("Name");
inline const QString User = QStringLiteral("User");
inline const QString PasswordFile = QStringLiteral("PasswordFile");
inline const QString Alerts = QStringLiteral("Alerts");
inline const QString GroupOver = QStringLiteral("GroupOver");
inline const QString Command = QStringLiteral("Command");
inline const QString Web = QStringLiteral("Web");
inline const QString Listen = QStringLiteral("Listen");
inline const QString Hosts = QStringLiteral("Hosts");
inline const QString TrustedProxy = QStringLiteral("TrustedProxy");
inline const QString OperatorDays = QStringLiteral("OperatorDays");
} // namespace campuskeys

enum class ScheduleAction { Off, On, Backup, Check };

[[nodiscard]] QString actionName(ScheduleAction action); // "off", "on", "backup", "check"
// The action of a name (case does not count), or none.
[[nodiscard]] std::optional<ScheduleAction> actionNamed(const QString& name);

// Four decimal numbers 0…255 separated by dots, without leading zeros.
[[nodiscard]] bool isIpv4Address(const QString& text);

// A set of weekdays: bit (day - 1) for Qt's Monday = 1 … Sunday = 7.
using WeekdaySet = quint8;
constexpr WeekdaySet kEveryDay = 0x7F;
[[nodiscard]] constexpr bool hasWeekday(WeekdaySet days, int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 && (days >> (dayOfWeek - 1)) & 1;
}

struct Schedule {
    QString section; // "Schedule2", as written
    ScheduleAction action = ScheduleAction::Check;
    QTime time;                  // local wall-clock time, whole minutes
    WeekdaySet days = kEveryDay; // the days it runs on
    bool allRooms = false;       // Rooms=*
    QStringList rooms;           // the rooms named, when not all
    bool operator==(const Schedule&) const = default;
};

// A holiday or a run of them, both days included.
struct DateRange {
    QDate first;
    QDate last;
    [[nodiscard]] bool contains(QDate day) const { return day >= first && day <= last; }
    bool operator==(const DateRange&) const = default;
};

struct DatabaseSettings {
    QString driver = QStringLiteral("QSQLITE");
    QString host;
    int port = 0; // 0: the driver's own
    QString name; // the database; for SQLite a file, relative to the folder of Rooms.ini
    QString user;
    QString passwordFile;
    bool operator==(const DatabaseSettings&) const = default;
};

struct AlertSettings {
    int groupOver = 5; // more rooms offline in one round than this make one grouped alert
    QString command;   // program run for every event; empty: none
    bool operator==(const AlertSettings&) const = default;
};

// The web pages of the service ([Web]): off unless Listen= is given; an empty
// Listen= is 127.0.0.1:8080, a host alone listens on port 8080.
struct WebSettings {
    static constexpr int kDefaultPort = 8080;
    bool enabled = false;
    QString listenHost = QStringLiteral("127.0.0.1"); // an IPv4 address or a host name
    int port = kDefaultPort;
    QStringList hosts;      // names a request's Host may give; empty: the defaults
    QString trustedProxy;   // the IPv4 address of a reverse proxy; empty: none
    int operatorDays = 180; // an operator's device is paired for this long
    bool operator==(const WebSettings&) const = default;
};

// A room's own lamp hours ([RoomN] LampWarnHours=, LampLimitHours=), over the campus's.
struct LampLimits {
    std::optional<int> warnHours;
    std::optional<int> limitHours;
    bool operator==(const LampLimits&) const = default;
};

struct CampusSettings {
    int checkSeconds = 5 * 60; // time between two checks of a room
    int lines = 8;             // lines open at once
    int keepCheckDays = 30;    // every check kept this long
    int keepDays = 400;        // state changes and daily lamp readings kept this long
    std::optional<int> lampWarnHours;
    std::optional<int> lampLimitHours;
    int backupDays = 3; // a room without a good backup for this long is an event
    QList<Schedule> schedules;
    QList<DateRange> holidays;
    DatabaseSettings database;
    AlertSettings alerts;
    WebSettings web;
    bool operator==(const CampusSettings&) const = default;
};

// One fault of the file, at the line it is about (1-based; 0 when the file as
// a whole is meant).
struct ConfigFault {
    QString file;
    int line = 0;
    QString message;
    // "Rooms.ini:12: [Schedule2] Time=25:00 is not a time of day (HH:MM)"
    [[nodiscard]] QString text() const;
    bool operator==(const ConfigFault&) const = default;
};

struct SettingsReading {
    CampusSettings settings; // defaults stand where a value is faulty
    QList<ConfigFault> faults;
    console::rooms::RoomList rooms; // the room list, as the console reads it
    QList<LampLimits> roomLamps;    // each room's own lamp hours, by index in rooms.rooms
    [[nodiscard]] bool ok() const { return faults.isEmpty(); }
    [[nodiscard]] QStringList faultTexts() const;
};

// Reads the service's sections from the bytes of Rooms.ini (read by the rules
// of every INI file of the programs); `fileName` names the file in the faults.
// Every key of these sections is checked, unknown ones too; a room named by a
// schedule must be one of the room list's, and the room list's own faults are
// named at their room's section. Any bytes give a result.
[[nodiscard]] SettingsReading readCampusSettings(const QByteArray& raw, const QString& fileName);
// The same for a file on disk; a missing file gives the defaults.
[[nodiscard]] SettingsReading readCampusSettingsFile(const QString& path);

} // namespace campus
