// An INI file of any content: every section and key can be read, and a value
// written is read back while every other key keeps its value.
#include "fuzzsupport.h"
#include "platform/inifile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::inputFile("fuzz.ini", data, size);
    if (path.isEmpty())
        return 0;
    platform::IniFile ini(path);
    QList<std::pair<QString, QString>> keys;
    for (const QString& section : ini.readSections())
        for (const QString& key : ini.readSection(section)) {
            (void)ini.readInteger(section, key, 0);
            keys.append({section, key});
        }
    const QList<QString> before = [&] {
        QList<QString> v;
        for (const auto& [section, key] : keys)
            v.append(ini.readString(section, key));
        return v;
    }();
    fuzzsupport::check(
        ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Written"), QStringLiteral("值 1")),
        "write");
    fuzzsupport::check(ini.readString(QStringLiteral("Fuzz"), QStringLiteral("Written")) ==
                           QStringLiteral("值 1"),
                       "written value read back");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto& [section, key] = keys[i];
        if (section.compare(QStringLiteral("Fuzz"), Qt::CaseInsensitive) == 0)
            continue;
        fuzzsupport::check(ini.readString(section, key) == before[i], "other keys kept");
    }
    return 0;
}
