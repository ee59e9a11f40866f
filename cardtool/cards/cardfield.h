#pragma once

#include "cardtool/link/cardcontext.h"
#include "cardtool/link/readercommands.h"

class QAction;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class QFormLayout;

namespace cardtool
{

// The card-number entry shared by the card windows: checks the field and
// shows the failing check's message. True with the four card bytes when valid.
bool CheckCardNumber(CardContext& ctx, QWidget* parent, const QLineEdit* field,
                     reader::CardBytes* card);

// The card field ("输入卡号(十六进制)") and, when `combo` is given, the
// permission combo ("选择卡的权限", first item selected), added to `form`.
QLineEdit* addCardField(QFormLayout* form, QWidget* owner);
QComboBox* addPermissionCombo(QFormLayout* form, QWidget* owner);

// Permission byte of the combo's selection: index + 0xA0.
quint8 permissionByte(const QComboBox* combo);

// The menu "辅助工具" › "十进制转十六进制器" of the card windows, set on `column`.
QAction* addConverterMenu(QBoxLayout* column, QWidget* owner);

// The row of a card window's two buttons, Button1 (`actionText`) and Button2
// ("取    消"), neither taking Enter as the default, added to `column`.
struct ButtonRow {
    QPushButton* action = nullptr;
    QPushButton* cancel = nullptr;
};
ButtonRow addButtonRow(QBoxLayout* column, QWidget* owner, const QString& actionText);

// Shows a card window modal to the whole program and brings it to the front.
void showApplicationModal(QWidget* window);

} // namespace cardtool
