/*
 * Builds the button pages a room's controller shows from the button database rows for its model,
 * and turns a button place into the bus frames a press sends. buttonPages walks the main row and
 * keeps each shown main button that does not act on the PC; it fills that button's page from the
 * page's sub-button rows. A button is kept only if its record yields at least one frame. buttonId
 * writes the ids and parseButtonId reads them back, accepting only the page ranges; offers checks
 * an id against built pages.
 */
#include "campus/web/roombuttons.h"

#include "busframe/frame.h"
#include "console/buttons/buttondb.h"
#include "console/core/commands.h"
#include "console/rooms/roomtask.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

namespace campus
{

namespace
{

using console::ButtonDb;

constexpr int kFirstPage = 1, kLastPage = 11;
constexpr int kFirstSub = 21, kLastSub = 42;
constexpr int kDigitButtons = 10;
// The pages of the main window whose buttons open windows on the PC.
constexpr int kTvPage = 2, kVideoMonitorPage = 10;
// On the TV page of a controller with a tuner: the channel scan, the channel
// list and the frequency entry.
constexpr int kTvWindowButtons[] = {34, 41, 42};

const QString kPowerOnId = QStringLiteral("power-on");
const QString kPowerOffId = QStringLiteral("power-off");

struct DbButton {
    int id = 0;
    bool shown = false;
    QString caption;
};

// The rows of a page (0: the main row), by ButtonID; the last row of an ID wins.
QList<DbButton> rowsOf(ButtonDb& db, const RoomModel& model, int page)
{
    // The query takes model code, page, digital edition and TV module as parameters; keying the
    // QMap by ButtonID keeps one entry per ID and returns them in ascending ID order.
    const char* sql = page == 0 ? ButtonDb::kMainRowSql : ButtonDb::kOnePageSql;
    QMap<int, DbButton> byId;
    for (const QSqlRecord& row :
         db.select(sql, {model.modelCode, page, model.digitalEdition, model.tvModule})) {
        const auto id = ButtonDb::intField(row, QStringLiteral("ButtonID"));
        const auto shown = ButtonDb::intField(row, QStringLiteral("KeJian"));
        const auto name = ButtonDb::textField(row, QStringLiteral("Buttonname"));
        // Rows missing any of the three fields are skipped. On the main row only KeJian 1 counts
        // as shown, while on a page any non-zero value does.
        if (id && shown && name)
            byId[*id] = {*id, page == 0 ? *shown == 1 : *shown != 0, name->trimmed()};
    }
    return byId.values();
}

console::ButtonKey keyOf(const RoomModel& model, const ButtonPlace& place)
{
    return {model.modelCode, place.page, place.button, model.digitalEdition, model.tvModule};
}

// A digit button without a caption of its own shows its digit.
QString subCaption(const DbButton& b)
{
    // Sub-buttons 21…30 are the digits 1…9 and 0: id 30 gives (30 − 21 + 1) % 10 = 0.
    if (b.caption.isEmpty() && b.id - kFirstSub < kDigitButtons)
        return QString::number((b.id - kFirstSub + 1) % 10);
    return b.caption;
}

bool sendsSomething(ButtonDb& db, const RoomModel& model, const ButtonPlace& place)
{
    return !framesOf(db, model, place).isEmpty();
}

ButtonPage powerPage()
{
    return {QCoreApplication::translate("Roombuttons", "电源"),
            {{kPowerOnId, QCoreApplication::translate("Roombuttons", "开机")},
             {kPowerOffId, QCoreApplication::translate("Roombuttons", "关机")}}};
}

ButtonPage pageOf(ButtonDb& db, const RoomModel& model, const DbButton& main)
{
    ButtonPage page{main.caption, {}};
    // The main button's own record sits on page 0; it leads its page under the main caption only
    // if that record sends something.
    const ButtonPlace own{0, main.id};
    if (sendsSomething(db, model, own))
        page.buttons.append({buttonId(own), main.caption});
    for (const DbButton& sub : rowsOf(db, model, main.id)) {
        const ButtonPlace place{main.id, sub.id};
        const QString caption = subCaption(sub);
        // A sub-button must be in 21…42, be shown, have a caption after the digit fallback, not
        // act on the PC, and send at least one frame.
        if (sub.id < kFirstSub || sub.id > kLastSub || !sub.shown || caption.isEmpty() ||
            actsOnPc(model, place) || !sendsSomething(db, model, place))
            continue;
        page.buttons.append({buttonId(place), caption});
    }
    return page;
}

} // namespace

QString buttonId(const ButtonPlace& place)
{
    switch (place.power) {
    case ButtonPlace::Power::On:
        return kPowerOnId;
    case ButtonPlace::Power::Off:
        return kPowerOffId;
    case ButtonPlace::Power::None:
        break;
    }
    // Any other place is written as page-button, so page 3 button 33 gives 3-33.
    return QStringLiteral("%1-%2").arg(place.page).arg(place.button);
}

std::optional<ButtonPlace> parseButtonId(const QString& id)
{
    if (id == kPowerOnId)
        return ButtonPlace{0, 0, ButtonPlace::Power::On};
    if (id == kPowerOffId)
        return ButtonPlace{0, 0, ButtonPlace::Power::Off};
    // The pattern allows no leading zeros and at most two digits on each side, so 03-5 and 0-100
    // fail here. The range checks then keep main buttons 1…11 on page 0 and sub-buttons 21…42 on
    // pages 1…11, rejecting 0-12 or 3-5.
    static const QRegularExpression form(QStringLiteral("^(0|[1-9][0-9]?)-([1-9][0-9]?)$"));
    const QRegularExpressionMatch m = form.match(id);
    if (!m.hasMatch())
        return std::nullopt;
    const ButtonPlace place{m.captured(1).toInt(), m.captured(2).toInt()};
    const bool main = place.page == 0 && place.button >= kFirstPage && place.button <= kLastPage;
    const bool sub = place.page >= kFirstPage && place.page <= kLastPage &&
                     place.button >= kFirstSub && place.button <= kLastSub;
    if (!main && !sub)
        return std::nullopt;
    return place;
}

bool actsOnPc(const RoomModel& model, const ButtonPlace& place)
{
    if (place.power != ButtonPlace::Power::None)
        return false;
    // A main button is judged by the page it opens, so 0-10 and every 10-x act on the PC. The
    // tuner windows count only for sub-buttons of page 2, and only when the model's TV module is
    // 1.
    const int page = place.page == 0 ? place.button : place.page;
    if (page == kVideoMonitorPage)
        return true;
    if (place.page != kTvPage || model.tvModule != 1)
        return false;
    return std::find(std::begin(kTvWindowButtons), std::end(kTvWindowButtons), place.button) !=
           std::end(kTvWindowButtons);
}

QList<ButtonPage> buttonPages(ButtonDb& db, const RoomModel& model)
{
    // The power page always comes first, so the list is never empty; pages left with no buttons
    // are dropped.
    QList<ButtonPage> pages{powerPage()};
    for (const DbButton& main : rowsOf(db, model, 0)) {
        if (main.id < kFirstPage || main.id > kLastPage || !main.shown ||
            actsOnPc(model, {0, main.id}))
            continue;
        ButtonPage page = pageOf(db, model, main);
        if (!page.buttons.isEmpty())
            pages.append(page);
    }
    return pages;
}

bool offers(const QList<ButtonPage>& pages, const QString& id)
{
    for (const ButtonPage& page : pages)
        for (const PageButton& b : page.buttons)
            if (b.id == id)
                return true;
    return false;
}

QJsonArray pagesJson(const QList<ButtonPage>& pages)
{
    QJsonArray out;
    for (const ButtonPage& page : pages) {
        QJsonArray buttons;
        for (const PageButton& b : page.buttons)
            buttons.append(
                QJsonObject{{QStringLiteral("id"), b.id}, {QStringLiteral("caption"), b.caption}});
        out.append(QJsonObject{{QStringLiteral("title"), page.title},
                               {QStringLiteral("buttons"), buttons}});
    }
    return out;
}

QList<TimedFrame> commandFrames(const console::ButtonRecord& record)
{
    QList<TimedFrame> frames;
    for (int n = 0; n < console::kSlotCount; ++n) {
        const auto& slot = record.cmd[n];
        // A slot whose module byte is zero ends the list. Each byte is masked to its low 8 bits,
        // and each delay passes through console::boundedDelay.
        if ((slot[0] & 0xFF) == 0)
            break;
        frames.append({busframe::payloadOf({slot[0] & 0xFF, slot[1] & 0xFF, slot[2] & 0xFF}),
                       console::boundedDelay(record.delay[n])});
    }
    return frames;
}

QList<TimedFrame> framesOf(ButtonDb& db, const RoomModel& model, const ButtonPlace& place)
{
    using console::command::PowerOff;
    using console::command::PowerOn;
    using console::module::Main;
    switch (place.power) {
    // Power places have no database rows: each sends one fixed Main frame, followed by the room
    // task's after-switch wait.
    case ButtonPlace::Power::On:
        return {
            {busframe::payloadOf({Main, PowerOn, 1}), console::rooms::RoomTask::kAfterSwitchMs}};
    case ButtonPlace::Power::Off:
        return {
            {busframe::payloadOf({Main, PowerOff, 1}), console::rooms::RoomTask::kAfterSwitchMs}};
    case ButtonPlace::Power::None:
        break;
    }
    return commandFrames(console::loadButtonRecord(db, keyOf(model, place)));
}

} // namespace campus
