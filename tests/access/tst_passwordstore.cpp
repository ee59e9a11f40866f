/*
 * Tests PasswordStore and passwordhash against a fresh temporary Info.ini. init creates it before
 * each test run, writeInfo seeds its [Option] entries, and rawFile reads the text on disk to prove
 * no clear value remains. The cases cover the argon2id string format and its cost, which typed
 * passwords each mix of Password, FactoryPassword and FactoryPasswordEnabled accepts, and the
 * replacement of clear values by hashes. They also cover the refusal of foreign or malformed hash
 * strings, and the number of key derivations a check costs when both stored values share salt and
 * parameters.
 */
#include "console/access/passwordstore.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>
#include <sodium.h>

using console::PasswordStore;
namespace passwordhash = console::passwordhash;

namespace
{

// [Option] entries as an installer or an older console would have left them
// (ANSI text on disk, as the INI layer writes it).
void writeInfo(const QString& path, const QStringList& optionLines)
{
    // The file is removed so it holds only Title and the given lines.
    QFile::remove(path);
    platform::IniFile ini(path);
    // Title is always written, so the file and its section exist even for an empty list.
    QVERIFY(
        ini.writeString(QStringLiteral("Option"), QStringLiteral("Title"), QStringLiteral("test")));
    for (const QString& line : optionLines) {
        QString key, value;
        QVERIFY(platform::splitIniEntry(line, &key, &value));
        QVERIFY(ini.writeString(QStringLiteral("Option"), key, value));
    }
}

// The file's text as it is on disk (GBK decoded).
QString rawFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The file is decoded as GBK, so non-ASCII values can be searched for as typed.
    return QTextCodec::codecForName("GBK")->toUnicode(f.readAll());
}

} // namespace

class TestPasswordStore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void hashFormatAndVerify();
    void defaultCostIsInteractive();
    void check_data();
    void check();
    void clearValueReplacedByItsHash_data();
    void clearValueReplacedByItsHash();
    void setPasswordStoresOnlyTheHash_data();
    void setPasswordStoresOnlyTheHash();
    void hashOfAnotherAlgorithmOrOversizeIsRefused();
    void sharedSaltStringsAreStandard();
    void oneDerivationPerAttempt_data();
    void oneDerivationPerAttempt();
    void setPasswordSharesTheFactorySalt();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestPasswordStore::init()
{
    // QtTest calls init before each test function and each data row, so no case sees another's
    // file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Info.ini"));
}

void TestPasswordStore::hashFormatAndVerify()
{
    const QString h1 = passwordhash::hash(QStringLiteral("abc"), passwordhash::minimal());
    const QString h2 = passwordhash::hash(QStringLiteral("abc"), passwordhash::minimal());
    QVERIFY(h1.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(passwordhash::isHash(h1));
    // Each call draws a new salt, so two hashes of one password differ while both verify. A plain
    // word as the stored value never verifies.
    QVERIFY(h1 != h2); // fresh salt each time
    QVERIFY(passwordhash::verify(h1, QStringLiteral("abc")));
    QVERIFY(passwordhash::verify(h2, QStringLiteral("abc")));
    QVERIFY(!passwordhash::verify(h1, QStringLiteral("abC")));
    QVERIFY(!passwordhash::verify(h1, QString()));
    QVERIFY(!passwordhash::verify(QStringLiteral("abc"), QStringLiteral("abc")));
}

void TestPasswordStore::defaultCostIsInteractive()
{
    platform::IniFile ini(m_path);
    PasswordStore store(ini);
    QVERIFY(store.setPassword(QStringLiteral("abc")));
    const QString stored = ini.readString(QStringLiteral("Option"), QStringLiteral("Password"));
    // libsodium's memory limit is in bytes and the hash string shows KiB, hence the division. A
    // store built without a cost argument must use the interactive limits.
    const QString params = QStringLiteral("$m=%1,t=%2,")
                               .arg(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
                               .arg(crypto_pwhash_OPSLIMIT_INTERACTIVE);
    QVERIFY2(stored.contains(params), qPrintable(stored));
    QVERIFY(store.check(QStringLiteral("abc")));
}

void TestPasswordStore::check_data()
{
    QTest::addColumn<QStringList>("option"); // [Option] lines besides Title
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    const QString hashAbc = passwordhash::hash(QStringLiteral("abc"), passwordhash::minimal());
    const QStringList none;

    // With no Password entry only the built-in password opens, and the comparison is exact, so
    // case matters.
    QTest::newRow("no file entry: built-in") << none << "dawnlit" << true;
    QTest::newRow("no file entry: case matters") << none << "Dawnlit" << false;
    QTest::newRow("no file entry: empty refused") << none << "" << false;
    // An empty Password entry accepts the empty string as well as the built-in password.
    QTest::newRow("empty password: empty accepted") << QStringList{"Password="} << "" << true;
    QTest::newRow("empty password: built-in accepted")
        << QStringList{"Password="} << "dawnlit" << true;
    QTest::newRow("empty password: other refused") << QStringList{"Password="} << "x" << false;
    QTest::newRow("hashed: accepted") << QStringList{"Password=" + hashAbc} << "abc" << true;
    QTest::newRow("hashed: built-in still accepted")
        << QStringList{"Password=" + hashAbc} << "dawnlit" << true;
    QTest::newRow("hashed: wrong refused") << QStringList{"Password=" + hashAbc} << "abd" << false;
    // Typing the stored hash text itself must not match it.
    QTest::newRow("hashed: hash text itself refused")
        << QStringList{"Password=" + hashAbc} << hashAbc << false;
    QTest::newRow("clear: accepted") << QStringList{"Password=abc"} << "abc" << true;
    QTest::newRow("clear: wrong refused") << QStringList{"Password=abc"} << "ab" << false;
    QTest::newRow("clear chinese: accepted") << QStringList{"Password=口令九"} << "口令九" << true;
    // A damaged hash opens for nothing, not even its own text, yet the built-in password still
    // works.
    QTest::newRow("damaged hash: refused")
        << QStringList{"Password=$argon2id$junk"} << "$argon2id$junk" << false;
    QTest::newRow("damaged hash: built-in accepted")
        << QStringList{"Password=$argon2id$junk"} << "dawnlit" << true;
    // FactoryPasswordEnabled=0 shuts out the built-in password once an own password is set.
    QTest::newRow("factory off: built-in refused")
        << QStringList{"Password=abc", "FactoryPasswordEnabled=0"} << "dawnlit" << false;
    QTest::newRow("factory off: own password accepted")
        << QStringList{"Password=abc", "FactoryPasswordEnabled=0"} << "abc" << true;
    // A missing Password is "dawnlit": it opens as the stored password, so
    // turning the factory password off locks nobody out.
    QTest::newRow("factory off, no password: built-in is the stored one")
        << QStringList{"FactoryPasswordEnabled=0"} << "dawnlit" << true;
    QTest::newRow("factory off, no password: empty refused")
        << QStringList{"FactoryPasswordEnabled=0"} << "" << false;
    QTest::newRow("factory off, no password: other refused")
        << QStringList{"FactoryPasswordEnabled=0"} << "abc" << false;
    QTest::newRow("factory on explicitly")
        << QStringList{"FactoryPasswordEnabled=1"} << "dawnlit" << true;
    // A FactoryPassword entry replaces the built-in one as the factory password. With no Password
    // entry, the built-in password still opens as the stored one.
    QTest::newRow("factory changed, no password: built-in is the stored one")
        << QStringList{"FactoryPassword=room42"} << "dawnlit" << true;
    QTest::newRow("factory changed, password set: old built-in refused")
        << QStringList{"FactoryPassword=room42", "Password=abc"} << "dawnlit" << false;
    QTest::newRow("factory changed: new one accepted")
        << QStringList{"FactoryPassword=room42"} << "room42" << true;
    QTest::newRow("factory changed and off")
        << QStringList{"FactoryPassword=room42", "FactoryPasswordEnabled=0"} << "room42" << false;
    // An empty FactoryPassword counts as factory off, so an empty attempt is refused.
    QTest::newRow("factory empty: off") << QStringList{"FactoryPassword="} << "" << false;
    QTest::newRow("factory empty, no password: built-in is the stored one")
        << QStringList{"FactoryPassword="} << "dawnlit" << true;
    QTest::newRow("factory empty, password set: built-in refused")
        << QStringList{"FactoryPassword=", "Password=abc"} << "dawnlit" << false;
    QTest::newRow("factory changed and off, no password: built-in is the stored one")
        << QStringList{"FactoryPassword=room42", "FactoryPasswordEnabled=0"} << "dawnlit" << true;
    // The factory value may itself be stored as a hash.
    QTest::newRow("factory hashed: accepted")
        << QStringList{"FactoryPassword=" + hashAbc} << "abc" << true;
}

void TestPasswordStore::check()
{
    QFETCH(QStringList, option);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The file is seeded before the IniFile is built, so the store reads the seeded entries.
    writeInfo(m_path, option);

    platform::IniFile ini(m_path);
    PasswordStore store(ini, passwordhash::minimal());
    QCOMPARE(store.check(typed), accepted);

    // Whatever the answer, no password is left in clear in the file.
    for (const char* key : {"Password", "FactoryPassword"}) {
        const QString value = ini.readString(QStringLiteral("Option"), QString::fromLatin1(key));
        if (!value.isEmpty())
            QVERIFY2(passwordhash::isHash(value), key);
    }
    // A second check on the migrated file gives the same answer.
    QCOMPARE(PasswordStore(ini, passwordhash::minimal()).check(typed), accepted);
}

void TestPasswordStore::clearValueReplacedByItsHash_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("clear");
    // True in both rows: migrating a value must never switch the factory password off.
    QTest::addColumn<bool>("factoryStaysOn");
    QTest::newRow("password") << QStringLiteral("Password") << QStringLiteral("Secret7") << true;
    QTest::newRow("factory password")
        << QStringLiteral("FactoryPassword") << QStringLiteral("room42") << true;
}

// A value typed in clear by an installer (or left by an older console) is
// replaced by its hash at the first check, other keys kept, and still opens.
void TestPasswordStore::clearValueReplacedByItsHash()
{
    QFETCH(QString, key);
    QFETCH(QString, clear);
    QFETCH(bool, factoryStaysOn);
    writeInfo(m_path, {key + QLatin1Char('=') + clear, QStringLiteral("Extra=kept")});
    platform::IniFile ini(m_path);
    PasswordStore store(ini, passwordhash::minimal());

    // Even a wrong attempt triggers the migration checked below.
    QVERIFY(!store.check(QStringLiteral("wrong")));
    QVERIFY(!rawFile(m_path).contains(clear));
    QVERIFY(rawFile(m_path).contains(key + QStringLiteral("=$argon2id$")));
    QCOMPARE(ini.readString(QStringLiteral("Option"), QStringLiteral("Extra")),
             QStringLiteral("kept"));
    QCOMPARE(store.factoryPasswordEnabled(), factoryStaysOn);

    QVERIFY(store.check(clear));
    // The hash is of the exact text, so the uppercase form fails.
    QVERIFY(!store.check(clear.toUpper()));
}

void TestPasswordStore::setPasswordStoresOnlyTheHash_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << "Abc123";
    QTest::newRow("empty") << "";
    QTest::newRow("chinese") << "教室口令";
    // Equals signs and quotes reach the file only as part of the hash, so INI quoting cannot alter
    // them.
    QTest::newRow("with equals and quotes") << "a=\"b\";c";
}

void TestPasswordStore::setPasswordStoresOnlyTheHash()
{
    QFETCH(QString, password);
    writeInfo(m_path, {QStringLiteral("Password=OldPass1")});
    platform::IniFile ini(m_path);
    PasswordStore store(ini, passwordhash::minimal());

    QVERIFY(store.setPassword(password));
    const QString raw = rawFile(m_path);
    QVERIFY(raw.contains(QStringLiteral("Password=$argon2id$")));
    if (!password.isEmpty())
        QVERIFY(!raw.contains(password));
    // The old clear value is gone entirely, not kept beside the new hash.
    QVERIFY(!raw.contains(QStringLiteral("OldPass1")));

    // A fresh object on the file, as at the next start.
    platform::IniFile again(m_path);
    PasswordStore next(again, passwordhash::minimal());
    QVERIFY(next.check(password));
    QVERIFY(!next.check(QStringLiteral("OldPass1")));
    // The built-in password still opens, because FactoryPasswordEnabled was never set to 0.
    QVERIFY(next.check(QStringLiteral("dawnlit")));
}

void TestPasswordStore::hashOfAnotherAlgorithmOrOversizeIsRefused()
{
    char argon2i[crypto_pwhash_STRBYTES];
    // libsodium's minimal argon2i limits give a valid argon2i string, which verify must refuse
    // even with the right password.
    QVERIFY(crypto_pwhash_str_alg(argon2i, "abc", 3, crypto_pwhash_argon2i_OPSLIMIT_MIN,
                                  crypto_pwhash_argon2i_MEMLIMIT_MIN,
                                  crypto_pwhash_ALG_ARGON2I13) == 0);
    QVERIFY(!passwordhash::verify(QString::fromLatin1(argon2i), QStringLiteral("abc")));

    const QString good = passwordhash::hash(QStringLiteral("abc"), passwordhash::minimal());
    // A valid hash with 200 characters appended is refused.
    QVERIFY(!passwordhash::verify(good + QString(200, QLatin1Char('A')), QStringLiteral("abc")));
}

// What the console writes is what libsodium itself writes and reads.
void TestPasswordStore::sharedSaltStringsAreStandard()
{
    const QString own = passwordhash::hash(QStringLiteral("abc"), passwordhash::minimal());
    // parse and compose round-trip exactly, and deriving with the parsed salt and parameters
    // reproduces the stored digest.
    const std::optional<passwordhash::Parts> parts = passwordhash::parse(own);
    QVERIFY(parts);
    QCOMPARE(passwordhash::compose(*parts), own);
    QCOMPARE(passwordhash::derive(QStringLiteral("abc"), *parts), parts->digest);

    // Keeping the salt and parameters but deriving a new digest gives a valid hash of the other
    // password.
    passwordhash::Parts other = *parts;
    other.digest = passwordhash::derive(QStringLiteral("xyz"), *parts);
    const QString composed = passwordhash::compose(other);
    QVERIFY(passwordhash::verify(composed, QStringLiteral("xyz")));
    QVERIFY(!passwordhash::verify(composed, QStringLiteral("abc")));

    // Refused strings: an unparsable body, a trailing '$', another parallelism, another version,
    // and a memory limit too large to accept.
    for (const QString& bad :
         {QStringLiteral("$argon2id$junk"), own + QLatin1Char('$'),
          QString(own).replace(QStringLiteral("p=1"), QStringLiteral("p=2")),
          QString(own).replace(QStringLiteral("v=19"), QStringLiteral("v=16")),
          QStringLiteral("$argon2id$v=19$m=99999999999,t=1,p=1$c2FsdHNhbHRzYWx0c2FsdA$") +
              QString(43, QLatin1Char('A'))})
        QVERIFY2(!passwordhash::parse(bad), qPrintable(bad));
}

namespace
{
// Password and factory password keyed alike, as the console writes them.
QStringList sharedPair(const QString& password, const QString& factory)
{
    // The parts of one fresh hash give both entries the same salt and parameters, and each gets
    // its own digest.
    passwordhash::Parts key =
        *passwordhash::parse(passwordhash::hash(QStringLiteral("seed"), passwordhash::minimal()));
    passwordhash::Parts a = key, b = key;
    a.digest = passwordhash::derive(password, key);
    b.digest = passwordhash::derive(factory, key);
    return {QStringLiteral("Password=") + passwordhash::compose(a),
            QStringLiteral("FactoryPassword=") + passwordhash::compose(b)};
}
} // namespace

void TestPasswordStore::oneDerivationPerAttempt_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // computations counts the derivations made by the first store's check.
    QTest::addColumn<int>("computations");
    // A wrong attempt afterwards, on what the first one left in the file.
    QTest::addColumn<int>("nextWrong");

    const QStringList shared = sharedPair(QStringLiteral("abc"), QStringLiteral("room42"));
    const auto own = [](const char* plain) {
        return passwordhash::hash(QString::fromUtf8(plain), passwordhash::minimal());
    };
    const QStringList legacy{QStringLiteral("Password=") + own("abc"),
                             QStringLiteral("FactoryPassword=") + own("room42")};

    // With a shared key, one derivation is compared against both digests.
    QTest::newRow("right user password") << shared << "abc" << true << 1 << 1;
    QTest::newRow("right factory password") << shared << "room42" << true << 1 << 1;
    QTest::newRow("wrong password") << shared << "abd" << false << 1 << 1;
    QTest::newRow("factory password disabled")
        << shared + QStringList{"FactoryPasswordEnabled=0"} << "room42" << false << 1 << 1;
    // Only Password is stored, so the built-in password matches without any derivation (0), while
    // the wrong attempt later costs 1.
    QTest::newRow("built-in factory password")
        << QStringList{shared[0]} << "dawnlit" << true << 0 << 1;
    // Each clear value is hashed once, keyed like the other; then one check.
    QTest::newRow("legacy clear values being migrated")
        << QStringList{"Password=abc", "FactoryPassword=room42"} << "abc" << true << 3 << 1;
    // Two derivations: one hashes the clear value keyed like the existing factory hash, and one
    // checks the attempt.
    QTest::newRow("legacy clear password beside a hash")
        << QStringList{"Password=abc", shared[1]} << "xyz" << false << 2 << 1;
    // Separate salts from an earlier version: one derivation each until a
    // right password lets the matching one be re-keyed for free.
    QTest::newRow("separate salts, wrong") << legacy << "xyz" << false << 2 << 2;
    QTest::newRow("separate salts, right user") << legacy << "abc" << true << 2 << 1;
    QTest::newRow("separate salts, right factory") << legacy << "room42" << true << 2 << 1;
}

void TestPasswordStore::oneDerivationPerAttempt()
{
    QFETCH(QStringList, option);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, computations);
    QFETCH(int, nextWrong);
    writeInfo(m_path, option);
    platform::IniFile ini(m_path);

    PasswordStore first(ini, passwordhash::minimal());
    QCOMPARE(first.check(typed), accepted);
    QCOMPARE(first.hashComputations(), computations);

    // A second store on the same file sees it as the first check left it.
    PasswordStore next(ini, passwordhash::minimal());
    QVERIFY(!next.check(QStringLiteral("wrong")));
    QCOMPARE(next.hashComputations(), nextWrong);
    // Re-keying or migrating never changed which passwords open.
    QCOMPARE(PasswordStore(ini, passwordhash::minimal()).check(typed), accepted);
    const bool factoryOn = !option.contains(QStringLiteral("FactoryPasswordEnabled=0"));
    // Every row stores the user password, so it must still open.
    QVERIFY(PasswordStore(ini, passwordhash::minimal()).check(QStringLiteral("abc")));
    // The factory password is checked only where it is on and both entries are present; the
    // built-in row has a single entry.
    if (factoryOn && option.size() > 1)
        QVERIFY(PasswordStore(ini, passwordhash::minimal()).check(QStringLiteral("room42")));
}

// A new settings password is keyed like the factory password, so both are
// checked with one derivation.
void TestPasswordStore::setPasswordSharesTheFactorySalt()
{
    writeInfo(m_path, {QStringLiteral("FactoryPassword=room42")});
    platform::IniFile ini(m_path);
    PasswordStore store(ini, passwordhash::minimal());
    QVERIFY(store.setPassword(QStringLiteral("Lehrer5")));
    const auto password =
        passwordhash::parse(ini.readString(QStringLiteral("Option"), QStringLiteral("Password")));
    const auto factory = passwordhash::parse(
        ini.readString(QStringLiteral("Option"), QStringLiteral("FactoryPassword")));
    QVERIFY(password && factory);
    // sameKeyAs shows the new password took the factory hash's salt and parameters, while the
    // digests differ.
    QVERIFY(password->sameKeyAs(*factory));
    QVERIFY(password->digest != factory->digest);

    PasswordStore again(ini, passwordhash::minimal());
    QVERIFY(!again.check(QStringLiteral("wrong")));
    // One derivation now checks a wrong attempt against both entries.
    QCOMPARE(again.hashComputations(), 1);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_passwordstore.moc"
