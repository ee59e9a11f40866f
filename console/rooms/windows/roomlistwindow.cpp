/*
 * Runs the editor of the room list: the constructor reads Rooms.ini with readRoomFile, fills a
 * three-column table and the backup count, and lists any problems of the file under the table. The
 * table is the only working copy: editedRooms rebuilds Room values from its cells whenever add,
 * save or test needs them. Save checks the whole list with checkRooms before writeRoomFile, then
 * stores the Ids the write returned on the name cells. Test checks only the selected room, hands
 * it on through testRequested, and its answer comes back through showTestResult.
 */
#include "console/rooms/windows/roomlistwindow.h"

#include "platform/widgets/dialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace console::rooms
{

namespace
{
// Upper bound of the backup count; its lower bound 0 is shown as the special value text instead of
// a number.
constexpr int kKeepMax = 9999;
// The room's Id rides on its name cell, so a rename keeps it.
constexpr int kIdRole = Qt::UserRole;

// Reads a cell as a whole number; a missing cell, blank text or text that is not a number gives 0,
// so " 3 " gives 3 and "COM3" gives 0.
int cellNumber(const QTableWidgetItem* item)
{
    bool ok = false;
    const int n = item ? item->text().trimmed().toInt(&ok) : 0;
    return ok ? n : 0;
}
} // namespace

RoomListWindow::RoomListWindow(QString path, platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_path(std::move(path)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("RoomListWindow"));
    setWindowTitle(QCoreApplication::translate("RoomListWindow", "房间列表"));
    resize(560, 420);

    RoomTable = new QTableWidget(0, ColumnCount, this);
    RoomTable->setObjectName(QStringLiteral("RoomTable"));
    RoomTable->setHorizontalHeaderLabels(
        {QCoreApplication::translate("RoomListWindow", "房间名称"),
         QCoreApplication::translate("RoomListWindow", "端口号 (COM)"),
         QCoreApplication::translate("RoomListWindow", "波特率")});
    RoomTable->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    RoomTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    RoomTable->setSelectionMode(QAbstractItemView::SingleSelection);
    RoomTable->setToolTip(QCoreApplication::translate(
        "RoomListWindow", "双击单元格修改；波特率留空时用 Info.ini 的波特率"));

    KeepEdit = new QSpinBox(this);
    KeepEdit->setObjectName(QStringLiteral("KeepEdit"));
    KeepEdit->setRange(0, kKeepMax);
    // Qt shows this text in place of the minimum, so 0 never appears as a digit.
    KeepEdit->setSpecialValueText(QCoreApplication::translate("RoomListWindow", "全部保留"));

    // Auto default is off so that no button becomes the dialog's default and Enter does not press
    // one of them.
    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    AddButton = button(QCoreApplication::translate("RoomListWindow", "添加"), "AddButton");
    RemoveButton = button(QCoreApplication::translate("RoomListWindow", "删除"), "RemoveButton");
    TestButton = button(QCoreApplication::translate("RoomListWindow", "测试连接"), "TestButton");
    SaveButton = button(QCoreApplication::translate("RoomListWindow", "保存"), "SaveButton");
    CloseButton = button(QCoreApplication::translate("RoomListWindow", "关闭"), "CloseButton");
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);

    auto* keepRow = new QHBoxLayout;
    keepRow->addWidget(
        new QLabel(QCoreApplication::translate("RoomListWindow", "每个房间保留的备份数："), this));
    keepRow->addWidget(KeepEdit);
    keepRow->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {AddButton, RemoveButton, TestButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RoomTable);
    layout->addLayout(keepRow);
    layout->addWidget(StatusLabel);
    layout->addLayout(buttons);

    connect(AddButton, &QPushButton::clicked, this, &RoomListWindow::addClick);
    connect(RemoveButton, &QPushButton::clicked, this, &RoomListWindow::removeClick);
    connect(TestButton, &QPushButton::clicked, this, &RoomListWindow::testClick);
    connect(SaveButton, &QPushButton::clicked, this, &RoomListWindow::saveClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    // The file is read after the buttons are wired; a file with problems still fills the table
    // with what was read, and its problems go to the status label.
    const RoomList list = readRoomFile(m_path);
    fill(list);
    if (!list.ok())
        StatusLabel->setText(QCoreApplication::translate("RoomListWindow", "Rooms.ini 有错误：\n%1")
                                 .arg(list.problemTexts().join('\n')));
}

void RoomListWindow::fill(const RoomList& list)
{
    // Rows are cleared first, so fill replaces the table's contents rather than adding to them.
    RoomTable->setRowCount(0);
    for (const Room& room : list.rooms)
        appendRow(room);
    KeepEdit->setValue(list.keepBackups);
}

void RoomListWindow::appendRow(const Room& room)
{
    const int row = RoomTable->rowCount();
    RoomTable->insertRow(row);
    auto* name = new QTableWidgetItem(room.name);
    name->setData(kIdRole, room.id);
    RoomTable->setItem(row, NameColumn, name);
    // A port or baud rate of 0 or less shows as an empty cell, which cellNumber reads back as 0.
    RoomTable->setItem(row, ComColumn,
                       new QTableWidgetItem(room.com > 0 ? QString::number(room.com) : QString()));
    RoomTable->setItem(
        row, BaudColumn,
        new QTableWidgetItem(room.baudRate > 0 ? QString::number(room.baudRate) : QString()));
}

QList<Room> RoomListWindow::editedRooms() const
{
    QList<Room> rooms;
    for (int row = 0; row < RoomTable->rowCount(); ++row) {
        const QTableWidgetItem* name = RoomTable->item(row, NameColumn);
        // Each Room is built in the order name, port, baud rate, Id; a row without a name cell
        // gives an empty name and an empty Id.
        rooms.append(Room{name ? name->text().trimmed() : QString(),
                          cellNumber(RoomTable->item(row, ComColumn)),
                          cellNumber(RoomTable->item(row, BaudColumn)),
                          name ? name->data(kIdRole).toString() : QString()});
    }
    return rooms;
}

int RoomListWindow::keepBackups() const
{
    return KeepEdit->value();
}

// Starts at the room count plus one: with 3 rooms it tries "房间 4", then 5 and on, until indexOf
// finds no room of that name.
QString RoomListWindow::uniqueNewName() const
{
    RoomList current;
    current.rooms = editedRooms();
    for (int n = current.rooms.size() + 1;; ++n) {
        const QString name = QCoreApplication::translate("RoomListWindow", "房间 %1").arg(n);
        if (current.indexOf(name) < 0)
            return name;
    }
}

void RoomListWindow::addClick()
{
    // A new room takes the first port no other room uses.
    int com = 1;
    const QList<Room> rooms = editedRooms();
    // With rooms on ports 1, 2 and 4 this stops at 3.
    while (std::any_of(rooms.begin(), rooms.end(), [com](const Room& r) { return r.com == com; }))
        ++com;
    // A baud rate of 0 leaves the baud cell empty.
    appendRow(Room{uniqueNewName(), com, 0});
    const int row = RoomTable->rowCount() - 1;
    // The new name cell is selected and opened for editing at once.
    RoomTable->setCurrentCell(row, NameColumn);
    RoomTable->editItem(RoomTable->item(row, NameColumn));
}

void RoomListWindow::removeClick()
{
    const int row = RoomTable->currentRow();
    if (row < 0)
        return;
    const QTableWidgetItem* name = RoomTable->item(row, NameColumn);
    // The row leaves only the table; Rooms.ini changes only when Save writes it.
    if (!m_dialogs.question(
            this, QCoreApplication::translate("RoomListWindow",
                                              "从列表中删除房间“%1”吗？（它的备份文件保留）")
                      .arg(name ? name->text() : QString())))
        return;
    RoomTable->removeRow(row);
}

bool RoomListWindow::saveClick()
{
    RoomList list;
    list.rooms = editedRooms();
    list.keepBackups = keepBackups();
    // Checking comes before writing, so a refused list leaves the file as it was.
    const QList<RoomProblem> problems = checkRooms(list.rooms, list.keepBackups);
    if (!problems.isEmpty()) {
        QStringList texts;
        for (const RoomProblem& p : problems)
            texts << p.text;
        m_dialogs.message(this,
                          QCoreApplication::translate("RoomListWindow", "房间列表没有保存：\n%1")
                              .arg(texts.join('\n')));
        // A problem whose room is below 0 belongs to no row, so the selection stays where it is.
        if (problems.first().room >= 0)
            RoomTable->setCurrentCell(problems.first().room, NameColumn);
        return false;
    }
    QStringList ids;
    const QString error = writeRoomFile(m_path, list, &ids);
    if (!error.isEmpty()) {
        m_dialogs.message(
            this, QCoreApplication::translate("RoomListWindow", "房间列表没有保存：%1").arg(error));
        return false;
    }
    // The next save finds each room's section by the Id it was given now.
    for (int row = 0; row < ids.size(); ++row)
        if (QTableWidgetItem* name = RoomTable->item(row, NameColumn))
            name->setData(kIdRole, ids[row]);
    StatusLabel->setText(QCoreApplication::translate("RoomListWindow", "已保存。"));
    emit saved();
    return true;
}

void RoomListWindow::testClick()
{
    const int row = RoomTable->currentRow();
    if (row < 0) {
        m_dialogs.message(this,
                          QCoreApplication::translate("RoomListWindow", "请先选择一个房间。"));
        return;
    }
    // editedRooms yields one Room per row, so the current row is a valid index.
    const Room room = editedRooms().at(row);
    // The room is checked on its own, against no other room of the table.
    const QList<RoomProblem> problems = checkRooms({room}, keepBackups());
    if (!problems.isEmpty()) {
        m_dialogs.message(this, problems.first().text);
        return;
    }
    StatusLabel->setText(
        QCoreApplication::translate("RoomListWindow", "正在测试“%1”…").arg(room.name));
    emit testRequested(room);
}

void RoomListWindow::showTestResult(const QString& roomName, const QString& result)
{
    // Replaces the "testing" text set by testClick.
    StatusLabel->setText(
        QCoreApplication::translate("RoomListWindow", "“%1”：%2").arg(roomName, result));
}

} // namespace console::rooms
