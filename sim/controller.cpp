/*
 * Simulates the main controller. answersFor reads the module and the command, applies the test
 * faults, and answers version, model and panel queries itself. It records power, PC presence and
 * the startup device, and passes any other request to the TV, projector and memory rules in turn,
 * then to the parameter store, whose rules the constructor registers. payloadLength asks the same
 * parts in the same order.
 */
#include "sim/controller.h"

#include "sim/panelrules.h"
#include "sim/powerrules.h"
#include "sim/securityrules.h"

namespace sim
{

namespace
{
constexpr quint8 kPanelModule = 2;
constexpr quint8 kControllerModule = 20;
constexpr quint8 kAudioModule = 21;

constexpr quint8 kVersion = 7;
constexpr quint8 kPcPresence = 27;
constexpr quint8 kModel = 28;
constexpr quint8 kPowerOn = 82;
constexpr quint8 kPowerOff = 83;
constexpr quint8 kPanelInfo = 181;
constexpr quint8 kSetStartupDevice = 180;
constexpr quint8 kSetMaster = 96;
constexpr quint8 kReadMaster = 97;
constexpr quint8 kSetMic = 100;
constexpr quint8 kReadMic = 101;

// The two bytes that mark a panel-information answer as genuine.
constexpr quint8 kPanelMarker1 = 76;
constexpr quint8 kPanelMarker2 = 116;
// A negative block count means the count is derived from the model bytes.
MemoryOptions memoryOptionsFor(const ControllerOptions& options)
{
    MemoryOptions m = options.memory;
    if (m.blocks < 0)
        m.blocks = memoryBlocksForModel(options.modelBytes);
    return m;
}
} // namespace

QList<quint8> versionModules()
{
    // This gives module 2 followed by 16 to 50 inclusive, 36 modules in all.
    QList<quint8> modules{2};
    for (int m = 16; m <= 50; ++m)
        modules.append(quint8(m));
    return modules;
}

std::optional<std::array<quint8, 3>> modelBytesForCode(int code)
{
    // Codes 1 to 10 go in the first byte, 16 and 18 put 6 and 8 in the second byte, and any other
    // code gives no value.
    switch (code) {
    case 1:
        return std::array<quint8, 3>{1, 0, 0};
    case 6:
        return std::array<quint8, 3>{6, 0, 0};
    case 8:
        return std::array<quint8, 3>{8, 0, 0};
    case 9:
        return std::array<quint8, 3>{9, 0, 0};
    case 10:
        return std::array<quint8, 3>{10, 0, 0};
    case 16:
        return std::array<quint8, 3>{0, 6, 0};
    case 18:
        return std::array<quint8, 3>{0, 8, 0};
    default:
        return std::nullopt;
    }
}

// m_options is declared before the rule members, so it is already moved in when they read it. The
// TV rules learn whether the edition has its TV bit set.
Controller::Controller(ControllerOptions options)
    : m_options(std::move(options)), m_tv(m_options.tv, (m_options.edition & edition::kTv) != 0),
      m_projector({codeRowSizeFor(m_options.modelBytes), m_options.learnFails,
                   m_options.lampSeconds, m_options.lampStepSeconds}),
      m_memory(memoryOptionsFor(m_options)), m_startupDevice(m_options.startupDevice)
{
    // Volume sets are echoed with the level, as the read of that volume.
    m_params.addRule(
        {kAudioModule, kReadMaster, kSetMaster, QByteArray(1, char(m_options.masterVolume)), true});
    m_params.addRule(
        {kAudioModule, kReadMic, kSetMic, QByteArray(1, char(m_options.micVolume)), true});
    // The remaining rule sets are built from the options.
    addPowerRules(m_params, m_options);
    addPanelRules(m_params, m_options);
    addSecurityRules(m_params, m_options);
    addProjectorRules(m_params);
    addTvTableRules(m_params, (m_options.edition & edition::kTv) != 0);
}

bool Controller::handles(quint8 module) const
{
    return m_options.modules.contains(module);
}

int Controller::payloadLength(quint8 module, quint8 command) const
{
    if (!handles(module))
        return -1;
    // The first positive length from the TV, projector or memory rules wins; after that come fixed
    // lengths of 3, and last the parameter store.
    if (const int n = m_tv.payloadLength(module, command); n > 0)
        return n;
    if (const int n = m_projector.payloadLength(module, command); n > 0)
        return n;
    if (const int n = m_memory.payloadLength(module, command); n > 0)
        return n;
    switch (command) {
    // A version query is 3 bytes long on any handled module.
    case kVersion:
        return 3;
    default:
        break;
    }
    if (module == kControllerModule && (command == kPcPresence || command == kModel ||
                                        command == kPowerOn || command == kPowerOff))
        return 3;
    if (module == kPanelModule && (command == kPanelInfo || command == kSetStartupDevice))
        return 3;
    if (module == kAudioModule && (command == kSetMaster || command == kReadMaster ||
                                   command == kSetMic || command == kReadMic))
        return 3;
    return m_params.payloadLength(module, command);
}

QList<QByteArray> Controller::answersFor(const QByteArray& request)
{
    QList<QByteArray> out;
    // A request shorter than two bytes, an unhandled module, or a pair listed in unanswered gets
    // no answer.
    if (request.size() < 2)
        return out;
    const quint8 module = payloadByte(request, 0);
    const quint8 command = payloadByte(request, 1);
    if (!handles(module) || m_options.unanswered.contains({module, command}))
        return out;
    QByteArray payload = request;
    // The fault flips the lowest bit of a copy of the request: with byte 2 set to 16 it is stored
    // as 17. A byte index past the payload leaves the payload unchanged.
    if (const auto& wrong = m_options.storeWrong; wrong && wrong->module == module &&
                                                  wrong->command == command &&
                                                  wrong->byte < payload.size())
        payload[wrong->byte] = char(payload[wrong->byte] ^ 0x01);
    // The version check comes before any per-module handling, so every handled module answers its
    // version.
    if (command == kVersion) {
        out.append(versionAnswer(module));
        return out;
    }
    // For commands of module 20 that handleController does not know, it returns false, and the
    // request falls through to the rule sets.
    if (module == kControllerModule && handleController(command, payload, &out))
        return out;
    if (module == kPanelModule && command == kPanelInfo) {
        out.append(panelAnswer());
        return out;
    }
    if (module == kPanelModule && command == kSetStartupDevice) {
        // A missing byte reads as 0; this command gets no answer.
        m_startupDevice = payloadByte(payload, 2);
        return out;
    }
    // Each rule set returns true when it takes the request, so the first one to take it wins.
    if (m_tv.handle(payload, &out))
        return out;
    if (m_projector.handle(payload, &out))
        return out;
    if (m_memory.handle(payload, &out))
        return out;
    m_params.handle(payload, &out);
    return out;
}

bool Controller::handleController(quint8 command, const QByteArray& payload, QList<QByteArray>* out)
{
    // Only the model query answers; the power and presence commands change state silently.
    switch (command) {
    case kModel:
        out->append(modelAnswer());
        return true;
    case kPcPresence:
        m_pcPresence = payloadByte(payload, 2);
        return true;
    case kPowerOn:
        m_poweredOn = true;
        return true;
    case kPowerOff:
        m_poweredOn = false;
        return true;
    default:
        return false;
    }
}

QByteArray Controller::versionAnswer(quint8 module) const
{
    // A per-module entry overrides the firmware version.
    const Version v = m_options.moduleVersions.value(module, m_options.firmware);
    return answerFrame(module, kVersion, {v[0], v[1], v[2]});
}

QByteArray Controller::modelAnswer() const
{
    const auto& m = m_options.modelBytes;
    // Data bytes 1 and 2 carry nothing the PC reads.
    return answerFrame(kControllerModule, kModel,
                       {m_options.writeProtect, 0, 0, m[0], m[1], m[2], m_options.edition});
}

QByteArray Controller::panelAnswer() const
{
    // The key count is clamped to 0..99 and sent as two decimal digits: 48 is sent as 4, 8, and
    // 150 is sent as 9, 9.
    const int keys = qBound(0, m_options.panelKeys, 99);
    return answerFrame(kPanelModule, kPanelInfo,
                       {0, m_startupDevice, kPanelMarker1, kPanelMarker2, m_options.panelMaterial,
                        keys / 10, keys % 10});
}

quint8 Controller::masterVolume() const
{
    // Reads the first byte the store holds for the read command, or 0 when it holds none.
    return payloadByte(m_params.value(kAudioModule, kReadMaster), 0);
}

quint8 Controller::micVolume() const
{
    return payloadByte(m_params.value(kAudioModule, kReadMic), 0);
}

} // namespace sim
