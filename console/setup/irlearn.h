// Infrared learning: the devices and their keys, each key's code, and the
// command bytes of the learn and test requests. No widgets.
#pragma once

#include "console/setup/readchain.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace console::ir
{

// Device numbers of the learning tab (IrDevice).
enum Device {
    None = 0,
    Dvd = 1,
    VcrTv = 2,
    Presenter = 3,
    Tape = 4,
    Projector = 5,
    Curtain1 = 6,
    Curtain2 = 7,
    Amplifier = 8,
    ChannelStep = 9,
};

// Key buttons (RadioButton<n>) a device shows, in tab order.
[[nodiscard]] QList<int> keysOf(int device);
// The caption of key button `button` under `device` (some keys read
// differently per device); empty for a button the device does not show.
[[nodiscard]] QString keyCaption(int device, int button);
// The code key button `button` stands for under `device`; nullopt when the key
// has no code for that device.
[[nodiscard]] std::optional<int> keyCode(int device, int button);
// Every key button number (10..61 where used).
[[nodiscard]] QList<int> allKeyButtons();

// [16, 36 or 37 (special code), key code].
[[nodiscard]] QByteArray learnPayload(int keyCode, bool specialCode);
// The test command byte of a model and device; nullopt when the model sends nothing.
[[nodiscard]] std::optional<int> testCommand(int model, int device);

// Status texts of the learning answers (module 16): command 0 with 0 is
// progress, command 36 with 0 success and with 1 failure; nullopt for others.
[[nodiscard]] std::optional<QString> learnStatus(int command, int value);

// The learning answers as read rows: a reply (flag 1) with a learning state
// gives its status text; each ends the watch of the learn request.
struct LearnAnswer {
    QString status;
};
[[nodiscard]] ReadTableOf<LearnAnswer> learnReads();

} // namespace console::ir
