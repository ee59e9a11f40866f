// TfrmQXCmd, the three commands the reader sends for cards of one permission.
#pragma once

#include "cardtool/link/cardcontext.h"
#include "platform/widgets/stringgrid.h"

#include <QDialog>
#include <array>

class QComboBox;
class QPushButton;

namespace cardtool
{

// "设置权限对应的发送命令": the three commands (three bytes each) the reader
// sends for cards of one permission. Modal.
class TfrmQXCmd : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQXCmd(CardContext& ctx, QWidget* parent = nullptr);

    void showModal();
    void Button1Click(); // 读     取
    void Button2Click(); // 保    存
    void Button3Click(); // 取   消
    // The nine bytes of a read answer, row by row, in decimal.
    void showCommands(const std::array<quint8, 9>& bytes);

    QComboBox* ComboBox1 = nullptr;
    platform::StringGrid* sg = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

signals:
    // The main window's status panel 1 is to show `text` (empty clears it).
    void statusReported(const QString& text);

private:
    void fillZeros();

    CardContext& m_ctx;
};

} // namespace cardtool
