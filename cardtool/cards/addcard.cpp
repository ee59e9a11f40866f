/*
 * A non-modal dialog that sends reader commands to add cards, one each time Button1 is clicked,
 * with the card's permission taken from the combo. Its card field, combo and buttons come from the
 * cardfield helpers. The converter menu only emits converterWanted, and hiding the dialog emits
 * converterDismissed, so whoever opens the converter also hears when to close it.
 */
#include "cardtool/cards/addcard.h"

#include "cardtool/cards/cardfield.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardtool
{

TfrmADDNewCard::TfrmADDNewCard(CardContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmADDNewCard"));
    setWindowTitle(QCoreApplication::translate("Addcard", "增加卡"));
    auto* column = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    actConverter = bar->addMenu(QCoreApplication::translate("Addcard", "辅助工具"))
                       ->addAction(QCoreApplication::translate("Addcard", "十进制转十六进制器"));
    actConverter->setObjectName(QStringLiteral("actConverter"));
    actWriteCard = bar->addMenu(QCoreApplication::translate("Addcard", "S70操作"))
                       ->addAction(QCoreApplication::translate("Addcard", "发写卡命令"));
    actWriteCard->setObjectName(QStringLiteral("actWriteCard"));
    column->setMenuBar(bar);

    auto* form = new QFormLayout;
    Edit1 = addCardField(form, this);
    ComboBox1 = addPermissionCombo(form, this);
    column->addLayout(form);
    const ButtonRow row =
        addButtonRow(column, this, QCoreApplication::translate("Addcard", "增    加"));
    Button1 = row.action;
    Button2 = row.cancel;

    connect(Button1, &QPushButton::clicked, this, &TfrmADDNewCard::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmADDNewCard::Button2Click);
    connect(actConverter, &QAction::triggered, this, &TfrmADDNewCard::ConverterClick);
    connect(actWriteCard, &QAction::triggered, this, &TfrmADDNewCard::WriteCardClick);
}

void TfrmADDNewCard::Button1Click()
{
    emit statusReported({});
    reader::CardBytes card{};
    // CheckCardNumber has already shown why the number failed, so nothing is sent and the dialog
    // stays open for another try.
    if (!CheckCardNumber(m_ctx, this, Edit1, &card))
        return;
    m_ctx.send(reader::addCard(card, permissionByte(ComboBox1)));
}

void TfrmADDNewCard::Button2Click()
{
    close();
}

void TfrmADDNewCard::WriteCardClick()
{
    emit statusReported({});
    // Sends the write command with only the permission byte; no card number is read or checked.
    m_ctx.send(reader::writeByPresenting(permissionByte(ComboBox1)));
}

void TfrmADDNewCard::ConverterClick()
{
    emit converterWanted(this);
}

void TfrmADDNewCard::hideEvent(QHideEvent* event)
{
    // Emitted on every hide, whether by Button2, the window's close button or the parent, so the
    // converter is told however the dialog goes away.
    emit converterDismissed();
    QDialog::hideEvent(event);
}

} // namespace cardtool
