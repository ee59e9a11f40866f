/*
 * Provides a small tool window that stays on top and converts the decimal card number as it is
 * typed. It emits the hex result for the card windows' fields. showFor reparents the window onto
 * the card window that asked for it and shows it there.
 */
#include "cardtool/cards/hexconverter.h"

#include "cardtool/link/readercommands.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace cardtool
{

TfrmShiToShiLiu::TfrmShiToShiLiu(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmShiToShiLiu"));
    setWindowTitle(QCoreApplication::translate("Hexconverter", "十进制转十六进制"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QCoreApplication::translate("Hexconverter", "输入十进制卡号"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    row->addWidget(Edit1);
    connect(Edit1, &QLineEdit::textChanged, this, &TfrmShiToShiLiu::Edit1Change);
}

void TfrmShiToShiLiu::showFor(QWidget* owner)
{
    // Reparenting happens only when the owner changes. Qt hides a widget when it is reparented, so
    // the show() after this is required. Passing windowFlags() keeps the tool and stay-on-top
    // flags.
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    show();
    raise();
}

void TfrmShiToShiLiu::Edit1Change(const QString& text)
{
    QString hex;
    // Text that does not convert emits nothing, so the card fields keep the last hex they were
    // given.
    if (!reader::decimalToCardHex(text, &hex))
        return;
    emit cardNumberConverted(hex);
}

} // namespace cardtool
