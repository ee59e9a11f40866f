// An INI file of any content: every section and key can be read, and a value
// written is read back while every other key keeps its value; a file that
// could not be written back unchanged is refused and left as it was.
#include "fuzzsupport.h"
#include "platform/inifile.h"

#include <QFile>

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
    if (!ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Written"),
                         QStringLiteral("值 1"))) {
        QFile f(path);
        fuzzsupport::check(f.open(QIODevice::ReadOnly) &&
                               f.readAll() == QByteArray(reinterpret_cast<const char*>(data),
                                                         static_cast<qsizetype>(size)),
                           "a refused write leaves the file");
        return 0;
    }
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
