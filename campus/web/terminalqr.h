// A QR code for a terminal: two rows of modules to a line of UTF-8 half
// blocks, light modules drawn (for the usual dark terminal; scanners read the
// inverse as well), with a quiet zone around.
#pragma once

#include <QByteArray>
#include <QString>

namespace campus
{

// The lines of the code of `text`, each ended by '\n'; empty when it cannot
// be encoded.
[[nodiscard]] QString terminalQrCode(const QByteArray& text);

} // namespace campus
