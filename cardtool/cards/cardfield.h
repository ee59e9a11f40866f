#pragma once

#include "cardtool/link/cardcontext.h"
#include "cardtool/link/readercommands.h"

class QComboBox;
class QLineEdit;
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

} // namespace cardtool
