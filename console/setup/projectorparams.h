// The projector parameters of the controller: key mode, screen link, lamp
// counter, detect times and the command-driven screen link of the panel's
// projector table. No widgets.
#pragma once

#include "console/setup/readchain.h"
#include "console/setup/writesequence.h"

#include <QString>
#include <array>
#include <optional>

namespace console::projector
{

inline constexpr int kKeyModeGapMs = 300;
inline constexpr int kFinalSleepMs = 500;
inline constexpr int kLampGapMs = 250;
inline constexpr int kLinkGapMs = 500;
inline constexpr int kProjectorSetGapMs = 1000;
inline constexpr int kProjectorSetFinalMs = 600;
// The lamp counter is 24 bits of seconds.
inline constexpr qint64 kMaxLampSeconds = 0xFFFFFF;

// True on the models that keep the screen link and projector detection
// beside the key mode (6, 8, 9, 10, 18).
[[nodiscard]] bool hasScreenLink(int model);

struct KeyMode {
    bool single = false;         // 单键
    int videoToVga = 1;          // SpinEdit1
    int vgaToVideo = 1;          // SpinEdit2
    bool screenLinked = true;    // CheckBox1
    bool detectProjector = true; // CheckBox2
};
// [16, 38, mode, presses, presses], on models with the screen link 300 ms,
// [20, 89, flag], 300 ms, [16, 40, flag]; then 500 ms.
[[nodiscard]] WritePlan keyModeWrite(int model, const KeyMode& mode);
// What the key mode answer (16/39) with data byte 0 `mode` asks for next.
[[nodiscard]] NextRequest nextAfterKeyMode(int model, quint8 mode);
// What the screen link (20/90) and detection (16/41) answers ask for next.
[[nodiscard]] NextRequest nextAfterScreenLink(quint8 flag);
[[nodiscard]] NextRequest nextAfterProjectorDetect(quint8 flag);

// The lamp counter as the three edits show it.
struct LampTime {
    qint64 hours = 0;
    int minutes = 0;
    int seconds = 0;
    bool operator==(const LampTime&) const = default;
};
[[nodiscard]] LampTime lampTimeOf(qint64 totalSeconds);
// Seconds of the lamp answer (data bytes 0..2, high byte first).
[[nodiscard]] qint64 lampSecondsOf(quint8 high, quint8 middle, quint8 low);

// The total seconds of the three edits, or the message that refuses them:
// "非数字字符" for a text that is no decimal number, "时间格式不正确" for
// minutes or seconds outside 0..60 (60 is counted as a whole hour or minute),
// a negative total or one above 24 bits.
struct LampParse {
    qint64 total = 0;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};
[[nodiscard]] LampParse lampTotal(const QString& hours, const QString& minutes,
                                  const QString& seconds);
// [20, 13, high], 250 ms, [20, 14, middle], 250 ms, [20, 15, low]; refused as
// lampTotal refuses.
[[nodiscard]] WritePlan lampWrite(const QString& hours, const QString& minutes,
                                  const QString& seconds);

// [16, 42, switch-on, switch-off] (0.1 s each).
[[nodiscard]] WritePlan detectTimesWrite(int onTenths, int offTenths);

// The panel's projector table as the command-driven screen link edits it: rows
// of commands, each row `width` cells (standard panel: 4 rows of 6, aluminium
// panel: 2 rows of 15).
using PanelRow = std::array<int, 15>;
struct PanelProjectorTable {
    bool aluminium = false;
    std::array<PanelRow, 4> rows{};
    [[nodiscard]] int rowCount() const { return aluminium ? 2 : 4; }
    [[nodiscard]] int width() const { return aluminium ? 15 : 6; }
    bool operator==(const PanelProjectorTable&) const = default;
};

enum class LinkControl { Infrared, Serial };

// The table with its first two commands of rows 1 (on) and 2 (off) replaced:
// infrared control lowers the screen, then replays the learned projector
// code; serial control sends the RS-232 code, then lowers the screen (raises
// it for off). The other cells are kept.
[[nodiscard]] PanelProjectorTable withScreenLink(PanelProjectorTable table, LinkControl control);
// The panel's default projector table (RS-232 code r + 1, then learned code r).
[[nodiscard]] PanelProjectorTable defaultPanelProjectors(bool aluminium);
// [2, 176, cells, every cell of the table's rows].
[[nodiscard]] QByteArray panelProjectorPayload(const PanelProjectorTable& table);
// The link: [20, 89, 255], 500 ms, the table, 1 s, [2, 170, 1] (the
// user-defined projector set, selected once it holds the new rows), 600 ms.
[[nodiscard]] WriteSequence screenLinkWrite(const PanelProjectorTable& table);

} // namespace console::projector
