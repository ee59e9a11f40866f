// TfrmMain, the card tool's main window: card list, reader commands and backups.
#pragma once

#include "cardtool/link/cardcontext.h"
#include "cardtool/link/receiveparser.h"
#include "cardtool/main/cardwindows.h"
#include "platform/widgets/stringgrid.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace cardtool
{

class CardTools;

// The card tool's main window: the grid every operation re-lays, the
// card-holder entry and the status bar. It sends through the link and shows
// the effects the link emits; the line and the timers are the link's.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // `windows` is the table of every window, this one included, that the
    // window factory fills; the main window opens the others through it.
    TfrmMain(CardContext& ctx, CardWindows& windows, QWidget* parent = nullptr);

    // The link's port search over COM1 … COM24; on failure beeps, shows the
    // failure in panel 0 and in a message box.
    void connectAtStart();
    // The found port went away, or was opened again after that.
    void lineLost();
    void lineReopened();

    void SendComm(const QByteArray& payload) { m_ctx.send(payload); }
    void CommImcsReceiveData(const QByteArray& chunk) { m_ctx.link.onChunk(chunk); }
    // Shows what an answer or a timer tick gives (the link's effectsReady).
    void applyEffects(const ReaderEffects& fx);
    // The link's Timer1 and Timer2 (the pointers below) and their ticks.
    void Timer1Timer() { m_ctx.link.Timer1Timer(); }
    void Timer2Timer() { m_ctx.link.Timer2Timer(); }

    // Buttons and menu items.
    void Button1Click();    // 读取时间
    void Button2Click();    // 校对时间
    void Button3Click();    // 增加卡号
    void Button4Click();    // 删除卡号
    void Button5Click();    // 读取卡号
    void Button6Click();    // 读取刷卡记录
    void Button7Click();    // 保存 (card-holder entry)
    void N4Click();         // 清空基本卡
    void N5Click();         // 清空刷卡记录
    void N6Click();         // 初始化读卡器
    void N8Click();         // 软件版本
    void N9Click();         // 读取硬件版本
    void N13Click();        // 卡备份与恢复 › 备份
    void N14Click();        // 卡备份与恢复 › 恢复
    void N26Click();        // 模块化 › 备份
    void N27Click();        // 模块化 › 恢复
    void BackUp(int block); // asks for module block `block`
    // huifu ("restore"): sends module block `block` of the checked file.
    void huifu(int block);
    void ClearSchedulesClick();
    void ReadAllSchedulesClick();
    void layRecordGrid();
    // Starts reading a stored list from item 1: basic cards (0), swipe
    // records (1) or schedule cards (2), by asking the reader for its count.
    void startListRead(StoredList list, int countCommand);
    void layScheduleGrid();

    // Card-holder list.
    // dissg ("display in the string grid"): shows the card-holder list of info.ini in SG.
    void dissg();
    // The grid at start: the name list when there is one, else its empty headings.
    void showStartGrid();
    void Edit1KeyPress(int key);
    void Edit2KeyPress(int key);
    void Edit3KeyPress(int key);
    void Edit4KeyPress(int key);

    void layGrid(const GridLayout& layout);
    // Widens column `col` when `text` would be cut at its width; never narrows.
    void fitColumn(int col, const QString& text);
    [[nodiscard]] QString panelText(int panel) const;
    void setPanel(int panel, const QString& text);

    [[nodiscard]] CardContext& context() { return m_ctx; }
    [[nodiscard]] CardWindows& windows() { return m_windows; }

    platform::StringGrid* SG = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QStatusBar* Sb = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* N26 = nullptr;
    QAction* N27 = nullptr;
    QAction* actClearSchedules = nullptr;  // 操作 › 清空课表卡
    QAction* actClearSchedules2 = nullptr; // 课表卡操作 › 清空卡
    QAction* actPermissionCommands = nullptr;
    QAction* actAddSchedule = nullptr;
    QAction* actDeleteSchedule = nullptr;
    QAction* actEditSchedule = nullptr;
    QAction* actReadAllSchedules = nullptr;
    QAction* actQueryRecords = nullptr;
    QAction* actQuerySchedules = nullptr;
    CardTools* Tools = nullptr; // 工具: line monitor, grid export

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void showCardNotification(const QString& card);
    void sendClock(int command);
    bool confirm(const QString& text);
    QString askBackupSaveFile();
    // Starts a backup of `section` into `path`, kept in memory until complete;
    // false, said in panel 1, when the file there cannot take it.
    bool startBackupDraft(const QString& path, const QString& section);

    CardContext& m_ctx;
    CardWindows& m_windows;
    QLabel* m_panels[2] = {nullptr, nullptr};
};

} // namespace cardtool
