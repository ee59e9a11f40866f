/*
 * Builds the security tab's data: translated input and row names, the flag write, and the linkage
 * write. It also decodes the flag and linkage answers and supplies the read table that fills
 * SecurityValues. Flags travel as four bytes, one per row, with one bit per input. The linkage is
 * 60 decimal cells, each of which must fit a byte. Both reads depend on the SecurityFirmware
 * state, and each one ends the read.
 */
#include "console/setup/securityflags.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/setup/conversions.h"
#include "console/setup/powerparams.h"
#include "platform/uitext.h"

#include <QCoreApplication>

namespace console::security
{

namespace
{
// Entry i names bit i of every flag byte and row i of the linkage grid.
const platform::UiText kInputNames[] = {
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "门磁")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "投影1")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "投影2")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "电脑")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "防区1")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "防区2")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "防区3")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "防区4")}};
const platform::UiText kFlagRowCaptions[] = {
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "状态反向")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "防区有效")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "24小时布防")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "初始状态")}};
// The linkage rows after one for each input.
const platform::UiText kAlarmAndCancelRows[] = {
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "报警")},
    {"Securityflags", QT_TRANSLATE_NOOP("Securityflags", "撤消")}};
} // namespace

QStringList inputNames()
{
    return platform::translated(kInputNames);
}

QStringList flagRowCaptions()
{
    return platform::translated(kFlagRowCaptions);
}

FlagBytes packFlags(const FlagBoxes& boxes)
{
    FlagBytes out{};
    for (int row = 0; row < kFlagRows; ++row)
        out[row] = quint8(BitsToByte(boxes[row]));
    return out;
}

WritePlan flagWrite(const FlagBytes& bytes)
{
    // The bytes go out in enum order Reversed, Enabled, Armed24h, Initial, with a sleep of 0 after
    // the write.
    return {{{busframe::payloadOf({module::Main, command::WriteSecurityFlags, bytes[Reversed],
                                   bytes[Enabled], bytes[Armed24h], bytes[Initial]}),
              0}},
            {}};
}

FlagBytes flagsFromAnswer(const QByteArray& frame)
{
    const busframe::AnswerView a(frame);
    FlagBytes out{};
    for (int row = 0; row < kFlagRows; ++row)
        out[row] = a.at(kFlagAnswerBytes[row]);
    return out;
}

QStringList linkageRowNames()
{
    // Eight input names plus the alarm and cancel rows make 10 names, one per linkage row.
    return inputNames() + platform::translated(kAlarmAndCancelRows);
}

QStringList linkageColumnHeaders()
{
    return {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
            QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23")};
}

QString linkageCellName(int index)
{
    // Index 13 falls in row 13 / 6 = 2 (投影2) and column 13 % 6 = 1 (header "12"). An index past
    // the grid gets empty names from value().
    return QCoreApplication::translate("Securityflags", "联动指令“%1”第%2列")
        .arg(linkageRowNames().value(index / kLinkageCols),
             linkageColumnHeaders().value(index % kLinkageCols));
}

WritePlan linkageWrite(const QStringList& cells)
{
    QByteArray payload =
        busframe::payloadOf({module::Main, command::WriteSecurityLinkage, kLinkageBlock});
    for (int i = 0; i < kLinkageBlock; ++i) {
        // A list shorter than 60 cells hands cellByte an empty text for the missing ones.
        const QString text = cells.value(i);
        const std::optional<quint8> b = cellByte(text);
        // The first cell that cellByte refuses stops the write: the plan carries no steps, only a
        // message with that cell's name and its trimmed text.
        if (!b)
            return {{}, power::outOfRangeMessage(linkageCellName(i), text.trimmed())};
        payload.append(char(*b));
    }
    return {{{payload, kLinkageSleepMs}}, {}};
}

QStringList linkageFromAnswer(const QByteArray& frame)
{
    const busframe::AnswerView a(frame);
    QStringList cells;
    for (int i = 0; i < kLinkageBlock; ++i)
        cells << QString::number(a.at(kFirstLinkageByte + i));
    return cells;
}

ReadTableOf<SecurityValues> reads()
{
    // Both rows take an answer only when the console state has SecurityFirmware set; otherwise
    // these commands go to other rows.
    const auto securityFirmware = [](const busframe::AnswerView&, const ConsoleState& s) {
        return s.SecurityFirmware;
    };
    // Each of the two answers ends the read on its own, so either one arriving first completes it.
    const auto complete = [](const busframe::AnswerView&, const ConsoleState&) {
        return NextRequest::complete();
    };
    const QString condition = QStringLiteral("SecurityFirmware");
    return {{module::Main, command::ReadSecurityLinkage, condition, securityFirmware,
             kLinkageAnswerLength,
             [](const busframe::AnswerView& a, SecurityValues& v) {
                 v.linkage = linkageFromAnswer(a.bytes());
             },
             complete},
            {module::Main, command::ReadSecurityFlags, condition, securityFirmware,
             kFlagAnswerLength,
             [](const busframe::AnswerView& a, SecurityValues& v) {
                 v.flags = flagsFromAnswer(a.bytes());
             },
             complete}};
}

} // namespace console::security
