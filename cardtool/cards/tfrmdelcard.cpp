/*
 * Builds the delete-card dialog with its menu bar and buttons created inline and fixed,
 * untranslated text. Instead of emitting signals, it reaches the main window's status panel and
 * the converter through the window pointers held in the context. Delete checks the card number,
 * then sends through SendComm and leaves the dialog open.
 */
#include "cardtool/cards/tfrmdelcard.h"

#include "cardtool/cards/cardfield.h"
#include "cardtool/cards/tfrmshitoshiliu.h"
#include "cardtool/link/tfrmmain.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardtool
{

TfrmDelCard::TfrmDelCard(CardContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmDelCard"));
    setWindowTitle(QStringLiteral("删除卡"));
    auto* column = new QVBoxLayout(this);
    // Setting the bar as the layout's menu bar places it above the form rather than inside the
    // column.
    auto* bar = new QMenuBar(this);
    actConverter =
        bar->addMenu(QStringLiteral("辅助工具"))->addAction(QStringLiteral("十进制转十六进制器"));
    actConverter->setObjectName(QStringLiteral("actConverter"));
    column->setMenuBar(bar);

    auto* form = new QFormLayout;
    Edit1 = addCardField(form, this);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("删    除"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取    消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // With auto-default off, pressing Enter in the card field does not trigger delete.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    column->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TfrmDelCard::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmDelCard::Button2Click);
    connect(actConverter, &QAction::triggered, this, &TfrmDelCard::ConverterClick);
}

void TfrmDelCard::showModal()
{
    // Application modality blocks the other windows, but show() returns at once; it does not wait
    // for the dialog to close.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
}

void TfrmDelCard::Button1Click()
{
    // Panel 1 of the main window is cleared before the check, so a rejected number leaves it
    // empty.
    m_ctx.windows.frmMain->setPanel(1, {});
    reader::CardBytes card{};
    if (!CheckCardNumber(m_ctx, this, Edit1, &card))
        return;
    m_ctx.SendComm(reader::deleteCard(card));
}

void TfrmDelCard::Button2Click()
{
    close();
}

void TfrmDelCard::ConverterClick()
{
    // If no converter window is registered in the context, the menu item does nothing.
    if (TfrmShiToShiLiu* conv = m_ctx.windows.frmShiToShiLiu)
        conv->showFor(this);
}

void TfrmDelCard::hideEvent(QHideEvent* event)
{
    // The converter is closed whenever this dialog hides, provided one is registered.
    if (TfrmShiToShiLiu* conv = m_ctx.windows.frmShiToShiLiu)
        conv->close();
    QDialog::hideEvent(event);
}

} // namespace cardtool
