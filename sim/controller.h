#pragma once

#include "sim/device.h"
#include "sim/memoryrules.h"
#include "sim/paramstore.h"
#include "sim/projectorrules.h"
#include "sim/tvrules.h"

#include <QMap>
#include <array>
#include <optional>

namespace sim
{

using Version = std::array<quint8, 3>;

// Module 2 and modules 16 to 50.
[[nodiscard]] QList<quint8> versionModules();

struct ControllerOptions {
    // Data bytes 3-5 of the model answer.
    std::array<quint8, 3> modelBytes{9, 0, 0};
    // Bit 0 digital edition, bit 1 network, bit 2 TV module.
    quint8 edition = 0;
    // 0: write protection on (red padlock), 255: off.
    quint8 writeProtect = 255;
    Version firmware{7, 2, 1};
    quint8 panelMaterial = 0; // 0 standard, 1 aluminium
    int panelKeys = 48;       // two decimal digits on the line
    quint8 startupDevice = 1;
    quint8 masterVolume = 16;
    quint8 micVolume = 8;
    // Modules that answer a version query (2 and 16 to 50, the ones a version
    // query may address); the firmware version unless listed in moduleVersions.
    QList<quint8> modules = versionModules();
    QMap<quint8, Version> moduleVersions;
    TvOptions tv;
    // An infrared learning session ends in failure.
    bool learnFails = false;
    // The projector lamp counter at start, and what it gains after each read
    // of it (so that a watcher sees the lamp age without waiting).
    quint32 lampSeconds = 0;
    quint32 lampStepSeconds = 0;
    // Fault for tests: payload byte `byte` (counted from 0, the module) of
    // every request of this module and command is kept with its lowest bit
    // flipped, so the controller holds another value than was written.
    struct StoreWrong {
        quint8 module = 0;
        quint8 command = 0;
        int byte = 2;
    };
    std::optional<StoreWrong> storeWrong;
    // Fault for tests: requests of these (module, command) pairs get no answer.
    QList<QPair<quint8, quint8>> unanswered;
    MemoryOptions memory;
};

// Model answer bytes for a model code of the console (1, 6, 8, 9, 10, 16, 18).
[[nodiscard]] std::optional<std::array<quint8, 3>> modelBytesForCode(int code);

namespace edition
{
constexpr quint8 kDigital = 0x01;
constexpr quint8 kNetwork = 0x02;
constexpr quint8 kTv = 0x04;
} // namespace edition

// The main controller and the modules behind it: 2 (panel and system), 16, 17,
// 20 (controller), 21 (audio). Keeps its state in memory for the run.
class Controller : public Device
{
public:
    explicit Controller(ControllerOptions options = {});

    [[nodiscard]] bool handles(quint8 module) const override;
    [[nodiscard]] QList<QByteArray> answersFor(const QByteArray& payload) override;
    [[nodiscard]] int payloadLength(quint8 module, quint8 command) const override;

    [[nodiscard]] quint8 masterVolume() const;
    [[nodiscard]] quint8 micVolume() const;
    [[nodiscard]] bool poweredOn() const { return m_poweredOn; }
    // Last 20,27 presence byte: 1 PC present, 3 PC leaving, 0 never told.
    [[nodiscard]] quint8 pcPresence() const { return m_pcPresence; }
    [[nodiscard]] quint8 startupDevice() const { return m_startupDevice; }
    [[nodiscard]] ParameterStore& parameters() { return m_params; }
    [[nodiscard]] const TvRules& tv() const { return m_tv; }
    [[nodiscard]] const ProjectorRules& projector() const { return m_projector; }
    [[nodiscard]] const MemoryRules& memory() const { return m_memory; }

private:
    [[nodiscard]] QByteArray versionAnswer(quint8 module) const;
    [[nodiscard]] QByteArray modelAnswer() const;
    [[nodiscard]] QByteArray panelAnswer() const;
    bool handleController(quint8 command, const QByteArray& payload, QList<QByteArray>* out);

    ControllerOptions m_options;
    ParameterStore m_params;
    TvRules m_tv;
    ProjectorRules m_projector;
    MemoryRules m_memory;
    bool m_poweredOn = false;
    quint8 m_pcPresence = 0;
    quint8 m_startupDevice = 1;
};

} // namespace sim
