/*
 * Builds the delete-card dialog: one card-number field, an action/cancel button row, and a menu
 * item for the decimal-to-hex converter. Delete checks the card number and sends the delete
 * command through the context, leaving the dialog open for the next card. The converter item and
 * hiding the dialog only emit signals for the main window to act on.
 */
#include "cardtool/cards/deletecard.h"

#include "cardtool/cards/cardfield.h"

#include <QCoreApplication>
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
    setWindowTitle(QCoreApplication::translate("Deletecard", "删除卡"));
    auto* column = new QVBoxLayout(this);
    actConverter = addConverterMenu(column, this);

    auto* form = new QFormLayout;
    Edit1 = addCardField(form, this);
    column->addLayout(form);
    const ButtonRow row =
        addButtonRow(column, this, QCoreApplication::translate("Deletecard", "删    除"));
    Button1 = row.action;
    Button2 = row.cancel;

    connect(Button1, &QPushButton::clicked, this, &TfrmDelCard::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmDelCard::Button2Click);
    connect(actConverter, &QAction::triggered, this, &TfrmDelCard::ConverterClick);
}

void TfrmDelCard::showModal()
{
    showApplicationModal(this);
}

void TfrmDelCard::Button1Click()
{
    // The status panel is cleared first, so a rejected number leaves it empty.
    emit statusReported({});
    reader::CardBytes card{};
    // When the card-number check fails, nothing is sent and the dialog stays as it is.
    if (!CheckCardNumber(m_ctx, this, Edit1, &card))
        return;
    m_ctx.send(reader::deleteCard(card));
}

void TfrmDelCard::Button2Click()
{
    close();
}

void TfrmDelCard::ConverterClick()
{
    emit converterWanted(this);
}

void TfrmDelCard::hideEvent(QHideEvent* event)
{
    emit converterDismissed();
    QDialog::hideEvent(event);
}

} // namespace cardtool
