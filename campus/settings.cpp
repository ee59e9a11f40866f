/*
 * Reads the campus settings file into CampusSettings and a list of faults that carry a file and,
 * where one is found, a line. The raw bytes are parsed twice: IniFile supplies the values, and
 * scanSections supplies the line of each header and entry, so a fault can point at the first
 * section or key of a name. SettingsReader::read checks the layout, then reads each section in
 * turn. A faulty value adds a fault and leaves the default in place instead of stopping the read.
 * A schedule is kept only when every part of it is good, and the room list's faults are placed at
 * their [Room…] section by order.
 */
#include "campus/settings.h"

#include "console/rooms/roomlist.h"
#include "platform/ansitext.h"
#include "platform/inifile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace campus
{

namespace ck = campuskeys;

namespace
{

constexpr int kQuotedTextMax = 60;

// Where one section of the file stands: its header line and the line of each
// entry in it (1-based), in file order; lines that are neither an entry, a
// comment nor blank are kept too, as faults of the section.
struct ScannedSection {
    QString name;
    int header = 0;
    QList<QPair<QString, int>> entries; // key, line
    QList<QPair<QString, int>> strayLines;
};

// The file's lines as every INI reader of the programs splits them: UTF-8
// after a byte-order mark, GB18030 otherwise; CR LF, CR and LF end a line.
QStringList decodedLines(const QByteArray& raw)
{
    // The byte-order mark alone chooses UTF-8; a file without one is decoded by
    // platform::fromAnsi.
    static const QByteArray bom("\xEF\xBB\xBF");
    QString text =
        raw.startsWith(bom) ? QString::fromUtf8(raw.mid(bom.size())) : platform::fromAnsi(raw);
    // CR LF is replaced before a lone CR, so "a\r\nb" splits into "a","b" rather than "a","","b".
    // A trailing newline leaves one empty last line, which the scan treats as blank.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

std::optional<QString> sectionHeader(const QString& line)
{
    // "[Room1] ; note" gives "Room1": text after the first ']' is ignored. A line starting with
    // '[' but lacking ']' is not a header.
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (!t.startsWith(QLatin1Char('[')) || close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

QList<ScannedSection> scanSections(const QByteArray& raw)
{
    QList<ScannedSection> sections;
    const QStringList lines = decodedLines(raw);
    // Line numbers are 1-based, to match what an editor shows.
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        if (const auto name = sectionHeader(lines[i])) {
            sections.append({*name, number, {}, {}});
            continue;
        }
        // Lines before the first header belong to no section and are never reported.
        if (sections.isEmpty())
            continue;
        QString key, value;
        const QString trimmed = lines[i].trimmed();
        // Only blank lines and lines starting with ';' are skipped as comments here. Any other
        // line that splitIniEntry rejects becomes a stray line of the current section.
        if (platform::splitIniEntry(lines[i], &key, &value))
            sections.last().entries.append({key, number});
        else if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';')))
            sections.last().strayLines.append({trimmed, number});
    }
    return sections;
}

QString quoted(const QString& text)
{
    // Keeps fault messages short: text longer than kQuotedTextMax (60) is cut to 60 characters and
    // "…" is appended.
    return text.size() > kQuotedTextMax ? text.left(kQuotedTextMax) + QStringLiteral("…") : text;
}

std::optional<int> wholeNumberIn(const QString& text, int least, int most)
{
    // At most 9 digits, so toInt cannot overflow an int (999 999 999 < 2^31). No sign is allowed,
    // so "-5" and "+5" fail, while "007" gives 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

std::optional<QTime> timeOfDay(const QString& text)
{
    // "7:05" and "07:05" pass. "24:00", "7:5" and "07:05:00" fail.
    static const QRegularExpression pattern(QStringLiteral("^([01]?[0-9]|2[0-3]):([0-5][0-9])$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return QTime(m.captured(1).toInt(), m.captured(2).toInt());
}

// 1 for "Mon" … 7 for "Sun", 0 for anything else.
int weekdayOf(const QString& text)
{
    // Comparison is trimmed and case-insensitive, so " fri" gives 5.
    static const QStringList names = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < names.size(); ++i)
        if (text.trimmed().compare(names[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// The days of one item of Days=: a day, or a range that may wrap past Sunday
// ("Fri-Mon"); nullopt when the item is neither.
std::optional<WeekdaySet> daysOfItem(const QString& item)
{
    // A single day splits to one element, so first equals last and exactly one bit is set.
    const QStringList ends = item.split(QLatin1Char('-'));
    if (ends.size() > 2)
        return std::nullopt;
    const int first = weekdayOf(ends.first());
    const int last = weekdayOf(ends.last());
    if (first == 0 || last == 0)
        return std::nullopt;
    WeekdaySet days = 0;
    // day % 7 + 1 wraps Sunday (7) to Monday (1). "Fri-Mon" walks 5, 6, 7, 1 and sets bits 4, 5, 6
    // and 0. "Mon-Mon" sets only Monday, never the whole week.
    for (int day = first;; day = day % 7 + 1) {
        days |= WeekdaySet(1u << (day - 1));
        if (day == last)
            break;
    }
    return days;
}

std::optional<QDate> isoDay(const QString& text)
{
    // The pattern forces the exact YYYY-MM-DD form first. isValid then rejects a day that does not
    // exist, such as the 30th of February.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? std::optional(day) : std::nullopt;
}

// An IPv4 address or a DNS name (letters, digits and '-' between dots); a
// name of digits and dots alone must be an address.
bool isHostName(const QString& text)
{
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]*$"));
    if (numeric.match(text).hasMatch())
        return isIpv4Address(text);
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // At most 253 characters in all. Each dot-separated label is 1–63 characters and does not
    // begin or end with '-'.
    return text.size() <= 253 && pattern.match(text).hasMatch();
}

struct SectionRule {
    QString name;
    QStringList keys;
};

const QStringList& scheduleKeys()
{
    // checkLayout reports any key not in a section's list, so a new key must be added here as well
    // as read.
    static const QStringList keys = {ck::Action, ck::Time, ck::Days, ck::Rooms};
    return keys;
}

const QList<SectionRule>& fixedSections()
{
    static const QList<SectionRule> rules = {
        {ck::Campus,
         {ck::CheckMinutes, ck::CheckSeconds, ck::Lines, ck::KeepCheckDays, ck::KeepDays,
          ck::LampWarnHours, ck::LampLimitHours, ck::BackupDays}},
        {ck::Holidays, {ck::Dates}},
        {ck::Database, {ck::Driver, ck::Host, ck::Port, ck::Name, ck::User, ck::PasswordFile}},
        {ck::Alerts, {ck::GroupOver, ck::Command}},
        {ck::Web, {ck::Listen, ck::Hosts, ck::TrustedProxy, ck::OperatorDays}},
    };
    return rules;
}

// The number of a [ScheduleN] section, 0 for another name that starts like
// one, -1 for a section that is not a schedule at all.
int scheduleNumber(const QString& section)
{
    // Examples: "Schedule12" gives 12; "ScheduleX", "Schedule0" and "Schedule" give 0; "Room1"
    // gives -1. Matching is case-insensitive.
    if (!section.startsWith(ck::SchedulePrefix, Qt::CaseInsensitive))
        return -1;
    const auto number = wholeNumberIn(section.mid(ck::SchedulePrefix.size()), 1, 999999999);
    return number.value_or(0);
}

class SettingsReader
{
public:
    SettingsReader(const QByteArray& raw, QString fileName)
        : m_ini(platform::IniFile::fromBytes(raw)), m_sections(scanSections(raw)),
          m_file(std::move(fileName))
    {
        // The room list is read from the same IniFile before read() runs, because readSchedules
        // checks Rooms= names against it.
        m_roomList = console::rooms::readRoomList(m_ini);
    }

    SettingsReading read()
    {
        // Each reader fills its own part of m_settings; this order fixes the order of m_faults,
        // with layout faults first.
        checkLayout();
        readCampus();
        readSchedules();
        readHolidays();
        readDatabase();
        readAlerts();
        readWeb();
        readRooms();
        return {m_settings, m_faults, m_roomList, m_roomLamps};
    }

private:
    // The first section of each name is the one read; its lines are what
    // faults point at.
    const ScannedSection* scanned(const QString& section) const
    {
        // Case-insensitive, so [campus] and [Campus] count as the same section.
        for (const ScannedSection& s : m_sections)
            if (s.name.compare(section, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }

    int lineOf(const QString& section, const QString& key = {}) const
    {
        // Returns the first line of the key in the first section of that name. For an empty or
        // missing key it returns the header line, and 0 when the section is absent, which
        // ConfigFault::text prints without a line.
        const ScannedSection* s = scanned(section);
        if (!s)
            return 0;
        for (const auto& [name, line] : s->entries)
            if (!key.isEmpty() && name.compare(key, Qt::CaseInsensitive) == 0)
                return line;
        return s->header;
    }

    void fault(int line, const QString& message) { m_faults.append({m_file, line, message}); }

    void fault(const QString& section, const QString& key, const QString& message)
    {
        fault(lineOf(section, key), message);
    }

    [[nodiscard]] std::optional<QString> value(const QString& section, const QString& key) const
    {
        // nullopt only when the key is absent; a key present but empty gives "". Callers rely on
        // the difference: Listen= with no value still enables the web.
        if (!m_ini.valueExists(section, key))
            return std::nullopt;
        return m_ini.readString(section, key).trimmed();
    }

    // Repeated sections and keys, unknown keys and lines that are no entry, in
    // the service's sections.
    void checkLayout()
    {
        QHash<QString, int> firstHeader;
        for (const ScannedSection& s : m_sections) {
            // Sections without a rule, such as the rooms, are not checked here at all.
            const QStringList* known = knownKeys(s.name);
            if (!known)
                continue;
            const QString folded = s.name.toCaseFolded();
            // A repeated known section gets one fault at its header, and its entries are not
            // checked.
            if (firstHeader.contains(folded)) {
                fault(s.header,
                      QStringLiteral("[%1] appears twice; only the one on line %2 is read")
                          .arg(s.name, QString::number(firstHeader.value(folded))));
                continue;
            }
            firstHeader.insert(folded, s.header);
            checkEntries(s, *known);
        }
    }

    static const QStringList* knownKeys(const QString& section)
    {
        for (const SectionRule& rule : fixedSections())
            if (section.compare(rule.name, Qt::CaseInsensitive) == 0)
                return &rule.keys;
        // Every name with the schedule prefix gets the schedule keys, even a misnamed one, so that
        // checkEntries can report the name.
        return scheduleNumber(section) >= 0 ? &scheduleKeys() : nullptr;
    }

    void checkEntries(const ScannedSection& s, const QStringList& known)
    {
        // A misnamed schedule such as [ScheduleA] gets a single fault, and readSchedules skips it
        // because its number is 0.
        if (scheduleNumber(s.name) == 0) {
            fault(s.header, QStringLiteral("[%1] is not a schedule: schedules are named "
                                           "[Schedule1], [Schedule2], …")
                                .arg(quoted(s.name)));
            return;
        }
        QHash<QString, int> seen;
        for (const auto& [key, line] : s.entries) {
            const QString folded = key.toCaseFolded();
            if (!known.contains(key, Qt::CaseInsensitive))
                fault(line, QStringLiteral("[%1] %2 is not a setting of this section (%3)")
                                .arg(s.name, quoted(key), known.join(QStringLiteral(", "))));
            else if (seen.contains(folded))
                fault(line, QStringLiteral("[%1] %2 is given twice; the one on line %3 holds")
                                .arg(s.name, key, QString::number(seen.value(folded))));
            seen.insert(folded, seen.value(folded, line));
        }
        for (const auto& [text, line] : s.strayLines)
            fault(line, QStringLiteral("[%1] \"%2\" is not a setting (Key=Value)")
                            .arg(s.name, quoted(text)));
    }

    // A whole number within its bounds; absent or faulty, the default stands.
    void readNumber(const QString& section, const QString& key, int least, int most, int* target)
    {
        // An absent or out-of-range value leaves *target untouched; readOptionalNumber has already
        // reported the fault.
        if (const auto n = readOptionalNumber(section, key, least, most))
            *target = *n;
    }

    std::optional<int> readOptionalNumber(const QString& section, const QString& key, int least,
                                          int most)
    {
        const auto text = value(section, key);
        if (!text)
            return std::nullopt;
        const auto n = wholeNumberIn(*text, least, most);
        if (!n)
            fault(section, key,
                  QStringLiteral("[%1] %2=%3 is not a whole number from %4 to %5")
                      .arg(section, key, quoted(*text), QString::number(least),
                           QString::number(most)));
        return n;
    }

    void readCampus()
    {
        CampusSettings& s = m_settings;
        // CheckMinutes is read into minutes and then overwritten by CheckSeconds when that key
        // exists, so CheckSeconds wins when both are given. For example, CheckMinutes=2 alone
        // gives 120 seconds.
        int minutes = s.checkSeconds / 60;
        readNumber(ck::Campus, ck::CheckMinutes, 1, 24 * 60, &minutes);
        s.checkSeconds = minutes * 60;
        readNumber(ck::Campus, ck::CheckSeconds, 1, 24 * 3600, &s.checkSeconds);
        readNumber(ck::Campus, ck::Lines, 1, 256, &s.lines);
        readNumber(ck::Campus, ck::KeepCheckDays, 1, 3650, &s.keepCheckDays);
        readNumber(ck::Campus, ck::KeepDays, 1, 36500, &s.keepDays);
        readNumber(ck::Campus, ck::BackupDays, 1, 365, &s.backupDays);
        // Absent or faulty lamp hours stay nullopt.
        s.lampWarnHours = readOptionalNumber(ck::Campus, ck::LampWarnHours, 1, 100000);
        s.lampLimitHours = readOptionalNumber(ck::Campus, ck::LampLimitHours, 1, 100000);
        // Checked only when both are set; equal values count as a fault too.
        if (s.lampWarnHours && s.lampLimitHours && *s.lampWarnHours >= *s.lampLimitHours)
            fault(ck::Campus, ck::LampWarnHours,
                  QStringLiteral("[Campus] LampWarnHours=%1 is not below LampLimitHours=%2")
                      .arg(*s.lampWarnHours)
                      .arg(*s.lampLimitHours));
        // Compared after defaults are applied, so KeepCheckDays alone set above the default
        // KeepDays is also reported.
        if (s.keepDays < s.keepCheckDays)
            fault(ck::Campus, ck::KeepDays,
                  QStringLiteral("[Campus] KeepDays=%1 is shorter than KeepCheckDays=%2")
                      .arg(s.keepDays)
                      .arg(s.keepCheckDays));
    }

    void readSchedules()
    {
        QList<QPair<int, QString>> numbered;
        QHash<QString, bool> seen;
        for (const ScannedSection& s : m_sections) {
            const int number = scheduleNumber(s.name);
            // Deduplicated by case-folded name, so the first of two same-named sections wins, as
            // in checkLayout. "Schedule2" and "Schedule02" are different names with the same
            // number, so both are kept.
            if (number > 0 && !seen.contains(s.name.toCaseFolded())) {
                seen.insert(s.name.toCaseFolded(), true);
                numbered.append({number, s.name});
            }
        }
        // The stable sort puts [Schedule10] after [Schedule2] by number rather than by text, and
        // keeps file order for equal numbers.
        std::stable_sort(numbered.begin(), numbered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [number, section] : numbered)
            if (auto schedule = readSchedule(section))
                m_settings.schedules.append(*schedule);
    }

    // A schedule with every part good, or nullopt (each fault reported).
    std::optional<Schedule> readSchedule(const QString& section)
    {
        Schedule schedule;
        schedule.section = section;
        bool good = true;
        // A missing key is reported at the section header, because the empty key makes lineOf
        // return the header. The lambda does not return early, so all three missing keys are
        // reported together.
        const auto required = [&](const QString& key, const QString& form) {
            const auto text = value(section, key);
            if (!text) {
                fault(section, {}, QStringLiteral("[%1] has no %2= (%3)").arg(section, key, form));
                good = false;
            }
            return text.value_or(QString());
        };
        const QString actionText = required(ck::Action, QStringLiteral("off, on, backup or check"));
        const QString timeText = required(ck::Time, QStringLiteral("HH:MM"));
        const QString roomsText = required(ck::Rooms, QStringLiteral("room names, or *"));
        // Stops before parsing so that empty text from a missing key adds no second fault.
        if (!good)
            return std::nullopt;
        if (const auto action = actionNamed(actionText))
            schedule.action = *action;
        else
            good = fail(section, ck::Action,
                        QStringLiteral("[%1] Action=%2 is not one of off, on, backup, check")
                            .arg(section, quoted(actionText)));
        if (const auto time = timeOfDay(timeText))
            schedule.time = *time;
        else
            good = fail(section, ck::Time,
                        QStringLiteral("[%1] Time=%2 is not a time of day (HH:MM)")
                            .arg(section, quoted(timeText)));
        // readDays runs before the && so its faults are still reported when good is already false;
        // good && readDays(...) would skip it.
        good = readDays(section, &schedule) && good;
        good = readRooms(section, roomsText, &schedule) && good;
        return good ? std::optional(schedule) : std::nullopt;
    }

    bool fail(const QString& section, const QString& key, const QString& message)
    {
        fault(section, key, message);
        return false;
    }

    bool readDays(const QString& section, Schedule* schedule)
    {
        const auto text = value(section, ck::Days);
        // An absent Days= or "*" keeps the schedule's default days.
        if (!text || *text == QLatin1String("*"))
            return true;
        schedule->days = 0;
        for (const QString& item : text->split(QLatin1Char(','))) {
            const auto days = daysOfItem(item.trimmed());
            // The first bad item ends the check, so later items are not examined; "Mon,,Fri" fails
            // on its empty item.
            if (!days)
                return fail(section, ck::Days,
                            QStringLiteral("[%1] Days=%2: \"%3\" is not a day (Mon … Sun), a "
                                           "range of days (Mon-Fri) or *")
                                .arg(section, quoted(*text), quoted(item.trimmed())));
            schedule->days |= *days;
        }
        return true;
    }

    bool readRooms(const QString& section, const QString& text, Schedule* schedule)
    {
        // Only an exact "*" means all rooms; "*, A" is read as room names.
        if (text == QLatin1String("*")) {
            schedule->allRooms = true;
            return true;
        }
        bool good = true;
        for (const QString& item : text.split(QLatin1Char(','))) {
            const QString name = item.trimmed();
            // Empty items are skipped, so "A, ,B" names two rooms.
            if (name.isEmpty())
                continue;
            // Each unknown name is reported, and the known names are still appended.
            if (m_roomList.indexOf(name) < 0)
                good = fail(section, ck::Rooms,
                            QStringLiteral("[%1] Rooms= names \"%2\", which is not a room of "
                                           "this file")
                                .arg(section, quoted(name)));
            else
                schedule->rooms.append(name);
        }
        // Only when no other fault was raised: "Rooms= ," or an empty Rooms= gets this fault, but
        // a list of only unknown names does not get it a second time.
        if (schedule->rooms.isEmpty() && good)
            good =
                fail(section, ck::Rooms,
                     QStringLiteral("[%1] Rooms= names no room (room names, or *)").arg(section));
        return good;
    }

    void readHolidays()
    {
        const auto text = value(ck::Holidays, ck::Dates);
        if (!text)
            return;
        for (const QString& raw : text->split(QLatin1Char(','))) {
            const QString item = raw.trimmed();
            if (item.isEmpty())
                continue;
            // "A..B" is a range and a single day gives one element, so first equals last.
            // "A..B..C" fails through ends.size() > 2. Each bad item is skipped alone while the
            // others are kept.
            const QStringList ends = item.split(QStringLiteral(".."));
            const auto first = isoDay(ends.first().trimmed());
            const auto last = isoDay(ends.last().trimmed());
            if (ends.size() > 2 || !first || !last)
                fault(ck::Holidays, ck::Dates,
                      QStringLiteral("[Holidays] Dates=: \"%1\" is not a day (YYYY-MM-DD) or a "
                                     "range of days (YYYY-MM-DD..YYYY-MM-DD)")
                          .arg(quoted(item)));
            else if (*last < *first)
                fault(ck::Holidays, ck::Dates,
                      QStringLiteral("[Holidays] Dates=: \"%1\" ends before it begins").arg(item));
            else
                m_settings.holidays.append({*first, *last});
        }
    }

    void readDatabase()
    {
        DatabaseSettings& db = m_settings.database;
        if (const auto driver = value(ck::Database, ck::Driver)) {
            const QString upper = driver->toUpper();
            // Matching is case-insensitive and the value is stored upper-case, so "qpsql" becomes
            // "QPSQL". A bad driver keeps the default.
            if (upper == QLatin1String("QSQLITE") || upper == QLatin1String("QPSQL"))
                db.driver = upper;
            else
                fault(ck::Database, ck::Driver,
                      QStringLiteral("[Database] Driver=%1 is not QSQLITE or QPSQL")
                          .arg(quoted(*driver)));
        }
        db.host = value(ck::Database, ck::Host).value_or(QString());
        db.name = value(ck::Database, ck::Name).value_or(QString());
        db.user = value(ck::Database, ck::User).value_or(QString());
        db.passwordFile = value(ck::Database, ck::PasswordFile).value_or(QString());
        readNumber(ck::Database, ck::Port, 1, 65535, &db.port);
        // Tests the resulting driver, whether it came from the file or from the default.
        if (db.driver == QLatin1String("QPSQL") && db.name.isEmpty())
            fault(ck::Database, ck::Driver,
                  QStringLiteral("[Database] Driver=QPSQL needs Name= (the database)"));
    }

    void readAlerts()
    {
        readNumber(ck::Alerts, ck::GroupOver, 0, 100000, &m_settings.alerts.groupOver);
        m_settings.alerts.command = value(ck::Alerts, ck::Command).value_or(QString());
    }

    void readWeb()
    {
        WebSettings& web = m_settings.web;
        // A Listen= key with no value still enables the web with its default host and port.
        if (const auto listen = value(ck::Web, ck::Listen)) {
            web.enabled = true;
            readListen(*listen);
        }
        if (const auto hosts = value(ck::Web, ck::Hosts))
            for (const QString& item : hosts->split(QLatin1Char(','))) {
                // The host is lower-cased before the check, but the fault quotes the text as
                // written.
                const QString host = item.trimmed().toLower();
                if (host.isEmpty())
                    continue;
                if (isHostName(host))
                    web.hosts.append(host);
                else
                    fault(ck::Web, ck::Hosts,
                          QStringLiteral("[Web] Hosts=: \"%1\" is not a host name or an IPv4 "
                                         "address")
                              .arg(quoted(item.trimmed())));
            }
        // An empty TrustedProxy= is treated like an absent one.
        if (const auto proxy = value(ck::Web, ck::TrustedProxy); proxy && !proxy->isEmpty()) {
            if (isIpv4Address(*proxy))
                web.trustedProxy = *proxy;
            else
                fault(ck::Web, ck::TrustedProxy,
                      QStringLiteral("[Web] TrustedProxy=%1 is not an IPv4 address")
                          .arg(quoted(*proxy)));
        }
        readNumber(ck::Web, ck::OperatorDays, 1, 3650, &web.operatorDays);
    }

    // Listen= empty, HOST or HOST:PORT.
    void readListen(const QString& text)
    {
        if (text.isEmpty())
            return;
        WebSettings& web = m_settings.web;
        // The last colon separates the port: "host:8080" gives host "host" and port 8080, while
        // "a:b:80" leaves host "a:b", which the IPv6 check rejects.
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        const QString host = colon < 0 ? text : text.left(colon);
        if (colon >= 0) {
            const auto port = wholeNumberIn(text.mid(colon + 1), 1, 65535);
            if (!port) {
                fault(ck::Web, ck::Listen,
                      QStringLiteral("[Web] Listen=%1: the port is not a whole number from 1 to "
                                     "65535")
                          .arg(quoted(text)));
                return;
            }
            web.port = *port;
        }
        // "[::1]:80" leaves host "[::1]", which is caught by the '[' test.
        if (host.contains(QLatin1Char(':')) || host.startsWith(QLatin1Char('['))) {
            fault(ck::Web, ck::Listen,
                  QStringLiteral("[Web] Listen=%1: IPv6 addresses are not supported; give an "
                                 "IPv4 address or a host name")
                      .arg(quoted(text)));
            return;
        }
        // ":80" leaves an empty host, which isHostName rejects.
        if (!isHostName(host)) {
            fault(ck::Web, ck::Listen,
                  QStringLiteral("[Web] Listen=%1 is not HOST or HOST:PORT (an IPv4 address or a "
                                 "host name)")
                      .arg(quoted(text)));
            return;
        }
        web.listenHost = host;
    }

    // The room sections in the order the room list reads them (by number).
    QStringList roomSections() const
    {
        QList<QPair<int, QString>> numbered;
        for (const ScannedSection& s : m_sections) {
            // Uses the same numbering as schedules: "Room3" gives 3, and names with no valid
            // number are left out.
            if (!s.name.startsWith(console::rooms::roomkeys::RoomPrefix, Qt::CaseInsensitive))
                continue;
            const auto n = wholeNumberIn(s.name.mid(console::rooms::roomkeys::RoomPrefix.size()), 1,
                                         999999999);
            if (n)
                numbered.append({*n, s.name});
        }
        std::stable_sort(numbered.begin(), numbered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList out;
        // Equal names have equal numbers and the sort is stable, so the first in file order is
        // kept.
        for (const auto& [n, name] : numbered)
            if (!out.contains(name, Qt::CaseInsensitive))
                out << name;
        return out;
    }

    // The room list's faults at their room's section, and each room's own lamp hours.
    void readRooms()
    {
        const QStringList sections = roomSections();
        for (const console::rooms::RoomProblem& p : m_roomList.problems) {
            const QString section =
                p.room >= 0 && p.room < sections.size() ? sections[p.room] : QString();
            fault(section.isEmpty() ? 0 : lineOf(section), p.text);
        }
        for (int i = 0; i < m_roomList.rooms.size(); ++i) {
            LampLimits own;
            // Rooms beyond the known sections keep a default LampLimits, so m_roomLamps always has
            // one entry per room.
            if (i < sections.size()) {
                own.warnHours = readOptionalNumber(sections[i], ck::LampWarnHours, 1, 100000);
                own.limitHours = readOptionalNumber(sections[i], ck::LampLimitHours, 1, 100000);
            }
            m_roomLamps.append(own);
        }
    }

    platform::IniFile m_ini;
    QList<ScannedSection> m_sections;
    QString m_file;
    console::rooms::RoomList m_roomList;
    QList<LampLimits> m_roomLamps;
    CampusSettings m_settings;
    QList<ConfigFault> m_faults;
};

} // namespace

QString actionName(ScheduleAction action)
{
    switch (action) {
    case ScheduleAction::Off:
        return QStringLiteral("off");
    case ScheduleAction::On:
        return QStringLiteral("on");
    case ScheduleAction::Backup:
        return QStringLiteral("backup");
    case ScheduleAction::Check:
        // Check leaves the switch and reaches the return below, so any value not named in the
        // switch also gives "check".
        break;
    }
    return QStringLiteral("check");
}

std::optional<ScheduleAction> actionNamed(const QString& name)
{
    // Case-insensitive inverse of actionName: "OFF" gives Off, and any other text gives nullopt.
    for (const ScheduleAction a :
         {ScheduleAction::Off, ScheduleAction::On, ScheduleAction::Backup, ScheduleAction::Check})
        if (name.compare(actionName(a), Qt::CaseInsensitive) == 0)
            return a;
    return std::nullopt;
}

bool isIpv4Address(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9]?[0-9])"
                       "(\\.(25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9]?[0-9])){3}$"));
    return pattern.match(text).hasMatch();
}

QString ConfigFault::text() const
{
    // A line of 0 or less prints "file: message"; otherwise "file:12: message".
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(file, message);
    return QStringLiteral("%1:%2: %3").arg(file, QString::number(line), message);
}

QStringList SettingsReading::faultTexts() const
{
    QStringList out;
    for (const ConfigFault& f : faults)
        out << f.text();
    return out;
}

SettingsReading readCampusSettings(const QByteArray& raw, const QString& fileName)
{
    return SettingsReader(raw, fileName).read();
}

SettingsReading readCampusSettingsFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, {{path, 0, QStringLiteral("cannot be read: %1").arg(file.errorString())}}};
    return readCampusSettings(file.readAll(), path);
}

} // namespace campus
