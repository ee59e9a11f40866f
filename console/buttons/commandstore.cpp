/*
 * Owns the button database and the command library built on it, opening both on first use from
 * ExeDir + "Data/Sysdata.db" unless open() names another file.
 */
#include "console/buttons/commandstore.h"

#include "console/buttons/buttondb.h"
#include "console/buttons/commandlibrary.h"
#include "console/core/consolestate.h"

namespace console
{

CommandStore::CommandStore(ConsoleState& state, ConsoleLink& link) : m_state(state), m_link(link) {}

CommandStore::~CommandStore() = default;

void CommandStore::open(const QString& path)
{
    // The library holds a reference to the database, so it is destroyed before the old database is
    // replaced.
    m_library.reset();
    m_db = std::make_unique<ButtonDb>(path);
    m_library = std::make_unique<CommandLibrary>(*m_db, m_state, m_link);
}

ButtonDb* CommandStore::database()
{
    if (!m_db)
        open(m_state.ExeDir + QStringLiteral("Data/Sysdata.db"));
    return m_db.get();
}

CommandLibrary* CommandStore::library()
{
    // Called only for its side effect of opening both objects.
    static_cast<void>(database()); // opens the library with the database
    return m_library.get();
}

} // namespace console
