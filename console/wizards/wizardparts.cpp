/*
 * Implements the pick list and the button helpers the wizards share. PickList forwards
 * currentRowChanged as picked, except while focusInEvent runs; there it also undoes a current row
 * that gaining the focus set by itself.
 */
#include "console/wizards/wizardparts.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace console::wizard
{

PickList::PickList(const QString& name, QWidget* parent) : QListWidget(parent)
{
    setObjectName(name);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_takingFocus)
            emit picked(row);
    });
}

void PickList::focusInEvent(QFocusEvent* event)
{
    // hadCurrent is taken before the base handler, so only a row the focus itself made current is
    // cleared, and a row the user picked earlier stays. NoUpdate leaves the selection alone, and
    // m_takingFocus keeps both row changes from reaching picked.
    const bool hadCurrent = currentIndex().isValid();
    m_takingFocus = true;
    QListWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_takingFocus = false;
}

void PickList::setNames(const QStringList& names)
{
    clear();
    addItems(names);
}

QPushButton* wizardButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(90, 30);
    return b;
}

QHBoxLayout* buttonRow(QPushButton* left, QPushButton* right)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(left);
    row->addSpacing(40);
    row->addWidget(right);
    row->addStretch();
    return row;
}

} // namespace console::wizard
