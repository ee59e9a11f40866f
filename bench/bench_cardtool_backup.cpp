// Card backup files: checking a card backup before a restore (every card
// read back through the INI file object), reading a module backup, and one
// card written to a large backup. Prints figures; asserts nothing.
#include "cardtool/link/backupfiles.h"
#include "cardtool/link/settingskeys.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

// Each card value is the uppercase hex of 0x10000000 + i followed by "A1". For example, i = 1
// gives "10000001A1", 10 characters.
bool writeCardBackup(const QString& path, int cards)
{
    QByteArray ini = "[CardData]\r\nTotalCardInt=" + QByteArray::number(cards) + "\r\n";
    for (int i = 1; i <= cards; ++i)
        ini += "Card" + QByteArray::number(i) + "=" +
               QByteArray::number(0x10000000 + i, 16).toUpper() + "A1\r\n";
    QFile f(path);
    // Returns true only when the file opened and every byte of the buffer was written.
    return f.open(QIODevice::WriteOnly) && f.write(ini) == ini.size();
}

bool writeModuleBackup(const QString& path)
{
    QByteArray ini = "[backup]\r\n";
    // Writes 42 keys, mokuai0 to mokuai41, each holding 256 'A' characters.
    for (int b = 0; b < 42; ++b)
        ini += "mokuai" + QByteArray::number(b) + "=" + QByteArray(256, 'A') + "\r\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(ini) == ini.size();
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cards.ini"));
    using namespace cardtool;

    // The same path is overwritten for each size, so the 20,000-card file from the last pass is
    // the one the write step below opens.
    for (int n : {1000, 5000, 20000}) {
        if (!writeCardBackup(path, n))
            return 1;
        QElapsedTimer t;
        t.start();
        // The timed span covers both loading the INI file object and reading the backup from it.
        const platform::IniFile file(path);
        const backupfiles::CardBackup backup = backupfiles::readCardBackup(file);
        const double ms = msSince(t);
        std::printf("check a card backup of %5d cards: %8.1f ms (%lld cards read)\n", n, ms,
                    static_cast<long long>(backup.cards.size()));
    }

    // One backup step at 20,000 cards: a new entry, then the count.
    {
        platform::IniFile file(path);
        constexpr int kSteps = 20;
        QElapsedTimer t;
        t.start();
        // Each step adds key Card20001, Card20002, and so on, then rewrites the count. The total
        // is divided by the 20 steps.
        for (int i = 1; i <= kSteps; ++i) {
            (void)file.writeString(keys::kCardSection, keys::cardKey(20000 + i),
                                   QStringLiteral("0A1B2C3DA1"));
            (void)file.writeInteger(keys::kCardSection, keys::kCardCount, 20000 + i);
        }
        std::printf("write one card to a 20000-card backup: %8.1f ms\n", msSince(t) / kSteps);
    }

    const QString modulePath = dir.filePath(QStringLiteral("module.ini"));
    if (!writeModuleBackup(modulePath))
        return 1;
    QElapsedTimer t;
    t.start();
    const platform::IniFile module(modulePath);
    const auto blocks = backupfiles::readModuleBackup(module);
    // blocks is tested in a boolean context, and "damaged" is printed when it converts to false.
    std::printf("check a module backup (42 blocks):    %8.1f ms (%s)\n", msSince(t),
                blocks ? "ok" : "damaged");
    return 0;
}
