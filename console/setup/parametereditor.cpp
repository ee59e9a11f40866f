/*
 * Builds the parameter editor's frame and drives its reads and writes. The constructor creates the
 * seventeen tab pages, lets them register their answer rows in a fixed order, wires the link's
 * status, read-end and model signals, and starts a one-second timer that watches pending reads. A
 * read starts with InvtDis, which marks the shared console state as pending. It ends either
 * through the link's read-complete signal or through Timer1Timer's time-out. A write goes through
 * runWrite, which hands a plan to the single WriteSequencer and, when 写入后校验 is ticked, follows it
 * with the tab's read so that m_check can compare the answers.
 */
#include "console/setup/parametereditor.h"

#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/core/infokeys.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/backuppage.h"
#include "console/setup/pages/codepage.h"
#include "console/setup/pages/commandlistpage.h"
#include "console/setup/pages/delaypage.h"
#include "console/setup/pages/deviceswitchpage.h"
#include "console/setup/pages/environmentpage.h"
#include "console/setup/pages/generalpage.h"
#include "console/setup/pages/irlearnpage.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/pages/paneloptionspage.h"
#include "console/setup/pages/panelprojectorpage.h"
#include "console/setup/pages/prioritypage.h"
#include "console/setup/pages/projectorpage.h"
#include "console/setup/pages/securitypage.h"
#include "console/setup/pages/startuppage.h"
#include "console/setup/pages/tvtablepage.h"
#include "console/setup/pages/twostatepage.h"
#include "console/setup/pages/wizardpage.h"
#include "console/setup/writecheckdialog.h"
#include "platform/uitext.h"
#include "platform/widgets/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
// Marked with QT_TRANSLATE_NOOP so the translation tools collect them. InvtDis shows the first
// text and Timer1Timer shows the second.
const platform::UiText kReading{"ParameterEditor",
                                QT_TRANSLATE_NOOP("ParameterEditor", "正在读取...")};
const platform::UiText kTimeout{"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "超时！")};

// Tab captions in page order.
const std::array<platform::UiText, TSetup::kTabCount> kTabCaptions = {{
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "常规")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "开关机供电延时")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "开机状态")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "开关机")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "投影机")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "面板")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "面板双态键")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "面板设备切换定义")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "面板投影机定义")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "面板环境定义")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "电视接收")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "232码")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "红外学习")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "中控设置向导")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "数据备份与恢复")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "信号切换")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "安防设置")},
}};
} // namespace

// m_reads and m_writer exist before buildFrame runs, because the pages it creates register their
// rows and reach the writer through this editor.
TSetup::TSetup(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_ctx(ctx), m_reads(ctx.link, this, QStringLiteral("TSetup")),
      m_writer(new WriteSequencer(ctx.link, ctx.clock, this))
{
    setObjectName(QStringLiteral("Setup"));
    setWindowTitle(QCoreApplication::translate("ParameterEditor", "设置向导 "));
    setFixedSize(kWidth, kHeight);

    buildFrame();
    // Tab numbers are 1-based indexes into m_pages, and the three calls fix the order in which
    // answer rows are added. createPage fills all seventeen entries, so every listed tab has a
    // page.
    addPageReads({2, 3, 4});
    // The panel backup's rows come before the panel tabs' own rows for the
    // same answers: while a panel backup runs they take a copy of each answer
    // first and pass it on to the tabs.
    addPageReads({15, 6, 7, 8, 9, 10, 16, 17});
    // The general, code, IR-learning and TV tabs add their rows last.
    addPageReads({5, 12, 13, 11});

    // The link reports status texts and model changes here. The model change reshapes the tabs
    // through ChangeAboutConXH.
    connect(&m_ctx.link, &ConsoleLink::editorStatus, this, &TSetup::showStatus);
    connect(&m_ctx.link, &ConsoleLink::modelAdapted, this, &TSetup::ChangeAboutConXH);
    // The check compares once the answer that ended the read has been handled
    // whole (the priority table fills its grid after it ends the read).
    connect(&m_ctx.link, &ConsoleLink::editorReadComplete, this, [this] {
        // finishWriteCheck tests awaitingRead again when the deferred call runs, so a check that
        // was cancelled or timed out in between produces no report.
        if (m_check.awaitingRead())
            QTimer::singleShot(0, this, [this] { finishWriteCheck(true); });
    });
    // With step 3 of 8, for example, the label reads 正在写入 3/8.
    connect(m_writer, &WriteSequencer::progress, this, [this](int step, int total) {
        showStatus(
            QCoreApplication::translate("ParameterEditor", "正在写入 %1/%2").arg(step).arg(total));
    });
    // The progress text is cleared once the sequence ends.
    connect(m_writer, &WriteSequencer::finished, this, [this] { showStatus(QString()); });

    // Runs after buildFrame, because it needs PageControl1 and TabSheet.
    FormCreate();
}

TSetup::~TSetup() = default;

void TSetup::buildFrame()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(true);
    PageControl1->tabBar()->setExpanding(false);
    // createPage takes the 1-based tab number, so TabSheet[i], m_pages[i] and kTabCaptions[i] all
    // refer to the same tab. For example, index 0 is GeneralPage with the caption 常规.
    for (int i = 0; i < kTabCount; ++i) {
        TabSheet[i] = createPage(i + 1);
        PageControl1->addTab(TabSheet[i], kTabCaptions[i]);
    }

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QCoreApplication::translate("ParameterEditor", "关闭"));
    SpeedButton1->setMinimumWidth(80);
    using pages::namedLabel;
    Label3r = namedLabel(QStringLiteral("Label3r"), {}, this);
    // Label3r is the status label, and it is written only through showStatus.
    Label3r->setStyleSheet(QStringLiteral("color: red;"));
    Label3r->setMinimumWidth(200);
    Label102 =
        namedLabel(QStringLiteral("Label102"),
                   QCoreApplication::translate(
                       "ParameterEditor",
                       "点击     写入    过10秒后，可点击    读取 ，查看前后的数据进行比较，"),
                   this);
    Label103 = namedLabel(
        QStringLiteral("Label103"),
        QCoreApplication::translate("ParameterEditor", "若没变化，表示数据已成功写入！！"), this);
    Label20 = namedLabel(QStringLiteral("Label20"),
                         QCoreApplication::translate(
                             "ParameterEditor", "点\"读取\"后所显示的数据才是中控里的真正数据！"),
                         this);

    verifyAfterWrite =
        new QCheckBox(QCoreApplication::translate("ParameterEditor", "写入后校验"), this);
    verifyAfterWrite->setObjectName(QStringLiteral("verifyAfterWrite"));
    verifyAfterWrite->setToolTip(QCoreApplication::translate(
        "ParameterEditor", "写入后自动读取该页数据，并列出与写入值不同的项目"));
    // Without InfoIni the box stays unchecked, and only a stored value of exactly 1 ticks it. It
    // is set before the toggled connection at the end of buildFrame, so loading the value does not
    // write it back.
    if (m_ctx.InfoIni)
        verifyAfterWrite->setChecked(
            m_ctx.InfoIni->readInteger(infokeys::Option, infokeys::VerifyAfterWrite,
                                       infokeys::VerifyAfterWriteDefault) == 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimer1Ms);
    connect(Timer1, &QTimer::timeout, this, &TSetup::Timer1Timer);
    // The timer runs for the dialog's whole life. Timer1Timer returns at once unless a read is
    // pending.
    Timer1->start();

    auto* hints = new QVBoxLayout;
    hints->setSpacing(2);
    hints->addWidget(Label102);
    hints->addWidget(Label103);
    hints->addWidget(Label20);
    auto* bottom = new QHBoxLayout;
    auto* status = new QVBoxLayout;
    status->addWidget(Label3r);
    status->addWidget(verifyAfterWrite);
    bottom->addLayout(status);
    bottom->addLayout(hints, 1);
    bottom->addWidget(SpeedButton1, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);

    connect(SpeedButton1, &QToolButton::clicked, this, &TSetup::SpeedButton1Click);
    connect(verifyAfterWrite, &QCheckBox::toggled, this, &TSetup::verifyAfterWriteToggled);
}

// Called only from buildFrame with numbers 1 to 17. The page goes into slot number-1, so m_pages
// shares its indexes with TabSheet.
QWidget* TSetup::createPage(int number)
{
    EditorPage* page = nullptr;
    switch (number) {
    case 1:
        page = new GeneralPage(*this, m_ctx);
        break;
    case 2:
        page = new DelayPage(*this, m_ctx);
        break;
    case 3:
        page = new StartupPage(*this, m_ctx);
        break;
    case 4:
        page = new CommandListPage(*this, m_ctx);
        break;
    case 5:
        page = new ProjectorPage(*this, m_ctx);
        break;
    case 6:
        page = new PanelOptionsPage(*this, m_ctx);
        break;
    case 7:
        page = new TwoStatePage(*this, m_ctx);
        break;
    case 8:
        page = new DeviceSwitchPage(*this, m_ctx);
        break;
    case 9:
        page = new PanelProjectorPage(*this, m_ctx);
        break;
    case 10:
        page = new EnvironmentPage(*this, m_ctx);
        break;
    case 11:
        page = new TvTablePage(*this, m_ctx);
        break;
    case 12:
        page = new CodePage(*this, m_ctx);
        break;
    case 13:
        page = new IrLearnPage(*this, m_ctx);
        break;
    case 14:
        page = new WizardPage(*this, m_ctx);
        break;
    case 15:
        page = new BackupPage(*this, m_ctx);
        break;
    case 16:
        page = new PriorityPage(*this, m_ctx);
        break;
    case 17:
        page = new SecurityPage(*this, m_ctx);
        break;
    }
    m_pages[number - 1] = page;
    return page;
}

void TSetup::addPageReads(std::initializer_list<int> tabs)
{
    for (int tab : tabs)
        m_pages[tab - 1]->addReadRows();
}

// The pages are updated in the order listed, and ChangeAboutConXH relies on that order.
void TSetup::applyPageModels(std::initializer_list<int> tabs, const EditorModelSettings& s)
{
    for (int tab : tabs)
        m_pages[tab - 1]->applyModel(s);
}

void TSetup::FormCreate()
{
    // Clearing the read watch means a read that was pending from before starts nothing here.
    m_ctx.state.ReadTicks = 0;
    m_ctx.state.ReadPending = false;
    PageControl1->setCurrentWidget(TabSheet[0]);
}

// Each showing and each hiding goes through FormShow and FormClose. A close of the dialog only
// hides it, so it ends in FormClose too.
void TSetup::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TSetup::hideEvent(QHideEvent* event)
{
    FormClose();
    QDialog::hideEvent(event);
}

void TSetup::FormShow()
{
    // SetupOpen is the shared flag that stays true while the editor is visible.
    m_ctx.state.SetupOpen = true;
    showStatus(QString());
    for (EditorPage* page : m_pages)
        if (page)
            page->editorShown();
    // Only at the first showing: later showings keep what the user has put
    // into the panel grids since.
    const bool first = !m_shownBefore;
    m_shownBefore = true;
    // Emitted at most once, and only while no panel-information answer has set PanelInfoSeen.
    if (first && !m_ctx.state.PanelInfoSeen)
        emit panelDefaultsDue(m_ctx.state.modelCode);
}

void TSetup::FormClose()
{
    m_ctx.state.SetupOpen = false;
}

void TSetup::SpeedButton1Click()
{
    // close() hides the dialog, and hideEvent then calls FormClose a second time. That call only
    // sets the flag to false again.
    FormClose();
    close();
}

void TSetup::InvtDis()
{
    // Marks a read as pending and restarts its count. Timer1Timer then counts seconds until the
    // read's end clears ReadPending.
    m_ctx.state.ReadPending = true;
    m_ctx.state.ReadTicks = 0;
    showStatus(kReading);
}

// ReadTicks goes from 1 to 5 without effect. The sixth tick makes it 6, which is greater than
// kTimeoutTicks, and reports the time-out. Because the timer runs freely, this falls between about
// five and six seconds after InvtDis.
void TSetup::Timer1Timer()
{
    ConsoleState& s = m_ctx.state;
    if (!s.ReadPending)
        return;
    ++s.ReadTicks;
    if (s.ReadTicks > kTimeoutTicks) {
        s.ReadTicks = 0;
        s.ReadPending = false;
        showStatus(kTimeout);
        // A check still waiting for this read ends with readCompleted false.
        if (m_check.awaitingRead())
            finishWriteCheck(false);
    }
}

void TSetup::showStatus(const QString& text)
{
    Label3r->setText(text);
    // repaint draws the label at once rather than at the next event-loop pass. This keeps the text
    // visible while a write's run holds the loop.
    Label3r->repaint();
    emit statusShown(text);
}

void TSetup::startRead(const QByteArray& firstRequest)
{
    // The watch is started before the request goes out, so an answer that comes at once finds
    // ReadPending already set.
    InvtDis();
    m_ctx.link.send(busframe::bytesOf(firstRequest), static_cast<int>(firstRequest.size()));
}

void TSetup::startRead(std::initializer_list<int> firstRequest)
{
    startRead(busframe::payloadOf(firstRequest));
}

// A plan that carries an error is refused before any check starts. A check that has begun is
// cancelled on every result other than Sent. A busy sequencer gets no message, while the other
// failures show writeFailureText. An empty doneText shows no message at all.
bool TSetup::runWrite(const WritePlan& plan, const QString& doneText, const WriteCheckPlan& check)
{
    if (!plan.ok()) {
        m_ctx.dialogs.message(this, plan.error);
        return false;
    }
    // The check's snapshot is taken before the write runs, so it holds the values that were
    // written.
    const bool checking = beginWriteCheck(check);
    const WriteResult result = m_writer->run(plan.steps);
    if (result != WriteResult::Sent) {
        m_check.cancel();
        if (result != WriteResult::Busy)
            m_ctx.dialogs.message(this, writeFailureText(result));
        return false;
    }
    if (!doneText.isEmpty())
        m_ctx.dialogs.message(this, doneText);
    // The write's own sleeps are over; the read starts once its message is
    // closed, so that the report never opens on top of it.
    readAfterWrite(checking, check);
    return true;
}

bool TSetup::beginWriteCheck(const WriteCheckPlan& check)
{
    // Checking needs both the ticked box and a plan with a read. When it is off, the cancel also
    // drops an earlier check that is still waiting.
    const bool checking = verifyAfterWrite->isChecked() && check.read;
    if (checking)
        m_check.begin(check.tab, check.fields);
    else
        m_check.cancel(); // a write of its own ends a check still waiting
    return checking;
}

void TSetup::readAfterWrite(bool checking, const WriteCheckPlan& check)
{
    if (!checking)
        return;
    // Marked as waiting before the read is sent. The read's end then calls finishWriteCheck(true),
    // and its time-out calls finishWriteCheck(false).
    m_check.awaitRead();
    check.read();
}

void TSetup::verifyAfterWriteToggled(bool on)
{
    // The choice is stored as 1 or 0. Unticking the box also drops a check that is waiting for its
    // read.
    if (m_ctx.InfoIni)
        m_ctx.InfoIni->writeInteger(infokeys::Option, infokeys::VerifyAfterWrite, on ? 1 : 0);
    if (!on)
        m_check.cancel();
}

void TSetup::finishWriteCheck(bool readCompleted)
{
    // Only the first end of a waited read reports, so a completion that follows a time-out does
    // nothing.
    if (!m_check.awaitingRead())
        return;
    showWriteCheckReport(m_check.finish(readCompleted));
}

void TSetup::showWriteCheckReport(const writecheck::Report& report)
{
    // Passed and NotChecked give a plain message. A Differs report opens WriteCheckDialog modally,
    // listing the fields that read back otherwise.
    switch (report.outcome) {
    case writecheck::Outcome::Passed:
        m_ctx.dialogs.message(this, writecheck::kPassedText);
        break;
    case writecheck::Outcome::NotChecked:
        m_ctx.dialogs.message(this, writecheck::kNotCheckedText);
        break;
    case writecheck::Outcome::Differs: {
        WriteCheckDialog dialog(report, this);
        m_ctx.dialogs.runModal(dialog);
        break;
    }
    }
}

QDialog* TSetup::codeWizard() const
{
    // Each window getter returns null until setWindows, and showModal then ignores it.
    return m_windows ? m_windows->codeWizard() : nullptr;
}

QDialog* TSetup::templateWizard() const
{
    return m_windows ? m_windows->templateWizard() : nullptr;
}

QDialog* TSetup::customWizard() const
{
    return m_windows ? m_windows->customWizard() : nullptr;
}

TFormDlg* TSetup::rowRangeDialog() const
{
    return m_windows ? m_windows->rowRangeDialog() : nullptr;
}

void TSetup::showModal(QDialog* dialog)
{
    if (dialog)
        m_ctx.dialogs.runModal(*dialog);
}

void TSetup::ChangeAboutConXH()
{
    const EditorModelSettings s = editorSettingsFor(m_ctx.state.modelCode, m_ctx.state.brenikVariant);
    // A model that is not known leaves every widget and page as it is.
    if (!s.known)
        return;
    setWindowTitle(s.caption);
    // Names that match no child widget are skipped.
    for (const QString& name : s.hide)
        if (auto* w = findChild<QWidget*>(name))
            w->hide();
    for (const QString& name : s.empty)
        if (auto* l = findChild<QLabel*>(name))
            l->clear();
    // Named widgets are hidden and labels cleared before the pages apply the model. The show list
    // comes after the hides, so a name in both lists ends up shown.
    applyPageModels({2, 3, 4, 6, 7, 8, 9, 10, 5}, s);
    for (const QString& name : s.show)
        if (auto* w = findChild<QWidget*>(name))
            w->show();
    // The code and backup tabs take the model after the show list has been applied.
    applyPageModels({12, 15}, s);
}

} // namespace console
