/*
 * Gives a program one SerialPort whose real line is made by a creator function. The creator is the
 * one linked into the program when present, else the entry resolved from the line module in the
 * module folders. It is looked up once per run and shared by every LinePort. Each LinePort makes
 * its line on first use and passes open, close, write and the handlers on to it. It keeps the
 * handlers so that a line made later still receives them.
 */
#include "busframe/lineport.h"

#include "busframe/modulefolders.h"
#include "busframe/tcptarget.h"

#include <QDir>
#include <QLibrary>

// Defined when the module's code is linked in (tests, benchmarks); the
// programs load it from the module instead.
extern "C" busframe::SerialPort* classroom_line_create_port() __attribute__((weak));

namespace busframe
{

namespace
{

constexpr const char* kEntry = "classroom_line_create_port";

// The line's code linked in, else the module's; loaded once per run and kept.
LinePort::CreatePort entryOfThisRun(QString* error)
{
    // Both statics are set on the first call only. Later calls copy out the same error, so a
    // module that failed to load is not tried again in this run.
    static QString loadError;
    static const LinePort::CreatePort create =
        classroom_line_create_port ? classroom_line_create_port
                                   : LinePort::loadModule(moduleFolders(), &loadError);
    *error = loadError;
    return create;
}

} // namespace

LinePort::LinePort() = default;

LinePort::~LinePort() = default;

LinePort::CreatePort LinePort::loadModule(const QStringList& folders, QString* error)
{
    const QString file = findModuleFile(folders, moduleFileName());
    if (file.isEmpty()) {
        QStringList tried;
        for (const QString& folder : folders)
            tried << QDir::toNativeSeparators(folder);
        *error = QStringLiteral("line module %1 not found in %2")
                     .arg(moduleFileName(), tried.join(QStringLiteral(", ")));
        return nullptr;
    }
    // A QLibrary going out of scope does not unload the library, so the resolved entry stays valid
    // after this returns.
    QLibrary library(file);
    if (auto entry = reinterpret_cast<CreatePort>(library.resolve(kEntry)))
        return entry;
    *error = QStringLiteral("line module %1 cannot be loaded: %2")
                 .arg(QDir::toNativeSeparators(file), library.errorString());
    return nullptr;
}

QString LinePort::moduleFileName()
{
    return QStringLiteral("libclassroom-line.so");
}

bool LinePort::parseTcpTarget(const QString& device, QString* host, quint16* port)
{
    return busframe::parseTcpTarget(device, host, port);
}

SerialPort* LinePort::line()
{
    if (!m_line) {
        const CreatePort create = entryOfThisRun(&m_loadError);
        // With no creator no line is made. open and openAsync then report m_loadError, and close
        // and write do nothing.
        if (!create)
            return nullptr;
        m_line.reset(create());
        // Handlers set before the first use are passed on here, so setting them first is allowed.
        m_line->setChunkHandler(m_chunkHandler);
        m_line->setLossHandler(m_lossHandler);
    }
    return m_line.get();
}

OpenResult LinePort::open(const QString& device, int baudRate)
{
    SerialPort* l = line();
    return l ? l->open(device, baudRate) : OpenResult{false, m_loadError};
}

void LinePort::openAsync(const QString& device, int baudRate, OpenHandler done)
{
    // done is called in either case: with the line's result, or with the load error when there is
    // no line.
    if (SerialPort* l = line())
        l->openAsync(device, baudRate, std::move(done));
    else
        done({false, m_loadError});
}

void LinePort::close()
{
    if (m_line)
        m_line->close();
}

bool LinePort::isOpen() const
{
    return m_line && m_line->isOpen();
}

void LinePort::write(const QByteArray& bytes)
{
    if (m_line)
        m_line->write(bytes);
}

void LinePort::setChunkHandler(ChunkHandler handler)
{
    m_chunkHandler = std::move(handler);
    if (m_line)
        m_line->setChunkHandler(m_chunkHandler);
}

void LinePort::setLossHandler(LossHandler handler)
{
    m_lossHandler = std::move(handler);
    if (m_line)
        m_line->setLossHandler(m_lossHandler);
}

} // namespace busframe
