// What the TV tuning windows send and show: payloads for the TV module, the
// MHz text <-> frequency code conversion and the captions. No widgets.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace console::tv
{

using Payload = std::vector<quint8>;

// Channels offered by the channel window.
inline constexpr int kChannelCount = 32;

// The frequency code is the frequency in MHz times 16 (steps of 62.5 kHz) as an
// unsigned 16-bit number, so the largest frequency is 4095.9375 MHz.
inline constexpr int kCodesPerMHz = 16;
inline constexpr int kMaxCode = 0xFFFF;

// The code for a frequency typed in MHz ("49.75" -> 796). Empty for text that
// is not a number, a frequency that is not a whole multiple of 1/16 MHz, a
// negative one, and one of 4096 MHz or more (the code has 16 bits).
[[nodiscard]] std::optional<quint16> frequencyCode(const QString& mhzText);
// The frequency of a code in MHz, as the shortest decimal text (796 -> "49.75").
[[nodiscard]] QString frequencyText(quint16 code);

enum class ScanKind { Quick, Full };

// [16, 24, channel]: switch the receiver to a channel.
[[nodiscard]] Payload channelPayload(int channel);
// [16, 30, high, low]: tune the receiver to a frequency code.
[[nodiscard]] Payload tunePayload(quint16 code);
// [16, 46, 1] quick or [16, 46, 0] full-band channel search.
[[nodiscard]] Payload scanPayload(ScanKind kind);

// Caption of the channel window's group box after a channel was sent.
[[nodiscard]] QString channelGroupCaption(int channel);
// Text the scan window appends to the video monitor's caption.
[[nodiscard]] QString scanProgressText(ScanKind kind);

} // namespace console::tv
