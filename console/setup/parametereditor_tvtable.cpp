// The parameter editor's TV channel table: 256 channel frequencies in MHz,
// read from and written to the controller one channel or a range at a time,
// and kept in *.tv files of 2048 bytes.
#include "console/core/commands.h"
#include "console/core/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/sidefile.h"
#include "console/setup/tvtable.h"
#include "platform/atomicfile.h"
#include "platform/stringgrid.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace console
{

namespace
{
using busframe::AnswerView;

const platform::UiText kReadingData{"ParameterEditor",
                                    QT_TRANSLATE_NOOP("ParameterEditor", "正在读取数据!...")};
const platform::UiText kSingleWritten{"ParameterEditor",
                                      QT_TRANSLATE_NOOP("ParameterEditor", "写入完成！")};
const platform::UiText kWriteDone{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "写入完成")};
const QString kTvFilter = QStringLiteral("Infra Files (*.tv)|*.TV|All Files (*.*)|*.*");
// FE 16 01 29 channel high low.
constexpr int kChannelAnswerBytes = 7;

QPushButton* tvButton(const QString& name, const QString& text, const QString& hint,
                      QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setToolTip(hint);
    return b;
}
} // namespace

// Builds tab 10 of the page control. TvTable starts as a zeroed image of kImageBytes so that
// GridToTvTable has a base before any file is opened. Grid row 0 is the header and channel c sits
// in row c+1; every method below keeps this one-row offset.
void TSetup::buildTvTableTab()
{
    QWidget* tab = TabSheet[10];
    TvTable = QByteArray(tvtable::kImageBytes, '\0');

    StringGrid3 = new platform::StringGrid(tab);
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    StringGrid3->setColCount(2);
    // One extra row for the header row, so channels 0 to kChannels-1 fill rows 1 to kChannels.
    StringGrid3->setRowCount(tvtable::kChannels + 1);
    StringGrid3->setFixedCols(1);
    StringGrid3->setFixedRows(1);
    StringGrid3->setEditable(true);
    StringGrid3->setCell(0, 0, QCoreApplication::translate("ParameterEditor", "频道"));
    StringGrid3->setCell(1, 0, QCoreApplication::translate("ParameterEditor", "频率(MHZ)"));
    for (int row = 1; row <= tvtable::kChannels; ++row) {
        StringGrid3->setCell(0, row, QStringLiteral(" ") + QString::number(row - 1));
        // Placeholder text until a file is opened or the controller is read.
        StringGrid3->setCell(1, row, QStringLiteral("00 "));
    }
    StringGrid3->setColWidth(0, 60);
    StringGrid3->setColWidth(1, 120);
    // Fixed width is the two column widths plus 24 pixels for the grid's own frame and scroll bar.
    StringGrid3->setFixedWidth(60 + 120 + 24);

    Button23 =
        tvButton(QStringLiteral("Button23"), QCoreApplication::translate("ParameterEditor", "打开"),
                 QCoreApplication::translate("ParameterEditor", "从电脑文件读取数据"), tab);
    Button24 =
        tvButton(QStringLiteral("Button24"), QCoreApplication::translate("ParameterEditor", "保存"),
                 QCoreApplication::translate("ParameterEditor", "数据写入电脑文件"), tab);
    Button26 =
        tvButton(QStringLiteral("Button26"), QCoreApplication::translate("ParameterEditor", "读取"),
                 QCoreApplication::translate("ParameterEditor", "从中控读取数据"), tab);
    Button27 =
        tvButton(QStringLiteral("Button27"), QCoreApplication::translate("ParameterEditor", "写入"),
                 QCoreApplication::translate("ParameterEditor", "数据写入到中控"), tab);

    auto* single = new QGroupBox(QCoreApplication::translate("ParameterEditor", "写单个频道"), tab);
    SpinEdit19 = new QSpinBox(single);
    SpinEdit19->setObjectName(QStringLiteral("SpinEdit19"));
    // Same range as the channel numbers in column 0, so the spin box can name any grid row.
    SpinEdit19->setRange(0, tvtable::kChannels - 1);
    Edit7 = new QLineEdit(single);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    Button30 = tvButton(QStringLiteral("Button30"),
                        QCoreApplication::translate("ParameterEditor", "读取"), {}, single);
    Button31 = tvButton(QStringLiteral("Button31"),
                        QCoreApplication::translate("ParameterEditor", "写入"), {}, single);
    auto* singleGrid = new QGridLayout(single);
    singleGrid->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor", "频道"), single), 0, 0);
    singleGrid->addWidget(SpinEdit19, 0, 1);
    singleGrid->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor", "频率"), single), 1, 0);
    singleGrid->addWidget(Edit7, 1, 1);
    singleGrid->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor", "赫兹"), single), 1, 2);
    auto* singleButtons = new QHBoxLayout;
    singleButtons->addWidget(Button30);
    singleButtons->addWidget(Button31);
    singleGrid->addLayout(singleButtons, 2, 1, 1, 2);

    Label119 = new QLabel(QCoreApplication::translate(
                              "ParameterEditor", "只有Varnel、Dovra 系列的中控才有此项功能！！！"),
                          tab);
    Label119->setObjectName(QStringLiteral("Label119"));
    Label119->setStyleSheet(QStringLiteral("color: red;"));
    Label119->setWordWrap(true);

    auto* fileButtons =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "频道表"), tab);
    auto* fileGrid = new QGridLayout(fileButtons);
    fileGrid->addWidget(Button23, 0, 0);
    fileGrid->addWidget(Button24, 0, 1);
    fileGrid->addWidget(Button26, 1, 0);
    fileGrid->addWidget(Button27, 1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(fileButtons);
    right->addWidget(single);
    right->addWidget(Label119);
    right->addStretch();
    auto* layout = new QHBoxLayout(tab);
    layout->addWidget(StringGrid3);
    layout->addLayout(right, 1);

    connect(Button23, &QPushButton::clicked, this, &TSetup::Button23Click);
    connect(Button24, &QPushButton::clicked, this, &TSetup::Button24Click);
    connect(Button26, &QPushButton::clicked, this, &TSetup::Button26Click);
    connect(Button27, &QPushButton::clicked, this, &TSetup::Button27Click);
    connect(Button30, &QPushButton::clicked, this, &TSetup::Button30Click);
    connect(Button31, &QPushButton::clicked, this, &TSetup::Button31Click);
}

// Registers the table-channel answer from the projector module, expected at kChannelAnswerBytes
// bytes, and routes it to tvChannelAnswer. Both range reads and single reads use this one row, so
// tvChannelAnswer tells them apart.
void TSetup::addTvTableReadRows()
{
    m_reads.add({module::Projector,
                 command::TvReadTableChannel,
                 {},
                 {},
                 kChannelAnswerBytes,
                 [this](const AnswerView& a) { tvChannelAnswer(a); },
                 {}});
}

// A range read puts every answer into the grid and ends on the last channel's
// answer; a single read puts it into the single-channel controls.
void TSetup::tvChannelAnswer(const AnswerView& a)
{
    // The data bytes are channel, high byte and low byte, so data 0x05 0x01 0x2C gives channel 5
    // with code 300.
    const int channel = a.data(0);
    const quint16 code = quint16(a.data(1) << 8 | a.data(2));
    // A range is running when m_tvRangeLast is 0 or above. The cell goes to row channel+1.
    if (m_tvRangeLast >= 0 || !TvSingleRead) {
        StringGrid3->setCell(1, channel + 1, tvtable::answerCellText(code));
        // Only the last channel's answer calls CommDatainv, and it also clears m_tvRangeLast. For
        // a range of 3 to 5, answers 3 and 4 only fill cells, and answer 5 also ends the read.
        if (channel == m_tvRangeLast) {
            m_tvRangeLast = -1;
            m_ctx.link.CommDatainv();
        }
        return;
    }
    // Single read: the spin box follows the channel that actually answered, and Edit7 gets the
    // same text a range read puts in the grid.
    SpinEdit19->setValue(channel);
    Edit7->setText(tvtable::answerCellText(code));
    m_ctx.link.CommDatainv();
}

// Index i of the list is channel i, taken from rows 1 to kChannels of column 1.
static QStringList tvGridTexts(const platform::StringGrid& grid)
{
    QStringList texts;
    for (int row = 1; row <= tvtable::kChannels; ++row)
        texts << grid.cell(1, row);
    return texts;
}

bool TSetup::GridToTvTable()
{
    // The grid texts are converted over the current TvTable. On any error the message is shown and
    // TvTable is left as it was.
    const tvtable::TableResult r = tvtable::GridToTvTable(tvGridTexts(*StringGrid3), TvTable);
    if (!r.ok()) {
        m_ctx.dialogs.message(this, r.error);
        return false;
    }
    TvTable = r.image;
    return true;
}

// Uses the file form of the cell text, not the answer form that reads put in the grid.
void TSetup::ShowTvTable()
{
    for (int c = 0; c < tvtable::kChannels; ++c)
        StringGrid3->setCell(1, c + 1, tvtable::fileCellText(tvtable::codeAt(TvTable, c)));
}

// Sends one read request and shows the reading status. The caller sets the range state and calls
// InvtDis.
void TSetup::ReadTvChannel(int channel)
{
    const QByteArray p = tvtable::readRequest(channel);
    m_ctx.link.SendComm(busframe::bytesOf(p), int(p.size()));
    showStatus(kReadingData);
}

void TSetup::Button23Click()
{
    // SideFileName is the starting name for both the open and save dialogs. The size passed is one
    // byte above the image size, and imageFromFile then decides whether the bytes form a table.
    const std::optional<QByteArray> bytes = sidefile::chooseAndRead(
        m_ctx.dialogs, this, SideFileName, kTvFilter, tvtable::kImageBytes + 1);
    if (!bytes)
        return;
    // A refused file leaves both TvTable and the grid unchanged.
    const tvtable::FileResult r = tvtable::imageFromFile(*bytes);
    if (!r.ok()) {
        m_ctx.dialogs.message(this, r.error);
        return;
    }
    TvTable = r.image;
    ShowTvTable();
}

void TSetup::Button24Click()
{
    // The grid is checked before the save dialog opens, so a bad cell stops the save before any
    // name is asked for.
    if (!GridToTvTable())
        return;
    QString name = m_ctx.dialogs.saveFile(this, {}, SideFileName, kTvFilter);
    if (name.isEmpty())
        return;
    // .tv is added only when the name has no dot at all: "chan" becomes "chan.tv", but "chan.bak"
    // is kept.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".tv");
    // The chosen name is remembered before the write, whether or not the write succeeds.
    SideFileName = name;
    QString error;
    if (!platform::writeFileAtomically(name, TvTable, &error))
        m_ctx.dialogs.message(
            this, QCoreApplication::translate("ParameterEditor", "文件写入失败：") + error);
}

void TSetup::Button26Click()
{
    // No range dialog, or a cancelled one, reads nothing.
    const std::optional<RowRange> range =
        m_ctx.windows.FormDlg
            ? m_ctx.windows.FormDlg->ask(QCoreApplication::translate("ParameterEditor", "开始频道"),
                                         QCoreApplication::translate("ParameterEditor", "结束频道"))
            : std::nullopt;
    if (!range)
        return;
    readTvChannels(*range);
}

void TSetup::readTvChannels(const RowRange& range)
{
    // Marks a grid read. An inverted range sets -1, and the loop then sends no request.
    TvSingleRead = false;
    m_tvRangeLast = range.first <= range.last ? range.last : -1;
    // Called before the first request goes out.
    InvtDis();
    for (int channel = range.first; channel <= range.last; ++channel) {
        ReadTvChannel(channel);
        // Waits kRangeReadGapMs after each request, and the loop blocks until every request has
        // been sent.
        m_ctx.clock.sleep(tvtable::kRangeReadGapMs);
    }
}

void TSetup::Button27Click()
{
    const std::optional<RowRange> range =
        m_ctx.windows.FormDlg
            ? m_ctx.windows.FormDlg->ask(QCoreApplication::translate("ParameterEditor", "开始频道"),
                                         QCoreApplication::translate("ParameterEditor", "结束频道"))
            : std::nullopt;
    if (!range)
        return;
    // The range write takes its values from the grid texts, not from TvTable. tvRangeCheck later
    // reads back the same range to compare.
    runWrite(tvtable::rangeWrite(tvGridTexts(*StringGrid3), range->first, range->last), kWriteDone,
             tvRangeCheck(*range));
}

void TSetup::Button30Click()
{
    // Clearing m_tvRangeLast while setting TvSingleRead sends the answer to the spin box and Edit7
    // instead of the grid.
    TvSingleRead = true;
    m_tvRangeLast = -1;
    const QByteArray p = tvtable::readRequest(SpinEdit19->value());
    m_ctx.link.SendComm(busframe::bytesOf(p), int(p.size()));
    InvtDis();
}

void TSetup::Button31Click()
{
    // A frequency that does not convert is refused here, before any check starts or any byte is
    // sent.
    const std::optional<quint16> code = tvtable::channelCode(Edit7->text());
    if (!code) {
        m_ctx.dialogs.message(this, tvtable::singleError());
        return;
    }
    const WriteCheckPlan check = tvChannelCheck();
    // The check starts before sending. If the line is closed it is cancelled and nothing is sent.
    const bool checking = beginWriteCheck(check);
    const QByteArray p = tvtable::writeRequest(SpinEdit19->value(), *code);
    if (!m_ctx.link.lineIsOpen()) {
        m_check.cancel();
        m_ctx.dialogs.message(this, kWriteLineLost);
        return;
    }
    m_ctx.link.SendComm(busframe::bytesOf(p), int(p.size()));
    showStatus(kSingleWritten);
    m_ctx.dialogs.message(this, kWriteDone);
    // Reads back through tvChannelCheck's read, Button30Click, when a check was started.
    readAfterWrite(checking, check);
}

} // namespace console
