#include "platform/widgets/fontwarmup.h"

#include <fontconfig/fontconfig.h>

namespace platform
{

// FcInit is safe on any thread: a second caller meanwhile waits for nothing
// and at worst loads the configuration again, which fontconfig then drops.
FontconfigWarmup::FontconfigWarmup() : m_thread([] { FcInit(); }) {}

FontconfigWarmup::~FontconfigWarmup()
{
    wait();
}

void FontconfigWarmup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
