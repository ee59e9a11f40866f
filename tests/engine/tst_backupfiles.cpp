// The rooms' backup files: their names in both forms, their order, which of
// them pruning keeps, and a new file that does not read back.
#include "console/rooms/backupfiles.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using console::rooms::BackupName;
using console::rooms::keepRoomBackup;
using console::rooms::KeepRules;
using console::rooms::KeptBackup;
using console::rooms::parseBackupName;
using console::rooms::PruneReport;
using console::rooms::pruneRoomBackups;

namespace
{

// Old names are local time of a zone with summer time.
const QTimeZone kBerlin("Europe/Berlin");

// Reads the ISO text as a bare wall-clock time and then relabels it as UTC without shifting the
// fields, so "2025-03-04T22:30:05" stands for 22:30:05Z; the expected times in the rows are
// written this way.
QDateTime utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// Entries of a folder, files and folders, relative and sorted.
QStringList entriesIn(const QString& dir)
{
    // Hidden entries are listed too, so a temporary or half-written file left beside the backups
    // would show up and fail a comparison.
    QStringList out;
    // With Subdirectories, a folder and the file inside it appear as two entries, "other" and
    // "other/file"; folders carry no trailing slash.
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // Sorted so that a comparison does not depend on the order in which the iterator walks the
    // folder; the expected lists are sorted the same way.
    out.sort();
    return out;
}

// Reduces full paths to bare file names, sorted, so a report's removed paths can be compared
// against names without the folder prefix or any order.
QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    out.sort();
    return out;
}

// A backup image: 32768 bytes.
QByteArray image(char fill)
{
    // Every image has the same length; only the fill byte tells two images apart.
    return QByteArray(32768, fill);
}

} // namespace

// Each slot builds its own temporary folder, so no test sees the files of another.
class TestBackupFiles : public QObject
{
    Q_OBJECT
private slots:
    // Every local-form row depends on this zone's offsets and summer-time switches; an invalid
    // zone here ends the run before any row can pass or fail for the wrong reason.
    void initTestCase() { QVERIFY(kBerlin.isValid()); }

    // What a name says; names of other forms, rooms or dates are none of ours.
    void readsBothNameForms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QDateTime>("when"); // invalid: not a backup of the room
        // The number of the file within its second: 1 when the name has no suffix, 3 for a "-3"
        // suffix.
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("localForm");
        const QString a = QStringLiteral("A");
        QTest::newRow("UTC") << "A-20250304T223005Z.bak" << a << utc("2025-03-04T22:30:05") << 1
                             << false;
        QTest::newRow("UTC, third of its second")
            << "A-20250304T223005Z-3.bak" << a << utc("2025-03-04T22:30:05") << 3 << false;
        // Berlin is at +1 in March, so 22:30:05 local gives 21:30:05Z.
        QTest::newRow("local, winter (+1)")
            << "A-20250304-223005.bak" << a << utc("2025-03-04T21:30:05") << 1 << true;
        // In July Berlin is at +2, so 22:30:05 local gives 20:30:05Z, and the "-2" suffix gives n
        // = 2.
        QTest::newRow("local, summer (+2), second of its second")
            << "A-20250704-223005-2.bak" << a << utc("2025-07-04T20:30:05") << 2 << true;
        // On 2024-10-27 the clocks go back from 03:00 to 02:00, so 02:30 happens twice; the first
        // pass is still at +2, which gives 00:30Z.
        QTest::newRow("local, the hour that comes twice: its first pass")
            << "A-20241027-023000.bak" << a << utc("2024-10-27T00:30:00") << 1 << true;
        // On 2025-03-30 the clocks jump from 02:00 to 03:00, so 02:30 never happens; it is read
        // with the +1 offset that held before the jump, which gives 01:30Z.
        QTest::newRow("local, the hour skipped: the offset before it")
            << "A-20250330-023000.bak" << a << utc("2025-03-30T01:30:00") << 1 << true;
        // Brackets and plus signs in the room name have to match as plain characters, not as
        // pattern syntax.
        QTest::newRow("a room name with pattern characters")
            << "Lab (B)+-20250304T223005Z.bak"
            << "Lab (B)+" << utc("2025-03-04T22:30:05") << 1 << false;
        // An invalid time marks a row whose name must not parse; n and localForm are then never
        // checked.
        const QDateTime none;
        QTest::newRow("a quick record")
            << "A-20250304T223005Z.bak.quick" << a << none << 0 << false;
        QTest::newRow("another room") << "B-20250304T223005Z.bak" << a << none << 0 << false;
        // "AB-..." must not count as a backup of room "A", even though the name begins with it.
        QTest::newRow("a room whose name starts alike")
            << "AB-20250304T223005Z.bak" << a << none << 0 << false;
        QTest::newRow("no date") << "A-copy.bak" << a << none << 0 << false;
        QTest::newRow("no such day") << "A-20251340-000000.bak" << a << none << 0 << false;
        QTest::newRow("UTC without its Z") << "A-20250304T223005.bak" << a << none << 0 << false;
        QTest::newRow("forms mixed") << "A-20250304-223005Z.bak" << a << none << 0 << false;
    }
    // Checks only whether the name parses at all, then returns early for names that do not, so n
    // and localForm are compared only on parsed names.
    void readsBothNameForms()
    {
        QFETCH(QString, file);
        QFETCH(QString, folderName);
        QFETCH(QDateTime, when);
        const std::optional<BackupName> name = parseBackupName(file, folderName, kBerlin);
        QCOMPARE(name.has_value(), when.isValid());
        if (!name)
            return;
        QCOMPARE(name->utc, when);
        QTEST(name->n, "n");
        QTEST(name->localForm, "localForm");
    }

    // A new file is named by its UTC time, whatever zone its time is given in,
    // numbered when its second has a file already.
    void newFilesAreNamedInUtc()
    {
        QTemporaryDir root;
        // 22:30:05 in Berlin in July is 20:30:05Z, which is the name expected below.
        const QDateTime when(QDate(2025, 7, 4), QTime(22, 30, 5), kBerlin);
        const KeptBackup first = keepRoomBackup(root.path(), "A", image(1), when, {});
        QVERIFY2(first.saved.ok(), qPrintable(first.saved.error));
        QCOMPARE(QFileInfo(first.saved.path).fileName(), QString("A-20250704T203005Z.bak"));
        // Same second again, so the file gets the "-2" suffix instead of replacing the first.
        const KeptBackup second = keepRoomBackup(root.path(), "A", image(2), when, {});
        QCOMPARE(QFileInfo(second.saved.path).fileName(), QString("A-20250704T203005Z-2.bak"));
        // Newest first: the second file of the second, then the first.
        QCOMPARE(console::rooms::roomBackups(root.path(), "A"),
                 (QStringList{second.saved.path, first.saved.path}));
        // The newest backup's time comes back in UTC, taken from the file name.
        QCOMPARE(console::rooms::lastBackupTime(root.path(), "A"),
                 std::optional<QDateTime>(utc("2025-07-04T20:30:05")));
    }

    // Which backups pruning leaves and what it reports, after `newest` was
    // written into a folder holding `before` (a name ending in '/' is a
    // folder with a file in it; ".quick" files are quick-backup records).
    void prunesByTheRules_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QList<int>>("rules"); // newest, weeks, months
        QTest::addColumn<QStringList>("remains");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("failed"); // names the failures name

        const QString now = QStringLiteral("A-20250304T223005Z.bak");
        // The newest file by name (23:00Z) is later than the one just written (22:15Z). With two
        // kept, both stay, and the older pair goes.
        QTest::newRow("clock stepped back an hour: the file just written stays")
            << QStringList{"A-20250304T230000Z.bak", "A-20250304T220000Z.bak",
                           "A-20250303T220000Z.bak"}
            << "A-20250304T221500Z.bak" << QList<int>{2, 0, 0}
            << QStringList{"A-20250304T221500Z.bak", "A-20250304T230000Z.bak"}
            << QStringList{"A-20250303T220000Z.bak", "A-20250304T220000Z.bak"} << QStringList{};
        // With room for only one, the file just written takes that place over the 23:00Z file,
        // even though the 23:00Z name is newer.
        QTest::newRow("clock stepped back, one kept: only the file just written")
            << QStringList{"A-20250304T230000Z.bak"} << "A-20250304T221500Z.bak"
            << QList<int>{1, 0, 0} << QStringList{"A-20250304T221500Z.bak"}
            << QStringList{"A-20250304T230000Z.bak"} << QStringList{};
        // 02:50 and 02:10 (old form) come twice that night; read as their
        // first pass (00:50Z, 00:10Z) they are older than 01:15Z.
        QTest::newRow("the hour that comes twice when summer time ends")
            << QStringList{"A-20241027-025000.bak", "A-20241027-021000.bak",
                           "A-20241027T004000Z.bak", "A-20241027T011500Z.bak"}
            << "A-20241027T013000Z.bak" << QList<int>{2, 0, 0}
            << QStringList{"A-20241027T011500Z.bak", "A-20241027T013000Z.bak"}
            << QStringList{"A-20241027-021000.bak", "A-20241027-025000.bak",
                           "A-20241027T004000Z.bak"}
            << QStringList{};
        // Weeks from Monday 3 Mar: 03-03 shares the current week with now and is older, so it
        // goes. In the week of 24 Feb, the 25th is newest, so the 24th goes. The 2030 file is kept
        // only as one of the two newest.
        QTest::newRow("a file named in the future keeps a place among the newest only")
            << QStringList{"A-20300101T000000Z.bak", "A-20250303T223005Z.bak",
                           "A-20250225T223005Z.bak", "A-20250224T100000Z.bak"}
            << now << QList<int>{2, 8, 12}
            << QStringList{"A-20250225T223005Z.bak", now, "A-20300101T000000Z.bak"}
            << QStringList{"A-20250224T100000Z.bak", "A-20250303T223005Z.bak"} << QStringList{};
        // Keeping one leaves only the file just written; the 2030 name does not outrank it.
        QTest::newRow("a file named in the future, beyond the newest")
            << QStringList{"A-20300101T000000Z.bak"} << now << QList<int>{1, 8, 12}
            << QStringList{now} << QStringList{"A-20300101T000000Z.bak"} << QStringList{};
        // Only the well-formed old-form name of room A is a backup. The impossible date, the
        // ".orig" suffix, "copy", room B, the loose file and the folder all stay.
        QTest::newRow("foreign files are never touched")
            << QStringList{"notes.txt",
                           "A-copy.bak",
                           "A-20240101T000000Z.bak.orig",
                           "B-20240101T000000Z.bak",
                           "A-20241340-000000.bak",
                           "other/",
                           "A-20240101-080000.bak"}
            << now << QList<int>{1, 0, 0}
            << QStringList{"A-20241340-000000.bak",
                           "A-20240101T000000Z.bak.orig",
                           now,
                           "A-copy.bak",
                           "B-20240101T000000Z.bak",
                           "notes.txt",
                           "other",
                           "other/file"}
            << QStringList{"A-20240101-080000.bak"} << QStringList{};
        // The folder under a backup's name cannot be removed, so it and its file remain and appear
        // in the failures. The other old file is still removed.
        QTest::newRow("an old entry that cannot be removed is reported, the rest goes")
            << QStringList{"A-20240101-080000.bak/", "A-20240102-080000.bak"} << now
            << QList<int>{1, 0, 0}
            << QStringList{"A-20240101-080000.bak", "A-20240101-080000.bak/file", now}
            << QStringList{"A-20240102-080000.bak"} << QStringList{"A-20240101-080000.bak"};
        // A newest-count of 0 keeps everything, whatever the week and month counts say.
        QTest::newRow("KeepBackups 0 keeps every one")
            << QStringList{"A-20200101T000000Z.bak", "A-20240101-080000.bak",
                           "A-20250303T223005Z.bak"}
            << now << QList<int>{0, 8, 12}
            << QStringList{"A-20200101T000000Z.bak", "A-20240101-080000.bak",
                           "A-20250303T223005Z.bak", now}
            << QStringList{} << QStringList{};
        // Without weeks or months, even a file from earlier the same day goes.
        QTest::newRow("KeepBackups 1, no weeks or months")
            << QStringList{"A-20250304T120000Z.bak", "A-20250303T223005Z.bak"} << now
            << QList<int>{1, 0, 0} << QStringList{now}
            << QStringList{"A-20250303T223005Z.bak", "A-20250304T120000Z.bak"} << QStringList{};
        // From Tuesday 2025-03-04: weeks start on Mondays (3 Mar, 24 Feb, ...),
        // months count back from March.
        QTest::newRow("the newest of each of the last weeks and months")
            << QStringList{"A-20250302T120000Z.bak", "A-20250301T120000Z.bak",
                           "A-20250220T120000Z.bak", "A-20250105T120000Z.bak",
                           "A-20241215T120000Z.bak", "A-20241201T120000Z.bak",
                           "A-20240415T120000Z.bak", "A-20240315T120000Z.bak"}
            << now << QList<int>{1, 8, 12}
            << QStringList{"A-20240415T120000Z.bak", "A-20241215T120000Z.bak",
                           "A-20250105T120000Z.bak", "A-20250220T120000Z.bak",
                           "A-20250302T120000Z.bak", now}
            << QStringList{"A-20240315T120000Z.bak", "A-20241201T120000Z.bak",
                           "A-20250301T120000Z.bak"}
            << QStringList{};
        // Old names are Berlin time (22:30Z is 23:30 there): read as UTC they
        // would both be newer than 22:31Z.
        QTest::newRow("both name forms in one order")
            << QStringList{"A-20250303-233000.bak", "A-20250303T223100Z.bak",
                           "A-20250303-233200.bak"}
            << now << QList<int>{3, 0, 0}
            << QStringList{"A-20250303-233200.bak", "A-20250303T223100Z.bak", now}
            << QStringList{"A-20250303-233000.bak"} << QStringList{};
        // A pruned backup's ".quick" file disappears from the folder but is not listed in removed.
        // A quick record matching no backup name is left alone.
        QTest::newRow("a pruned backup's quick record goes with it, a kept one's stays")
            << QStringList{"A-20240101-080000.bak", "A-20240101-080000.bak.quick",
                           "A-20250101T000000Z.bak", "A-20250101T000000Z.bak.quick",
                           "A-orphan.bak.quick"}
            << now << QList<int>{2, 0, 0}
            << QStringList{"A-20250101T000000Z.bak", "A-20250101T000000Z.bak.quick", now,
                           "A-orphan.bak.quick"}
            << QStringList{"A-20240101-080000.bak"} << QStringList{};
    }
    void prunesByTheRules()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, newest);
        QFETCH(QList<int>, rules);
        QTemporaryDir root;
        // Backups live under <root>/Backups/<room>/; pruning is given the root and the room name.
        const QString folder = root.filePath("Backups/A/");
        QVERIFY(QDir().mkpath(folder));
        // The newest file is written along with the others, so it is on disk when pruning runs, as
        // after a real save.
        for (const QString& name : before + QStringList{newest}) {
            // A trailing '/' makes a folder holding a file, which a file removal cannot take.
            if (name.endsWith('/')) {
                QVERIFY(QDir().mkpath(folder + name));
                QVERIFY(platform::writeFileAtomically(folder + name + "file", "x"));
            } else {
                QVERIFY(platform::writeFileAtomically(folder + name, "x"));
            }
        }
        // The newest file's full path tells pruning which file was just written, so it is kept
        // whatever its name sorts as.
        const PruneReport report = pruneRoomBackups(
            root.path(), "A", folder + newest, KeepRules{rules[0], rules[1], rules[2]}, kBerlin);
        QFETCH(QStringList, remains);
        QFETCH(QStringList, removed);
        remains.sort();
        removed.sort();
        QCOMPARE(entriesIn(folder), remains);
        QCOMPARE(names(report.removed), removed);
        QFETCH(QStringList, failed);
        // Failures are matched by position, each only by containing the expected name, since their
        // wording is not fixed here.
        QCOMPARE(report.failures.size(), failed.size());
        for (qsizetype i = 0; i < failed.size(); ++i)
            QVERIFY2(report.failures[i].contains(failed[i]), qPrintable(report.failures[i]));
        QCOMPARE(report.ok(), failed.isEmpty());
    }

    // A new file that does not reach the disk whole is removed and nothing
    // older is pruned, however many the rules would let go.
    void aFileThatDoesNotReadBackPrunesNothing_data()
    {
        QTest::addColumn<bool>("writes");
        QTest::addColumn<QString>("error");
        QTest::newRow("reads back otherwise") << true << "写入后读回不符，已删除";
        QTest::newRow("not written") << false << "未能写入（disk on fire）";
    }
    void aFileThatDoesNotReadBackPrunesNothing()
    {
        QFETCH(bool, writes);
        QFETCH(QString, error);
        QTemporaryDir root;
        const QString folder = root.filePath("Backups/A/");
        QVERIFY(QDir().mkpath(folder));
        // One old-form name and one UTC-form name. With one backup kept, a successful save would
        // prune both.
        const QStringList older{"A-20240101-080000.bak", "A-20240102T080000Z.bak"};
        for (const QString& name : older)
            QVERIFY(platform::writeFileAtomically(folder + name, image(7)));
        // A disk that keeps one byte otherwise than written, or none at all.
        const console::rooms::FileWriter disk = [writes](const QString& path,
                                                         const QByteArray& bytes, QString* why) {
            if (!writes) {
                *why = QStringLiteral("disk on fire");
                return false;
            }
            QByteArray kept = bytes;
            // Flipping the lowest bit of byte 100 lets the write succeed while the bytes on disk
            // differ from the image, so only the read-back can catch it.
            kept[100] = char(kept[100] ^ 0x01);
            return platform::writeFileAtomically(path, kept, why);
        };
        const KeptBackup kept =
            keepRoomBackup(root.path(), "A", image(3), utc("2025-03-04T22:30:05"),
                           KeepRules{1, 0, 0}, disk, kBerlin);
        // A failed save leaves an empty path and an empty pruned list.
        QVERIFY(!kept.saved.ok());
        QVERIFY2(kept.saved.error.contains(error), qPrintable(kept.saved.error));
        QVERIFY(kept.saved.path.isEmpty());
        QVERIFY(kept.pruned.removed.isEmpty());
        // Hidden files count here too, so the folder holding just the two older files proves the
        // bad file was deleted, no temporary file is left, and nothing was pruned.
        QCOMPARE(entriesIn(folder), older);
    }
};

// Runs under a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestBackupFiles)
#include "tst_backupfiles.moc"
