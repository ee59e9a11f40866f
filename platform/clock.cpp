#include "platform/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace platform
{

namespace
{
// Slice of a plain sleep between two looks at the window system: short enough
// that a window uncovered during the sleep repaints without visible lag, long
// enough to cost next to no CPU.
constexpr int kSleepSliceMs = 15;
} // namespace

RealClock::RealClock()
{
    m_started.start();
}

qint64 RealClock::now() const
{
    return m_started.elapsed();
}

void RealClock::sleep(int ms)
{
    if (ms <= 0)
        return;
    const qint64 deadline = now() + ms;
    const bool longSleep = m_longSleepHook && ms >= kLongSleepMs;
    if (longSleep)
        m_longSleepHook(true);
    // Paint and window-system events only: user input is deferred, program
    // timers (and with them the delivery of received chunks) do not fire.
    const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(flags);
        const qint64 left = deadline - now();
        if (left <= 0)
            break;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kSleepSliceMs)));
    }
    if (longSleep)
        m_longSleepHook(false);
}

void RealClock::delay(int ms)
{
    if (ms <= 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    const qint64 deadline = now() + ms;
    while (now() < deadline) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(deadline - now()), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

void RealClock::callAfter(int ms, QObject* context, std::function<void()> fn)
{
    QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, context, std::move(fn));
}

} // namespace platform
