/*
 * A non-modal dialog warning that the data shown is only the controller's real data after "读取" is
 * pressed. Each click on its checkbox stores the don't-show-again choice in InfoIni straight away.
 * OK emits parameterEditorRequested and then closes the dialog.
 */
#include "console/access/readfirsthint.h"

#include "console/access/settingsaccess.h"
#include "console/context/consolecontext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

TfrmTishi::TfrmTishi(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmTishi"));
    setWindowTitle(QCoreApplication::translate("Readfirsthint", "提示"));
    setModal(false);

    Label1 = new QLabel(QCoreApplication::translate(
                            "Readfirsthint", "点 \"读取\" 后所显示的数据才是中控里的真正数据！"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    CheckBox1 =
        new QCheckBox(QCoreApplication::translate("Readfirsthint", "下次不在提示此信息"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(QCoreApplication::translate("Readfirsthint", "确     定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addLayout(bottom);
    setFixedSize(380, 120);

    // clicked fires only on a user click, not on setChecked, so the choice is stored only when the
    // user changes it.
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmTishi::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmTishi::Button1Click);
}

void TfrmTishi::CheckBox1Click()
{
    // Without InfoIni the choice is not stored, and the hint appears again next time.
    if (m_ctx.InfoIni)
        storeHintChoice(*m_ctx.InfoIni, CheckBox1->isChecked());
}

void TfrmTishi::Button1Click()
{
    // The signal is emitted before the dialog closes.
    emit parameterEditorRequested();
    close();
}

} // namespace console
