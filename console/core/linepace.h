// LinePace, how one conversation on a controller line sends and waits. No widgets.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <initializer_list>

namespace platform
{
class Clock;
}

namespace console
{

class ConsoleLink;

// The console's own conversations (its start-up, its exit, the editor's
// backup and restore) send with the command delay after each frame and wait
// with the clock's sleep and delay: the same bytes and gaps they always had,
// and the caller's next step runs before pause() returns. A room's
// conversations send without the command delay and wait on timers, so other
// lines and the window go on meanwhile; the next step runs from the event loop,
// unless the context object is gone by then.
class LinePace
{
public:
    enum class Kind { Blocking, Timed };

    LinePace(ConsoleLink& link, platform::Clock& clock, Kind kind, QObject* context);

    void setKind(Kind kind) { m_kind = kind; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool timed() const { return m_kind == Kind::Timed; }
    [[nodiscard]] ConsoleLink& link() const { return m_link; }
    [[nodiscard]] platform::Clock& clock() const { return m_clock; }

    void send(const QByteArray& payload);
    void send(std::initializer_list<int> payload);
    // A gap in which nothing is handled (blocking: a plain sleep).
    void pause(int ms, std::function<void()> next);
    // A wait in which answers are handled (blocking: the clock's delay).
    void listen(int ms, std::function<void()> next);

private:
    ConsoleLink& m_link;
    platform::Clock& m_clock;
    Kind m_kind;
    QPointer<QObject> m_context;
};

// The gap between the two leave-takings.
inline constexpr int kGoodbyeGapMs = 300;

// The PC takes leave of the controller: 20,27,3 twice, kGoodbyeGapMs apart
// (a wait in which answers are handled); then `done`.
void sayGoodbye(LinePace& pace, std::function<void()> done = {});

} // namespace console
