/*
 * Provides the date-range query dialogs. Each subclass supplies prepareQuery, which sets the
 * context's read mode, asks the main window for the matching grid layout and builds the reader
 * query for the two dates. Button1Click calls prepareQuery before it compares the dates. It then
 * either sends the query or shows the range message, and closes the window in both cases.
 */
#include "cardtool/cards/daterangewindow.h"

#include "cardtool/cards/cardfield.h"
#include "cardtool/link/readercommands.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardtool
{

namespace
{

QDateEdit* datePicker(QWidget* owner, const char* name)
{
    // Both pickers start at the date on which the dialog was built.
    auto* d = new QDateEdit(QDate::currentDate(), owner);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    return d;
}

} // namespace

DateRangeWindow::DateRangeWindow(CardContext& ctx, const QString& caption, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(caption);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dtp1 = datePicker(this, "dtp1");
    dtp2 = datePicker(this, "dtp2");
    form->addRow(QCoreApplication::translate("Daterangewindow", "开始日期"), dtp1);
    form->addRow(QCoreApplication::translate("Daterangewindow", "结束日期"), dtp2);
    column->addLayout(form);
    const ButtonRow row =
        addButtonRow(column, this, QCoreApplication::translate("Daterangewindow", "查     询"));
    Button1 = row.action;
    Button2 = row.cancel;
    connect(Button1, &QPushButton::clicked, this, &DateRangeWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &DateRangeWindow::Button2Click);
}

void DateRangeWindow::showModal()
{
    showApplicationModal(this);
}

void DateRangeWindow::Button1Click()
{
    const QDate from = dtp1->date();
    const QDate to = dtp2->date();
    // prepareQuery runs before the range check. Its side effects, the read mode and the grid
    // signal, therefore happen even when the range is then rejected.
    const QByteArray query = prepareQuery(from, to);
    emit statusReported({});
    // Equal dates pass the check, so a single day can be queried.
    if (to >= from)
        m_ctx.send(query);
    else
        m_ctx.dialogs.message(this, reader::kDateRangeText);
    // The window closes after a rejected range as well, so the user has to reopen it to correct
    // the dates.
    close();
}

void DateRangeWindow::Button2Click()
{
    close();
}

TfrmRecord::TfrmRecord(CardContext& ctx, QWidget* parent)
    : DateRangeWindow(
          ctx, QCoreApplication::translate("Daterangewindow", "选择要查询的日期段(刷卡记录查询)"),
          parent)
{
    setObjectName(QStringLiteral("frmRecord"));
}

QByteArray TfrmRecord::prepareQuery(const QDate& from, const QDate& to)
{
    // The shared read mode is set to swipe records before the query is sent.
    m_ctx.state.ReadMode = StoredList::SwipeRecords;
    emit recordGridWanted();
    return reader::recordQuery(from, to);
}

Tfrmclass::Tfrmclass(CardContext& ctx, QWidget* parent)
    : DateRangeWindow(
          ctx, QCoreApplication::translate("Daterangewindow", "选择要查询的日期段(课表卡查询)"),
          parent)
{
    setObjectName(QStringLiteral("frmclass"));
}

QByteArray Tfrmclass::prepareQuery(const QDate& from, const QDate& to)
{
    // The shared read mode is set to schedule cards before the query is sent.
    m_ctx.state.ReadMode = StoredList::ScheduleCards;
    emit scheduleGridWanted();
    return reader::scheduleQuery(from, to);
}

} // namespace cardtool
