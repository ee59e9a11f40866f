#pragma once

#include "busframe/chunker.h"
#include "busframe/serialport.h"

#include <QObject>
#include <memory>

class QSerialPort;
class QTcpSocket;

namespace busframe
{

// The line itself: a QSerialPort for device paths, a TCP socket for
// tcp:HOST:PORT (a serial device server speaking the same raw bytes). Built
// into the line module, which LinePort loads when a line is first opened.
class QtLinePort : public QObject, public SerialPort
{
    Q_OBJECT
public:
    explicit QtLinePort(QObject* parent = nullptr);
    ~QtLinePort() override;

    [[nodiscard]] OpenResult open(const QString& device, int baudRate) override;
    // A device server is connected to in the background; a serial device opens at once.
    void openAsync(const QString& device, int baudRate, OpenHandler done) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void write(const QByteArray& bytes) override;
    void setChunkHandler(ChunkHandler handler) override;
    void setLossHandler(LossHandler handler) override { m_lossHandler = std::move(handler); }

private:
    OpenResult openSerial(const QString& device, int baudRate);
    OpenResult openTcp(const QString& host, quint16 port);
    void adoptSocket(QTcpSocket* socket);
    void readAvailable();
    void lineLost(const QString& reason);

    Chunker m_chunker;
    LossHandler m_lossHandler;
    QSerialPort* m_serial = nullptr;
    QTcpSocket* m_socket = nullptr;
    QTcpSocket* m_connecting = nullptr; // an openAsync under way
};

} // namespace busframe
