// TVer, the version dialog: controller model, panel and module firmware versions.
#pragma once

#include "busframe/frame.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace console
{

struct ConsoleContext;
struct ModelAnswer;

// "版本信息": what the console knows about the controller (the product, model
// and panel lines are filled by the model answers) and the firmware version of
// any bus module, read by its module code.
class TVer : public QDialog
{
    Q_OBJECT
public:
    // `parent` is the main window; its caption becomes the second title line.
    explicit TVer(ConsoleContext& ctx, QWidget* parent = nullptr);

    static QString caption();

    // Modules below 16 cannot be asked, except the panel module 2.
    [[nodiscard]] static bool canQuery(int module);
    // "20: 7.2.1": module code, then data bytes 0, 1 and 2.
    [[nodiscard]] static QString versionText(const busframe::AnswerView& answer);

    void FormCreate();
    void Button1Click(); // "读取"
    // A command-7 answer from any module after the handshake.
    void VersionAnswer(const busframe::AnswerView& answer);

    QLabel* Label4 = nullptr; // large title: [Option] Logotitle
    QLabel* Label3 = nullptr; // the main window's caption
    QLabel* Label6 = nullptr; // "产品类别:"
    QLabel* Label5 = nullptr; // "型号:"
    QLabel* Label7 = nullptr; // "面板类别:"
    QLabel* Label1 = nullptr; // "硬件模块版本"
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label2 = nullptr; // the version line

private:
    void addDispatchRows();
    void modelReported(const ModelAnswer& answer);
    void panelInfoReported(const QByteArray& answer);

    ConsoleContext& m_ctx;
};

} // namespace console
