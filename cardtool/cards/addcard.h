// TfrmADDNewCard, adds basic cards to the reader one after the other.
#pragma once

#include "cardtool/link/cardcontext.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace cardtool
{

// "增加卡": adds basic cards one after the other; not modal.
class TfrmADDNewCard : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmADDNewCard(CardContext& ctx, QWidget* parent = nullptr);

    void Button1Click();   // 增    加
    void Button2Click();   // 取    消
    void WriteCardClick(); // S70操作 › 发写卡命令
    void ConverterClick(); // 辅助工具 › 十进制转十六进制器

    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QAction* actConverter = nullptr;
    QAction* actWriteCard = nullptr;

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
