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

signals:
    // The main window's status panel 1 is to show `text` (empty clears it).
    void statusReported(const QString& text);
    // The decimal-to-hex converter is to open over `owner`, or to close.
    void converterWanted(QWidget* owner);
    void converterDismissed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    CardContext& m_ctx;
};

} // namespace cardtool
