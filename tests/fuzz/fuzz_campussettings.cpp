// Rooms.ini of any content, read for the campus service: every value taken
// lies within its bounds (a faulty one leaves the default), every schedule
// taken is whole, every fault names the file and a line the file has, and the
// same bytes always read the same.
#include "campus/settings.h"
#include "fuzzsupport.h"

namespace
{

using fuzzsupport::check;

// Lines as the reader counts them: CR LF, CR and LF each end one. A multi-byte
// character in GB18030 or UTF-8 never holds either byte.
int lineCount(const QByteArray& raw)
{
    int lines = 1;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i;
        if (raw[i] == '\r' || raw[i] == '\n')
            ++lines;
    }
    return lines;
}

bool within(int value, int least, int most)
{
    return value >= least && value <= most;
}

void checkValues(const campus::CampusSettings& s)
{
    check(within(s.checkSeconds, 1, 24 * 3600), "check interval within bounds");
    check(within(s.lines, 1, 256), "lines within bounds");
    check(within(s.keepCheckDays, 1, 3650), "KeepCheckDays within bounds");
    check(within(s.keepDays, 1, 36500), "KeepDays within bounds");
    check(within(s.backupDays, 1, 365), "BackupDays within bounds");
    check(!s.lampWarnHours || within(*s.lampWarnHours, 1, 100000), "LampWarnHours within bounds");
    check(!s.lampLimitHours || within(*s.lampLimitHours, 1, 100000),
          "LampLimitHours within bounds");
    check(within(s.alerts.groupOver, 0, 100000), "GroupOver within bounds");
    check(within(s.database.port, 0, 65535), "Port within bounds");
    check(s.database.driver == QLatin1String("QSQLITE") ||
              s.database.driver == QLatin1String("QPSQL"),
          "a known driver");
}

void checkSchedules(const QList<campus::Schedule>& schedules)
{
    for (const campus::Schedule& s : schedules) {
        check(s.section.startsWith(QLatin1String("Schedule"), Qt::CaseInsensitive),
              "a schedule comes from a [ScheduleN] section");
        check(s.time.isValid() && s.time.second() == 0, "a whole minute of the day");
        check(s.days != 0 && (s.days & ~campus::kEveryDay) == 0, "some days of the week");
        check(s.allRooms != !s.rooms.isEmpty(), "all rooms, or some named");
    }
}

void checkHolidays(const QList<campus::DateRange>& holidays)
{
    for (const campus::DateRange& r : holidays)
        check(r.first.isValid() && r.last.isValid() && r.first <= r.last, "a run of days");
}

void checkFaults(const QList<campus::ConfigFault>& faults, int lines)
{
    for (const campus::ConfigFault& f : faults) {
        check(f.file == QLatin1String("Rooms.ini"), "a fault names the file");
        check(within(f.line, 0, lines), "a fault names a line of the file");
        check(!f.message.isEmpty(), "a fault says what is wrong");
        check(f.text().startsWith(QLatin1String("Rooms.ini")),
              "a fault's text starts with the file");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw = fuzzsupport::bytes(data, size);
    const QString file = QStringLiteral("Rooms.ini");
    const campus::SettingsReading reading = campus::readCampusSettings(raw, file);
    checkValues(reading.settings);
    checkSchedules(reading.settings.schedules);
    checkHolidays(reading.settings.holidays);
    checkFaults(reading.faults, lineCount(raw));
    const campus::SettingsReading again = campus::readCampusSettings(raw, file);
    check(again.settings == reading.settings && again.faults == reading.faults,
          "the same bytes read the same");
    return 0;
}
