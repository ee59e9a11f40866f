#pragma once

#include "sim/device.h"

#include <memory>
#include <vector>

namespace sim
{

// The devices on one line. A request goes to the first device that handles its
// module; a module nobody handles stays silent, as on a real bus.
class Bus
{
public:
    void add(std::unique_ptr<Device> device) { m_devices.push_back(std::move(device)); }
    [[nodiscard]] QList<QByteArray> answersFor(const QByteArray& payload);
    [[nodiscard]] int payloadLength(quint8 module, quint8 command) const;
    [[nodiscard]] Device* deviceFor(quint8 module) const;

private:
    std::vector<std::unique_ptr<Device>> m_devices;
};

} // namespace sim
