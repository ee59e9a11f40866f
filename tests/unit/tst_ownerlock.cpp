// OwnerLock: a lock file naming its holder, taken over only from a process of
// this host that is gone, never from another host.
#include "platform/ownerlock.h"
#include "support/endedprocess.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

using platform::LockOwner;
using platform::OwnerLock;

namespace
{

// Returns empty both for a missing file and for an empty one; the tests compare against the text
// they wrote.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Creates or truncates the file and succeeds only when every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestOwnerLock : public QObject
{
    Q_OBJECT
private slots:
    // init runs before each test; all tests share the one temporary folder and use different file
    // names in it.
    void init() { QVERIFY(m_dir.isValid()); }

    void takenReleasedAndTakenAgain()
    {
        const QString path = m_dir.filePath("take.lock");
        OwnerLock first(path);
        QCOMPARE(first.tryTake(), OwnerLock::Result::Taken);
        QVERIFY(first.isHeld());
        // readOwner parses the file back, so these checks prove the file names this process, host
        // and start time.
        const LockOwner named = OwnerLock::readOwner(path);
        QCOMPARE(named.pid, QCoreApplication::applicationPid());
        QCOMPARE(named.host, OwnerLock::self().host);
        QCOMPARE(named.started, OwnerLock::self().started);
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"take.lock"});

        // A second holder in a process that runs (this one) finds it held.
        OwnerLock second(path);
        QCOMPARE(second.tryTake(), OwnerLock::Result::Held);
        QCOMPARE(second.owner().pid, QCoreApplication::applicationPid());
        QVERIFY(!second.isHeld());

        // Releasing the first holder removes the file, after which the second lock can take it.
        first.release();
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(second.tryTake(), OwnerLock::Result::Taken);
        second.release();
        QVERIFY(!QFileInfo::exists(path));
    }

    // Who the lock file names decides whether it is taken over.
    void takesOverOnlyFromAGoneProcessOfThisHost_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("a live process of this host") << "live child" << false;
        QTest::newRow("a process of this host that ended") << "dead child" << true;
        QTest::newRow("an ended process of another host") << "other host" << false;
        QTest::newRow("a host of the same name, another machine") << "other machine" << false;
        QTest::newRow("a running pid of an earlier boot") << "earlier boot" << true;
        QTest::newRow("a pid given to another process since") << "pid reused" << true;
        QTest::newRow("a file that names nobody") << "junk" << false;
        QTest::newRow("an empty file (being written)") << "empty" << false;
    }
    void takesOverOnlyFromAGoneProcessOfThisHost()
    {
        QFETCH(QString, holder);
        QFETCH(bool, takenOver);
        const QString path = m_dir.filePath("line.lock");
        // Each row starts from this process's own owner record and changes only what the row is
        // about.
        const LockOwner me = OwnerLock::self();
        QProcess child;
        LockOwner named = me;
        named.program = QStringLiteral("dovra");
        QByteArray text;
        if (holder == "live child") {
            // A sleeping child gives a pid that stays running for the whole check.
            child.start(QStringLiteral("sleep"), QStringList{"30"});
            QVERIFY(child.waitForStarted());
            named.pid = child.processId();
            named.started = 0; // not known: the pid alone says it runs
        } else if (holder == "dead child" || holder == "other host" || holder == "other machine") {
            // The pid of a process that has ended; for the other two rows only the host or the
            // machine id changes on top of that.
            named.pid = testsupport::endedProcessId();
            QVERIFY(named.pid > 0);
            if (holder == "other host")
                named.host = QStringLiteral("lab-pc-07");
            if (holder == "other machine" && QSysInfo::machineUniqueId().isEmpty())
                QSKIP("this machine has no machine id to tell it from another");
            if (holder == "other machine")
                named.machine = QStringLiteral("0123456789abcdef0123456789abcdef");
        } else if (holder == "earlier boot") {
            // Pid, host and start time stay those of this running process; only the boot id is
            // replaced, and the row expects a takeover all the same.
            named.bootId = QStringLiteral("00000000-0000-0000-0000-000000000000");
        } else if (holder == "pid reused") {
            // Same pid but a later start time, so the file names a process other than the one that
            // now holds the pid.
            named.started = me.started + 1000;
        } else if (holder == "junk") {
            text = "\x01\x02 not a lock\n";
        } else {
            text = "";
        }
        if (holder != "junk" && holder != "empty")
            text = OwnerLock::fileText(named);
        QVERIFY(writeAll(path, text));

        OwnerLock lock(path);
        const OwnerLock::Result result = lock.tryTake();
        // The child is stopped before any comparison can end the test, so no sleep is left
        // running.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
        if (takenOver) {
            QCOMPARE(result, OwnerLock::Result::Taken);
            QCOMPARE(OwnerLock::readOwner(path).pid, me.pid);
            return;
        }
        QCOMPARE(result, OwnerLock::Result::Held);
        // A refused take must not rewrite the file, not even to replace junk.
        QCOMPARE(readAll(path), text); // left as it was
        // An unreadable file gives an owner with pid 0 that is not known.
        QCOMPARE(lock.owner().pid, holder == "junk" || holder == "empty" ? 0 : named.pid);
        QCOMPARE(lock.owner().isKnown(), holder != "junk" && holder != "empty");
        if (holder == "other host") {
            QCOMPARE(lock.owner().host, QStringLiteral("lab-pc-07"));
            QVERIFY(!lock.owner().onThisHost());
            QVERIFY(lock.owner().text().contains("lab-pc-07"));
        }
        if (holder == "other machine")
            QVERIFY(!lock.owner().onThisHost());
    }

    // Release removes only a file that still names this process.
    void releaseLeavesAnotherHoldersFile()
    {
        const QString path = m_dir.filePath("mine.lock");
        OwnerLock lock(path);
        QCOMPARE(lock.tryTake(), OwnerLock::Result::Taken);
        LockOwner other = OwnerLock::self();
        other.host = QStringLiteral("lab-pc-07");
        // The file is overwritten while this lock still holds it, now naming another host.
        QVERIFY(writeAll(path, OwnerLock::fileText(other)));
        lock.release();
        QVERIFY(!lock.isHeld());
        // release dropped the hold itself but left the other holder's file in place.
        QCOMPARE(OwnerLock::readOwner(path).host, QStringLiteral("lab-pc-07"));
    }

    void aFolderThatIsNotThereIsAnError()
    {
        // The lock's folder does not exist, so the file cannot be created.
        OwnerLock lock(m_dir.filePath("missing/folder.lock"));
        QCOMPARE(lock.tryTake(), OwnerLock::Result::Error);
        QVERIFY(!lock.error().isEmpty());
        QVERIFY(!lock.isHeld());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestOwnerLock)
#include "tst_ownerlock.moc"
