// TfrmShiToShiLiu, turns a decimal card number into its eight hex digits.
#pragma once

#include <QWidget>

class QLineEdit;

namespace cardtool
{

// "十进制转十六进制": turns a decimal card number into the eight hex digits
// of the card windows' fields as it is typed. Always on top.
class TfrmShiToShiLiu : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmShiToShiLiu(QWidget* parent = nullptr);

    void Edit1Change(const QString& text);
    // Shows the converter over the card window that asked for it. It becomes
    // that window's child window, so a modal card window does not block it.
    void showFor(QWidget* owner);

    QLineEdit* Edit1 = nullptr;

signals:
    // Every card window's card-number field is to show `hex`.
    void cardNumberConverted(const QString& hex);
};

} // namespace cardtool
