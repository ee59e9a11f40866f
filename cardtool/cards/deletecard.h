// TfrmDelCard, deletes a card by number.
#pragma once

#include "cardtool/link/cardcontext.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QPushButton;

namespace cardtool
{

// "删除卡": deletes basic cards; shown modally.
class TfrmDelCard : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDelCard(CardContext& ctx, QWidget* parent = nullptr);

    void showModal();
    void Button1Click(); // 删    除
    void Button2Click(); // 取    消
    void ConverterClick();

    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QAction* actConverter = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    CardContext& m_ctx;
};

} // namespace cardtool
