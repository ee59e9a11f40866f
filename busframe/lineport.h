#pragma once

#include "busframe/serialport.h"

#include <QStringList>
#include <memory>

namespace busframe
{

// The production SerialPort: a serial device path or tcp:HOST:PORT (a serial
// device server speaking the same raw bytes). The line itself lives in the
// line module (Qt SerialPort and Network), loaded when a line is first opened,
// so that a program starts without those libraries. Programs and tests that
// link the module's code use it directly.
class LinePort : public SerialPort
{
public:
    LinePort();
    ~LinePort() override;

    [[nodiscard]] OpenResult open(const QString& device, int baudRate) override;
    // A device server is connected to in the background; a serial device opens at once.
    void openAsync(const QString& device, int baudRate, OpenHandler done) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void write(const QByteArray& bytes) override;
    void setChunkHandler(ChunkHandler handler) override;
    void setLossHandler(LossHandler handler) override;

    // tcp:HOST:PORT → host and port; false when the text is not of that form.
    static bool parseTcpTarget(const QString& device, QString* host, quint16* port);

    // The module's file name (looked for in busframe::moduleFolders()).
    [[nodiscard]] static QString moduleFileName();
    // Loads the module from the first of `folders` that has it and returns
    // its entry, which makes a line; null with the reason in `error`.
    using CreatePort = SerialPort* (*)();
    [[nodiscard]] static CreatePort loadModule(const QStringList& folders, QString* error);

private:
    // The line of the module, made on first use; null when the module cannot
    // be loaded (`m_loadError` says why).
    SerialPort* line();

    std::unique_ptr<SerialPort> m_line;
    QString m_loadError;
    ChunkHandler m_chunkHandler;
    LossHandler m_lossHandler;
};

} // namespace busframe
