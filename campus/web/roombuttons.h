// The buttons of a room as the console's main window offers them, for the web
// pages: which are on show for the room's controller, what each sends.
#pragma once

#include "console/buttons/buttonkey.h"
#include "console/buttons/commandlibrary.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

namespace console
{
class ButtonDb;
}

namespace campus
{

// The controller a room's buttons are for, as its model answer told.
struct RoomModel {
    int modelCode = 0;
    int digitalEdition = 0; // the rows' Shuma
    int tvModule = 0;       // the rows' TV
    bool brenikVariant = false;

    // The console shows the master and microphone sliders for every model
    // but the plain model 1.
    [[nodiscard]] bool hasLevels() const { return modelCode != 1 || brenikVariant; }
    bool operator==(const RoomModel&) const = default;
};

// Where a button sits: page 0 is the row of main buttons (button 1…11, one
// per page), pages 1…11 hold the sub-buttons 21…42. The power buttons of the
// main window are no rows of the database and have places of their own.
struct ButtonPlace {
    enum class Power { None, On, Off };
    int page = 0;
    int button = 0;
    Power power = Power::None;
    bool operator==(const ButtonPlace&) const = default;
};

// "0-3" (main button 3), "3-33" (sub-button 33 of page 3), "power-on", "power-off".
[[nodiscard]] QString buttonId(const ButtonPlace& place);
[[nodiscard]] std::optional<ButtonPlace> parseButtonId(const QString& id);

// Buttons whose action is on the PC (the video monitor page, the TV channel
// windows): the console sends nothing of theirs that a phone could stand in for.
[[nodiscard]] bool actsOnPc(const RoomModel& model, const ButtonPlace& place);

struct PageButton {
    QString id;
    QString caption;
    bool operator==(const PageButton&) const = default;
};

struct ButtonPage {
    QString title;
    QList<PageButton> buttons;
};

// The pages of `model`: the power buttons first, then every main button on
// show with its page's sub-buttons on show, in the console's order. A page's
// own main button (which selects its source) comes first in it. Left out:
// buttons acting on the PC, buttons that send nothing, captionless buttons
// (a digit button without a caption shows its digit) and empty pages.
[[nodiscard]] QList<ButtonPage> buttonPages(console::ButtonDb& db, const RoomModel& model);
[[nodiscard]] bool offers(const QList<ButtonPage>& pages, const QString& id);
[[nodiscard]] QJsonArray pagesJson(const QList<ButtonPage>& pages);

// One frame of a button and the wait after it.
struct TimedFrame {
    QByteArray payload;
    int delayMs = 0;
    bool operator==(const TimedFrame&) const = default;
};

// The frames a press sends, as the console's runButtonCommands does: the
// slots in order up to the first without a module, each with its own delay.
[[nodiscard]] QList<TimedFrame> commandFrames(const console::ButtonRecord& record);
[[nodiscard]] QList<TimedFrame> framesOf(console::ButtonDb& db, const RoomModel& model,
                                         const ButtonPlace& place);

} // namespace campus
