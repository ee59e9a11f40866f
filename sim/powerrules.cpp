#include "sim/powerrules.h"

#include <array>

namespace sim
{

namespace
{
constexpr quint8 kProjector = 16;
constexpr quint8 kSwitching = 17;
constexpr quint8 kController = 20;
constexpr quint8 kAudio = 21;

// Switch-off delays the controller leaves the factory with, by port.
constexpr std::array<quint8, 11> kOffDelays = {122, 120, 30, 0, 60, 60, 10, 10, 0, 0, 0};
constexpr int kDelayTail = 10;
constexpr int kCommandBlock = 60;
constexpr quint8 kSecurityFirmwareMajor = 7;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v & 0xFF));
    return out;
}
} // namespace

void addPowerRules(ParameterStore& store, const ControllerOptions& options)
{
    using Rule = ParameterStore::Rule;
    // Delays: [20, 74|76, port, seconds, 10]; read [20, 75|77, port] → port, seconds, 10.
    store.addRule(Rule{kController, 75, 74, bytes({0, kDelayTail}), false, 1, 5});
    store.addRule(Rule{kController, 77, 76, bytes({0, kDelayTail}), false, 1, 5});
    QList<QByteArray> ignored;
    for (int port = 0; port < int(kOffDelays.size()); ++port)
        store.handle(bytes({kController, 76, port, kOffDelays[port], kDelayTail}), &ignored);

    // Start-up video, audio, monitor channel and VGA source.
    store.addRule(Rule{kSwitching, 55, 54, bytes({0, 2, 0, 1}), false, 0, 6});
    // Start-up main, microphone and reverb volume.
    store.addRule(Rule{kAudio, 110, 109, bytes({16, 8, 8}), false, 0, 5});
    // Non-ATX power flag (0 on, 255 off).
    store.addRule(Rule{kController, 92, 91, bytes({255}), false, 0, 3});
    if (options.firmware[0] < kSecurityFirmwareMajor) {
        store.addRule(Rule{kController, 20, 19, bytes({255}), false, 0, 3}); // siren
        store.addRule(Rule{kController, 22, 21, bytes({255}), false, 0, 3}); // lamp
    }
    // TV channel at start-up and the function lock.
    store.addRule(Rule{kProjector, 47, 31, bytes({0}), false, 0, 3});
    store.addRule(Rule{kProjector, 45, 44, bytes({255}), false, 0, 3});
    // Power-on mode and the two command lists (60, then 30 bytes each).
    store.addRule(Rule{kController, 85, 84, bytes({7}), false, 0, 3});
    QByteArray lists(1, char(kCommandBlock));
    lists.append(QByteArray(kCommandBlock, '\0'));
    store.addRule(Rule{kController, 87, 86, lists, false, 0, 3 + kCommandBlock});
}

} // namespace sim
