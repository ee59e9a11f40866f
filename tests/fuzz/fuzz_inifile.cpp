// An INI file of any content: every section and key can be read, a value
// written is read back while every other key keeps its value, and the bytes
// the file then holds read back the same for a fresh reader; a file that
// could not be written back unchanged refuses the write and keeps its keys.
// The file is held in memory: the same parse and index as on disk, without
// the disk.
#include "fuzzsupport.h"
#include "platform/inifile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::IniFile ini = platform::IniFile::fromBytes(fuzzsupport::bytes(data, size));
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
    const QByteArray input = fuzzsupport::bytes(data, size);
    const QString writtenBefore = ini.readString(QStringLiteral("Fuzz"), QStringLiteral("Written"));
    if (!ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Written"),
                         QStringLiteral("值 1"))) {
        fuzzsupport::check(ini.toBytes() != input, "only a file that would change refuses");
        fuzzsupport::check(ini.readString(QStringLiteral("Fuzz"), QStringLiteral("Written")) ==
                               writtenBefore,
                           "a refused write changes nothing");
        return 0;
    }
    const platform::IniFile fresh = platform::IniFile::fromBytes(ini.toBytes());
    for (const platform::IniFile* reader : {static_cast<const platform::IniFile*>(&ini), &fresh}) {
        fuzzsupport::check(reader->readString(QStringLiteral("Fuzz"), QStringLiteral("Written")) ==
                               QStringLiteral("值 1"),
                           "written value read back");
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const auto& [section, key] = keys[i];
            if (section.compare(QStringLiteral("Fuzz"), Qt::CaseInsensitive) == 0)
                continue;
            fuzzsupport::check(reader->readString(section, key) == before[i], "other keys kept");
        }
    }
    fuzzsupport::check(fresh.readSections() == ini.readSections(), "the same sections");
    return 0;
}
