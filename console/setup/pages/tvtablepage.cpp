/*
 * Builds the TV channel tab. StringGrid3 holds one frequency per channel, and TvTable is a byte
 * image of kImageBytes that the grid converts to and from. The image goes to and from a .tv file
 * through Button23Click and Button24Click. Range reads and writes go to the controller after a
 * channel-range dialog, and single-channel reads and writes use SpinEdit19 and Edit7. Read
 * requests go straight out on the link, and answers come back through the reader registered in
 * addReadRows. That reader gets m_rangeLast and TvSingleRead from the page, and show() places each
 * answer and ends the editor read when told. Writes send a check plan that re-reads the same
 * channels and compares normalised frequency texts.
 */
#include "console/setup/pages/tvtablepage.h"

#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/sidefile.h"
#include "console/setup/writecheckfields.h"
#include "platform/atomicfile.h"
#include "platform/widgets/stringgrid.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace console
{

using namespace pages;

namespace
{
const platform::UiText kReadingData{"ParameterEditor",
                                    QT_TRANSLATE_NOOP("ParameterEditor", "正在读取数据!...")};
const platform::UiText kChannelHeadings[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "频道")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "频率(MHZ)")}};
const QString kTvFilter = QStringLiteral("Infra Files (*.tv)|*.TV|All Files (*.*)|*.*");

QPushButton* tvButton(const QString& name, const QString& text, const QString& hint,
                      QWidget* parent)
{
    QPushButton* b = namedButton(name, text, parent);
    b->setToolTip(hint);
    return b;
}

// A channel's frequency as the grid shows a read one; a text that is no
// frequency stays as typed (the write refuses it before anything is sent).
QString tvFrequencyText(const QString& typed)
{
    const std::optional<quint16> code = tvtable::channelCode(typed);
    return code ? tvtable::answerCellText(*code).trimmed() : typed;
}
} // namespace

TvTablePage::TvTablePage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 11)
{
    // A zeroed image exists before any file or grid conversion, and GridToTvTable passes the
    // current image to tvtable::GridToTvTable.
    TvTable = QByteArray(tvtable::kImageBytes, '\0');
    build();
    connect(Button23, &QPushButton::clicked, this, &TvTablePage::Button23Click);
    connect(Button24, &QPushButton::clicked, this, &TvTablePage::Button24Click);
    connect(Button26, &QPushButton::clicked, this, &TvTablePage::Button26Click);
    connect(Button27, &QPushButton::clicked, this, &TvTablePage::Button27Click);
    connect(Button30, &QPushButton::clicked, this, &TvTablePage::Button30Click);
    connect(Button31, &QPushButton::clicked, this, &TvTablePage::Button31Click);
}

void TvTablePage::build()
{
    platform::GridShape shape;
    shape.name = QStringLiteral("StringGrid3");
    shape.cols = 2;
    shape.rows = tvtable::kChannels + 1;
    shape.editable = true;
    shape.widths = {60, 120};
    shape.headings = platform::translated(kChannelHeadings);
    shape.scroll = platform::GridShape::Scroll::Vertical;
    StringGrid3 = platform::makeGrid(shape, this);
    // Column 0 numbers channels from 0, so channel c lives in grid row c + 1. Every other method
    // relies on this offset.
    for (int row = 1; row <= tvtable::kChannels; ++row) {
        StringGrid3->setCell(0, row, QStringLiteral(" ") + QString::number(row - 1));
        StringGrid3->setCell(1, row, QStringLiteral("00 "));
    }

    Button23 =
        tvButton(QStringLiteral("Button23"), QCoreApplication::translate("ParameterEditor", "打开"),
                 QCoreApplication::translate("ParameterEditor", "从电脑文件读取数据"), this);
    Button24 =
        tvButton(QStringLiteral("Button24"), QCoreApplication::translate("ParameterEditor", "保存"),
                 QCoreApplication::translate("ParameterEditor", "数据写入电脑文件"), this);
    Button26 =
        tvButton(QStringLiteral("Button26"), QCoreApplication::translate("ParameterEditor", "读取"),
                 QCoreApplication::translate("ParameterEditor", "从中控读取数据"), this);
    Button27 =
        tvButton(QStringLiteral("Button27"), QCoreApplication::translate("ParameterEditor", "写入"),
                 QCoreApplication::translate("ParameterEditor", "数据写入到中控"), this);

    auto* single =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "写单个频道"), this);
    SpinEdit19 = new QSpinBox(single);
    SpinEdit19->setObjectName(QStringLiteral("SpinEdit19"));
    // The spin covers exactly the channels the grid holds, 0 to kChannels - 1.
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
                          this);
    Label119->setObjectName(QStringLiteral("Label119"));
    Label119->setStyleSheet(QStringLiteral("color: red;"));
    Label119->setWordWrap(true);

    auto* fileButtons =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "频道表"), this);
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
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(StringGrid3);
    layout->addLayout(right, 1);
}

void TvTablePage::addReadRows()
{
    addReads<tvtable::ChannelRead>(
        tvtable::channelReads(),
        [this] {
            // The reader gets the page's current range end and single-read flag with each answer;
            // show() writes the range end back.
            tvtable::ChannelRead r;
            r.rangeLast = m_rangeLast;
            r.single = TvSingleRead;
            return r;
        },
        [this](const tvtable::ChannelRead& r) { show(r); });
}

void TvTablePage::show(const tvtable::ChannelRead& r)
{
    m_rangeLast = r.rangeLast;
    // A grid answer fills column 1 of row channel + 1; otherwise the answer goes to the
    // single-channel fields.
    if (r.toGrid) {
        StringGrid3->setCell(1, r.channel + 1, r.frequency);
    } else {
        SpinEdit19->setValue(r.channel);
        Edit7->setText(r.frequency);
    }
    // The answer marked as ended closes the editor read on the link.
    if (r.ended)
        link().endEditorRead();
}

QStringList TvTablePage::gridTexts() const
{
    QStringList texts;
    for (int row = 1; row <= tvtable::kChannels; ++row)
        texts << StringGrid3->cell(1, row);
    return texts;
}

bool TvTablePage::GridToTvTable()
{
    // On failure the message is shown and TvTable keeps its previous bytes.
    const tvtable::TableResult r = tvtable::GridToTvTable(gridTexts(), TvTable);
    if (!r.ok()) {
        message(r.error);
        return false;
    }
    TvTable = r.image;
    return true;
}

void TvTablePage::ShowTvTable()
{
    for (int c = 0; c < tvtable::kChannels; ++c)
        StringGrid3->setCell(1, c + 1, tvtable::fileCellText(tvtable::codeAt(TvTable, c)));
}

void TvTablePage::ReadTvChannel(int channel)
{
    const QByteArray p = tvtable::readRequest(channel);
    link().send(busframe::bytesOf(p), int(p.size()));
    showStatus(kReadingData);
}

void TvTablePage::Button23Click()
{
    // A cancelled choice returns nothing. A file that imageFromFile rejects leaves both TvTable
    // and the grid unchanged.
    const std::optional<QByteArray> bytes = sidefile::chooseAndRead(
        ctx().dialogs, &editor(), editor().SideFileName, kTvFilter, tvtable::kImageBytes + 1);
    if (!bytes)
        return;
    const tvtable::FileResult r = tvtable::imageFromFile(*bytes);
    if (!r.ok()) {
        message(r.error);
        return;
    }
    TvTable = r.image;
    ShowTvTable();
}

void TvTablePage::Button24Click()
{
    // The grid is converted before the save dialog opens, so an invalid grid stops the save
    // without asking for a name.
    if (!GridToTvTable())
        return;
    QString name = ctx().dialogs.saveFile(&editor(), {}, editor().SideFileName, kTvFilter);
    if (name.isEmpty())
        return;
    // Only a name with no dot gets the extension. For example, "lobby" becomes "lobby.tv" while
    // "lobby.bak" is kept as is. The name is remembered even if the write then fails.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".tv");
    editor().SideFileName = name;
    QString error;
    if (!platform::writeFileAtomically(name, TvTable, &error))
        message(QCoreApplication::translate("ParameterEditor", "文件写入失败：") + error);
}

std::optional<RowRange> TvTablePage::askChannels() const
{
    TFormDlg* dlg = editor().rowRangeDialog();
    // Without a range dialog both range commands do nothing.
    if (!dlg)
        return std::nullopt;
    return dlg->ask(QCoreApplication::translate("ParameterEditor", "开始频道"),
                    QCoreApplication::translate("ParameterEditor", "结束频道"));
}

void TvTablePage::Button26Click()
{
    if (const std::optional<RowRange> range = askChannels())
        readTvChannels(*range);
}

void TvTablePage::readTvChannels(const RowRange& range)
{
    TvSingleRead = false;
    // An inverted range stores -1 and the loop sends nothing. For example, channels 3 to 5 store 5
    // and send three requests, each followed by a kRangeReadGapMs pause.
    m_rangeLast = range.first <= range.last ? range.last : -1;
    InvtDis();
    for (int channel = range.first; channel <= range.last; ++channel) {
        ReadTvChannel(channel);
        ctx().clock.sleep(tvtable::kRangeReadGapMs);
    }
}

void TvTablePage::Button27Click()
{
    const std::optional<RowRange> range = askChannels();
    if (!range)
        return;
    // The write sends the grid's frequency texts for the chosen range, and the check re-reads that
    // same range.
    runWrite(tvtable::rangeWrite(gridTexts(), range->first, range->last), kWriteDone,
             tvRangeCheck(*range));
}

void TvTablePage::Button30Click()
{
    // The single-read flag and the cleared range end must be set before the request goes out,
    // because the reader picks them up with the answer.
    TvSingleRead = true;
    m_rangeLast = -1;
    const QByteArray p = tvtable::readRequest(SpinEdit19->value());
    link().send(busframe::bytesOf(p), int(p.size()));
    InvtDis();
}

void TvTablePage::Button31Click()
{
    // A frequency that does not parse is refused before any check begins or anything is sent.
    const std::optional<quint16> code = tvtable::channelCode(Edit7->text());
    if (!code) {
        message(tvtable::singleError());
        return;
    }
    const WriteCheckPlan check = tvChannelCheck();
    // The check is started before the line is tested, so a closed or lent line must cancel it
    // again before returning.
    const bool checking = beginWriteCheck(check);
    const QByteArray p = tvtable::writeRequest(SpinEdit19->value(), *code);
    if (!link().lineIsOpen() || link().isLent()) {
        cancelWriteCheck();
        message(link().isLent() ? ConsoleLink::lentText() : QString(kWriteLineLost));
        return;
    }
    link().send(busframe::bytesOf(p), int(p.size()));
    showStatus(kWriteDoneBang);
    message(kWriteDone);
    readAfterWrite(checking, check);
}

WriteCheckPlan TvTablePage::tvChannelCheck()
{
    // The read asks for the channel in SpinEdit19, the one written.
    const QLineEdit* frequency = Edit7;
    return {tabName(),
            [this] { Button30Click(); },
            {writecheck::spinField(SpinEdit19, QCoreApplication::translate("WriteCheck", "频道")),
             {QStringLiteral("Edit7"), QCoreApplication::translate("WriteCheck", "频率(MHZ)"),
              [frequency] { return tvFrequencyText(frequency->text()); }}}};
}

WriteCheckPlan TvTablePage::tvRangeCheck(const RowRange& range)
{
    WriteCheckPlan plan{tabName(), [this, range] { readTvChannels(range); }, {}};
    const platform::StringGrid* grid = StringGrid3;
    for (int channel = range.first; channel <= range.last; ++channel) {
        // Channels whose row would fall past the grid add no field. Channel kChannels - 1 is row
        // kChannels, the last row.
        if (channel + 1 >= grid->rowCount())
            break;
        // Both sides pass through tvFrequencyText, so a typed frequency compares equal to the form
        // a read shows.
        plan.fields << writecheck::Field{
            QStringLiteral("StringGrid3[%1]").arg(channel + 1),
            QCoreApplication::translate("WriteCheck", "频道%1 频率(MHZ)").arg(channel),
            [grid, channel] { return tvFrequencyText(grid->cell(1, channel + 1)); }};
    }
    return plan;
}

} // namespace console
