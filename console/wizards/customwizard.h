// TChose, the custom setup wizard of the wall panel.
#pragma once

#include "console/wizards/deviceswitch.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QShowEvent;

namespace console
{

struct ConsoleContext;
class WriteSequencer;

// The custom setup wizard: the installer ticks the devices wired to the
// controller and picks their inputs; "确定" writes the panel's device-switch
// table and the panel and projector options, and notes the devices in
// Info.ini. Created once at start; ticks and picks stay between showings.
class TChose : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 450;

    explicit TChose(ConsoleContext& ctx, QWidget* parent = nullptr);

    void FormShow();
    void CheckBox1Click() { deviceBoxClick(0); }
    void CheckBox2Click() { deviceBoxClick(1); }
    void CheckBox3Click() { deviceBoxClick(2); }
    void CheckBox4Click() { deviceBoxClick(3); }
    void CheckBox5Click() { deviceBoxClick(4); }
    void CheckBox6Click() { deviceBoxClick(5); }
    void CheckBox7Click() { deviceBoxClick(6); }
    void Button1Click(); // 确定
    void Button2Click(); // 退出

    // The choices the controls hold now.
    [[nodiscard]] wizard::DeviceChoices choices() const;
    [[nodiscard]] int tickedDevices() const { return m_ticked; }

    // Device rows of the controls: its box and its video, audio, VGA and
    // format lists (null where the device has none).
    std::array<QCheckBox*, wizard::kDeviceCount> CheckBox{};
    std::array<std::array<QComboBox*, 4>, wizard::kDeviceCount> ComboBox{};
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // Tick or untick of device `device` (0..6): counts it against the panel's keys.
    void deviceBoxClick(int device);
    void showDeviceLists(int device, bool on);

    ConsoleContext& m_ctx;
    WriteSequencer* m_writer = nullptr;
    // Ticked devices; recounted from the boxes at every showing.
    int m_ticked = 0;
};

} // namespace console
