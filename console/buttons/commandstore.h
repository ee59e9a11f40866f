// CommandStore, the console's command database and the library that runs and
// edits its stored button commands.
#pragma once

#include <QString>
#include <memory>

namespace console
{

class ButtonDb;
class CommandLibrary;
class ConsoleLink;
struct ConsoleState;

// Owned by the console's session, beside its core: both open on first use from
// ExeDir + "Data/Sysdata.db"; open() takes another file instead.
class CommandStore
{
public:
    CommandStore(ConsoleState& state, ConsoleLink& link);
    ~CommandStore();
    CommandStore(const CommandStore&) = delete;
    CommandStore& operator=(const CommandStore&) = delete;

    void open(const QString& path);
    [[nodiscard]] ButtonDb* database();
    [[nodiscard]] CommandLibrary* library();

private:
    ConsoleState& m_state;
    ConsoleLink& m_link;
    std::unique_ptr<ButtonDb> m_db;
    std::unique_ptr<CommandLibrary> m_library;
};

} // namespace console
