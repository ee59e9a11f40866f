/*
 * A message window whose plain-text memo fills it except for an 8-pixel strip on the right.
 * Right-clicking the memo offers a Clear action that empties it.
 */
#include "cardtool/cards/cardmessage.h"

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QResizeEvent>

namespace cardtool
{

namespace
{
constexpr int kMemoRightGap = 8;
}

TfrmMessage::TfrmMessage(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QCoreApplication::translate("Cardmessage", "信息"));
    resize(260, 300);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setContextMenuPolicy(Qt::ActionsContextMenu);
    actClear = new QAction(QCoreApplication::translate("Cardmessage", "清除"), Memo1);
    actClear->setObjectName(QStringLiteral("actClear"));
    Memo1->addAction(actClear);
    connect(actClear, &QAction::triggered, this, &TfrmMessage::ClearClick);
    // Sets the first layout; resizeEvent redoes it on every resize.
    Memo1->setGeometry(0, 0, width() - kMemoRightGap, height());
}

void TfrmMessage::ClearClick()
{
    Memo1->clear();
}

void TfrmMessage::resizeEvent(QResizeEvent* event)
{
    // Clamped at 0 so that a window narrower than the gap never gives the memo a negative width.
    Memo1->setGeometry(0, 0, std::max(event->size().width() - kMemoRightGap, 0),
                       event->size().height());
    QWidget::resizeEvent(event);
}

} // namespace cardtool
