/*
 * Serves device names and formats from the list the test writes, and treats a capture as running
 * while an observer is held. A successful start sets that observer; stop and failRunning clear it.
 */
#include "fakecapture.h"

namespace testsupport
{

QStringList FakeCaptureDevices::devices()
{
    QStringList names;
    for (const Device& d : list)
        names << d.name;
    return names;
}

std::optional<QList<console::CaptureFormat>> FakeCaptureDevices::formats(int device)
{
    if (device < 0 || device >= list.size())
        return std::nullopt;
    return list[device].formats;
}

console::CaptureStart FakeCaptureDevices::start(const console::CaptureRequest& request,
                                                console::CaptureObserver& observer)
{
    // Every call is logged and its request kept, even calls that then fail.
    QString entry =
        QStringLiteral("start dev=%1 format=%2").arg(request.device).arg(request.format);
    if (request.ownWindow)
        entry += QStringLiteral(" own-window");
    log << entry;
    requests << request;
    // Cleared first, so a failed start leaves no capture running.
    m_observer = nullptr;
    if (request.device < 0 || request.device >= list.size())
        return {false, false, QStringLiteral("no such device")};
    const Device& d = list[request.device];
    // Whether the format index fits the device's format list; this is reported even when the start
    // then fails.
    const bool applied = request.format >= 0 && request.format < d.formats.size();
    if (!d.startError.isEmpty())
        return {false, applied, d.startError};
    m_observer = &observer;
    return {true, applied, {}};
}

void FakeCaptureDevices::stop()
{
    log << QStringLiteral("stop");
    m_observer = nullptr;
}

bool FakeCaptureDevices::deliverFrame(const QImage& frame)
{
    if (!m_observer)
        return false;
    m_observer->captureFrame(frame);
    return true;
}

bool FakeCaptureDevices::failRunning(const QString& error)
{
    console::CaptureObserver* observer = m_observer;
    if (!observer)
        return false;
    // Cleared before the callback, so the observer already sees running() as false.
    m_observer = nullptr;
    observer->captureFailed(error);
    return true;
}

} // namespace testsupport
