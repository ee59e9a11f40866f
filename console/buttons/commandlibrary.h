#pragma once

#include "console/buttons/buttonkey.h"

#include <QString>
#include <array>
#include <optional>
#include <span>

namespace console
{

class ButtonDb;
class ConsoleLink;
struct ConsoleState;

// Longest wait after one stored command. A larger stored delay is cut to it and
// a negative one waits nothing, so no button can freeze the console.
constexpr int kMaxCmdDelayMs = 60000;
// Command slots of one button.
constexpr int kSlotCount = 10;

// Clamp of a stored delay to 0 … kMaxCmdDelayMs.
[[nodiscard]] int boundedDelay(qint64 ms);

// One CmdData row as the button data editor shows it.
struct ButtonRecord {
    int ZhuButtonID = 0;
    int ButtonID = 0;
    QString Buttonname;
    int KeJian = 0;
    std::array<std::array<int, 3>, kSlotCount> cmd{}; // module, command, parameter per slot
    std::array<int, kSlotCount> delay{};
};

// The row of `key` as the button data editor shows it: the key's two IDs
// always, the rest from the row (zeros and an empty name when there is none).
[[nodiscard]] ButtonRecord loadButtonRecord(ButtonDb& db, const ButtonKey& key);

// Runs and edits the stored command lists of the room buttons.
class CommandLibrary
{
public:
    // Sends through the link's send, which waits state.CmdDelay after each frame.
    CommandLibrary(ButtonDb& db, ConsoleState& state, ConsoleLink& link);

    // Loads slot n (1…10) of the row with that key into the command buffer,
    // CmdDelay and the no-command flag. A missing row changes nothing but the
    // flag, which it sets to -1.
    void loadCommand(const ButtonKey& key, int n);
    // Sends the button's commands in slot order up to the first empty slot,
    // each followed by its own delay.
    void runButtonCommands(const ButtonKey& key);

    // The editor's view of a row (see the free loadButtonRecord).
    [[nodiscard]] ButtonRecord loadButtonRecord(const ButtonKey& key)
    {
        return console::loadButtonRecord(m_db, key);
    }
    enum class SaveResult { Modified, Added, Failed };
    // Updates the row with that key, or appends it. The name is stored trimmed.
    SaveResult saveButtonRecord(const ButtonKey& key, const ButtonRecord& record);

    [[nodiscard]] const std::array<quint8, 3>& commandBuffer() const { return m_cmd; }
    [[nodiscard]] int noCommandFlag() const { return m_noCommand; }
    [[nodiscard]] ButtonDb& db() { return m_db; }

private:
    ButtonDb& m_db;
    ConsoleState& m_state;
    ConsoleLink& m_link;
    std::array<quint8, 3> m_cmd{};
    int m_noCommand = -1;
};

} // namespace console
