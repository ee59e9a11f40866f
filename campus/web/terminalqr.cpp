/*
 * Draws a QR code as text for a terminal using libqrencode. Each output line covers two module
 * rows, as half blocks, with light modules drawn solid and a quiet zone of kQuietModules around
 * the code. A width-21 code gives 25 columns and 13 lines. The bottom half of the last line falls
 * outside the code and is drawn light.
 */
#include "campus/web/terminalqr.h"

#include <memory>
#include <qrencode.h>

namespace campus
{

namespace
{

constexpr int kQuietModules = 2;

struct CodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

// Dark modules of the code; the quiet zone and beyond are light.
bool isDark(const QRcode& code, int x, int y)
{
    if (x < 0 || y < 0 || x >= code.width || y >= code.width)
        return false;
    // The low bit of each module byte marks it dark.
    return code.data[y * code.width + x] & 1;
}

QChar halfBlock(bool topLight, bool bottomLight)
{
    if (topLight && bottomLight)
        return QChar(0x2588); // █
    if (topLight)
        return QChar(0x2580); // ▀
    if (bottomLight)
        return QChar(0x2584); // ▄
    return QLatin1Char(' ');
}

} // namespace

QString terminalQrCode(const QByteArray& text)
{
    const std::unique_ptr<QRcode, CodeDeleter> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code)
        return {};
    const int first = -kQuietModules;
    const int last = code->width + kQuietModules;
    QString out;
    for (int y = first; y < last; y += 2) {
        for (int x = first; x < last; ++x)
            out += halfBlock(!isDark(*code, x, y), !isDark(*code, x, y + 1));
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace campus
