/*
 * Builds the modal row range dialog: two spins limited to 1..kMaxRow under captions the caller
 * gives, plus confirm and cancel buttons. FormShow resets the spins to 1 and 4 and clears the
 * result; it runs from the constructor, from ask and from every showEvent. Button1Click stores
 * both values less one as a zero-based range and accepts. Button2Click clears the result and
 * rejects. ask hands the stored range out once, then clears it.
 */
#include "console/setup/rowrangedialog.h"

#include "console/context/consolecontext.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace console
{

namespace
{
constexpr int kStartDefault = 1;
constexpr int kEndDefault = 4;
} // namespace

TFormDlg::TFormDlg(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormDlg"));
    setWindowTitle(QStringLiteral("FormDlg"));
    setFixedSize(kWidth, kHeight);

    Label1 = new QLabel(QCoreApplication::translate("Rowrangedialog", "开始行"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QCoreApplication::translate("Rowrangedialog", "结束行"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    // With spins of 1..256, the stored zero-based range always lies within 0..255.
    for (QSpinBox* s : {SpinEdit1, SpinEdit2})
        s->setRange(1, kMaxRow);
    Button1 = new QPushButton(QCoreApplication::translate("Rowrangedialog", "确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QCoreApplication::translate("Rowrangedialog", "取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(SpinEdit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(SpinEdit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFormDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormDlg::Button2Click);
    FormShow();
}

std::optional<RowRange> TFormDlg::ask(const QString& startCaption, const QString& endCaption)
{
    Label1->setText(startCaption);
    Label2->setText(endCaption);
    FormShow();
    m_ctx.dialogs.runModal(*this);
    // m_chosen is set only by Button1Click, so closing through the window's close button also
    // yields no range.
    if (!m_chosen)
        return std::nullopt;
    const RowRange chosen = m_range;
    // The result is cleared after copying, so rangeChosen no longer reports an answer that ask has
    // already returned.
    clearResult();
    return chosen;
}

void TFormDlg::showEvent(QShowEvent* event)
{
    // Resetting on every show means a dialog opened directly, not through ask, also starts at 1
    // and 4 with no result.
    FormShow();
    QDialog::showEvent(event);
}

void TFormDlg::FormShow()
{
    clearResult();
    SpinEdit1->setValue(kStartDefault);
    SpinEdit2->setValue(kEndDefault);
}

void TFormDlg::clearResult()
{
    m_chosen = false;
    m_range = {};
}

void TFormDlg::Button1Click()
{
    // The spins are not ordered against each other: start 3, end 5 gives {2, 4}, while start 5,
    // end 3 gives {4, 2}, a range that selects no rows.
    m_range = {SpinEdit1->value() - 1, SpinEdit2->value() - 1};
    m_chosen = true;
    accept();
}

void TFormDlg::Button2Click()
{
    clearResult();
    reject();
}

} // namespace console
