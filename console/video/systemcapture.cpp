/*
 * Puts the capture module behind CaptureDevices so the console can start without it. The first
 * call that needs a device searches the module folders for the plugin file, loads it and asks it
 * for the real devices; every later call is passed on to them. When the file is missing or is not
 * a capture module, no device is listed, start fails with the stored reason, and unavailable()
 * returns that reason.
 */
#include "console/video/systemcapture.h"

#include "console/video/capturemodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace console
{

namespace
{

// Loads the module the first time a device is asked for and hands every call
// on to the devices it makes. The module stays loaded for the rest of the run.
class ModuleCaptureDevices final : public CaptureDevices
{
public:
    explicit ModuleCaptureDevices(QStringList folders) : m_folders(std::move(folders)) {}

    QStringList devices() override
    {
        CaptureDevices* d = loaded();
        return d ? d->devices() : QStringList();
    }

    std::optional<QList<CaptureFormat>> formats(int device) override
    {
        CaptureDevices* d = loaded();
        return d ? d->formats(device) : std::nullopt;
    }

    CaptureStart start(const CaptureRequest& request, CaptureObserver& observer) override
    {
        if (CaptureDevices* d = loaded())
            return d->start(request, observer);
        // Reached only when loading failed, so m_error holds the reason.
        return {false, false, m_error};
    }

    void stop() override
    {
        // stop and running use m_devices directly, so they never trigger a load.
        if (m_devices)
            m_devices->stop();
    }

    bool running() const override { return m_devices && m_devices->running(); }

    QString unavailable() override
    {
        // Loads first so the reason is known; the result is empty once the module has loaded.
        loaded();
        return m_error;
    }

private:
    CaptureDevices* loaded()
    {
        // m_tried is set before loading, so a failed load is not tried again during the run.
        if (!m_tried) {
            m_tried = true;
            load();
        }
        return m_devices.get();
    }

    void load()
    {
        const QString file = busframe::findModuleFile(m_folders, captureModuleFileName());
        if (file.isEmpty()) {
            m_error = QCoreApplication::translate("Systemcapture",
                                                  "找不到视频捕捉模块 %1，无法使用视频设备。\n"
                                                  "请重新安装本程序。")
                          .arg(captureModuleFileName());
            return;
        }
        QPluginLoader loader(file);
        auto* module = qobject_cast<CaptureModule*>(loader.instance());
        if (!module) {
            // A file that loaded but does not offer the CaptureModule interface gets its own text;
            // otherwise the loader's reason is shown.
            const QString why =
                loader.isLoaded()
                    ? QCoreApplication::translate("Systemcapture", "%1 不是本程序的视频捕捉模块。")
                          .arg(QDir::toNativeSeparators(file))
                    : loader.errorString();
            loader.unload();
            m_error = QCoreApplication::translate("Systemcapture",
                                                  "视频捕捉模块无法加载，无法使用视频设备：\n%1")
                          .arg(why);
            return;
        }
        // The loader goes out of scope here without unload(), so the library stays loaded and the
        // devices it made remain usable.
        m_devices = module->createCaptureDevices();
    }

    QStringList m_folders;
    bool m_tried = false;
    std::unique_ptr<CaptureDevices> m_devices;
    QString m_error;
};

} // namespace

QString captureModuleFileName()
{
    // The fixed name searched for in each module folder.
    return QStringLiteral("libdovra-capture.so");
}

std::unique_ptr<CaptureDevices> createSystemCaptureDevices(const QStringList& folders)
{
    // Nothing is loaded yet; only the folder list is kept.
    return std::make_unique<ModuleCaptureDevices>(folders);
}

} // namespace console
