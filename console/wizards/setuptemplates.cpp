/*
 * Reads setup templates from an ini file and turns a chosen template into a write sequence.
 * readTemplateList lists sections Model1 to ModelN, with N bounded by [Option] Models.
 * parseTemplate reads each key's Cmd entry as three-number commands into one flat table and notes
 * the keys that fail. templateWriteSequence sends that table as the panel's device-switch table,
 * followed by fixed option commands.
 */
#include "console/wizards/setuptemplates.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/setup/paneltables.h"
#include "platform/inifile.h"
#include "platform/numbers.h"

#include <QCoreApplication>
#include <limits>

namespace console::wizard
{

namespace
{
namespace m = setupwizard::module;
namespace c = setupwizard::command;

const QString kOptionSection = QStringLiteral("Option");
const QString kModels = QStringLiteral("Models");
const QString kName = QStringLiteral("Name");
const QString kExplain = QStringLiteral("explain");
constexpr int kTableSleepMs = 1500;
constexpr int kTemplateOptionSleepMs = 400;

// A number of a template's command: any whole number without blanks, of which
// the low eight bits are sent.
std::optional<quint8> templateByte(const QString& text)
{
    // Empty text and numbers with blanks at either end are rejected, so a doubled separator, which
    // splits into an empty part, fails the parse.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    const std::optional<int> v = platform::parseWholeNumber(text, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max());
    if (!v)
        return std::nullopt;
    // Any int is accepted and only its low byte is kept: 300 becomes 44 and -1 becomes 255.
    return quint8(*v & 0xFF);
}
} // namespace

namespace
{
// The highest k <= count with a section "Model" + k in the file; 0 when none.
int lastTemplateSection(const platform::IniFile& file, int count)
{
    const QString prefix = QStringLiteral("Model");
    int last = 0;
    // The prefix matches in any case, but the digits must be the plain decimal form of k: Model07
    // and Model+7 are ignored because their digits differ from QString::number(7).
    for (const QString& section : file.readSections()) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString digits = section.mid(prefix.size());
        bool ok = false;
        const int k = digits.toInt(&ok, 10);
        if (ok && k > last && k <= count && digits == QString::number(k))
            last = k;
    }
    return last;
}
} // namespace

TemplateList readTemplateList(const platform::IniFile& file)
{
    TemplateList list;
    const int count = file.readInteger(kOptionSection, kModels, 0);
    // A count over kMaxTemplates rejects the whole list; the message quotes the value as written
    // in the file.
    if (count > kMaxTemplates) {
        list.error =
            QCoreApplication::translate(
                "Setuptemplates",
                "SetUpModel.ini 中 [%1] 的 %2=%3 大于 %4，模板列表无法读取，请检查该文件！")
                .arg(kOptionSection, kModels, file.readString(kOptionSection, kModels).trimmed())
                .arg(kMaxTemplates);
        return list;
    }
    // A missing section keeps its place as an empty name, so position p is
    // always section "Model" + (p + 1); a count typed larger than the file
    // never lists rows after its last template.
    const int last = lastTemplateSection(file, count);
    // Example: Models=5 with sections Model1, Model2 and Model4 gives last 4 and four entries, the
    // third with an empty name.
    for (int k = 1; k <= last; ++k) {
        const QString section = QStringLiteral("Model%1").arg(k);
        list.entries.append({file.readString(section, kName), section});
    }
    return list;
}

std::optional<std::array<quint8, kTemplateCommands * 3>> parseTemplateCommands(const QString& text)
{
    std::array<quint8, kTemplateCommands * 3> out{};
    QString rest = text;
    for (int i = 0; i < kTemplateCommands; ++i) {
        // Each command must end with ';'; any text after the last needed ';' is ignored.
        const qsizetype end = rest.indexOf(QLatin1Char(';'));
        if (end < 0)
            return std::nullopt;
        // The split is on single spaces and needs exactly three parts: "1 2 3" passes, but "1  2
        // 3" gives four parts and fails.
        const QStringList numbers = rest.left(end).split(QLatin1Char(' '));
        rest = rest.mid(end + 1);
        if (numbers.size() != 3)
            return std::nullopt;
        for (int n = 0; n < 3; ++n) {
            const std::optional<quint8> b = templateByte(numbers[n]);
            if (!b)
                return std::nullopt;
            out[i * 3 + n] = *b;
        }
    }
    return out;
}

ParsedTemplate parseTemplate(const platform::IniFile& file, const QString& section)
{
    ParsedTemplate t;
    for (int key = 0; key < kTemplateKeys; ++key) {
        const QString name = QStringLiteral("Cmd%1").arg(key + 1);
        const auto commands = parseTemplateCommands(file.readString(section, name));
        // A bad key leaves its slice of the table zero and is listed in badKeys; the other keys
        // still load.
        if (!commands) {
            t.badKeys << name;
            continue;
        }
        // Key k's commands start at byte k * kTemplateCommands * 3 of the table.
        std::copy(commands->begin(), commands->end(), t.table.begin() + key * commands->size());
    }
    // A missing explain falls back to kNoExplain.
    t.explain = file.readString(section, kExplain, kNoExplain);
    return t;
}

WriteSequence templateWriteSequence(const std::array<quint8, kTemplateTableBytes>& table)
{
    const QByteArray cells(reinterpret_cast<const char*>(table.data()), kTemplateTableBytes);
    WriteSequence steps{{panel::deviceSwitchPayload(cells), kTableSleepMs}};
    // The table waits 1500 ms; the options then pass 400 ms for both of spacedSequence's delay
    // arguments, and their list leaves out the two Set commands that the custom wizard sends.
    steps.append(spacedSequence({busframe::payloadOf({m::Panel, c::KeyBeep, 0}),
                                 busframe::payloadOf({m::Panel, c::MonitorSwitch, 1}),
                                 busframe::payloadOf({m::Panel, c::DeviceSet, 2}),
                                 busframe::payloadOf({m::Main, c::ScreenFollowsProjector, 0}),
                                 busframe::payloadOf({m::Projector, c::DetectPower, 0})},
                                kTemplateOptionSleepMs, kTemplateOptionSleepMs));
    return steps;
}

} // namespace console::wizard
