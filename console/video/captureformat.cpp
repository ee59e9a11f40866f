/*
 * Formats a capture format as one line of text for the settings window's format list. Each part
 * the device left unset gets a placeholder.
 */
#include "console/video/capturedevices.h"
#include <QCoreApplication>

namespace console
{

namespace
{
QString rateText(double fps)
{
    // Uses four significant digits, so 29.97 stays "29.97" and 30 prints as "30".
    return QString::number(fps, 'g', 4);
}
} // namespace

QString describeFormat(const CaptureFormat& format)
{
    QStringList parts;
    parts << (format.resolution.isValid()
                  ? QStringLiteral("%1 × %2")
                        .arg(format.resolution.width())
                        .arg(format.resolution.height())
                  : QCoreApplication::translate("Captureformat", "分辨率未知"));
    const double lo = format.minFrameRate, hi = format.maxFrameRate;
    // A maximum of zero or less means no rate is known. The minimum is tested for zero before
    // qFuzzyCompare because that comparison does not work when a value is 0. A real range prints
    // as, for example, "15-30 帧/秒".
    if (hi <= 0)
        parts << QCoreApplication::translate("Captureformat", "帧率未知");
    else if (lo <= 0 || qFuzzyCompare(lo, hi))
        parts << rateText(hi) + QCoreApplication::translate("Captureformat", " 帧/秒");
    else
        parts << rateText(lo) + QLatin1Char('-') + rateText(hi) +
                     QCoreApplication::translate("Captureformat", " 帧/秒");
    parts << (format.pixelFormat.isEmpty()
                  ? QCoreApplication::translate("Captureformat", "像素格式未知")
                  : format.pixelFormat);
    return parts.join(QStringLiteral(", "));
}

} // namespace console
