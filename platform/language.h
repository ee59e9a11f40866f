// Which language the windows speak: Chinese (the texts as written in the
// sources) or English (the translations under translations/).
#pragma once

#include <QString>

class QCoreApplication;

namespace platform
{

enum class UiLanguage { Chinese, English };

// The INI entry that chooses the language: [Option] Language = zh or en.
inline const QString kLanguageSection = QStringLiteral("Option");
inline const QString kLanguageKey = QStringLiteral("Language");

// `setting` is the value of the Language entry ("" when absent): "en" or "zh"
// (any case, blanks ignored) wins. Otherwise the locale decides: English when
// its language is English ("en_GB.UTF-8"), Chinese for anything else,
// including the C/POSIX locale and no locale at all.
[[nodiscard]] UiLanguage chooseLanguage(const QString& setting, const QString& localeName);

// The locale that names the language of messages, by the POSIX rule: the
// first set of LC_ALL, LC_MESSAGES and LANG.
[[nodiscard]] QString messagesLocaleName();

// Reads the Language entry of `iniPath` and installs the program's English
// translation (":/i18n/<program>_en.qm") on `app` when English is chosen.
// Returns the language in effect: Chinese when the translation is missing.
UiLanguage installLanguage(QCoreApplication& app, const QString& iniPath, const QString& program);

} // namespace platform
