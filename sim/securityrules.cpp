#include "sim/securityrules.h"

#include <array>

namespace sim
{

namespace
{
constexpr quint8 kSwitching = 17;
constexpr quint8 kController = 20;
constexpr quint8 kSecurityFirmwareMajor = 7;
constexpr int kTableBytes = 64;
constexpr int kLinkageBytes = 60;
constexpr quint8 kDefaultTable = 255;

// The factory priority table as the controller keeps it (detection inputs as masks).
constexpr std::array<quint8, kTableBytes> kFactoryTable = {
    0x07, 0x40, 0xFF, 0x02, 0x03, 0x15, 0x03, 0x03, // priority 0
    0x06, 0x20, 0xFF, 0x01, 0x02, 0x15, 0x03, 0x03, //
    0x0A, 0x80, 0xFF, 0x03, 0xFF, 0x15, 0x03, 0x03, //
    0x03, 0x04, 0x02, 0x04, 0xFF, 0x12, 0x02, 0x02, //
    0x05, 0x08, 0x03, 0x04, 0x03, 0x13, 0x02, 0x02, //
    0x08, 0x10, 0xFF, 0x00, 0x00, 0x15, 0x03, 0x03, //
    0x01, 0x01, 0x00, 0x04, 0x00, 0x10, 0x02, 0x02, //
    0x02, 0x02, 0x01, 0x04, 0x01, 0x11, 0x02, 0x02, // priority 7
};

// The flag write carries reversed, enabled, armed 24 h, initial; the read
// answers six bytes: the zone state (none triggered), initial, the alarm
// output (off), reversed, enabled, armed 24 h.
QByteArray flagAnswerData(const QByteArray& written)
{
    const auto byte = [&written](int i) { return char(i < written.size() ? written[i] : 0); };
    QByteArray out;
    out.append('\0').append(byte(3)).append('\0').append(byte(0)).append(byte(1)).append(byte(2));
    return out;
}
} // namespace

void addSecurityRules(ParameterStore& store, const ControllerOptions& options)
{
    using Rule = ParameterStore::Rule;
    // Table selector: 255 the factory table, 0 the user table.
    store.addRule(Rule{kSwitching, 59, 58, QByteArray(1, char(kDefaultTable)), false, 0, 3});
    // Priority table: [17, 60, 64, 64 bytes]; the read answers 64 and the table.
    QByteArray table(1, char(kTableBytes));
    table.append(reinterpret_cast<const char*>(kFactoryTable.data()), kTableBytes);
    store.addRule(Rule{kSwitching, 61, 60, table, false, 0, 3 + kTableBytes});

    if (options.firmware[0] < kSecurityFirmwareMajor)
        return; // module 20 commands 19 to 22 are the alarm siren and lamp
    // Linkage commands: [20, 19, 60, 60 bytes]; the read answers 60 and the block.
    QByteArray linkage(1, char(kLinkageBytes));
    linkage.append(QByteArray(kLinkageBytes, '\0'));
    store.addRule(Rule{kController, 20, 19, linkage, false, 0, 3 + kLinkageBytes});
    // Flags: [20, 21, reversed, enabled, armed 24 h, initial]; all zones enabled at first.
    store.addRule(Rule{kController, 22, 21, flagAnswerData(QByteArray("\0\xFF\0\0", 4)), false, 0,
                       6, flagAnswerData});
}

} // namespace sim
