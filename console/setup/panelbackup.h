// Backup and restore of the wall panel's three command tables to and from an
// INI file ([Prj], [Qiehuan], [Pan]). No widgets.
#pragma once

#include "busframe/frame.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace platform
{
class IniFile;
}

namespace console::panelbackup
{

inline constexpr int kTimer2Ms = 2500; // backup: one request a tick
inline constexpr int kTimer3Ms = 3000; // restore: one table a tick
// A request left unanswered is sent again on the next ticks, at most this often.
inline constexpr int kMaxRepeats = 3;

// Values of each table: the projector table (4 × 6 on a standard panel, 2 × 15
// on an aluminium one), the device-switch table (7 × 15) and the two
// environment tables (2 × 8 × 3).
inline constexpr int kProjectorValues = 24;
inline constexpr int kAluProjectorValues = 30;
inline constexpr int kSwitchValues = 105;
inline constexpr int kEnvironmentValues = 48;

struct PanelTables {
    bool aluminium = false;
    QByteArray projector;
    QByteArray deviceSwitch;
    QByteArray environment;
    bool operator==(const PanelTables&) const = default;
};

// The INI text of a backup: [Prj] (with Aluminium=1 for an aluminium panel's
// 2 × 15 table), [Qiehuan], [Pan]; keys "data0".., decimal values, CRLF lines.
[[nodiscard]] QByteArray iniText(const PanelTables& tables);

// The tables of a backup file, or why it cannot be restored on a panel of the
// given kind: a missing section or key, or a file of the other panel kind.
struct ReadResult {
    PanelTables tables;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};
[[nodiscard]] ReadResult readTables(const platform::IniFile& ini, bool aluminiumPanel);

// The three restore payloads, in the order they are sent:
// [2, 176, n, projector], [2, 172, 105, switch], [2, 174, 48, environment].
[[nodiscard]] QList<QByteArray> restorePayloads(const PanelTables& tables);

// The panel backup driven by Timer2: each tick asks for the table of its step
// again until the answer came; the answers fill the tables; after the third
// the file is complete.
class PanelBackupRun
{
public:
    enum class Tick { Send, Completed, Stalled, Idle };
    struct TickResult {
        Tick kind = Tick::Idle;
        QByteArray request; // for Send
        QString status;     // the text of Label92
    };

    void start(bool aluminium);
    void stop() { m_active = false; }
    [[nodiscard]] TickResult tick();
    // A 2/177, 2/173 or 2/175 answer: taken when it is the one of the current
    // step (false otherwise).
    bool takeAnswer(const busframe::AnswerView& answer);

    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] const PanelTables& tables() const { return m_tables; }

private:
    PanelTables m_tables;
    bool m_active = false;
    int m_step = 0;
    int m_sentInStep = 0;
};

} // namespace console::panelbackup
