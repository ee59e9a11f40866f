#pragma once

#include <thread>

namespace platform
{

// Loads fontconfig's configuration and font cache on a second thread while
// the main thread connects to the display and sets Qt up. Fontconfig's
// loading is the largest single part of a start, and the first text of the
// first window waits for it; Qt's own font database then finds it done.
// wait() before the first window is made; the destructor waits too.
class FontconfigWarmup
{
public:
    FontconfigWarmup();
    ~FontconfigWarmup();
    FontconfigWarmup(const FontconfigWarmup&) = delete;
    FontconfigWarmup& operator=(const FontconfigWarmup&) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace platform
