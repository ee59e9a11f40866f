/*
 * Builds the card tool's windows in two stages. The main window comes first and is owned by the
 * caller. The other card windows are then created as its children, so Qt deletes them with it, and
 * each is recorded in the CardWindows table. The file then connects signals: every card window's
 * status text goes to panel 1 of the main window, the record and schedule windows ask the main
 * window to lay out its grid, and a single shared converter window serves every window that has a
 * card-number field. createCardWindows simply runs both stages one after the other.
 */
#include "cardtool/main/windowfactory.h"

#include "cardtool/cards/addcard.h"
#include "cardtool/cards/cardmessage.h"
#include "cardtool/cards/classcardwindow.h"
#include "cardtool/cards/daterangewindow.h"
#include "cardtool/cards/deletecard.h"
#include "cardtool/cards/hexconverter.h"
#include "cardtool/cards/permissioncommands.h"

#include <QLineEdit>

namespace cardtool
{

namespace
{

// A card window's status goes to the main window's panel 1.
template <typename Window> void reportStatusTo(TfrmMain* main, Window* window)
{
    // The main window is the context object, so the connection is removed if it is destroyed.
    QObject::connect(window, &Window::statusReported, main,
                     [main](const QString& text) { main->setPanel(1, text); });
}

// A card window with a card-number field: the converter opens over it, closes
// with it and fills its field.
template <typename Window> void useConverter(TfrmShiToShiLiu* converter, Window* window)
{
    // One converter serves all five windows, so each converted number is set into the Edit1 of
    // every connected window, not only the one that asked.
    QObject::connect(window, &Window::converterWanted, converter, &TfrmShiToShiLiu::showFor);
    QObject::connect(window, &Window::converterDismissed, converter, &QWidget::close);
    QObject::connect(converter, &TfrmShiToShiLiu::cardNumberConverted, window->Edit1,
                     &QLineEdit::setText);
}

} // namespace

std::unique_ptr<TfrmMain> createMainWindow(CardContext& ctx, CardWindows& windows)
{
    auto main = std::make_unique<TfrmMain>(ctx, windows);
    // The unique_ptr owns the main window, so closing it must not also delete it.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    // The table is filled before any other window exists; createOtherWindows reads it back through
    // main.windows().
    windows.frmMain = main.get();
    return main;
}

void createOtherWindows(CardContext& ctx, TfrmMain& main)
{
    TfrmMain* parent = &main;
    CardWindows& w = main.windows();
    // Each window gets the main window as its parent, so Qt deletes it when the main window goes.
    w.frmADDNewCard = new TfrmADDNewCard(ctx, parent);
    w.frmDelCard = new TfrmDelCard(ctx, parent);
    w.frmQXCmd = new TfrmQXCmd(ctx, parent);
    w.frmShiToShiLiu = new TfrmShiToShiLiu(parent);
    w.frmMessage = new TfrmMessage(parent);
    w.frmAddClassCard = new TfrmAddClassCard(ctx, parent);
    w.frmEditClassCard = new TfrmEditClassCard(ctx, parent);
    w.frmDelClassCard = new TfrmDelClassCard(ctx, parent);
    w.frmRecord = new TfrmRecord(ctx, parent);
    w.frmclass = new Tfrmclass(ctx, parent);

    // data() unwraps the table's field to a raw pointer so that Window can be deduced.
    reportStatusTo(parent, w.frmADDNewCard.data());
    reportStatusTo(parent, w.frmDelCard.data());
    reportStatusTo(parent, w.frmQXCmd.data());
    // The explicit argument makes the base class the Window, so the base's statusReported signal
    // is connected and the derived pointer converts to it.
    reportStatusTo<ClassCardWindow>(parent, w.frmAddClassCard);
    reportStatusTo<ClassCardWindow>(parent, w.frmEditClassCard);
    reportStatusTo<ClassCardWindow>(parent, w.frmDelClassCard);
    reportStatusTo<DateRangeWindow>(parent, w.frmRecord);
    reportStatusTo<DateRangeWindow>(parent, w.frmclass);
    // The record and schedule windows ask the main window to lay out its own grid for them.
    QObject::connect(w.frmRecord, &TfrmRecord::recordGridWanted, parent, &TfrmMain::layRecordGrid);
    QObject::connect(w.frmclass, &Tfrmclass::scheduleGridWanted, parent,
                     &TfrmMain::layScheduleGrid);

    // The fields are filled in this order, as the converter always did.
    TfrmShiToShiLiu* converter = w.frmShiToShiLiu;
    useConverter(converter, w.frmADDNewCard.data());
    useConverter(converter, w.frmDelCard.data());
    useConverter<ClassCardWindow>(converter, w.frmAddClassCard);
    useConverter<ClassCardWindow>(converter, w.frmEditClassCard);
    useConverter<ClassCardWindow>(converter, w.frmDelClassCard);
}

std::unique_ptr<TfrmMain> createCardWindows(CardContext& ctx, CardWindows& windows)
{
    auto main = createMainWindow(ctx, windows);
    // Per the header, nothing may reach the new windows between these two steps.
    createOtherWindows(ctx, *main);
    return main;
}

} // namespace cardtool
