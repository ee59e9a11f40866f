// The events of a room, opened and closed by rules over its check and backup
// results: offline and back, lamp hours, lamp replaced, firmware and model
// changes, missing and failed backups. Pure: no clock, no store, no widgets.
#pragma once

#include "campus/settings.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace campus
{

enum class CheckState {
    Ok,     // the controller answered
    Failed, // no answer, or the line would not open
    InUse,  // another program holds the line: nothing learned
};

struct CheckResult {
    QDateTime atUtc;
    CheckState state = CheckState::Ok;
    int modelCode = 0;                 // 0: not reported
    QString firmware;                  // empty: not reported
    std::optional<qint64> lampSeconds; // only the models that count lamp time
};

struct BackupResult {
    QDateTime atUtc;
    bool ok = false;
    QString reason; // why it failed
};

enum class EventKind {
    Offline,         // two checks in a row failed
    Back,            // answers again after being offline (a notice)
    LampWarn,        // lamp time reached the warning hours
    LampLimit,       // lamp time reached the limit hours
    LampReplaced,    // the lamp counter went down (a notice)
    FirmwareChanged, // open until acknowledged or changed again
    ModelChanged,    // open until acknowledged or changed again
    NoBackup,        // no good backup for BackupDays days
    BackupFailed,    // the last backup failed
    OfflineGroup,    // many rooms offline in one round (an alert, not a room's event)
};

[[nodiscard]] QString eventKindName(EventKind kind); // "offline", "lamp-warn", …

enum class EventChange {
    Opened,
    Closed,       // its condition ended
    Acknowledged, // closed by a technician while its condition lasts
    Noticed,      // a fact that is over when it is told
};

struct Event {
    EventChange change = EventChange::Opened;
    EventKind kind = EventKind::Offline;
    QString roomId;
    QString text;
    QDateTime atUtc;
    bool operator==(const Event&) const = default;
};

struct RuleSettings {
    LampLimits lamp;
    int backupDays = 3;
};

// The campus-wide rules with a room's own lamp hours where it has them.
[[nodiscard]] RuleSettings ruleSettingsFor(const CampusSettings& campus,
                                           const LampLimits& roomOwn = {});

// What a room's rules knew before the service stopped, from the store: its
// latest check and, of each kind, its latest event.
struct RoomMemory {
    int failedChecks = 0;
    int modelCode = 0;
    QString firmware;
    std::optional<qint64> lampSeconds;
    QDateTime firstSeen;
    QHash<EventKind, bool> holding; // conditions that held: true when their event is open
};

// The rules of one room. Each condition opens at most one event while it
// lasts; an acknowledged event is closed, and its condition opens a new one
// only after it has ended and comes again.
class RoomRules
{
public:
    // Lamp hysteresis: a lamp event closes only when the lamp time is more
    // than 1 % below its threshold, and a counter that drops by more than
    // 1 % of its last reading means a new lamp.
    static constexpr int kLampHysteresisPercent = 1;
    static constexpr int kFailedChecksOffline = 2;

    RoomRules(QString roomId, QString roomName, RuleSettings settings);

    // New settings (a reloaded file): the lamp and backup rules apply them at
    // the next result.
    void setSettings(const RuleSettings& settings) { m_settings = settings; }

    [[nodiscard]] QList<Event> observeCheck(const CheckResult& check);
    [[nodiscard]] QList<Event> observeBackup(const BackupResult& backup);
    // Closes the open event of that kind, if any.
    [[nodiscard]] QList<Event> acknowledge(EventKind kind, const QDateTime& atUtc);

    [[nodiscard]] bool isOpen(EventKind kind) const { return m_conditions.value(kind).open; }

    // Takes up where the rules of an earlier run left off: a condition that
    // held then opens no second event now.
    void restore(const RoomMemory& memory);

private:
    struct Condition {
        bool holds = false; // the condition is true now
        bool open = false;  // and its event is open (not acknowledged)
    };

    void observeAnswer(const CheckResult& check, QList<Event>* out);
    void observeLamp(qint64 seconds, const QDateTime& at, QList<Event>* out);
    void applyThreshold(EventKind kind, std::optional<int> hours, qint64 seconds,
                        const QDateTime& at, QList<Event>* out);
    void observeBackupAge(const QDateTime& at, QList<Event>* out);
    // A change of a value the controller reports: the open event of the
    // earlier change gives way to the new one.
    void observeChange(EventKind kind, const QString& before, const QString& now,
                       const QDateTime& at, QList<Event>* out);

    void raise(EventKind kind, const QString& text, const QDateTime& at, QList<Event>* out);
    void end(EventKind kind, const QString& text, const QDateTime& at, QList<Event>* out);
    void notice(EventKind kind, const QString& text, const QDateTime& at, QList<Event>* out);
    [[nodiscard]] Event event(EventChange change, EventKind kind, const QString& text,
                              const QDateTime& at) const;

    QString m_roomId;
    QString m_roomName;
    RuleSettings m_settings;
    QHash<EventKind, Condition> m_conditions;
    int m_failedChecks = 0;
    int m_modelCode = 0;
    QString m_firmware;
    std::optional<qint64> m_lampSeconds;
    QDateTime m_firstSeen;
    QDateTime m_lastGoodBackup;
};

// The alerts of one round of checks: its events as they are, except that when
// more than `groupOver` rooms went offline in it, their offline events make one
// alert that names them all (in the order they came).
[[nodiscard]] QList<Event> roundAlerts(const QList<Event>& roundEvents,
                                       const QHash<QString, QString>& roomNames, int groupOver,
                                       const QDateTime& atUtc);

} // namespace campus
