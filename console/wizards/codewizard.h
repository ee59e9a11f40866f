// Tfullscr, the RS-232 code wizard: projector codes picked by brand and model.
#pragma once

#include "console/wizards/codelibrary.h"
#include "console/wizards/wizardparts.h"

#include <QDialog>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace console
{

struct ConsoleContext;
class WriteSequencer;

// The RS-232 code wizard: lists the brand folders and model files of the
// 232Code library beside the executable, shows a model's four codes and
// serial settings and writes them into rows 0..3 of the controller's code
// table and its first port mode. Only a model that loaded without error can
// be written. Created once at start.
class Tfullscr : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    explicit Tfullscr(ConsoleContext& ctx, QWidget* parent = nullptr);

    void FormShow();
    void ListBox1Click(); // the current brand changed (nothing for the one listed)
    void ListBox2Click(); // the current model changed (nothing for the one loaded)
    void Button1Click();  // 写入
    void Button2Click();  // 退出

    // The library folder: ExeDir + "232Code/".
    [[nodiscard]] QString libraryDir() const;

    wizard::PickList* ListBox1 = nullptr; // brands
    wizard::PickList* ListBox2 = nullptr; // models
    // 开, 关, 视频, RGB, 波特率, 校验位
    std::array<QLineEdit*, 6> Edit{};
    QLabel* Label9 = nullptr; // the model's explain
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearFields();
    void showLoad(const wizard::ProjectorCodeLoad& load);
    [[nodiscard]] QString brandDir() const;

    ConsoleContext& m_ctx;
    WriteSequencer* m_writer = nullptr;
    QList<wizard::ProjectorModelFile> m_models;
    std::optional<wizard::ProjectorCodeFile> m_loaded;
    int m_brandRow = -1; // the rows whose brand and model are shown
    int m_modelRow = -1;
};

} // namespace console
