// ConsoleSession, the console's object graph for one line: core (state,
// link) and every window, built at start and built again when the user opens
// another room of Rooms.ini, so that each room starts as fresh as the program.
#pragma once

#include "busframe/serialport.h"
#include "console/rooms/roomlist.h"

#include <QObject>
#include <QString>
#include <memory>

namespace platform
{
class Clock;
class Dialogs;
class Shell;
} // namespace platform

namespace console
{

class CaptureDevices;
struct ConsoleContext;
struct ConsoleCore;
class TForm1;

// The console's port as a room sees it: opens at the room's own baud rate
// when the room has one, else at the rate asked for (Info.ini's).
class RoomBaudPort : public busframe::SerialPort
{
public:
    explicit RoomBaudPort(busframe::SerialPort& line) : m_line(line) {}
    void setBaudRate(int baud) { m_baud = baud; }
    [[nodiscard]] int baudRate() const { return m_baud; }

    busframe::OpenResult open(const QString& device, int baudRate) override;
    void openAsync(const QString& device, int baudRate, OpenHandler done) override;
    void close() override { m_line.close(); }
    [[nodiscard]] bool isOpen() const override { return m_line.isOpen(); }
    void write(const QByteArray& bytes) override { m_line.write(bytes); }
    void setChunkHandler(ChunkHandler handler) override;
    void setLossHandler(LossHandler handler) override;

private:
    busframe::SerialPort& m_line;
    int m_baud = 0; // 0: the rate asked for
};

class ConsoleSession : public QObject
{
    Q_OBJECT
public:
    struct Seams {
        platform::Clock& clock;
        platform::Dialogs& dialogs;
        platform::Shell& shell;
        CaptureDevices& capture;
    };

    // `port` is the console's one line; `exeDir` the folder of its files.
    ConsoleSession(const Seams& seams, busframe::SerialPort& port, QString exeDir,
                   QObject* parent = nullptr);
    ~ConsoleSession() override;

    // Builds the core and the windows and runs the start-up (the port is
    // opened and the handshake runs). The main window is not shown yet.
    TForm1& start();

    // Points the console at `room`: takes leave of the current controller as
    // at exit, closes the line, notes the room's port as the console's
    // ([Option] COM of Info.ini), then builds core and windows again and runs
    // the start-up on the room's line. Returns why not, empty on success.
    QString openRoom(const rooms::Room& room);

    [[nodiscard]] TForm1* mainWindow() const { return m_form.get(); }
    [[nodiscard]] ConsoleContext* context() const { return m_ctx.get(); }

signals:
    // The console works on a new room's line (its windows are new).
    void roomOpened(const QString& name);

private:
    // Builds the core, then runs the start-up, which makes the windows.
    void buildAndStart();
    void connectRoomTools(TForm1& form);
    void tearDown();
    // Applies the baud rate of the room on Info.ini's port, if any.
    void useRoomOfInfoIni();

    Seams m_seams;
    RoomBaudPort m_port;
    QString m_exeDir;
    std::unique_ptr<ConsoleCore> m_core;
    std::unique_ptr<ConsoleContext> m_ctx;
    std::unique_ptr<TForm1> m_form;
};

} // namespace console
