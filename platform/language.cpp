/*
 * Picks the interface language and installs the English translation when English wins.
 * chooseLanguage lets an explicit "en" or "zh" setting decide and otherwise goes by the locale.
 * installLanguage feeds it the INI entry and the messages locale, and reports Chinese whenever the
 * translation does not load.
 */
#include "platform/language.h"

#include "platform/inifile.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>

namespace platform
{

namespace
{
// Cuts at the first '_', '.', '@' or '-' and lowercases, so "EN-gb" gives "en".
QString languageOfLocale(const QString& localeName)
{
    // "en_US.UTF-8@euro" -> "en"
    QString language = localeName.trimmed();
    const qsizetype end = language.indexOf(QRegularExpression(QStringLiteral("[_.@-]")));
    if (end >= 0)
        language.truncate(end);
    return language.toLower();
}
} // namespace

UiLanguage chooseLanguage(const QString& setting, const QString& localeName)
{
    const QString chosen = setting.trimmed().toLower();
    if (chosen == QLatin1String("en"))
        return UiLanguage::English;
    if (chosen == QLatin1String("zh"))
        return UiLanguage::Chinese;
    return languageOfLocale(localeName) == QLatin1String("en") ? UiLanguage::English
                                                               : UiLanguage::Chinese;
}

QString messagesLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

UiLanguage installLanguage(QCoreApplication& app, const QString& iniPath, const QString& program)
{
    const QString setting = IniFile(iniPath).readString(kLanguageSection, kLanguageKey);
    if (chooseLanguage(setting, messagesLocaleName()) == UiLanguage::Chinese)
        return UiLanguage::Chinese;
    // Parented to app, so the application owns a loaded translator; a failed load is deleted at
    // once and nothing is installed.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/%1_en.qm").arg(program))) {
        delete translator;
        return UiLanguage::Chinese;
    }
    QCoreApplication::installTranslator(translator);
    return UiLanguage::English;
}

} // namespace platform
