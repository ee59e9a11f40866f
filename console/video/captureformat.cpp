#include "console/video/capturedevices.h"

namespace console
{

namespace
{
QString rateText(double fps)
{
    return QString::number(fps, 'g', 4);
}
} // namespace

QString describeFormat(const CaptureFormat& format)
{
    QStringList parts;
    parts << (format.resolution.isValid() ? QStringLiteral("%1 × %2")
                                                .arg(format.resolution.width())
                                                .arg(format.resolution.height())
                                          : QStringLiteral("分辨率未知"));
    const double lo = format.minFrameRate, hi = format.maxFrameRate;
    if (hi <= 0)
        parts << QStringLiteral("帧率未知");
    else if (lo <= 0 || qFuzzyCompare(lo, hi))
        parts << rateText(hi) + QStringLiteral(" 帧/秒");
    else
        parts << rateText(lo) + QLatin1Char('-') + rateText(hi) + QStringLiteral(" 帧/秒");
    parts << (format.pixelFormat.isEmpty() ? QStringLiteral("像素格式未知") : format.pixelFormat);
    return parts.join(QStringLiteral(", "));
}

} // namespace console
