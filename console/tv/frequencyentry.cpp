/*
 * Builds the frequency entry window, with a text field for MHz and two buttons. 确定 turns the text
 * into a frequency code, sends a tune command with it over the console link and closes. Text that
 * yields no code brings up a message instead and leaves the window open with the text kept for
 * correction. 取消 closes without sending anything.
 */
#include "console/tv/frequencyentry.h"

#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/tv/tvtuning.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace console
{

TSetPinDao::TSetPinDao(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("SetPinDao"));
    setWindowTitle(QCoreApplication::translate("Frequencyentry", "输入频率"));
    setFixedSize(kWidth, kHeight);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(40, 20, 140, 26);
    Label1 = new QLabel(QCoreApplication::translate("Frequencyentry", "兆赫兹"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(188, 20, 60, 26);
    Button1 = new QPushButton(QCoreApplication::translate("Frequencyentry", "确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(40, 64, 80, 28);
    // 确定 is the default button, so pressing Enter in the text field submits the frequency.
    Button1->setDefault(true);
    Button2 = new QPushButton(QCoreApplication::translate("Frequencyentry", "取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(160, 64, 80, 28);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TSetPinDao::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSetPinDao::Button2Click);
}

void TSetPinDao::Button1Click()
{
    const std::optional<quint16> code = tv::frequencyCode(Edit1->text());
    if (!code) {
        m_ctx.dialogs.message(this,
                              QCoreApplication::translate("Frequencyentry", "输入频率不正确！"));
        return;
    }
    // For example, "49.75" gives code 796 = 0x031C, which is sent as high byte 3 and then low byte
    // 28.
    const tv::Payload payload = tv::tunePayload(*code);
    m_ctx.link.send(payload, int(payload.size()));
    accept();
}

void TSetPinDao::Button2Click()
{
    reject();
}

} // namespace console
