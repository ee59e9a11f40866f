#include "cardtool/cards/cardfield.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace cardtool
{

bool CheckCardNumber(CardContext& ctx, QWidget* parent, const QLineEdit* field,
                     reader::CardBytes* card)
{
    const reader::CardCheck result = reader::checkCardNumber(field->text(), card);
    if (result == reader::CardCheck::Ok)
        return true;
    ctx.dialogs.message(parent, reader::cardCheckMessage(result));
    return false;
}

QLineEdit* addCardField(QFormLayout* form, QWidget* owner)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("输入卡号(十六进制)"), edit);
    return edit;
}

QComboBox* addPermissionCombo(QFormLayout* form, QWidget* owner)
{
    auto* combo = new QComboBox(owner);
    combo->setObjectName(QStringLiteral("ComboBox1"));
    combo->addItems({QStringLiteral("管理员"), QStringLiteral("教师"), QStringLiteral("备用")});
    combo->setCurrentIndex(0);
    form->addRow(QStringLiteral("选择卡的权限"), combo);
    return combo;
}

quint8 permissionByte(const QComboBox* combo)
{
    return static_cast<quint8>(reader::kPermissionBase + std::max(combo->currentIndex(), 0));
}

} // namespace cardtool
