/*
 * Maps the infrared-learning tab's devices and key radio buttons to captions and key codes. It
 * also builds the learn payload, the test command byte and the rows that read learning answers.
 * Keys whose code depends on the device sit in kTransport, with one code column per device; keys
 * with a single code sit in kFixed, and the two tables share no button number. keysOf decides what
 * a device shows, while keyCaption and keyCode look a button up in kTransport first, then in
 * kFixed.
 */
#include "console/setup/irlearn.h"

#include "busframe/frame.h"
#include "console/core/commands.h"

#include <QCoreApplication>
#include <QMap>

namespace console::ir
{

namespace
{
// A transport key's caption and its code under DVD, VCR/TV and tape; keyCode picks the column from
// the device.
struct DeviceKey {
    const char* caption;
    int dvd;
    int vcr;
    int tape; // -1: no code on that device
};

// Keys of the transport group, whose code depends on the device.
const QMap<int, DeviceKey> kTransport = {
    {10, {"1", 11, 41, -1}},
    {11, {"2", 12, 42, -1}},
    {12, {"3", 13, 43, -1}},
    {13, {"4", 14, 44, -1}},
    {14, {"5", 15, 45, -1}},
    {15, {"6", 16, 46, -1}},
    {16, {"7", 17, 47, -1}},
    {17, {"8", 18, 48, -1}},
    {18, {"9", 19, 49, -1}},
    {19, {"0", 10, 40, -1}},
    {20, {"F", 21, 51, -1}},
    {21, {"-/--", 20, 50, -1}},
    {22, {QT_TRANSLATE_NOOP("Irlearn", "快进"), 30, 60, 76}},
    {23, {QT_TRANSLATE_NOOP("Irlearn", "快退"), 29, 59, 75}},
    {24, {QT_TRANSLATE_NOOP("Irlearn", "上一曲"), 22, 52, 79}},
    {25, {QT_TRANSLATE_NOOP("Irlearn", "下一曲"), 23, 53, -1}},
    {26, {QT_TRANSLATE_NOOP("Irlearn", "播放"), 27, 57, 73}},
    {27, {QT_TRANSLATE_NOOP("Irlearn", "暂停"), 28, 58, 74}},
    {28, {QT_TRANSLATE_NOOP("Irlearn", "停止"), 26, 56, 72}},
    {29, {QT_TRANSLATE_NOOP("Irlearn", "出盒"), 25, 55, 71}},
    {30, {QT_TRANSLATE_NOOP("Irlearn", "电源"), 24, 54, 70}},
};

struct FixedKey {
    const char* caption;
    int code;
};
// Keys with one code whatever the device. A caption may repeat under several buttons, and the
// button number keeps them apart.
const QMap<int, FixedKey> kFixed = {
    {51, {QT_TRANSLATE_NOOP("Irlearn", "录音"), 77}},
    {31, {QT_TRANSLATE_NOOP("Irlearn", "投影机开"), 0}},
    {32, {QT_TRANSLATE_NOOP("Irlearn", "投影机关"), 1}},
    {33, {QT_TRANSLATE_NOOP("Irlearn", "投影视频"), 2}},
    {34, {QT_TRANSLATE_NOOP("Irlearn", "投影RGB"), 3}},
    {60, {QT_TRANSLATE_NOOP("Irlearn", "投影S端子"), 4}},
    {43, {QT_TRANSLATE_NOOP("Irlearn", "电源"), 63}},
    {44, {QT_TRANSLATE_NOOP("Irlearn", "焦距远"), 61}},
    {45, {QT_TRANSLATE_NOOP("Irlearn", "焦距近"), 62}},
    {46, {QT_TRANSLATE_NOOP("Irlearn", "景宽"), 69}},
    {47, {QT_TRANSLATE_NOOP("Irlearn", "景窄"), 68}},
    {48, {QT_TRANSLATE_NOOP("Irlearn", "自动调焦"), 66}},
    {49, {QT_TRANSLATE_NOOP("Irlearn", "主灯"), 65}},
    {50, {QT_TRANSLATE_NOOP("Irlearn", "背灯"), 64}},
    {35, {QT_TRANSLATE_NOOP("Irlearn", "窗帘1电源"), 110}},
    {36, {QT_TRANSLATE_NOOP("Irlearn", "窗帘1开"), 111}},
    {37, {QT_TRANSLATE_NOOP("Irlearn", "窗帘1关"), 112}},
    {38, {QT_TRANSLATE_NOOP("Irlearn", "窗帘1停"), 113}},
    {39, {QT_TRANSLATE_NOOP("Irlearn", "窗帘2电源"), 114}},
    {40, {QT_TRANSLATE_NOOP("Irlearn", "窗帘2开"), 115}},
    {41, {QT_TRANSLATE_NOOP("Irlearn", "窗帘2关"), 116}},
    {42, {QT_TRANSLATE_NOOP("Irlearn", "窗帘2停"), 117}},
    {61, {QT_TRANSLATE_NOOP("Irlearn", "电源"), 101}},
    {56, {QT_TRANSLATE_NOOP("Irlearn", "主音量减"), 102}},
    {55, {QT_TRANSLATE_NOOP("Irlearn", "主音量加"), 103}},
    {58, {QT_TRANSLATE_NOOP("Irlearn", "话筒音量减"), 104}},
    {57, {QT_TRANSLATE_NOOP("Irlearn", "话筒音量加"), 105}},
    {54, {QT_TRANSLATE_NOOP("Irlearn", "频道加"), 8}},
    {59, {QT_TRANSLATE_NOOP("Irlearn", "频道减"), 9}},
};

// Every integer from `from` to `to`, both ends included; empty when from exceeds to. Example:
// range(35, 38) gives 35, 36, 37, 38.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int b = from; b <= to; ++b)
        out << b;
    return out;
}
} // namespace

QList<int> keysOf(int device)
{
    // DVD and VCR/TV share buttons 10 to 30; None and any number outside the enum give an empty
    // list.
    switch (device) {
    case Dvd:
    case VcrTv:
        return range(10, 30);
    case Presenter:
        return range(43, 50);
    case Tape:
        return {22, 23, 24, 26, 27, 28, 29, 30, 51};
    case Projector:
        return {31, 32, 33, 34, 60};
    case Curtain1:
        return range(35, 38);
    case Curtain2:
        return range(39, 42);
    case Amplifier:
        return {55, 56, 57, 58, 61};
    case ChannelStep:
        return {54, 59};
    default:
        return {};
    }
}

QString keyCaption(int device, int button)
{
    // Checked first, so a button the device does not show yields empty text even when a table
    // holds it.
    if (!keysOf(device).contains(button))
        return {};
    // Two keys whose caption depends on the device override the table caption.
    if (button == 20 && device == VcrTv)
        return QStringLiteral("V/TV");
    if (button == 24 && device == Tape)
        return QStringLiteral("A/B");
    if (auto it = kTransport.constFind(button); it != kTransport.cend())
        return QCoreApplication::translate("Irlearn", it->caption);
    // Every button that keysOf lists and kTransport lacks is in kFixed, so value() finds a real
    // entry here.
    return QCoreApplication::translate("Irlearn", kFixed.value(button).caption);
}

std::optional<int> keyCode(int device, int button)
{
    if (auto it = kTransport.constFind(button); it != kTransport.cend()) {
        // Example: button 22 gives 30 under DVD, 60 under VCR/TV and 76 under tape; under any
        // other device the code is -1 and the result is nullopt.
        const int code = device == Dvd     ? it->dvd
                         : device == VcrTv ? it->vcr
                         : device == Tape  ? it->tape
                                           : -1;
        return code >= 0 ? std::optional<int>(code) : std::nullopt;
    }
    // keyCode does not consult keysOf: a fixed key returns its code under any device.
    if (auto it = kFixed.constFind(button); it != kFixed.cend())
        return it->code;
    return std::nullopt;
}

QList<int> allKeyButtons()
{
    // The two maps share no key, so the sorted list holds each button once.
    QList<int> out = kTransport.keys();
    out << kFixed.keys();
    std::sort(out.begin(), out.end());
    return out;
}

QByteArray learnPayload(int code, bool specialCode)
{
    return busframe::payloadOf(
        {module::Projector, specialCode ? command::IrLearnSpecial : command::IrLearn, code});
}

std::optional<int> testCommand(int model, int device)
{
    // None and out-of-range devices get nothing, whatever the model.
    if (device < Dvd || device > ChannelStep)
        return std::nullopt;
    switch (model) {
    case 9:
        // Model 9 sends 16 for DVD and projector and 18 for every other device.
        return device == Dvd || device == Projector ? 16 : 18;
    case 8:
        switch (device) {
        case Dvd:
            return 17;
        case VcrTv:
        case ChannelStep:
            return 18;
        case Presenter:
            return 19;
        case Tape:
            return 20;
        case Projector:
            return 16;
        default:
            // Curtain 1, curtain 2 and amplifier fall here.
            return 23;
        }
    // Models 1 and 16 send 16 for every device; any other model sends nothing.
    case 1:
    case 16:
        return 16;
    default:
        return std::nullopt;
    }
}

std::optional<QString> learnStatus(int command, int value)
{
    if (command == command::IrLearnProgress && value == 0)
        return QCoreApplication::translate("Irlearn", "正在学习...");
    if (command == command::IrLearn && value == 0)
        return QCoreApplication::translate("Irlearn", "学习成功");
    if (command == command::IrLearn && value == 1)
        return QCoreApplication::translate("Irlearn", "学习失败");
    return std::nullopt;
}

ReadTableOf<LearnAnswer> learnReads()
{
    ReadTableOf<LearnAnswer> rows;
    // One row per learning command; each lambda captures cmd by value, so each row tests its own
    // command.
    for (const int cmd : {command::IrLearnProgress, command::IrLearn})
        rows.append({module::Projector,
                     cmd,
                     QStringLiteral("reply flag 1, a learning state"),
                     [cmd](const busframe::AnswerView& a, const ConsoleState&) {
                         // Accepts only marker 1, more than four bytes, and a first data byte that
                         // learnStatus knows for this command. The filler repeats that lookup, so
                         // value_or never has to supply the empty text for a matched answer.
                         return a.marker() == 1 && a.size() > 4 &&
                                learnStatus(cmd, a.data(0)).has_value();
                     },
                     5,
                     [cmd](const busframe::AnswerView& a, LearnAnswer& v) {
                         v.status = learnStatus(cmd, a.data(0)).value_or(QString());
                     },
                     {}});
    return rows;
}

} // namespace console::ir
