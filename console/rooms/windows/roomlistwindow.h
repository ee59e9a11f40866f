// RoomListWindow, the editor of Rooms.ini: add, rename and remove rooms, set
// each room's port and baud rate, test one room's line.
#pragma once

#include "console/rooms/roomlist.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace platform
{
class Dialogs;
}

namespace console::rooms
{

class RoomListWindow : public QDialog
{
    Q_OBJECT
public:
    enum Column { NameColumn, ComColumn, BaudColumn, ColumnCount };

    // Edits `path` (Rooms.ini); a missing file starts an empty list.
    RoomListWindow(QString path, platform::Dialogs& dialogs, QWidget* parent = nullptr);

    // The rooms as the table holds them now (a COM or baud rate that is not a
    // number reads as 0, which the checks refuse).
    [[nodiscard]] QList<Room> editedRooms() const;
    [[nodiscard]] int keepBackups() const;

    void addClick();
    void removeClick();
    // Checks the list and writes the file; true when saved.
    bool saveClick();
    // Asks for a test of the selected room's line (testRequested).
    void testClick();
    // The outcome of a test, shown under the table.
    void showTestResult(const QString& roomName, const QString& result);

    QTableWidget* RoomTable = nullptr;
    QSpinBox* KeepEdit = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* TestButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* StatusLabel = nullptr;

signals:
    void testRequested(const console::rooms::Room& room);
    // The file was written.
    void saved();

private:
    void fill(const RoomList& list);
    void appendRow(const Room& room);
    [[nodiscard]] QString uniqueNewName() const;

    QString m_path;
    platform::Dialogs& m_dialogs;
};

} // namespace console::rooms
