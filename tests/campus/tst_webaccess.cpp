// Who may do what on the web pages: the authorisation table (role ×
// endpoint × room), a device pairing others, where a request comes from
// behind a trusted proxy, and whether its Host and Origin are the server's.
#include "campus/web/webaccess.h"

#include <QJsonArray>
#include <QtTest>

using campus::AccessDecision;
using campus::authorise;
using campus::Endpoint;
using campus::Grant;
using campus::Role;
using campus::RoomScope;

// Lets Endpoint and Role serve as QTest data columns.
Q_DECLARE_METATYPE(campus::Endpoint)
Q_DECLARE_METATYPE(campus::Role)

namespace
{
// true with an empty list stands for every room, the scope that "*" reads as in roomScopeFromJson.
const RoomScope kEveryRoom{true, {}};

const char* endpointName(Endpoint e)
{
    // Indexed by int(e), so the names must keep the order of Endpoint's values; they only label
    // data rows.
    static const char* names[] = {"me",    "rooms",   "events",  "history", "metrics",
                                  "ws",    "ack",     "actions", "buttons", "press",
                                  "level", "pairing", "devices", "revoke"};
    return names[int(e)];
}
// The one room a101; b203 serves below as a room outside it.
const RoomScope kA101Only{false, {QStringLiteral("a101")}};
} // namespace

class TestWebAccess : public QObject
{
    Q_OBJECT
private slots:
    // Every endpoint for every role, on a room of the device and on one
    // outside it: 200 when allowed, else 403.
    void authorisesByRoleAndRoom_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("status");
        // Each row name joins the role name, the endpoint and the room, with - for no room, so
        // every row is distinct.
        const auto row = [](Role role, Endpoint endpoint, const char* room, int status) {
            QTest::addRow("%s %s %s", qPrintable(campus::roleName(role)), endpointName(endpoint),
                          *room ? room : "-")
                << role << endpoint << QString::fromLatin1(room) << status;
        };
        // Endpoints any role may use on a room of its scope.
        const QList<Endpoint> viewerSees = {Endpoint::Me,      Endpoint::Rooms,   Endpoint::Events,
                                            Endpoint::History, Endpoint::Metrics, Endpoint::Socket};
        // Endpoints from Operator up; the >= below takes Role as ordered from Viewer to
        // Technician.
        const QList<Endpoint> operatorWorks = {Endpoint::Buttons, Endpoint::Press, Endpoint::Level};
        // Technician endpoints, also tried with no room at all.
        const QList<Endpoint> technicianOnly = {Endpoint::Acknowledge, Endpoint::Actions,
                                                Endpoint::Pairing, Endpoint::Devices,
                                                Endpoint::Revoke};
        for (const Role role : {Role::Viewer, Role::Operator, Role::Technician}) {
            for (const Endpoint e : viewerSees) {
                row(role, e, "a101", 200);
                row(role, e, "b203", 403);
            }
            for (const Endpoint e : operatorWorks) {
                row(role, e, "a101", role >= Role::Operator ? 200 : 403);
                row(role, e, "b203", 403);
            }
            for (const Endpoint e : technicianOnly) {
                row(role, e, "", role == Role::Technician ? 200 : 403);
                row(role, e, "a101", role == Role::Technician ? 200 : 403);
                // b203 lies outside kA101Only, so even a technician is refused there.
                row(role, e, "b203", 403);
            }
        }
    }
    void authorisesByRoleAndRoom()
    {
        QFETCH(Role, role);
        QFETCH(Endpoint, endpoint);
        QFETCH(QString, room);
        QFETCH(int, status);
        const AccessDecision decision = authorise(Grant{role, kA101Only}, endpoint, room);
        // An allowed decision counts as 200 whatever its status field holds; a refused one must
        // carry 403.
        QCOMPARE(decision.allowed ? 200 : decision.status, status);
        // A reason is given exactly when access is refused.
        QCOMPARE(decision.reason.isEmpty(), decision.allowed);
        // A device of every room is held back by its role alone.
        const AccessDecision everywhere = authorise(Grant{role, kEveryRoom}, endpoint, room);
        // With every room in scope only leastRole decides, for b203 and for rows without a room as
        // well.
        QCOMPARE(everywhere.allowed, role >= campus::leastRole(endpoint));
    }

    void scopeCoversItsOwnAndFewer_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<bool>("covers");
        QTest::newRow("all covers all") << "*"
                                        << "*" << true;
        QTest::newRow("all covers a list") << "*"
                                           << "a,b" << true;
        QTest::newRow("a list never covers all") << "a,b"
                                                 << "*" << false;
        QTest::newRow("a list covers fewer") << "a,b"
                                             << "b" << true;
        // The order of the names plays no part.
        QTest::newRow("a list covers the same") << "a,b"
                                                << "b,a" << true;
        // One room outside mine is enough to fail.
        QTest::newRow("not another room") << "a"
                                          << "a,c" << false;
    }
    void scopeCoversItsOwnAndFewer()
    {
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(bool, covers);
        const auto scope = [](const QString& text) {
            // Splits on commas without trimming, so the rows contain no spaces.
            return text == "*" ? RoomScope{true, {}} : RoomScope{false, text.split(',')};
        };
        QCOMPARE(scope(mine).covers(scope(theirs)), covers);
    }

    void roomScopeFromJson()
    {
        QCOMPARE(RoomScope::fromJson(QJsonValue("*")), std::optional(kEveryRoom));
        // Duplicates collapse: ["a101", "a101"] equals the one-room kA101Only.
        QCOMPARE(RoomScope::fromJson(QJsonArray{"a101", "a101"}), std::optional(kA101Only));
        // An empty array is a valid scope of no rooms, unlike "*".
        QCOMPARE(RoomScope::fromJson(QJsonArray{}), std::optional(RoomScope{}));
        // A lone room name must come inside an array. Non-string entries, empty names and plain
        // numbers are refused as well.
        QVERIFY(!RoomScope::fromJson(QJsonValue("a101")));
        QVERIFY(!RoomScope::fromJson(QJsonArray{"a101", 3}));
        QVERIFY(!RoomScope::fromJson(QJsonArray{""}));
        QVERIFY(!RoomScope::fromJson(QJsonValue(7)));
        QCOMPARE(kEveryRoom.toJson(), QJsonValue("*"));
        // toJson writes a list scope as an array, even for a single room.
        QCOMPARE(kA101Only.toJson(), QJsonValue(QJsonArray{"a101"}));
    }

    // Only the trusted proxy names the client, by the entry it added last.
    void clientBehindATrustedProxy_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QByteArray>("forwardedFor");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("client");
        // With no proxy configured the header is ignored and the peer is the client.
        QTest::newRow("no proxy: the peer") << "10.0.0.9" << QByteArray("1.2.3.4") << ""
                                            << "10.0.0.9";
        // A header from any peer but the proxy is not believed, even when it names loopback.
        QTest::newRow("another peer is not believed")
            << "10.0.0.9" << QByteArray("127.0.0.1") << "10.0.0.1"
            << "10.0.0.9";
        QTest::newRow("the proxy names it") << "10.0.0.1" << QByteArray("10.0.0.7") << "10.0.0.1"
                                            << "10.0.0.7";
        // Only the last entry, the one the proxy appended, is taken; the ones before it were
        // written before the request reached the proxy.
        QTest::newRow("the entry the proxy added")
            << "10.0.0.1" << QByteArray("127.0.0.1, 10.0.0.7") << "10.0.0.1"
            << "10.0.0.7";
        // Without a usable header, the proxy's own address is the client.
        QTest::newRow("no header: the proxy itself") << "127.0.0.1" << QByteArray() << "127.0.0.1"
                                                     << "127.0.0.1";
        QTest::newRow("not an address: the proxy itself")
            << "127.0.0.1" << QByteArray("unknown") << "127.0.0.1"
            << "127.0.0.1";
    }
    void clientBehindATrustedProxy()
    {
        QFETCH(QString, peer);
        QFETCH(QByteArray, forwardedFor);
        QFETCH(QString, proxy);
        QFETCH(QString, client);
        QCOMPARE(campus::clientAddress(peer, forwardedFor, proxy), client);
    }

    void loopbackAddresses()
    {
        QVERIFY(campus::isLoopbackAddress("127.0.0.1"));
        QVERIFY(campus::isLoopbackAddress("127.8.0.2"));
        QVERIFY(!campus::isLoopbackAddress("10.0.0.1"));
        QVERIFY(!campus::isLoopbackAddress("127.example"));
        QVERIFY(!campus::isLoopbackAddress(""));
    }

    void hostAndOrigin_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<bool>("hostAllowed");
        QTest::addColumn<bool>("sameOrigin");
        // Host is matched against the list without regard to case and with its port removed, while
        // Origin must match Host's name and port.
        QTest::newRow("name and port") << QByteArray("Campus.example:8080")
                                       << QByteArray("http://campus.example:8080") << true << true;
        QTest::newRow("default port")
            << QByteArray("campus.example") << QByteArray("http://campus.example") << true << true;
        // The scheme is not compared: an https origin matches a plain Host, as a request forwarded
        // by a proxy would show.
        QTest::newRow("https behind a proxy")
            << QByteArray("campus.example") << QByteArray("https://campus.example") << true << true;
        QTest::newRow("another port") << QByteArray("campus.example:8080")
                                      << QByteArray("http://campus.example:9090") << true << false;
        QTest::newRow("another site") << QByteArray("campus.example:8080")
                                      << QByteArray("http://evil.example:8080") << true << false;
        // A missing or null Origin is never the same origin.
        QTest::newRow("no origin") << QByteArray("127.0.0.1:8080") << QByteArray() << true << false;
        QTest::newRow("null origin")
            << QByteArray("127.0.0.1:8080") << QByteArray("null") << true << false;
        // The two checks are independent: a foreign host fails the list yet matches its own
        // origin.
        QTest::newRow("a foreign host") << QByteArray("evil.example:8080")
                                        << QByteArray("http://evil.example:8080") << false << true;
        // An empty Host fails both checks.
        QTest::newRow("no host") << QByteArray() << QByteArray("http://campus.example") << false
                                 << false;
    }
    void hostAndOrigin()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, origin);
        QFETCH(bool, hostAllowed);
        QFETCH(bool, sameOrigin);
        // The list is lower-case, while the Host of a row may differ in case.
        const QStringList hosts = {"campus.example", "127.0.0.1", "localhost"};
        QCOMPARE(campus::isHostAllowed(host, hosts), hostAllowed);
        QCOMPARE(campus::isSameOrigin(origin, host), sameOrigin);
    }
};

QTEST_GUILESS_MAIN(TestWebAccess)
#include "tst_webaccess.moc"
