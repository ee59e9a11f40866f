/*
 * Builds the add, edit and delete schedule-card dialogs. The base class lays out a card-number
 * field, a permission combo, a date picker, and start and end hour/minute spin boxes; each
 * subclass only chooses the reader command, the caption and the action-button text. The action
 * button checks the times, then the card number. It then fills a schedule record with the
 * permission, month and day, and passes the built command to the context's send. The converter
 * menu item and hiding the dialog only emit signals, so whoever connects them decides what happens
 * to the converter.
 */
#include "cardtool/cards/classcardwindow.h"

#include "cardtool/cards/cardfield.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cardtool
{

namespace
{

// The box runs from 0 to max and starts at 0, so a max of 23 gives clock hours and a max of 59
// gives minutes.
QSpinBox* spin(QWidget* owner, const char* name, int max)
{
    auto* s = new QSpinBox(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, max);
    s->setValue(0);
    return s;
}

// The row holds the hour box, "时", the minute box and "分". The trailing stretch keeps them packed
// to the left when the form is wider.
QHBoxLayout* timeRow(QWidget* owner, QSpinBox* hour, QSpinBox* minute)
{
    auto* row = new QHBoxLayout;
    row->addWidget(hour);
    row->addWidget(new QLabel(QCoreApplication::translate("Classcardwindow", "时"), owner));
    row->addWidget(minute);
    row->addWidget(new QLabel(QCoreApplication::translate("Classcardwindow", "分"), owner));
    row->addStretch(1);
    return row;
}

} // namespace

ClassCardWindow::ClassCardWindow(CardContext& ctx, int command, const QString& caption,
                                 const QString& actionText, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_command(command)
{
    setWindowTitle(caption);
    auto* column = new QVBoxLayout(this);
    // actConverter has to exist here because the connect at the end of the constructor uses it.
    actConverter = addConverterMenu(column, this);

    auto* form = new QFormLayout;
    Edit1 = addCardField(form, this);
    ComboBox1 = addPermissionCombo(form, this);
    // The date is today's date when the dialog is built, not when it is later shown.
    dtp1 = new QDateEdit(QDate::currentDate(), this);
    dtp1->setObjectName(QStringLiteral("dtp1"));
    dtp1->setCalendarPopup(true);
    dtp1->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    form->addRow(QCoreApplication::translate("Classcardwindow", "选择日期"), dtp1);
    SpinEdit1 = spin(this, "SpinEdit1", 23);
    SpinEdit2 = spin(this, "SpinEdit2", 59);
    SpinEdit3 = spin(this, "SpinEdit3", 23);
    SpinEdit4 = spin(this, "SpinEdit4", 59);
    form->addRow(QCoreApplication::translate("Classcardwindow", "开始时间"),
                 timeRow(this, SpinEdit1, SpinEdit2));
    form->addRow(QCoreApplication::translate("Classcardwindow", "结束时间"),
                 timeRow(this, SpinEdit3, SpinEdit4));
    column->addLayout(form);

    const ButtonRow row = addButtonRow(column, this, actionText);
    Button1 = row.action;
    Button2 = row.cancel;

    connect(Button1, &QPushButton::clicked, this, &ClassCardWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ClassCardWindow::Button2Click);
    connect(actConverter, &QAction::triggered, this, &ClassCardWindow::ConverterClick);
}

void ClassCardWindow::showModal()
{
    showApplicationModal(this);
}

void ClassCardWindow::Button1Click()
{
    // The status panel is cleared before any check runs, so a rejected input leaves the panel
    // empty rather than showing an old status.
    emit statusReported({});
    reader::ScheduleRecord r;
    r.startHour = SpinEdit1->value();
    r.startMinute = SpinEdit2->value();
    r.endHour = SpinEdit3->value();
    r.endMinute = SpinEdit4->value();
    // The times are checked before the card number. If both are wrong, only the time message
    // appears and the card field is never examined.
    if (!reader::scheduleTimesValid(r)) {
        m_ctx.dialogs.message(this, reader::kScheduleTimeText);
        return;
    }
    if (!CheckCardNumber(m_ctx, this, Edit1, &r.card))
        return;
    // Only the month and day of the chosen date go into the record; the year is dropped.
    r.permission = permissionByte(ComboBox1);
    r.month = dtp1->date().month();
    r.day = dtp1->date().day();
    // The dialog stays open after sending, so several cards can be sent one after another.
    m_ctx.send(reader::schedule(m_command, r));
}

void ClassCardWindow::Button2Click()
{
    close();
}

void ClassCardWindow::ConverterClick()
{
    emit converterWanted(this);
}

void ClassCardWindow::hideEvent(QHideEvent* event)
{
    // This is emitted on every hide, including the close from Button2. The converter opened over
    // this dialog can therefore be closed along with it.
    emit converterDismissed();
    QDialog::hideEvent(event);
}

TfrmAddClassCard::TfrmAddClassCard(CardContext& ctx, QWidget* parent)
    : ClassCardWindow(ctx, reader::AddSchedule,
                      QCoreApplication::translate("Classcardwindow", "增加课表卡"),
                      QCoreApplication::translate("Classcardwindow", "增    加"), parent)
{
    // The three subclasses share one layout, so the object name is what tells them apart.
    setObjectName(QStringLiteral("frmAddClassCard"));
}

TfrmEditClassCard::TfrmEditClassCard(CardContext& ctx, QWidget* parent)
    : ClassCardWindow(ctx, reader::EditSchedule,
                      QCoreApplication::translate("Classcardwindow", "修改课表卡"),
                      QCoreApplication::translate("Classcardwindow", "修    改"), parent)
{
    setObjectName(QStringLiteral("frmEditClassCard"));
}

TfrmDelClassCard::TfrmDelClassCard(CardContext& ctx, QWidget* parent)
    : ClassCardWindow(ctx, reader::DeleteSchedule,
                      QCoreApplication::translate("Classcardwindow", "删除课表卡"),
                      QCoreApplication::translate("Classcardwindow", "删     除"), parent)
{
    setObjectName(QStringLiteral("frmDelClassCard"));
}

} // namespace cardtool
