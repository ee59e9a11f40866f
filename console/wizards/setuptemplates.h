// The fixed templates of SetUpModel.ini: the list, a template parsed into the
// panel's device-switch table, and the template write. No widgets.
#pragma once

#include "console/setup/writesequence.h"
#include "platform/uitext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace platform
{
class IniFile;
}

namespace console::wizard
{

inline constexpr int kTemplateKeys = 7;
inline constexpr int kTemplateCommands = 5;
inline constexpr int kTemplateTableBytes = kTemplateKeys * kTemplateCommands * 3;

// One entry of the template list: its name and the section that holds it.
struct TemplateEntry {
    QString name;
    QString section; // "Model" + k
    bool operator==(const TemplateEntry&) const = default;
};

// The most templates [Option] Models may announce: far above any real
// library, and small enough that a list padded with the places of missing
// sections stays short.
inline constexpr int kMaxTemplates = 999;

// The templates [Option] Models announces, k = 1 … Models in order; a section
// missing between two present ones is listed with an empty name. The list
// ends at the last section the file holds. A count above kMaxTemplates
// refuses the file: no list, and `error` says which key is wrong.
struct TemplateList {
    QList<TemplateEntry> entries;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};
[[nodiscard]] TemplateList readTemplateList(const platform::IniFile& file);

// One Cmd value: five commands "module command parameter;", each number
// decimal (its low eight bits are sent). Nothing when a number does not read.
[[nodiscard]] std::optional<std::array<quint8, kTemplateCommands * 3>>
parseTemplateCommands(const QString& text);

struct ParsedTemplate {
    std::array<quint8, kTemplateTableBytes> table{}; // key 1 first
    QString explain;
    QStringList badKeys; // Cmd keys that did not parse, e.g. "Cmd3"
    [[nodiscard]] bool ok() const { return badKeys.isEmpty(); }
};

[[nodiscard]] ParsedTemplate parseTemplate(const platform::IniFile& file, const QString& section);

// The template write: the 108-byte table, 1.5 s, then the panel and projector
// options 400 ms apart.
[[nodiscard]] WriteSequence
templateWriteSequence(const std::array<quint8, kTemplateTableBytes>& table);

inline const platform::UiText kNoExplain{"Setuptemplates",
                                         QT_TRANSLATE_NOOP("Setuptemplates", "暂无此项说明")};
inline const platform::UiText kTemplateError{
    "Setuptemplates", QT_TRANSLATE_NOOP("Setuptemplates", "读取模板切换指令错误，请重新配置！")};

} // namespace console::wizard
