// TForm1, the console's main window: the lecturer's remote control.
#pragma once

#include "busframe/frame.h"
#include "console/context/settingsmodehost.h"
#include "console/core/linepace.h"
#include "console/main/consolewindows.h"
#include "console/setup/editorwindows.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

namespace console
{

class ButtonPanels;
class InstallerTools;
class ConsoleLink;
struct ConsoleContext;
struct ModelAnswer;
class SettingsModeView;

// The main window: the lecturer's remote control. It owns the button panels,
// follows what the link learns (connection, model, panel) and handles the
// volume answers; the line and the start-up conversation are the link's.
class TForm1 : public QWidget, public SettingsModeHost, public EditorWindows
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 712;
    static constexpr int kClientHeight = 540;
    static constexpr int kVolumeMax = 31;
    static constexpr int kExitGapMs = kGoodbyeGapMs;

    // Builds the controls and runs the first part of the start-up: button
    // panels, caption, video settings, help file name.
    explicit TForm1(ConsoleContext& ctx, QWidget* parent = nullptr);
    ~TForm1() override;

    // The rest of the start-up, every window made: opens the port and probes,
    // reports a failure.
    void startUp();
    // The start-up once every window exists, the port opened (`opened`: it
    // is probed) or not (the failure box was shown already).
    void finishStartUp(bool opened);
    // The box "软件与中控连接失败！", with the reason when the port would not
    // open; `parent` may be null (no window exists yet).
    static void showConnectFailed(ConsoleContext& ctx, QWidget* parent);

    // Adapts the caption and the volume sliders to the model.
    void ChangeAboutConXH();
    // Timer1 is the link's panel-information retry timer; this is its tick.
    void Timer1Timer();

    // Main buttons (devices 1 … 11).
    void DvDButtonInv();
    void LuxiangButtonInv();
    void ZhanshiButtonInv();
    void LuyinButtonInv();
    void WaijieAVButtonInv();
    void ComPButtonInv();
    void NoteBButtonInv();
    void PrjectButtonInv();
    void HuanjingButtonInv();
    void JianshiButtonInv();
    void VolButtonInv();
    // A sub-button of the device page on show.
    void SubButtonClick(int ButtonID);

    // Fixed buttons and the window menu.
    void SpeedButton22Click(); // 帮助
    void SpeedButton23Click(); // 设置
    void SpeedButton24Click(); // 开机
    void SpeedButton25Click(); // 关机
    void SpeedButton26Click(); // 最小
    void SpeedButton27Click(); // 退出
    void SpeedButton38Click(); // 硬件版本
    void N1Click();            // 读取硬件资料
    void N3Click();            // 最小化
    void Button1Click();       // 退出软件参数设置模式
    // Both sliders; tells them apart by the control's name.
    void TrackBarChange(QSlider* slider);

    // The main window's part of a model answer: padlock and main buttons.
    void modelReported(const ModelAnswer& answer);
    // Answers the main window handles itself.
    void volumeAnswer(const busframe::AnswerView& answer);

    // Software settings mode is on exactly while Button1 is shown.
    [[nodiscard]] bool inSettingsMode() const override;
    void enterSettingsMode() override;
    [[nodiscard]] QWidget& hostWindow() override { return *this; }
    [[nodiscard]] QMenu& toolsMenu() override { return *PopupMenu1; }
    // The windows the parameter editor opens.
    [[nodiscard]] QDialog* codeWizard() override;
    [[nodiscard]] QDialog* templateWizard() override;
    [[nodiscard]] QDialog* customWizard() override;
    [[nodiscard]] TFormDlg* rowRangeDialog() override;
    // Shows the parameter editor modally; returns when it has been closed.
    void openParameterEditor();

    // Picture 0: red open padlock (write protection open), 1: yellow closed.
    [[nodiscard]] const std::array<QPixmap, 2>& ImageList1() const { return m_imageList1; }
    [[nodiscard]] int writeProtectPicture() const { return m_writeProtectPicture; }
    [[nodiscard]] const QString& HelpFile() const { return m_helpFile; }
    [[nodiscard]] ButtonPanels* panels() const { return m_panels.get(); }
    // The console's windows, as the window factory made them.
    [[nodiscard]] ConsoleWindows& windows() { return m_windows; }

    QLabel* Label1 = nullptr; // red message
    QLabel* Label2 = nullptr; // status line
    QLabel* Label3 = nullptr; // 话筒
    QLabel* Label4 = nullptr; // 总音量
    QSlider* TrackBarMic = nullptr;
    QSlider* TrackBarVol = nullptr;
    QToolButton* SpeedButton22 = nullptr;
    QToolButton* SpeedButton23 = nullptr;
    QToolButton* SpeedButton24 = nullptr;
    QToolButton* SpeedButton25 = nullptr;
    QToolButton* SpeedButton26 = nullptr;
    QToolButton* SpeedButton27 = nullptr;
    QToolButton* SpeedButton38 = nullptr;
    QPushButton* Button1 = nullptr;
    QGroupBox* GB1 = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N3 = nullptr;
    QTimer* Timer1 = nullptr;        // the link's panelInfoTimer
    InstallerTools* Tools = nullptr; // line monitor, button data export and import

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class SettingsView;

    void buildUi();
    void FormCreate();
    void createPanels();
    void addDispatchRows();
    void connectLink();
    void send(std::initializer_list<int> payload);
    void mainButtonInv(int device);
    void showVersionDialog();
    void minimizeApplication();
    void runButtonCommands(int page, int ButtonID);

    ConsoleContext& m_ctx;
    ConsoleLink& m_link;
    ConsoleWindows m_windows;
    std::unique_ptr<ButtonPanels> m_panels;
    std::unique_ptr<SettingsView> m_settingsView;
    std::array<QPixmap, 2> m_imageList1;
    int m_writeProtectPicture = -1;
    QString m_helpFile;
    bool m_closing = false;
};

} // namespace console
