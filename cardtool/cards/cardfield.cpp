/*
 * Builds the parts the card windows share: the hex card-number field, the permission combo, the
 * converter menu and the two-button row. Each part is added to the caller's layout and parented to
 * `owner`, which then owns it. CheckCardNumber and permissionByte turn those widgets' contents
 * into reader input.
 */
#include "cardtool/cards/cardfield.h"

#include "platform/uitext.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace cardtool
{

namespace
{
// In the order of the permission bytes, from reader::kPermissionBase on.
const platform::UiText kCardPermissions[] = {
    {"Cardfield", QT_TRANSLATE_NOOP("Cardfield", "管理员")},
    {"Cardfield", QT_TRANSLATE_NOOP("Cardfield", "教师")},
    {"Cardfield", QT_TRANSLATE_NOOP("Cardfield", "备用")}};
} // namespace

bool CheckCardNumber(CardContext& ctx, QWidget* parent, const QLineEdit* field,
                     reader::CardBytes* card)
{
    const reader::CardCheck result = reader::checkCardNumber(field->text(), card);
    if (result == reader::CardCheck::Ok)
        return true;
    // Each failed check shows its own message through the context's dialogs; the caller learns
    // only false.
    ctx.dialogs.message(parent, reader::cardCheckMessage(result));
    return false;
}

QLineEdit* addCardField(QFormLayout* form, QWidget* owner)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QCoreApplication::translate("Cardfield", "输入卡号(十六进制)"), edit);
    return edit;
}

QComboBox* addPermissionCombo(QFormLayout* form, QWidget* owner)
{
    auto* combo = new QComboBox(owner);
    combo->setObjectName(QStringLiteral("ComboBox1"));
    combo->addItems(platform::translated(kCardPermissions));
    combo->setCurrentIndex(0);
    form->addRow(QCoreApplication::translate("Cardfield", "选择卡的权限"), combo);
    return combo;
}

quint8 permissionByte(const QComboBox* combo)
{
    // The combo's index maps onto the permission bytes in the order of kCardPermissions: the
    // second item (教师) gives kPermissionBase + 1. An empty combo's index of −1 is raised to 0,
    // which gives the base.
    return static_cast<quint8>(reader::kPermissionBase + std::max(combo->currentIndex(), 0));
}

QAction* addConverterMenu(QBoxLayout* column, QWidget* owner)
{
    auto* bar = new QMenuBar(owner);
    QAction* action =
        bar->addMenu(QCoreApplication::translate("Cardfield", "辅助工具"))
            ->addAction(QCoreApplication::translate("Cardfield", "十进制转十六进制器"));
    action->setObjectName(QStringLiteral("actConverter"));
    column->setMenuBar(bar);
    return action;
}

ButtonRow addButtonRow(QBoxLayout* column, QWidget* owner, const QString& actionText)
{
    auto* row = new QHBoxLayout;
    ButtonRow buttons{new QPushButton(actionText, owner),
                      new QPushButton(QCoreApplication::translate("Cardfield", "取    消"), owner)};
    buttons.action->setObjectName(QStringLiteral("Button1"));
    buttons.cancel->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {buttons.action, buttons.cancel}) {
        // Neither button becomes the default, so Enter in the card field clicks nothing.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    column->addLayout(row);
    return buttons;
}

void showApplicationModal(QWidget* window)
{
    // Modality is set before show(), because Qt applies it when a window is shown; raise() brings
    // an already open window to the front.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
}

} // namespace cardtool
