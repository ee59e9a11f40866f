// TSetup, the parameter editor of the controller's stored parameters.
#pragma once

#include "console/setup/paneltables.h"

#include "console/setup/codetable.h"
#include "console/setup/readchain.h"
#include "console/setup/writecheck.h"
#include "console/setup/writesequence.h"

#include <QDialog>
#include <QMap>
#include <array>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;

namespace platform
{
class StringGrid;
}

namespace console
{

struct ConsoleContext;
struct EditorModelSettings;
class BlockTransfer;
namespace panelbackup
{
class PanelBackupRun;
}

// The parameter editor: one stay-on-top, fixed-size window of seventeen tabs.
// A tab's "读取" sends the first request of its read chain (rows of
// ReadChainTable, one per answer); its "写入" builds a write plan from the
// controls and hands it to the one WriteSequencer. Created once at start;
// closing only hides it, so every control keeps its value between openings.
//
// The window is split by tab: parametereditor.cpp (framework),
// parametereditor_general.cpp (general and wizard tabs),
// parametereditor_power.cpp (delays, start-up state, command lists),
// parametereditor_panel.cpp (panel options, two-state keys, panel tables).
class TSetup : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kTabCount = 17;
    static constexpr int kTimeoutTicks = 5; // the sixth tick reports the time-out
    static constexpr int kTimer1Ms = 1000;
    static constexpr int kTemplateWizardSleepMs = 500;

    explicit TSetup(ConsoleContext& ctx, QWidget* parent = nullptr);
    ~TSetup() override;

    // Life cycle.
    void FormShow();
    void FormClose();
    void SpeedButton1Click(); // 关闭

    // Read watch: InvtDis starts a read ("正在读取..."); Timer1Timer counts
    // its seconds and reports "超时！" at the sixth tick without its end.
    void InvtDis();
    void Timer1Timer();

    // Applies the model's settings (connected to ConsoleLink::modelAdapted).
    void ChangeAboutConXH();

    // General tab.
    void Button9Click();  // title 修改
    void Button32Click(); // password 修改
    void Edit9Change();
    void Edit10Change();
    // Wizard entry.
    void Button33Click(); // 调用固定模板设置
    void Button37Click(); // 自定义设置
    void Button38Click(); // 232码写入向导

    // Delay tab.
    void Button14Click(); // 读取
    void Button15Click(); // 写入
    // Start-up tab.
    void Button5Click();  // 读取
    void Button6Click();  // 写入
    void Button48Click(); // function lock 读取
    void Button49Click(); // function lock 写入
    // Command-list tab.
    void Button3Click(); // 读取
    void Button4Click(); // 写入

    // Power-on mode boxes → Edit15 (and the byte).
    int Setbit();
    // Power-on mode byte → its eight boxes.
    void BbitTOint(quint8 value);
    // Function lock boxes with bit 7 = v; and back (bit 7 ignored).
    int Setbit_OpenStaus(int v);
    void BbitTOint_open(quint8 value);

    // The status label's text, repainted at once.
    void showStatus(const QString& text);

    [[nodiscard]] const ReadChainTable& reads() const { return m_reads; }
    [[nodiscard]] WriteSequencer& writer() { return *m_writer; }

    // Outside the page control.
    QTabWidget* PageControl1 = nullptr;
    std::array<QWidget*, kTabCount> TabSheet{}; // TabSheet1 .. TabSheet17
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label3r = nullptr;
    QLabel* Label102 = nullptr;
    QLabel* Label103 = nullptr;
    QLabel* Label20 = nullptr;
    QTimer* Timer1 = nullptr;
    // 写入后校验: each write is followed by its tab's read chain, and the
    // fields that read back otherwise are listed. Kept in Info.ini.
    QCheckBox* verifyAfterWrite = nullptr;
    [[nodiscard]] bool checkAwaitingRead() const { return m_check.awaitingRead(); }

    // TabSheet1 常规.
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button9 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QPushButton* Button32 = nullptr;

    // TabSheet2 开关机供电延时: port numbers, switch-on and switch-off delays.
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit14 = nullptr,
              *Edit5 = nullptr, *Edit6 = nullptr, *Edit8 = nullptr, *Edit16 = nullptr,
              *Edit17 = nullptr, *Edit18 = nullptr;
    QSpinBox *SpinEdit9 = nullptr, *SpinEdit10 = nullptr, *SpinEdit11 = nullptr,
             *SpinEdit22 = nullptr, *SpinEdit12 = nullptr, *SpinEdit17 = nullptr,
             *SpinEdit20 = nullptr, *SpinEdit3 = nullptr, *SpinEdit29 = nullptr,
             *SpinEdit31 = nullptr;
    QSpinBox *SpinEdit13 = nullptr, *SpinEdit14 = nullptr, *SpinEdit15 = nullptr,
             *SpinEdit23 = nullptr, *SpinEdit16 = nullptr, *SpinEdit18 = nullptr,
             *SpinEdit21 = nullptr, *SpinEdit28 = nullptr, *SpinEdit30 = nullptr,
             *SpinEdit32 = nullptr;
    QLabel* Label54 = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* Button15 = nullptr;

    // TabSheet3 开机状态.
    QSpinBox *SpinEdit4 = nullptr, *SpinEdit5 = nullptr, *SpinEdit6 = nullptr;
    QComboBox* CB1 = nullptr;
    QSpinBox *SpinEdit7 = nullptr, *SpinEdit8 = nullptr, *SpinEdit24 = nullptr,
             *SpinEdit25 = nullptr;
    QLabel *Label11 = nullptr, *Label12 = nullptr, *Label89 = nullptr, *Label90 = nullptr;
    QCheckBox* CheckBox46 = nullptr;
    QGroupBox* GroupBox15 = nullptr;
    QCheckBox *CheckBox47 = nullptr, *CheckBox48 = nullptr;
    QGroupBox* GroupBox13 = nullptr;
    std::array<QCheckBox*, 7> lockBoxes{}; // CheckBox36..39, CheckBox51..53
    QPushButton *Button48 = nullptr, *Button49 = nullptr;
    QPushButton *Button5 = nullptr, *Button6 = nullptr;

    // TabSheet4 开关机.
    platform::StringGrid* SG1 = nullptr;
    platform::StringGrid* SG2 = nullptr;
    QLineEdit* Edit15 = nullptr;
    // CheckBox40, 41, 42, 43, 44, 45, 49, 35 for bits 0..7.
    std::array<QCheckBox*, 8> powerOnBoxes{};
    QPushButton *Button3 = nullptr, *Button4 = nullptr;

    // ---- Panel tabs (TabSheet6 .. TabSheet10): options and command sets,
    // two-state keys, device-switch, projector and environment tables.
    void Button10Click(); // options 读取
    void Button11Click(); // options 写入
    void Button28Click(); // two-state keys 读取
    void Button29Click(); // two-state keys 写入
    void Button21Click(); // device-switch 读取
    void Button22Click(); // device-switch 写入
    void Button7Click();  // projector 读取
    void Button8Click();  // projector 写入
    void Button12Click(); // environment 读取
    void Button13Click(); // environment 写入
    // The editor's part of a panel-information answer (ConsoleLink::panelInfoReported).
    void panelInfoReported(const QByteArray& answer, bool first);
    // Fills the projector grids with their defaults (SG3 and SG6).
    void InvProData();
    void InvProData_LV_pannel();
    // Applies one member of the device-switch or environment default families.
    void applyDeviceSwitchDefaults(const panel::DeviceSwitchDefaults& d);
    void applyEnvironmentDefaults(const panel::EnvironmentDefaults& d);
    // Rows of a panel grid shown now.
    [[nodiscard]] static int shownRows(const platform::StringGrid* grid);

    // TabSheet6 面板.
    QCheckBox *CheckBox3 = nullptr, *CheckBox4 = nullptr, *CheckBox50 = nullptr;
    QComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr, *ComboBox5 = nullptr,
              *ComboBox11 = nullptr;
    QLabel* Label91 = nullptr;
    std::array<QLabel*, 5> startupNotes{}; // Label108 .. Label112
    QPushButton *Button10 = nullptr, *Button11 = nullptr;
    // TabSheet7 面板双态键: CheckBox6 .. CheckBox34.
    std::array<QCheckBox*, panel::kTwoStateKeys> twoStateBoxes{};
    QPushButton *Button28 = nullptr, *Button29 = nullptr;
    // TabSheet8 面板设备切换定义.
    platform::StringGrid* StringGrid2 = nullptr;
    std::array<QLabel*, panel::kDeviceRows> deviceLabels{}; // Label41 .. Label47
    QPushButton *Button21 = nullptr, *Button22 = nullptr;
    // TabSheet9 面板投影机定义.
    platform::StringGrid* SG3 = nullptr;
    platform::StringGrid* SG6 = nullptr;
    std::array<QLabel*, panel::kProjectorRows> projectorLabels{};
    QPushButton *Button7 = nullptr, *Button8 = nullptr;
    // TabSheet10 面板环境定义.
    platform::StringGrid* SG4 = nullptr;
    platform::StringGrid* SG5 = nullptr;
    std::array<QLabel*, panel::kEnvironmentRows> environmentLabels{}; // Label26 .. Label33
    QPushButton *Button12 = nullptr, *Button13 = nullptr;

    // ---- TabSheet16 信号切换 and TabSheet17 安防设置 ----------------------
    void Button45Click(); // selector 读取
    void Button46Click(); // selector 写入
    void Button43Click(); // priority table 读取
    void Button44Click(); // priority table 写入
    void Button50Click(); // security flags 读取
    void Button51Click(); // security flags 写入
    void Button52Click(); // linkage 读取
    void Button53Click(); // linkage 写入
    // Packers of the four security flag rows (boxes → byte, bit 0 first) and
    // their unpackers (byte → boxes): 状态反向, 防区有效, 24小时布防, 初始状态.
    int Setbit_anfang1();
    int Setbit_anfang2();
    int Setbit_anfang3();
    int Setbit_anfang4();
    void BbitTOint_Anfang1(quint8 value);
    void BbitTOint_Anfang2(quint8 value);
    void BbitTOint_Anfang3(quint8 value);
    void BbitTOint_Anfang4(quint8 value);
    // Fills the priority grid's headers and defaults, and the device lookup grid.
    void IniSgSingerAutoBiao();
    void Iniyouxianbiaosg();

    QComboBox* ComboBox12 = nullptr; // 默认 / 用户定义
    QPushButton *Button45 = nullptr, *Button46 = nullptr;
    platform::StringGrid* SgSingerAuto = nullptr;
    QPushButton *Button43 = nullptr, *Button44 = nullptr;
    platform::StringGrid* youxianbiaosg = nullptr; // device lookup, read-only
    // CheckBox54 .. CheckBox85: four rows of eight, bit order.
    std::array<std::array<QCheckBox*, 8>, 4> securityFlagBoxes{};
    // Input captions above the boxes; Label65, Label62, Label96, Label97 are 投影2, 防区2..4.
    std::array<QLabel*, 8> securityInputLabels{};
    QPushButton *Button50 = nullptr, *Button51 = nullptr;
    platform::StringGrid* afsg = nullptr; // linkage commands
    QPushButton *Button52 = nullptr, *Button53 = nullptr;

private:
    void buildPriorityTab();
    void buildSecurityTab();
    void addSecurityReadRows();
    // Model captions and the security buttons, which only the security firmware has.
    void adaptSecurityTabs();
    int packSecurityFlags(int row);
    void unpackSecurityFlags(int row, quint8 value);
    // Detection masks of the last table read that name no single input.
    std::array<std::optional<quint8>, 8> m_rawDetection{};

public:
    // ---------------------------------------------------------------------

    // TabSheet12 232码 (the rest of the tab comes with its own work).

    // ---- TabSheet5 投影机, TabSheet12 232码, TabSheet13 红外学习 ----------
    // (parametereditor_projector.cpp, parametereditor_codes.cpp,
    // parametereditor_irlearn.cpp; their logic in projectorparams, codetable
    // and irlearn.)
    void RadioButton1Click(); // 双键
    void RadioButton2Click(); // 单键
    void Button1Click();      // key mode 读取
    void Button2Click();      // key mode 写入
    void Button36Click();     // lamp 读取
    void Button25Click();     // lamp 写入
    void Button39Click();     // screen link 确 定
    void Button40Click();     // screen link 取 消
    void Button41Click();     // detect times 写入
    void Button42Click();     // detect times 读取
    void Button17Click();     // code rows 读取
    void Button18Click();     // code rows 写入
    void Button19Click();     // 打开 *.dat
    void Button20Click();     // 保存 *.dat
    void Button16Click();     // 红外学习
    void Button47Click();     // 红外测试
    // Image → grid, and grid → image (nullopt, or why nothing was taken).
    void ShowCodeTable();
    std::optional<QString> GridToCodeTable();
    // Sends the request of one code row ("正在读取数据!...").
    void ReadCodeRow(int row);
    // Hides every infrared key button and clears the device (IrBtnInv);
    // selects a device and shows its keys; takes a key's code.
    void IrBtnInv();
    void selectIrDevice(int device);
    void selectIrKey(int button);

    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr;
    QGroupBox* GroupBox12 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QLineEdit *Edit11 = nullptr, *Edit12 = nullptr, *Edit13 = nullptr;
    QPushButton *Button36 = nullptr, *Button25 = nullptr;
    QSpinBox *SpinEdit26 = nullptr, *SpinEdit27 = nullptr;
    QPushButton *Button41 = nullptr, *Button42 = nullptr;
    QGroupBox* GroupBox10 = nullptr;
    QRadioButton *RadioButton62 = nullptr, *RadioButton63 = nullptr;
    QPushButton *Button39 = nullptr, *Button40 = nullptr;

    platform::StringGrid* StringGrid1 = nullptr;
    // Baud and parity of ports 1, 2 and 3.
    QComboBox *ComboBox1 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr,
              *ComboBox8 = nullptr, *ComboBox9 = nullptr, *ComboBox10 = nullptr;
    QLabel *Label66 = nullptr, *Label67 = nullptr, *Label83 = nullptr, *Label84 = nullptr;
    QPushButton *Button17 = nullptr, *Button18 = nullptr, *Button19 = nullptr, *Button20 = nullptr;
    QPushButton* Button38 = nullptr;
    codes::CodeTable CodeTable;
    codes::RangeRead codeRead;
    // The last side file opened or saved (code table, channel table, backup);
    // the file dialogs start from it.
    QString SideFileName;

    std::array<QRadioButton*, 10> irDevices{}; // by IrDevice 1..9 (index 0 unused)
    QMap<int, QRadioButton*> irKeys;           // RadioButton<n> by n
    QButtonGroup* irKeyGroup = nullptr;
    QPushButton *Button16 = nullptr, *Button47 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QLabel* IrHint = nullptr;
    int IrDevice = 0;
    std::array<int, 3> IrLearnCmd{16, 36, 0};
    // ---- end of TabSheet5, 12, 13 ------------------------------------------
    // TabSheet14 中控设置向导.
    QLabel* Label80 = nullptr;
    QPushButton* Button33 = nullptr;
    QPushButton* Button37 = nullptr;

    // TabSheet11 电视接收: the TV channel table (parametereditor_tvtable.cpp).
    void Button23Click(); // 打开 (*.tv file)
    void Button24Click(); // 保存
    void Button26Click(); // range 读取
    void Button27Click(); // range 写入
    void Button30Click(); // single 读取
    void Button31Click(); // single 写入
    // The grid's texts → TvTable; false (with its message shown) on a bad row.
    bool GridToTvTable();
    void ShowTvTable();
    void ReadTvChannel(int channel);
    platform::StringGrid* StringGrid3 = nullptr;
    QSpinBox* SpinEdit19 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLabel* Label119 = nullptr;
    QPushButton *Button23 = nullptr, *Button24 = nullptr, *Button26 = nullptr, *Button27 = nullptr,
                *Button30 = nullptr, *Button31 = nullptr;
    // The 2048-byte image of the *.tv files.
    QByteArray TvTable;
    // The single-channel read is the one waiting (else a range read).
    bool TvSingleRead = false;

    // TabSheet15 数据备份与恢复 (parametereditor_backup.cpp).
    void Button34Click(); // 中控备份
    void Button54Click(); // 中控快速备份
    void Button35Click(); // 中控恢复
    void Button55Click(); // 中控快速恢复
    void Button56Click(); // 面板数据备份
    void Button57Click(); // 面板数据恢复
    void cancelTransferClick();
    void Timer2Timer(); // panel backup: one table request a tick
    void Timer3Timer(); // panel restore: one table a tick
    [[nodiscard]] BlockTransfer& blockTransfer() { return *m_blocks; }
    [[nodiscard]] const panelbackup::PanelBackupRun& panelBackup() const { return *m_panelBackup; }
    QPushButton *Button34 = nullptr, *Button54 = nullptr, *Button35 = nullptr, *Button55 = nullptr,
                *Button56 = nullptr, *Button57 = nullptr;
    QPushButton* cancelTransfer = nullptr;
    QLabel *Label92 = nullptr, *Label85 = nullptr, *transferProgress = nullptr;
    QLabel *Label93 = nullptr, *Label94 = nullptr, *Label95 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer *Timer2 = nullptr, *Timer3 = nullptr;
    // The last block of the model's memory; none on models without backup.
    std::optional<int> BackupLastBlock;

signals:
    // At the first showing while the panel is still unknown: the panel tabs
    // fill their device-switch grid with the model's defaults.
    void panelDefaultsDue(int model);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct PortDelays {
        QLineEdit* number = nullptr;
        QSpinBox* on = nullptr;
        QSpinBox* off = nullptr;
    };

    void FormCreate();
    void InvData();
    void buildFrame();
    void buildGeneralTab();
    void buildWizardTab();
    void buildCodeTab();
    void buildDelayTab();
    void buildStartupTab();
    void buildCommandListTab();
    void addPowerReadRows();
    void applyPowerSettings(const EditorModelSettings& s);
    void buildPanelTabs();
    void addPanelReadRows();
    void InvPanelData();
    void applyPanelSettings(const EditorModelSettings& s);
    void applyPanelKind(const panel::PanelKind& kind);
    void showSetItem(QComboBox* box, int value);

    // Projector, code and infrared tabs.
    void buildProjectorTab();
    void buildIrLearnTab();
    void addProjectorReadRows();
    void addCodeReadRows();
    void addIrLearnRows();
    void InvDataProjector();
    void FormCreateCodesAndIr();
    void applyProjectorSettings(const EditorModelSettings& s);
    // The panel's projector table the screen link edits (SG3, or SG6 on an
    // aluminium panel); null while the panel tabs do not have it.
    [[nodiscard]] platform::StringGrid* panelProjectorGrid() const;
    [[nodiscard]] std::array<codes::PortMode, codes::kPortModes> portModes() const;
    // TV channel table tab.
    void buildTvTableTab();
    void addTvTableReadRows();
    void tvChannelAnswer(const busframe::AnswerView& a);
    // Backup tab.
    void buildBackupTab();
    void addBackupReadRows();
    void applyBackupSettings(const EditorModelSettings& s);
    bool controllerBackupAllowed(const QString& refusal);
    void startControllerBackup(bool quick);
    void startControllerRestore(bool quick, const QString& refusal);
    void blockTransferFinished(int outcome);
    void showTransferProgress();
    void setTransferRunning(bool running);

    // Sends the first request of a read after InvtDis.
    void startRead(std::initializer_list<int> firstRequest);

    // What the check after a write needs: the page's name, its read (the
    // read button's handler) and the fields that read fills back.
    struct WriteCheckPlan {
        QString tab;
        std::function<void()> read;
        QList<writecheck::Field> fields;
    };
    // Runs a write plan: its error, or the sequence and then `doneText`; with
    // 写入后校验 ticked, then `check`'s read, whose end is compared. On a lost
    // or closed line it says so instead of `doneText`. True when all was sent.
    bool runWrite(const WritePlan& plan, const QString& doneText, const WriteCheckPlan& check = {});
    // The two halves of a write's check, for writes that end otherwise than
    // runWrite: the snapshot before (true when the check is on), and the read
    // after the write went out.
    bool beginWriteCheck(const WriteCheckPlan& check);
    void readAfterWrite(bool checking, const WriteCheckPlan& check);
    void verifyAfterWriteToggled(bool on);
    void finishWriteCheck(bool readCompleted);
    void showWriteCheckReport(const writecheck::Report& report);
    // The check plans of the pages (parametereditor_writecheck.cpp).
    [[nodiscard]] WriteCheckPlan delayCheck();
    [[nodiscard]] WriteCheckPlan startupCheck();
    [[nodiscard]] WriteCheckPlan functionLockCheck();
    [[nodiscard]] WriteCheckPlan commandListCheck();
    [[nodiscard]] WriteCheckPlan keyModeCheck();
    [[nodiscard]] WriteCheckPlan lampCheck();
    [[nodiscard]] WriteCheckPlan panelOptionsCheck();
    [[nodiscard]] WriteCheckPlan twoStateCheck();
    [[nodiscard]] WriteCheckPlan deviceSwitchCheck();
    [[nodiscard]] WriteCheckPlan panelProjectorCheck();
    [[nodiscard]] WriteCheckPlan environmentCheck();
    [[nodiscard]] WriteCheckPlan selectorCheck();
    [[nodiscard]] WriteCheckPlan priorityTableCheck();
    [[nodiscard]] WriteCheckPlan securityFlagsCheck();
    [[nodiscard]] WriteCheckPlan linkageCheck();
    [[nodiscard]] WriteCheckPlan codeRowsCheck(const RowRange& range);
    // Reads the code rows of `range`, then the port modes.
    void readCodeRows(const RowRange& range);
    [[nodiscard]] WriteCheckPlan tvChannelCheck();
    [[nodiscard]] WriteCheckPlan tvRangeCheck(const RowRange& range);
    // Asks for the TV channels of `range`, one a gap.
    void readTvChannels(const RowRange& range);
    void showModal(QDialog* dialog);
    [[nodiscard]] PortDelays delaysOfPort(int port) const;

    ConsoleContext& m_ctx;
    ReadChainTable m_reads;
    writecheck::Run m_check;
    WriteSequencer* m_writer = nullptr;
    bool m_shownBefore = false;
    // TV channel table: the last channel of a range read under way, or -1.
    int m_tvRangeLast = -1;
    // Backup tab.
    BlockTransfer* m_blocks = nullptr;
    std::unique_ptr<panelbackup::PanelBackupRun> m_panelBackup;
    QString m_backupPath;
    bool m_restoreFromQuickFile = false; // the restore writes only what a quick backup read
    QList<QByteArray> m_panelRestore;    // payloads still to send
    qint64 m_transferStartedMs = 0;
};

} // namespace console
