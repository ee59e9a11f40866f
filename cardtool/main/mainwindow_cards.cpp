// The main window's card operations: clock, basic cards, reader maintenance
// and the card-holder list.
#include "cardtool/cards/addcard.h"
#include "cardtool/cards/cardlist.h"
#include "cardtool/cards/deletecard.h"
#include "cardtool/link/readercommands.h"
#include "cardtool/main/mainwindow.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace cardtool
{

namespace
{

const platform::UiText kCardHeading{"CardMainWindow",
                                    QT_TRANSLATE_NOOP("CardMainWindow", "卡号(十六进制)")};
const platform::UiText kPermissionHeading{"CardMainWindow",
                                          QT_TRANSLATE_NOOP("CardMainWindow", "权限")};
const platform::UiText kCardHolderHeadings[] = {
    kCardHeading,
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "姓名")},
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "单位")},
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "编号")}};

} // namespace

void TfrmMain::Button1Click()
{
    // `LiveRow` is reset to 1 and a single 200 px column is laid out before the request, as
    // `N9Click` also does.
    m_ctx.state.LiveRow = 1;
    layGrid({1, 2, 200, {QCoreApplication::translate("CardMainWindow", "读卡器时间")}});
    setPanel(1, {});
    SendComm(reader::simple(reader::ReadTime));
}

void TfrmMain::Button2Click()
{
    setPanel(1, {});
    // Sends the current date and time from the state with the set-time command.
    sendClock(reader::SetTime);
}

void TfrmMain::Button3Click()
{
    // Opens the add-card window without blocking and brings it to the front; deleting a card uses
    // a modal window instead.
    m_windows.frmADDNewCard->show();
    m_windows.frmADDNewCard->raise();
}

void TfrmMain::Button4Click()
{
    m_windows.frmDelCard->showModal();
}

void TfrmMain::startListRead(StoredList list, int countCommand)
{
    // Resets the read position before asking for the count. The caller must lay out the grid
    // first, as `Button5Click`, `Button6Click` and `ReadAllSchedulesClick` do.
    CardState& s = m_ctx.state;
    s.LiveRow = 1;
    s.ReadMode = list;
    s.ReadIndex = 1;
    s.RowOffset = 0;
    setPanel(1, {});
    SendComm(reader::simple(countCommand));
}

void TfrmMain::Button5Click()
{
    // Two columns, 100 px each: the card number and its permission.
    layGrid({2, 2, 100, {kCardHeading, kPermissionHeading}});
    startListRead(StoredList::BasicCards, reader::CardCount);
}

void TfrmMain::Button6Click()
{
    layRecordGrid();
    startListRead(StoredList::SwipeRecords, reader::RecordCount);
}

void TfrmMain::layRecordGrid()
{
    layGrid({3,
             2,
             150,
             {kCardHeading, kPermissionHeading,
              QCoreApplication::translate("CardMainWindow", "刷卡时间")}});
}

void TfrmMain::layScheduleGrid()
{
    layGrid({3,
             2,
             157,
             {kCardHeading, kPermissionHeading,
              QCoreApplication::translate("CardMainWindow", "允许使用时间")}});
}

void TfrmMain::ClearSchedulesClick()
{
    if (!confirm(QCoreApplication::translate("CardMainWindow",
                                             "将清空读卡器里的全部课表卡，是否继续？")))
        return;
    setPanel(1, {});
    SendComm(reader::simple(reader::ClearSchedules));
}

void TfrmMain::ReadAllSchedulesClick()
{
    layScheduleGrid();
    startListRead(StoredList::ScheduleCards, reader::ScheduleCount);
}

bool TfrmMain::confirm(const QString& text)
{
    return m_ctx.dialogs.question(this, text);
}

void TfrmMain::N4Click()
{
    if (!confirm(QCoreApplication::translate("CardMainWindow",
                                             "将清空读卡器里的全部基本卡，是否继续？")))
        return;
    // A card restore still waiting for its clear answer must not take this
    // clear as its own and write the old cards back.
    if (m_ctx.state.restoring())
        m_ctx.link.cancelRestore();
    setPanel(1, {});
    SendComm(reader::simple(reader::ClearCards));
}

void TfrmMain::N5Click()
{
    if (!confirm(QCoreApplication::translate("CardMainWindow",
                                             "将清空读卡器里的全部刷卡记录，是否继续？")))
        return;
    setPanel(1, {});
    SendComm(reader::simple(reader::ClearRecords));
}

void TfrmMain::N6Click()
{
    if (!confirm(QCoreApplication::translate("CardMainWindow",
                                             "初始化将清除读卡器里保存的数据，是否继续？")))
        return;
    setPanel(1, {});
    // Initialising sends the clock along with the command, through the same path that
    // `Button2Click` uses.
    sendClock(reader::Initialise);
}

void TfrmMain::N8Click()
{
    m_ctx.dialogs.message(
        this, QCoreApplication::translate(
                  "CardMainWindow", "读卡器设置软件单机版\r\n\r\n通过计算机串口对读卡器进行设置"));
}

void TfrmMain::N9Click()
{
    m_ctx.state.LiveRow = 1;
    layGrid({1, 2, 200, {QCoreApplication::translate("CardMainWindow", "硬件版本")}});
    setPanel(1, {});
    SendComm(reader::simple(reader::Version));
}

void TfrmMain::sendClock(int command)
{
    SendComm(reader::withClock(command, m_ctx.state.currentDateTime()));
}

// --- card-holder list ------------------------------------------------------

void TfrmMain::Button7Click()
{
    // On failure, `fields` is indexed by `check.field`, where 1 to 4 mean Edit1 to Edit4. Slot 0
    // is null, so a failed check must name one of the four fields.
    const cardlist::EntryCheck check =
        cardlist::checkEntry(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text());
    if (!check.ok()) {
        m_ctx.dialogs.message(this, check.message);
        QLineEdit* fields[] = {nullptr, Edit1, Edit2, Edit3, Edit4};
        fields[static_cast<int>(check.field)]->setFocus();
        return;
    }
    const QString value =
        cardlist::entryValue(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text());
    // After a successful append, `dissg` redraws the whole list from the file, then the fields are
    // cleared for the next entry.
    if (!cardlist::appendEntry(*m_ctx.state.CardFile, value)) {
        m_ctx.dialogs.message(this, QCoreApplication::translate("CardMainWindow", "保存到ini出错"));
        return; // the typed entry stays in the fields
    }
    dissg();
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    Edit1->setFocus();
}

void TfrmMain::showStartGrid()
{
    // The file is read again by `dissg`. When there is no list, only the headings are shown,
    // without the message that `dissg` would give.
    if (!cardlist::readAll(m_ctx.state.CardFile->path()).isEmpty()) {
        dissg();
        return;
    }
    layGrid({4, 2, 100, platform::translated(kCardHolderHeadings)});
}

void TfrmMain::dissg()
{
    const QList<cardlist::CardHolder> list = cardlist::readAll(m_ctx.state.CardFile->path());
    if (list.isEmpty()) {
        m_ctx.dialogs.message(
            this, QCoreApplication::translate("CardMainWindow",
                                              "没有info.ini文件或者info.ini文件没有卡号"));
        return;
    }
    // Row 0 holds the headings, rows 1 to n hold the holders and row n+1 stays empty. Example: 3
    // holders give 5 rows, with row 4 empty. Painting is paused while the rows are filled.
    layGrid({4, 2, 100, platform::translated(kCardHolderHeadings)});
    const int n = static_cast<int>(list.size());
    SG->setUpdatesEnabled(false);
    SG->setRowCount(n + 2);
    for (int i = 1; i <= n; ++i) {
        const cardlist::CardHolder& h = list[i - 1];
        SG->setCell(0, i, h.card);
        SG->setCell(1, i, h.name);
        SG->setCell(2, i, h.unit);
        SG->setCell(3, i, h.number);
    }
    // Widen a column once, for its widest text.
    const QFontMetrics metrics = SG->fontMetrics();
    QString widest[4];
    int widths[4] = {0, 0, 0, 0};
    for (const cardlist::CardHolder& h : list) {
        const QString* fields[] = {&h.card, &h.name, &h.unit, &h.number};
        for (int c = 0; c < 4; ++c) {
            const int w = metrics.horizontalAdvance(*fields[c]);
            if (w > widths[c]) {
                widths[c] = w;
                widest[c] = *fields[c];
            }
        }
    }
    for (int c = 0; c < 4; ++c)
        fitColumn(c, widest[c]);
    for (int c = 0; c < 4; ++c)
        SG->setCell(c, n + 1, QString());
    SG->setUpdatesEnabled(true);
    SG->setCurrentCell(n, 1);
}

void TfrmMain::Edit1KeyPress(int key)
{
    if (key == '\r')
        Edit2->setFocus();
}

void TfrmMain::Edit2KeyPress(int key)
{
    if (key == '\r')
        Edit3->setFocus();
}

void TfrmMain::Edit3KeyPress(int key)
{
    if (key == '\r')
        Edit4->setFocus();
}

void TfrmMain::Edit4KeyPress(int key)
{
    if (key != '\r')
        return;
    // The focus moves to Button7 before saving; a successful save then moves it back to Edit1.
    Button7->setFocus();
    Button7Click();
}

} // namespace cardtool
