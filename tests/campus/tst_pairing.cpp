// Pairing codes on virtual time (2 minutes, once, 10 wrong tries void them
// all), the wait after wrong codes, and the device file: tokens kept only as
// their hash, mode 0600, operators' pairings ending, revoking.
#include "campus/web/devices.h"
#include "campus/web/pairing.h"
#include "support/virtualclock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using campus::DeviceRegistry;
using campus::Grant;
using campus::PairingBackoff;
using campus::PairingCodes;
using campus::Role;
using campus::RoomScope;
using testsupport::VirtualClock;

namespace
{
// Two grants of different roles and scopes, so a redeemed grant can be told apart from the other
// one issued.
const Grant kViewerOfA101{Role::Viewer, RoomScope{false, {QStringLiteral("a101")}}};
const Grant kTechnician{Role::Technician, RoomScope{true, {}}};
// A fixed UTC instant used as the pairing time for DeviceRegistry; expiries are counted in days
// from it.
const QDateTime kNow(QDate(2026, 12, 14), QTime(8, 0), QTimeZone::utc());

// A code that is not one of the open ones.
QString wrongCode(const QString& code)
{
    // Adds one to the code's number, wraps at a million and pads to six digits: "000123" gives
    // "000124" and "999999" gives "000000". The result can still equal another open code, which is
    // why callers loop.
    return QStringLiteral("%1").arg((code.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
}
} // namespace

class TestPairing : public QObject
{
    Q_OBJECT
private slots:
    void aCodeIsSixDigitsAndGivesItsGrantOnce()
    {
        VirtualClock clock;
        PairingCodes codes(clock);
        const PairingCodes::Issued issued = codes.issue(kViewerOfA101);
        // Codes are exactly six decimal digits.
        QVERIFY(QRegularExpression("^[0-9]{6}$").match(issued.code).hasMatch());
        // With the code issued at virtual time zero, its expiry is kValidMs itself.
        QCOMPARE(issued.expiresAtMs, PairingCodes::kValidMs);
        const auto grant = codes.redeem(issued.code);
        QVERIFY(grant);
        QCOMPARE(grant->role, Role::Viewer);
        QCOMPARE(grant->rooms, kViewerOfA101.rooms);
        // A redeemed code is removed: the second redeem gets nothing, and no code stays open.
        QVERIFY(!codes.redeem(issued.code));
        QCOMPARE(codes.openCodes(), 0);
    }

    // Valid for two minutes of the clock, not a millisecond more.
    void aCodeExpiresAfterTwoMinutes_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("taken");
        QTest::newRow("at once") << 0 << true;
        QTest::newRow("a moment before its end") << int(PairingCodes::kValidMs - 1) << true;
        // The end is exclusive: at kValidMs - 1 the code is still taken, and at exactly kValidMs
        // it is not.
        QTest::newRow("at its end") << int(PairingCodes::kValidMs) << false;
        QTest::newRow("an hour later") << 3600 * 1000 << false;
    }
    void aCodeExpiresAfterTwoMinutes()
    {
        QFETCH(int, afterMs);
        QFETCH(bool, taken);
        VirtualClock clock;
        PairingCodes codes(clock);
        const QString code = codes.issue(kTechnician).code;
        clock.advance(afterMs);
        QCOMPARE(codes.redeem(code).has_value(), taken);
    }

    void tenWrongTriesVoidEveryOpenCode()
    {
        VirtualClock clock;
        PairingCodes codes(clock);
        const QString first = codes.issue(kViewerOfA101).code;
        const QString second = codes.issue(kTechnician).code;
        QVERIFY(first != second);
        QString wrong = wrongCode(first);
        // Steps past any candidate equal to an open code, so every try below is really wrong.
        while (wrong == first || wrong == second)
            wrong = wrongCode(wrong);
        // One try fewer than the limit leaves both open codes intact, as the next check shows; the
        // try that reaches the limit voids both.
        for (int i = 1; i < PairingCodes::kWrongTriesVoidingAll; ++i)
            QVERIFY(!codes.redeem(wrong));
        QCOMPARE(codes.openCodes(), 2);
        QVERIFY(!codes.redeem(wrong));
        QCOMPARE(codes.openCodes(), 0);
        QVERIFY(!codes.redeem(first));
        QVERIFY(!codes.redeem(second));
        // A code asked for afterwards works.
        const QString third = codes.issue(kTechnician).code;
        // After the voiding the wrong-try count starts again, so a new code is redeemed at the
        // first try.
        QVERIFY(codes.redeem(third));
    }

    // The count starts again once no code is open: old typos void no new code.
    void wrongTriesAreForgottenWithTheCodes()
    {
        VirtualClock clock;
        PairingCodes codes(clock);
        const QString code = codes.issue(kTechnician).code;
        for (int i = 1; i < PairingCodes::kWrongTriesVoidingAll; ++i)
            QVERIFY(!codes.redeem(wrongCode(code)));
        // Advancing by exactly kValidMs expires the code, as the boundary rows above show, so no
        // code is left open.
        clock.advance(int(PairingCodes::kValidMs));
        QCOMPARE(codes.openCodes(), 0);
        const QString fresh = codes.issue(kTechnician).code;
        // Had the earlier wrong tries been kept, this one would reach kWrongTriesVoidingAll and
        // void the fresh code.
        QVERIFY(!codes.redeem(wrongCode(fresh)));
        QVERIFY(codes.redeem(fresh));
    }

    void wrongCodesMakeTheClientWaitLonger()
    {
        VirtualClock clock;
        PairingBackoff backoff(clock);
        const QString client = QStringLiteral("10.0.0.7");
        QCOMPARE(backoff.waitMs(client), 0);
        // Each failure doubles the wait from one second: 1000, 2000, 4000 and 8000 ms after the
        // first to fourth failure. Another address keeps a wait of 0.
        const QList<qint64> waits = {1000, 2000, 4000, 8000};
        for (const qint64 wait : waits) {
            backoff.failed(client);
            QCOMPARE(backoff.waitMs(client), wait);
            QCOMPARE(backoff.waitMs(QStringLiteral("10.0.0.8")), 0);
        }
        clock.advance(7999);
        // The wait counts down with the clock from the last failure: 7999 ms into an 8000 ms wait,
        // 1 ms is left.
        QCOMPARE(backoff.waitMs(client), 1);
        clock.advance(1);
        QCOMPARE(backoff.waitMs(client), 0);
        for (int i = 0; i < 20; ++i)
            backoff.failed(client);
        // Twenty more failures leave the wait at kLongestWaitMs rather than growing further.
        QCOMPARE(backoff.waitMs(client), PairingBackoff::kLongestWaitMs);
        backoff.succeeded(client);
        // A success clears the client's record, so it waits nothing at all.
        QCOMPARE(backoff.waitMs(client), 0);
    }

    void aClientIsForgottenAnHourAfterItsLastWrongCode()
    {
        VirtualClock clock;
        PairingBackoff backoff(clock);
        for (int i = 0; i < 5; ++i)
            backoff.failed(QStringLiteral("10.0.0.7"));
        clock.advance(int(PairingBackoff::kForgetAfterMs));
        backoff.failed(QStringLiteral("10.0.0.8")); // forgets what is that old
        backoff.failed(QStringLiteral("10.0.0.7"));
        // The five old failures were forgotten when the other client's failure came in, so this
        // single failure gives only the first wait.
        QCOMPARE(backoff.waitMs(QStringLiteral("10.0.0.7")), PairingBackoff::kFirstWaitMs);
    }

    // The file holds the token's hash only, is its owner's alone, and a new
    // registry reads back what was paired.
    void keepsOnlyTheHashOfTokens()
    {
        QTemporaryDir dir;
        DeviceRegistry registry(dir.path());
        // An empty string means the load succeeded; no device file exists yet in the fresh folder.
        QCOMPARE(registry.load(), QString());
        QString error;
        // The arguments are name, role, rooms, pairing time, days of validity and an error
        // out-parameter; the 180 days give the expiry checked below.
        const auto paired = registry.pair(QStringLiteral("Lab phone"), Role::Operator,
                                          kViewerOfA101.rooms, kNow, 180, &error);
        QVERIFY2(paired, qPrintable(error));
        // The plain token handed to the device is 64 lower-case hexadecimal characters.
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(paired->token).hasMatch());
        QFile file(registry.path());
        // Read and write for the owner only (mode 0600). Qt reports the owner flags and, since the
        // test runs as the owner, the matching user flags.
        QCOMPARE(file.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains(paired->token.toLatin1()));
        // Only tokenHash's form of the token is stored, so reading the file does not reveal the
        // token itself.
        QVERIFY(text.contains(campus::tokenHash(paired->token).toLatin1()));

        // A second registry on the same folder sees the pairing only through the file, which shows
        // that pair() itself saved it.
        DeviceRegistry again(dir.path());
        QCOMPARE(again.load(), QString());
        // Used a day after pairing, well inside the 180 days.
        const auto lookup = again.use(paired->token, kNow.addDays(1));
        QCOMPARE(lookup.state, DeviceRegistry::TokenState::Valid);
        QCOMPARE(lookup.device.id, paired->device.id);
        QCOMPARE(lookup.device.name, QStringLiteral("Lab phone"));
        QCOMPARE(lookup.device.role, Role::Operator);
        QCOMPARE(lookup.device.rooms, kViewerOfA101.rooms);
        QCOMPARE(lookup.device.expiresUtc, kNow.addDays(180));
        QCOMPARE(again.use(QString(64, QLatin1Char('0')), kNow).state,
                 DeviceRegistry::TokenState::Unknown);
    }

    void aPairingEndsWhenItsDaysAreOver()
    {
        QTemporaryDir dir;
        DeviceRegistry registry(dir.path());
        QString error;
        const auto op = registry.pair("op", Role::Operator, {true, {}}, kNow, 180, &error);
        // Zero days gives a pairing with no end: the technician's token is still valid five years
        // later.
        const auto tech = registry.pair("tech", Role::Technician, {true, {}}, kNow, 0, &error);
        QVERIFY(op && tech);
        const QDateTime end = kNow.addDays(180);
        // The expiry is exclusive. One millisecond before kNow plus 180 days the token is Valid;
        // at that instant it is Expired, and valid() reports false.
        QCOMPARE(registry.use(op->token, end.addMSecs(-1)).state,
                 DeviceRegistry::TokenState::Valid);
        QCOMPARE(registry.use(op->token, end).state, DeviceRegistry::TokenState::Expired);
        QVERIFY(!registry.valid(op->device.id, end));
        QCOMPARE(registry.use(tech->token, kNow.addYears(5)).state,
                 DeviceRegistry::TokenState::Valid);
    }

    void revokedDevicesAreGoneFromTheFile()
    {
        QTemporaryDir dir;
        DeviceRegistry registry(dir.path());
        QString error;
        const auto first = registry.pair("a", Role::Viewer, {true, {}}, kNow, 0, &error);
        const auto second = registry.pair("b", Role::Viewer, {true, {}}, kNow, 0, &error);
        // Revoking succeeds once with no error; a second revoke of the same id returns false.
        QVERIFY(registry.revoke(first->device.id, &error));
        QCOMPARE(error, QString());
        QVERIFY(!registry.revoke(first->device.id, &error));
        // Reloading from the file shows the revoked device was removed there, not only in memory.
        DeviceRegistry again(dir.path());
        QCOMPARE(again.load(), QString());
        QCOMPARE(again.devices().size(), 1);
        QCOMPARE(again.use(first->token, kNow).state, DeviceRegistry::TokenState::Unknown);
        QCOMPARE(again.use(second->token, kNow).state, DeviceRegistry::TokenState::Valid);
    }

    // A file that cannot be read lets no one in and is never written over.
    void aBrokenFileIsKept()
    {
        QTemporaryDir dir;
        DeviceRegistry registry(dir.path());
        QFile file(registry.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A JSON document cut off after its opening array cannot be parsed.
        file.write("{\"devices\": [");
        file.close();
        // The load error names the file's path.
        QVERIFY(registry.load().contains(registry.path()));
        QString error;
        // While the file is unreadable, pair() refuses and again names the path, and the file's
        // bytes stay exactly as they were.
        QVERIFY(!registry.pair("a", Role::Viewer, {true, {}}, kNow, 0, &error));
        QVERIFY(error.contains(registry.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{\"devices\": ["));
    }
};

QTEST_GUILESS_MAIN(TestPairing)
#include "tst_pairing.moc"
