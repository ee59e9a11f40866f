#include "cardtool/cards/hexconverter.h"

#include "cardtool/cards/addcard.h"
#include "cardtool/cards/classcardwindow.h"
#include "cardtool/cards/deletecard.h"
#include "cardtool/link/readercommands.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace cardtool
{

TfrmShiToShiLiu::TfrmShiToShiLiu(CardContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_ctx(ctx)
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
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    show();
    raise();
}

void TfrmShiToShiLiu::Edit1Change(const QString& text)
{
    QString hex;
    if (!reader::decimalToCardHex(text, &hex))
        return;
    const CardWindows& w = m_ctx.windows;
    QLineEdit* targets[] = {
        w.frmADDNewCard ? w.frmADDNewCard->Edit1 : nullptr,
        w.frmDelCard ? w.frmDelCard->Edit1 : nullptr,
        w.frmAddClassCard ? w.frmAddClassCard->Edit1 : nullptr,
        w.frmEditClassCard ? w.frmEditClassCard->Edit1 : nullptr,
        w.frmDelClassCard ? w.frmDelClassCard->Edit1 : nullptr,
    };
    for (QLineEdit* field : targets)
        if (field)
            field->setText(hex);
}

} // namespace cardtool
