/*
 * Turns the tuning windows' input into byte payloads for the TV module and into the text they
 * show. It keeps no state between calls.
 */
#include "console/tv/tvtuning.h"

#include "console/core/commands.h"

#include <QCoreApplication>
#include <cmath>

namespace console::tv
{

namespace
{
// Significant digits of the product's text: a product that only differs from a
// whole number past them (a rounding trace of the decimal input) counts as whole.
constexpr int kProductDigits = 15;
} // namespace

std::optional<quint16> frequencyCode(const QString& mhzText)
{
    bool ok = false;
    const double mhz = mhzText.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(mhz))
        return std::nullopt;
    // Whole numbers are checked through text. "49.75" × 16 = 796 prints as "796" and parses, while
    // "49.7" × 16 = 795.2 prints with a point, so toLongLong fails and the input is refused.
    const QString product = QString::number(mhz * kCodesPerMHz, 'g', kProductDigits);
    const qlonglong code = product.toLongLong(&ok);
    // 4096 MHz gives 65536, one past the 16-bit range, and is refused.
    if (!ok || code < 0 || code > kMaxCode)
        return std::nullopt;
    return quint16(code);
}

QString frequencyText(quint16 code)
{
    return QString::number(double(code) / kCodesPerMHz, 'g', kProductDigits);
}

Payload channelPayload(int channel)
{
    // The channel is cut to its low byte; the channel picker passes only 0 … 31.
    return {quint8(module::Projector), quint8(command::TvSelectChannel), quint8(channel)};
}

Payload tunePayload(quint16 code)
{
    // The 16-bit code goes out high byte first.
    return {quint8(module::Projector), quint8(command::TvTune), quint8(code >> 8),
            quint8(code & 0xFF)};
}

Payload scanPayload(ScanKind kind)
{
    return {quint8(module::Projector), quint8(command::TvScan),
            quint8(kind == ScanKind::Quick ? command::TvScanQuick : command::TvScanFull)};
}

QString channelGroupCaption(int channel)
{
    return QCoreApplication::translate("Tvtuning", "频道选定      ") + QString::number(channel);
}

QString scanProgressText(ScanKind kind)
{
    return kind == ScanKind::Quick
               ? QCoreApplication::translate("Tvtuning", "           正在快速搜台...")
               : QCoreApplication::translate("Tvtuning", "正在全频道搜台...");
}

} // namespace console::tv
