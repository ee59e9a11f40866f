/*
 * Converts between the priority grid's hexadecimal cell texts and the controller's 64-byte table,
 * and builds the selector write, the read rows and the device lookup list. A write parses each
 * cell with HexCellToByte, refuses values above a byte and applies columnRule. Detection masks
 * that the last read could not show as one input are sent back unchanged while their cell still
 * shows them. A read does the reverse through tableFromAnswer, recording such masks in RawMasks so
 * the write can find them again. Detection cells show an input number 1..8, but the wire carries a
 * single-bit mask.
 */
#include "console/setup/prioritytable.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/setup/powerparams.h"
#include "platform/numbers.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <algorithm>

namespace console::priority
{

namespace
{
// Limits used by columnRule: devices above kMaxDevice become 0, channels above kMaxChannel become
// kNoChannel.
constexpr int kMaxDevice = 15;
constexpr int kMaxChannel = 8;
constexpr int kNoChannel = 255;
// Large enough to be refused, small enough never to overflow while parsing.
constexpr int kHexCap = 0x10000;

// Returned by selectorWrite when neither the default nor the user item is selected.
const platform::UiText kNoTable{
    "Prioritytable",
    QT_TRANSLATE_NOOP("Prioritytable", "请选择信号切换优先表（默认或用户定义），没有写入！")};

// Column titles of the device lookup list, translated each time lookupHeaders runs.
const platform::UiText kLookupHeaders[] = {
    {"Prioritytable", QT_TRANSLATE_NOOP("Prioritytable", "设备号")},
    {"Prioritytable", QT_TRANSLATE_NOOP("Prioritytable", "对应设备")},
    {"Prioritytable", QT_TRANSLATE_NOOP("Prioritytable", "检测口")},
    {"Prioritytable", QT_TRANSLATE_NOOP("Prioritytable", "对应检测口")}};

// Factory contents of the table, rows priority 0..7.
constexpr std::array<std::array<int, kCols>, kRows> kDefaults = {{
    {0x07, 7, 0xFF, 0x02, 0x03, 0x15, 0x03, 0x03},
    {0x06, 6, 0xFF, 0x01, 0x02, 0x15, 0x03, 0x03},
    {0x0A, 8, 0xFF, 0x03, 0xFF, 0x15, 0x03, 0x03},
    {0x03, 3, 0x02, 0x04, 0xFF, 0x12, 0x02, 0x02},
    {0x05, 4, 0x03, 0x04, 0x03, 0x13, 0x02, 0x02},
    {0x08, 5, 0xFF, 0x00, 0x00, 0x15, 0x03, 0x03},
    {0x01, 1, 0x00, 0x04, 0x00, 0x10, 0x02, 0x02},
    {0x02, 2, 0x01, 0x04, 0x01, 0x11, 0x02, 0x02},
}};
} // namespace

QStringList headers()
{
    return {QCoreApplication::translate("Prioritytable", "信号优先级"),
            QCoreApplication::translate("Prioritytable", "设备号"),
            QCoreApplication::translate("Prioritytable", "检测口"),
            QCoreApplication::translate("Prioritytable", "视频"),
            QStringLiteral("VGA"),
            QCoreApplication::translate("Prioritytable", "音频"),
            QCoreApplication::translate("Prioritytable", "监视"),
            QCoreApplication::translate("Prioritytable", "红外"),
            QStringLiteral("232")};
}

Cells defaultCells()
{
    // The editor starts from kDefaults as hex text, so a fresh grid goes through the same parsing
    // and column rules as user input.
    Cells cells;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            cells[r][c] = hexText(quint8(kDefaults[r][c]));
    return cells;
}

int PriorityCellDefault(int column)
{
    // Used for empty or non-hex text. After columnRule, 255 in a channel column stays kNoChannel,
    // and 0 in the detection column becomes mask 0.
    switch (column) {
    case Device:
    case Detection:
        return 0;
    case Monitor:
    case Infrared:
        return 3;
    default: // video, VGA, audio, RS-232
        return 255;
    }
}

int HexCellToByte(const QString& text, int column)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return PriorityCellDefault(column);
    int value = 0;
    for (QChar c : t) {
        const int d = platform::hexDigitValue(c);
        if (d < 0)
            return PriorityCellDefault(column);
        // Capping at kHexCap keeps long input such as "FFFFFFFFFF" from overflowing int while
        // staying above 255, so tableWrite still refuses it. A text like "1G" has a bad digit and
        // yields the column default, not 1.
        value = std::min(value * 16 + d, kHexCap);
    }
    return value;
}

quint8 columnRule(int column, quint8 value)
{
    // Examples: device 0x1F becomes 0; video 0x09 becomes 255; detection 3 becomes 0x04; monitor,
    // infrared and RS-232 bytes pass through unchanged.
    switch (column) {
    case Device:
        return value > kMaxDevice ? 0 : value;
    case Detection:
        return detectionMask(value);
    case Video:
    case Vga:
    case Audio:
        return value > kMaxChannel ? kNoChannel : value;
    default:
        return value;
    }
}

quint8 detectionMask(int input)
{
    // Input 0 and inputs above kInputs both give mask 0, which detects nothing.
    if (input < 1 || input > kInputs)
        return 0;
    return quint8(1 << (input - 1));
}

bool maskNamesOneInput(quint8 mask)
{
    // Clearing the lowest set bit leaves zero only for 0 or a power of two: 0x04 & 0x03 is 0, but
    // 0x06 & 0x05 is 0x04.
    return (mask & (mask - 1)) == 0; // 0 or a single bit
}

QString detectionText(quint8 mask)
{
    if (!maskNamesOneInput(mask))
        return hexText(mask);
    // Counting shifts finds the bit's position: mask 0x04 takes three shifts and shows "03", and 0
    // shows "00". Parsing those texts and applying detectionMask gives back the same masks.
    int input = 0;
    while (mask) {
        ++input;
        mask >>= 1;
    }
    return hexText(quint8(input));
}

QString hexText(quint8 value)
{
    // Zero-padded to two digits and upper-cased, the same form tableWrite compares raw masks
    // against.
    return QStringLiteral("%1").arg(uint(value), 2, 16, QLatin1Char('0')).toUpper();
}

QString cellName(int row, int column)
{
    return QCoreApplication::translate("Prioritytable", "优先级%1的%2")
        .arg(row)
        .arg(headers().value(column));
}

WritePlan tableWrite(const Cells& cells, const RawMasks& raw)
{
    QByteArray payload =
        busframe::payloadOf({module::Switching, command::WritePriorityTable, kTableBytes});
    for (int r = 0; r < kRows; ++r) {
        for (int column = 1; column <= kCols; ++column) {
            const QString& text = cells[r][column - 1];
            // A raw mask is resent only while its trimmed, upper-cased cell still equals the
            // mask's hex. For example, mask 0x06 shown as "06" and left alone is sent as 0x06,
            // whereas parsing "06" would mean input 6, mask 0x20.
            if (column == Detection && raw[r] && text.trimmed().toUpper() == hexText(*raw[r])) {
                payload.append(char(*raw[r]));
                continue;
            }
            const int value = HexCellToByte(text, column);
            // The first cell above 255 ends the whole write with no payload, naming that cell by
            // row and column header.
            if (value > 255)
                return {{}, power::outOfRangeMessage(cellName(r, column), text.trimmed())};
            payload.append(char(columnRule(column, quint8(value))));
        }
    }
    return {{{payload, kTableSleepMs}}, {}};
}

TableRead tableFromAnswer(const QByteArray& frame)
{
    const busframe::AnswerView a(frame);
    TableRead read;
    for (int r = 0; r < kRows; ++r) {
        for (int column = 1; column <= kCols; ++column) {
            // Table bytes are row-major from kFirstTableByte, so row 2, column 3 is frame byte 5 +
            // 16 + 2 = 23.
            const quint8 b = a.at(kFirstTableByte + r * kCols + column - 1);
            if (column == Detection) {
                read.cells[r][column - 1] = detectionText(b);
                // Only masks with two or more bits are kept raw; every other mask round-trips
                // through its input-number text.
                if (!maskNamesOneInput(b))
                    read.raw[r] = b;
            } else {
                read.cells[r][column - 1] = hexText(b);
            }
        }
    }
    return read;
}

WritePlan selectorWrite(int item)
{
    int value = 0;
    // Any other item, such as -1 for no selection, produces no payload and the kNoTable message.
    if (item == kDefaultItem)
        value = kDefaultTable;
    else if (item == kUserItem)
        value = kUserTable;
    else
        return {{}, kNoTable};
    return {{{busframe::payloadOf({module::Switching, command::WritePrioritySelector, value}),
              kSelectorSleepMs}},
            {}};
}

int selectorItem(quint8 value)
{
    // Every byte except kUserTable, including 255 and unexpected values, selects the default item.
    return value == kUserTable ? kUserItem : kDefaultItem;
}

QStringList lookupHeaders()
{
    return platform::translated(kLookupHeaders);
}

std::array<DeviceLookup, 16> deviceLookup()
{
    const QString unused = QCoreApplication::translate("Prioritytable", "未用");
    const QString none = QCoreApplication::translate("Prioritytable", "不检测");
    // Pairs of device name and detection input; the input also indexes inputNames, so it must stay
    // within 0..8. The thirteen entries cover numbers 0x00 to 0x0C.
    const std::pair<QString, int> known[] = {
        {unused, 0},
        {QStringLiteral("DVD"), 1},
        {QCoreApplication::translate("Prioritytable", "录像机"), 2},
        {QCoreApplication::translate("Prioritytable", "视频展台"), 3},
        {QCoreApplication::translate("Prioritytable", "录音机"), 0},
        {QCoreApplication::translate("Prioritytable", "外接AV"), 4},
        {QCoreApplication::translate("Prioritytable", "台式电脑"), 6},
        {QCoreApplication::translate("Prioritytable", "笔记本"), 7},
        {QCoreApplication::translate("Prioritytable", "数码DVD"), 5},
        {QCoreApplication::translate("Prioritytable", "电视"), 2},
        {QCoreApplication::translate("Prioritytable", "数码展台"), 8},
        {QCoreApplication::translate("Prioritytable", "前摄像头"), 0},
        {QCoreApplication::translate("Prioritytable", "后摄像头"), 0},
    };
    const QString inputNames[] = {none,
                                  QCoreApplication::translate("Prioritytable", "视频1"),
                                  QCoreApplication::translate("Prioritytable", "视频2"),
                                  QCoreApplication::translate("Prioritytable", "视频3"),
                                  QCoreApplication::translate("Prioritytable", "视频4"),
                                  QStringLiteral("VGA0"),
                                  QStringLiteral("VGA1"),
                                  QStringLiteral("VGA2"),
                                  QStringLiteral("VGA3")};
    std::array<DeviceLookup, 16> rows;
    for (int n = 0; n < 16; ++n) {
        rows[n].number = hexText(quint8(n));
        if (n < int(std::size(known))) {
            rows[n].device = known[n].first;
            rows[n].input = hexText(quint8(known[n].second));
            rows[n].inputName = inputNames[known[n].second];
        } else {
            rows[n].device = unused; // detection columns stay empty
        }
    }
    return rows;
}

ReadTableOf<PriorityValues> reads()
{
    const auto complete = [](const busframe::AnswerView&, const ConsoleState&) {
        return NextRequest::complete();
    };
    return {{module::Switching,
             command::ReadPrioritySelector,
             {},
             {},
             kSelectorAnswerLength,
             [](const busframe::AnswerView& a, PriorityValues& v) {
                 v.selectorItem = selectorItem(a.data(0));
             },
             complete},
            {module::Switching,
             command::ReadPriorityTable,
             {},
             {},
             kTableAnswerLength,
             [](const busframe::AnswerView& a, PriorityValues& v) {
                 // The whole frame is passed because tableFromAnswer indexes from kFirstTableByte.
                 // Cells and raw masks are replaced together, so masks from an earlier read do not
                 // survive a new one.
                 const TableRead read = tableFromAnswer(a.bytes());
                 v.cells = read.cells;
                 v.raw = read.raw;
             },
             complete}};
}

} // namespace console::priority
