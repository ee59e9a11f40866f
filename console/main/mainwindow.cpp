/*
 * Connects the main window to the console link and the shared console state. The constructor
 * builds the controls, subscribes to link signals, reads start-up settings from the info file and
 * registers two volume-read answer rows with the link. Status texts from the link go to Label2 and
 * connection news to Label1. Model reports redraw the padlock and the eleven main buttons.
 * Start-up runs in two stages: the constructor first, then startUp or finishStartUp once every
 * window exists. The nested SettingsView lets the settings-mode logic drive the exit button,
 * version button, main buttons and device page through a narrow interface.
 */
#include "console/main/mainwindow.h"

#include "console/access/settingsaccess.h"
#include "console/buttons/windows/buttonpanels.h"
#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/core/infokeys.h"
#include "console/core/modelanswer.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/wizards/codewizard.h"
#include "console/wizards/customwizard.h"
#include "console/wizards/templatewizard.h"
#include "platform/uitext.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace console
{

namespace ik = infokeys;

namespace
{
const platform::UiText kConnectFailed{"MainWindow",
                                      QT_TRANSLATE_NOOP("MainWindow", "软件与中控连接失败！")};
const platform::UiText kLineLost{"MainWindow",
                                 QT_TRANSLATE_NOOP("MainWindow", "与中控的连接已断开")};
const platform::UiText kMainCaption{"MainWindow",
                                    QT_TRANSLATE_NOOP("MainWindow", "多媒体中央控制系统")};
} // namespace

// The main window's side of software settings mode.
class TForm1::SettingsView : public SettingsModeView
{
public:
    // Holds a reference to the window, so it must not outlive it; the window owns it through
    // m_settingsView and creates it before the constructor body runs.
    explicit SettingsView(TForm1& w) : m_w(w) {}
    void setExitButtonVisible(bool on) override { m_w.Button1->setVisible(on); }
    void setVersionButtonVisible(bool on) override { m_w.SpeedButton38->setVisible(on); }
    void showAllMainButtons() override { m_w.m_panels->visbule_11_button(); }
    void hideAllMainButtons() override { m_w.m_panels->Un_visbule_11_button(); }
    // Both layouts read model code, digital edition and TV module from the shared state at call
    // time, so they follow the most recent model answer.
    void captionMainButtonsForEditing() override
    {
        const ConsoleState& s = m_w.m_ctx.state;
        m_w.m_panels->dis_11_buttons_onsetupmodel(s.modelCode, s.digitalEdition, s.tvModule);
    }
    void layMainButtonsNormally() override
    {
        const ConsoleState& s = m_w.m_ctx.state;
        m_w.m_panels->dis_11_buttons(s.modelCode, s.digitalEdition, s.tvModule);
    }
    void hideDevicePage() override { m_w.GB1->hide(); }
    void setMessage(const QString& text) override { m_w.Label1->setText(text); }

private:
    TForm1& m_w;
};

// buildUi must come first: connectLink's handlers write to Label1 and Label2, and createPanels,
// called from FormCreate, hands GB1 to the button panels.
TForm1::TForm1(ConsoleContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_link(ctx.link), m_settingsView(std::make_unique<SettingsView>(*this))
{
    setObjectName(QStringLiteral("Form1"));
    buildUi();
    connectLink();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::connectLink()
{
    // The repaint draws the new status at once rather than waiting for the event loop to paint it.
    connect(&m_link, &ConsoleLink::frameSent, this, [this](const QByteArray&, const QString& text) {
        Label2->setText(text);
        Label2->repaint();
    });
    // A button pressed while a room task holds the line says why nothing went out.
    connect(&m_link, &ConsoleLink::sendRefused, this,
            [this](const QString& reason) { Label2->setText(reason); });
    connect(&m_link, &ConsoleLink::connected, this,
            [this](const QString& text) { Label1->setText(text); });
    connect(&m_link, &ConsoleLink::lineLost, this, [this] { Label1->setText(kLineLost); });
    // A model answer reaches this window by two signals: modelReported redraws the padlock and
    // buttons, and modelAdapted adapts the caption and sliders.
    connect(&m_link, &ConsoleLink::modelReported, this, &TForm1::modelReported);
    connect(&m_link, &ConsoleLink::modelAdapted, this, &TForm1::ChangeAboutConXH);
}

// Sub-buttons start hidden until a main button opens a page, and hiding Button1 starts the window
// outside settings mode. Missing info-file keys fall back to the infokeys defaults. The help file
// name has no default, so an empty name is only caught when help is asked for.
void TForm1::FormCreate()
{
    createPanels();
    m_panels->Un_visbule_all_zi_button();

    const platform::IniFile& info = *m_ctx.InfoIni;
    setWindowTitle(info.readString(ik::Option, ik::Title, ik::TitleDefault));
    m_ctx.state.VideoDev = info.readInteger(ik::Video, ik::VideoDev, ik::VideoDevDefault);
    m_ctx.state.VideoFormat = info.readInteger(ik::Video, ik::VideoFormat, ik::VideoFormatDefault);
    m_ctx.state.MixDevF = info.readInteger(ik::Video, ik::MixDevF, ik::MixDevFDefault);
    m_helpFile = info.readString(ik::Option, ik::HelpFile);
    Button1->hide();
    addDispatchRows();
}

// Both rows route to volumeAnswer, which tells the master volume from the microphone by the
// answer's command. `me` tags the rows with this window's name.
void TForm1::addDispatchRows()
{
    using busframe::AnswerView;
    const QString me = QStringLiteral("TForm1");
    m_link.addRow(this, {module::Audio,
                         command::ReadVolume,
                         {},
                         {},
                         [this](const AnswerView& a) { volumeAnswer(a); },
                         me});
    m_link.addRow(this, {module::Audio,
                         command::ReadMicVolume,
                         {},
                         {},
                         [this](const AnswerView& a) { volumeAnswer(a); },
                         me});
}

// When the port will not open, the failure box is shown here. finishStartUp is then told not to
// probe, so no second box appears.
void TForm1::startUp()
{
    const bool opened = m_link.openPort();
    if (!opened)
        showConnectFailed(m_ctx, this);
    finishStartUp(opened);
}

// After a probe that leaves the console unconnected, the box is shown once. VolumeSetPending is
// cleared last, so the next volume answer moves the sliders.
void TForm1::finishStartUp(bool opened)
{
    if (opened) {
        m_link.probeOpenedPort();
        if (!m_ctx.state.Connected)
            showConnectFailed(m_ctx, this);
    }
    // An answer that came while the box was open connected the console: the
    // success text stays.
    if (!m_ctx.state.Connected)
        Label1->setText(kConnectFailed);
    m_ctx.state.VolumeSetPending = false;
}

// Static, so it needs only the context. Example: with ComNumber 3 and a non-empty open error, the
// text gains a second line of the form COM3（device）：error.
void TForm1::showConnectFailed(ConsoleContext& ctx, QWidget* parent)
{
    QString text = kConnectFailed;
    // A port that would not open (missing, taken by another program) says why.
    const ConsoleLink& link = ctx.link;
    if (!link.openError().isEmpty())
        text += QCoreApplication::translate("MainWindow", "\r\nCOM%1（%2）：%3")
                    .arg(ctx.state.ComNumber)
                    .arg(link.device(), link.openError());
    ctx.dialogs.message(parent, text);
}

void TForm1::send(std::initializer_list<int> payload)
{
    m_link.send(payload);
}

// A negative picture number leaves the padlock as it was. 0 shows the open padlock and 1 the
// closed one, in the order buildUi fills m_imageList1. The main buttons are hidden, then laid out
// again for the reported model.
void TForm1::modelReported(const ModelAnswer& answer)
{
    if (answer.writeProtectPicture >= 0) {
        m_writeProtectPicture = answer.writeProtectPicture;
        // No hint of its own: the window's hint explains the red padlock.
        Image1->setPixmap(m_imageList1[answer.writeProtectPicture]);
    }
    const ConsoleState& s = m_ctx.state;
    m_panels->Un_visbule_11_button();
    m_panels->dis_11_buttons(s.modelCode, s.digitalEdition, s.tvModule);
}

void TForm1::Timer1Timer()
{
    m_link.panelInfoTick();
}

// An answer that arrives while a set is pending does not move the slider, and every volume answer
// clears the flag. Values above kVolumeMax are clipped, so a reported 40 shows as 31.
void TForm1::volumeAnswer(const busframe::AnswerView& answer)
{
    if (!m_ctx.state.VolumeSetPending) {
        QSlider* slider = answer.command() == command::ReadVolume ? TrackBarVol : TrackBarMic;
        slider->setValue(std::min<int>(answer.data(0), kVolumeMax));
    }
    m_ctx.state.VolumeSetPending = false;
}

// Only model code 1 without brenikVariant hides both sliders and their labels; nothing in this
// window shows them again.
void TForm1::ChangeAboutConXH()
{
    setWindowTitle(kMainCaption);
    if (m_ctx.state.modelCode == 1 && !m_ctx.state.brenikVariant) {
        TrackBarMic->hide();
        TrackBarVol->hide();
        Label3->hide();
        Label4->hide();
    }
}

// Marking the set as pending keeps the next volume answer from moving the sliders. The slider is
// identified by the object name that makeSlider gave it.
void TForm1::TrackBarChange(QSlider* slider)
{
    m_ctx.state.VolumeSetPending = true;
    if (slider->objectName() == QLatin1String("TrackBarMic"))
        send({module::Audio, command::SetMicVolume, slider->value()});
    else
        send({module::Audio, command::SetVolume, slider->value()});
}

// Each wizard getter returns whatever pointer the window factory stored in m_windows.
QDialog* TForm1::codeWizard()
{
    return m_windows.fullscr;
}

QDialog* TForm1::templateWizard()
{
    return m_windows.Form13;
}

QDialog* TForm1::customWizard()
{
    return m_windows.Chose;
}

TFormDlg* TForm1::rowRangeDialog()
{
    return m_windows.FormDlg;
}

// A Button1 that does not exist yet counts as outside settings mode.
bool TForm1::inSettingsMode() const
{
    return Button1 && !Button1->isHidden();
}

void TForm1::openParameterEditor()
{
    if (TSetup* editor = m_windows.Setup)
        m_ctx.dialogs.runModal(*editor);
}

// Entering and leaving settings mode both go through free functions that touch the window only
// through m_settingsView.
void TForm1::enterSettingsMode()
{
    console::enterSettingsMode(*m_settingsView);
}

void TForm1::Button1Click()
{
    leaveSettingsMode(*m_settingsView);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

// Once the user has confirmed, m_closing lets any later close event pass at once, so the question,
// the recall and the goodbye happen only once.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!m_ctx.dialogs.question(this, QCoreApplication::translate("MainWindow", "确定退出系统？"),
                                QCoreApplication::translate("MainWindow", "提示"),
                                platform::MessageIcon::Information)) {
        event->ignore();
        return;
    }
    m_closing = true;
    // A room task on this line stops first and gives the line back; the
    // console then takes leave once.
    m_link.recall();
    sayGoodbye(m_link.pace());
    event->accept();
}

} // namespace console
