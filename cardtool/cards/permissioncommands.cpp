/*
 * Builds the dialog for the three three-byte commands of each permission. The combo's index
 * selects the permission. A 4×3 string grid holds a heading row and three command rows, with
 * labels placed beside it. Read zeroes the grid and sends the read request; the answer comes back
 * later through showCommands. Save parses all nine cells before anything is sent, so a single bad
 * cell sends nothing.
 */
#include "cardtool/cards/permissioncommands.h"

#include "cardtool/link/readercommands.h"
#include "platform/uitext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardtool
{

namespace
{
// The labels and the grid rows share this height so that each label lines up with its row.
constexpr int kRowHeight = 20;

// The order of these entries fixes the combo index that is sent as the permission.
const platform::UiText kCommandPermissions[] = {
    {"Permissioncommands", QT_TRANSLATE_NOOP("Permissioncommands", "管理员")},
    {"Permissioncommands", QT_TRANSLATE_NOOP("Permissioncommands", "教师")},
    {"Permissioncommands", QT_TRANSLATE_NOOP("Permissioncommands", "备用")}};
} // namespace

TfrmQXCmd::TfrmQXCmd(CardContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmQXCmd"));
    setWindowTitle(QCoreApplication::translate("Permissioncommands", "设置权限对应的发送命令"));
    auto* column = new QVBoxLayout(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(platform::translated(kCommandPermissions));
    column->addWidget(ComboBox1);

    auto* gridRow = new QHBoxLayout;
    sg = new platform::StringGrid(this);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(0);
    // The labels stand level with rows 1 to 3, below the heading row.
    labels->addSpacing(kRowHeight + sg->frameWidth());
    for (int r = 1; r <= 3; ++r) {
        auto* l =
            new QLabel(QCoreApplication::translate("Permissioncommands", "命令%1").arg(r), this);
        l->setFixedHeight(kRowHeight);
        labels->addWidget(l);
    }
    labels->addStretch(1);
    gridRow->addLayout(labels);
    sg->setObjectName(QStringLiteral("sg"));
    // One fixed heading row and no fixed column, so all three byte columns can be edited.
    sg->setFixedCols(0);
    sg->setFixedRows(1);
    sg->setColCount(3);
    sg->setRowCount(4);
    sg->setEditable(true);
    sg->verticalHeader()->setDefaultSectionSize(kRowHeight);
    const int widths[] = {59, 60, 59};
    for (int c = 0; c < 3; ++c) {
        sg->setColWidth(c, widths[c]);
        sg->setCell(c, 0, QCoreApplication::translate("Permissioncommands", "字节%1").arg(c + 1));
    }
    // The width is 59+60+59 = 178 plus two frames, and the height is 4×20 = 80 plus two frames.
    // Every cell is visible, which is why both scroll bars can be turned off.
    sg->setFixedSize(59 + 60 + 59 + 2 * sg->frameWidth(), 4 * kRowHeight + 2 * sg->frameWidth());
    sg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridRow->addWidget(sg);
    column->addLayout(gridRow);
    // This must come after setRowCount(4), because it writes rows 1 to 3.
    fillZeros();

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QCoreApplication::translate("Permissioncommands", "读     取"), this);
    Button2 = new QPushButton(QCoreApplication::translate("Permissioncommands", "保    存"), this);
    Button3 = new QPushButton(QCoreApplication::translate("Permissioncommands", "取   消"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton* b : {Button1, Button2, Button3}) {
        // With auto-default off, pressing Enter while editing a grid cell does not click one of
        // the buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TfrmQXCmd::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmQXCmd::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmQXCmd::Button3Click);
    // The dialog size is fixed to the laid-out size.
    setFixedSize(sizeHint());
}

void TfrmQXCmd::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
}

void TfrmQXCmd::fillZeros()
{
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c)
            sg->setCell(c, r, QStringLiteral("00"));
}

void TfrmQXCmd::Button1Click()
{
    // The grid is zeroed before the request, so values from a previously selected permission do
    // not remain if no answer arrives.
    fillZeros();
    m_ctx.send(reader::permissionRead(ComboBox1->currentIndex()));
    emit statusReported({});
}

void TfrmQXCmd::Button2Click()
{
    emit statusReported({});
    std::array<quint8, 9> bytes{};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The bytes are stored row by row: cell (c, r) goes to (r−1)·3+c. For example, row 2,
            // column 1 is byte 4.
            if (!reader::commandByte(sg->cell(c, r),
                                     &bytes[static_cast<size_t>((r - 1) * 3 + c)])) {
                // The first cell that does not convert aborts the save before any command is sent.
                m_ctx.dialogs.message(
                    this, QCoreApplication::translate("Permissioncommands", "命令非数字！"));
                return;
            }
        }
    }
    m_ctx.send(reader::permissionWrite(ComboBox1->currentIndex(), bytes));
}

void TfrmQXCmd::Button3Click()
{
    close();
}

void TfrmQXCmd::showCommands(const std::array<quint8, 9>& bytes)
{
    for (int i = 0; i < 9; ++i)
        sg->setCell(i % 3, 1 + i / 3, QString::number(bytes[static_cast<size_t>(i)]));
}

} // namespace cardtool
