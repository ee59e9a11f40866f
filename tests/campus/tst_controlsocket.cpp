/*
 * Tests the campus service's control socket. A ControlServer is built on a folder and a handler,
 * and listen() returns an empty string on success or an error text. sendControl(folder, words,
 * timeout) is the blocking client; it returns a Reply, or nothing when no server answers. Each
 * test makes a temporary folder and starts a server whose EchoHandler records every request it
 * gets. It then asks from a worker thread while this thread's event loop serves, and checks the
 * reply, the recorded requests and the socket file on disk.
 */
#include "campus/service/controlsocket.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using campus::ControlServer;
using campus::controlSocketPath;
using campus::sendControl;
using Reply = ControlServer::Reply;

namespace
{
// sendControl() blocks its thread, so it runs on one of its own while this
// thread's event loop serves the request.
bool askOnAnotherThread(const QString& folder, const QStringList& words,
                        std::optional<Reply>* reply)
{
    // The lambda captures reply by reference. The caller reads *reply only after the thread has
    // been joined, so the worker's write is complete by then.
    std::unique_ptr<QThread> client(
        QThread::create([&] { *reply = sendControl(folder, words, 5000); }));
    client->start();
    // qWaitFor keeps this thread's event loop running, which lets the server accept and answer.
    // Its 10 s bound is above the client's 5000 ms timeout, so a request that hangs yields false
    // here rather than a stuck test.
    const bool finished = QTest::qWaitFor([&] { return client->isFinished(); }, 10000);
    // The thread is joined even after a timeout, because the unique_ptr would otherwise destroy a
    // QThread that is still running.
    client->wait();
    return finished;
}

// What a server that died without cleaning up leaves: a socket file nobody
// listens on.
bool leaveStaleSocketFile(const QString& path)
{
    // A raw socket that is bound but never listened on and never unlinked leaves behind exactly
    // such a file.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // sun_path must also hold the terminating NUL, so a path of sun_path's full size is refused.
    // The zeroed address supplies the NUL after the memcpy.
    if (encoded.size() >= qsizetype(sizeof(address.sun_path))) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    // bind() creates the file; close() leaves it in place with no listener behind it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

int fileMode(const QString& path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits,
    // so an owner-only socket reads as 0600.
    return int(st.st_mode & 07777);
}

// Answers "echo …" with its words and anything else with an error; keeps the
// requests it was given.
struct EchoHandler {
    // A pointer, so every copy of the handler the server keeps appends to the test's own list.
    QList<QStringList>* requests;
    Reply operator()(const QStringList& words) const
    {
        requests->append(words);
        // words.first() assumes a non-empty list. The empty-request row checks that the server
        // never calls the handler with one.
        if (words.first() == "echo")
            return {true, words.mid(1).join(' ')};
        // A two-line answer. The row for it expects the client to receive "one two", the line end
        // having become a blank.
        if (words.first() == "lines")
            return {true, "one\ntwo"};
        return {false, "unknown request " + words.first()};
    }
};
} // namespace

// The control socket of the campus service: one line asked, one line
// answered; private to the account; one service per folder.
class TestControlSocket : public QObject
{
    Q_OBJECT
private slots:
    void answersEachRequest_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("handled");
        QTest::newRow("ok") << QStringList{"echo", "ack", "12"} << true << "ack 12"
                            << QStringList{"echo", "ack", "12"};
        QTest::newRow("error") << QStringList{"reboot"} << false << "unknown request reboot"
                               << QStringList{"reboot"};
        // Leading, trailing and repeated blanks are dropped and empty words vanish, so the handler
        // sees the words split anew on whitespace.
        QTest::newRow("blanks between words") << QStringList{" echo", "", "教室  A101 "} << true
                                              << "教室 A101" << QStringList{"echo", "教室", "A101"};
        QTest::newRow("an answer of two lines comes as one")
            << QStringList{"lines"} << true << "one two" << QStringList{"lines"};
        // The server answers an empty request itself, and the handler records nothing.
        QTest::newRow("an empty request is not handled")
            << QStringList{} << false << "empty request" << QStringList{};
    }
    void answersEachRequest()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, handled);
        QTemporaryDir dir;
        QList<QStringList> requests;
        ControlServer server(dir.path(), EchoHandler{&requests});
        QCOMPARE(server.listen(), QString());
        QCOMPARE(server.path(), controlSocketPath(dir.path()));

        std::optional<Reply> reply;
        QVERIFY(askOnAnotherThread(dir.path(), words, &reply));
        QVERIFY(reply);
        QTEST(reply->ok, "ok");
        QTEST(reply->text, "text");
        // An empty handled column means the handler was never called.
        QCOMPARE(requests, handled.isEmpty() ? QList<QStringList>{} : QList<QStringList>{handled});
    }

    void theSocketIsPrivateAndGoesWithTheServer()
    {
        QTemporaryDir dir;
        QList<QStringList> requests;
        const QString path = controlSocketPath(dir.path());
        {
            ControlServer server(dir.path(), EchoHandler{&requests});
            QCOMPARE(server.listen(), QString());
            QCOMPARE(fileMode(path), 0600);
        }
        // Destroying the server removes its socket file, after which the client gets no reply.
        QVERIFY(!QFile::exists(path));
        std::optional<Reply> reply;
        QVERIFY(askOnAnotherThread(dir.path(), {"echo", "x"}, &reply));
        QVERIFY(!reply);
    }

    void refusesASecondServerOfTheFolder()
    {
        QTemporaryDir dir;
        QList<QStringList> first, second;
        ControlServer running(dir.path(), EchoHandler{&first});
        QCOMPARE(running.listen(), QString());
        {
            ControlServer another(dir.path(), EchoHandler{&second});
            const QString refused = another.listen();
            QVERIFY2(refused.contains("already serves"), qPrintable(refused));
        }
        // The refused one took nothing from the running one.
        QVERIFY(QFile::exists(controlSocketPath(dir.path())));
        std::optional<Reply> reply;
        QVERIFY(askOnAnotherThread(dir.path(), {"echo", "still", "here"}, &reply));
        QVERIFY(reply && reply->ok);
        QCOMPARE(reply->text, QStringLiteral("still here"));
        // Only the echo request reached the first handler; the refused server's handler was never
        // called.
        QCOMPARE(first.size(), 1);
        QVERIFY(second.isEmpty());
    }

    void replacesASocketFileLeftOver()
    {
        QTemporaryDir dir;
        const QString path = controlSocketPath(dir.path());
        QVERIFY(leaveStaleSocketFile(path));
        std::optional<Reply> reply;
        QVERIFY(askOnAnotherThread(dir.path(), {"echo", "x"}, &reply));
        // sendControl treats a file with no listener like a missing server.
        QVERIFY(!reply); // nobody answers there

        QList<QStringList> requests;
        ControlServer server(dir.path(), EchoHandler{&requests});
        // listen() succeeds over the stale file, replacing it with a fresh socket that has the
        // private mode.
        QCOMPARE(server.listen(), QString());
        QCOMPARE(fileMode(path), 0600);
        QVERIFY(askOnAnotherThread(dir.path(), {"echo", "new"}, &reply));
        QVERIFY(reply && reply->ok);
        QCOMPARE(reply->text, QStringLiteral("new"));
    }

    // A request line holds at most kMaxRequestBytes bytes with its line end.
    void refusesAnOverlongRequest_data()
    {
        QTest::addColumn<int>("wordBytes");
        QTest::addColumn<bool>("handled");
        // "echo " and the line end around the word.
        const int most = ControlServer::kMaxRequestBytes - 6;
        QTest::newRow("the longest") << most << true;
        QTest::newRow("one byte more") << most + 1 << false;
        QTest::newRow("far more") << 20 * ControlServer::kMaxRequestBytes << false;
    }
    void refusesAnOverlongRequest()
    {
        QFETCH(int, wordBytes);
        QFETCH(bool, handled);
        QTemporaryDir dir;
        QList<QStringList> requests;
        ControlServer server(dir.path(), EchoHandler{&requests});
        QCOMPARE(server.listen(), QString());

        // 'x' is ASCII, so the character count equals the byte count on the wire.
        const QString word(wordBytes, QLatin1Char('x'));
        std::optional<Reply> reply;
        QVERIFY(askOnAnotherThread(dir.path(), {"echo", word}, &reply));
        QVERIFY(reply);
        QCOMPARE(reply->ok, handled);
        QCOMPARE(reply->text, handled ? word : QStringLiteral("request too long"));
        QCOMPARE(requests.size(), handled ? 1 : 0);

        // And it goes on serving.
        QVERIFY(askOnAnotherThread(dir.path(), {"echo", "next"}, &reply));
        QVERIFY(reply && reply->ok);
        QCOMPARE(reply->text, QStringLiteral("next"));
    }

    void sendControlWithoutAServerGivesNothing()
    {
        QTemporaryDir dir;
        // No socket in an existing folder and a folder that does not exist both give an empty
        // optional within the 1000 ms timeout.
        QVERIFY(!sendControl(dir.path(), {"echo", "x"}, 1000));
        QVERIFY(!sendControl(dir.filePath("no-such-folder"), {"echo", "x"}, 1000));
    }
};

// A QCoreApplication with no GUI is enough here, and it provides the event loop that qWaitFor
// drives.
QTEST_GUILESS_MAIN(TestControlSocket)
#include "tst_controlsocket.moc"
