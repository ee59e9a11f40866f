/*
 * Hashes and checks passwords with libsodium's Argon2id. The passwordhash functions wrap the
 * library: they produce complete hash strings, split a standard string into cost, salt and digest
 * and join it back, and derive a raw digest under given parts. PasswordStore keeps Password and
 * FactoryPassword in the ini's Option section. check first converts any clear values to hashes,
 * then derives once per distinct salt, cost and length, and compares in constant time. After a
 * match it may rewrite the matched hash under the other one's salt. hashLike reuses the other
 * key's salt and cost, so the two stored values tend toward a single key.
 */
#include "console/access/passwordstore.h"

#include "console/core/infokeys.h"

#include "platform/inifile.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <sodium.h>

namespace console
{

namespace ik = infokeys;

namespace passwordhash
{

namespace
{

bool sodiumReady()
{
    // sodium_init runs once in a thread-safe static; if it fails, every function below returns
    // empty or false.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const QString kPrefix = QStringLiteral("$argon2id$");
// The original alphabet without padding matches parse's pattern, which allows no '='.
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
// The digest length libsodium's own hash strings carry, and the longest
// digest taken from a file.
constexpr qsizetype kDigestBytes = 32;
// A digest too long for this buffer makes the decode fail, which leaves the digest empty so parse
// rejects it.
constexpr qsizetype kMaxDigestBytes = 64;

QByteArray fromBase64(const QString& text, qsizetype maxBytes)
{
    const QByteArray b64 = text.toLatin1();
    QByteArray out(maxBytes, '\0');
    size_t len = 0;
    // The decode fails on a bad character or an output larger than maxBytes; len receives the true
    // decoded size.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), b64.constData(),
                          b64.size(), nullptr, &len, nullptr, kBase64) != 0)
        return {};
    out.truncate(static_cast<qsizetype>(len));
    return out;
}

QString toBase64(const QByteArray& bytes)
{
    // ENCODED_LEN counts the terminating NUL, which fromLatin1 stops at. A 16-byte salt gives 22
    // characters plus the NUL, so 23.
    QByteArray out(static_cast<qsizetype>(sodium_base64_ENCODED_LEN(bytes.size(), kBase64)), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), kBase64);
    return QString::fromLatin1(out.constData());
}

} // namespace

Cost interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

Cost minimal()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

QString hash(const QString& plain, Cost cost)
{
    if (!sodiumReady())
        return {};
    QByteArray utf8 = plain.toUtf8();
    // The library writes a NUL-terminated string that fits in STRBYTES.
    char out[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              cost.opslimit, cost.memlimit, crypto_pwhash_ALG_ARGON2ID13);
    // Wipes the UTF-8 copy of the plain text whether hashing succeeded or not; the caller's
    // QString is not touched.
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (rc != 0)
        return {};
    const QString result = QString::fromLatin1(out);
    sodium_memzero(out, sizeof out);
    return result;
}

bool verify(const QString& stored, const QString& plain)
{
    // isHash only checks the prefix; the library rejects malformed strings itself.
    if (!sodiumReady() || !isHash(stored))
        return false;
    const QByteArray str = stored.toLatin1();
    // The library reads the string up to its terminator; refuse anything longer
    // than a hash string can be.
    if (str.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    QByteArray utf8 = plain.toUtf8();
    const bool ok = crypto_pwhash_str_verify(str.constData(), utf8.constData(),
                                             static_cast<unsigned long long>(utf8.size())) == 0;
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    return ok;
}

bool isHash(const QString& value)
{
    return value.startsWith(kPrefix);
}

std::optional<Parts> parse(const QString& stored)
{
    // Only version 19 with one lane is accepted, and m is in KiB. The 10-digit limit keeps m times
    // 1024 within 64 bits.
    static const QRegularExpression form(QStringLiteral(
        R"(^\$argon2id\$v=19\$m=(\d{1,10}),t=(\d{1,10}),p=1\$([A-Za-z0-9+/]{1,100})\$([A-Za-z0-9+/]{1,100})$)"));
    const QRegularExpressionMatch m = form.match(stored);
    if (!m.hasMatch())
        return std::nullopt;
    Parts p;
    // For example, m=65536 gives 67,108,864 bytes; compose divides by 1024 again, so a parsed
    // value round-trips.
    p.cost.memlimit = static_cast<std::size_t>(m.captured(1).toULongLong()) * 1024U;
    p.cost.opslimit = m.captured(2).toULongLong();
    // The buffer is exactly one salt long, so a longer salt fails to decode and a shorter one
    // fails the size check below.
    p.salt = fromBase64(m.captured(3), crypto_pwhash_SALTBYTES);
    p.digest = fromBase64(m.captured(4), kMaxDigestBytes);
    if (p.cost.memlimit < crypto_pwhash_MEMLIMIT_MIN ||
        p.cost.memlimit > crypto_pwhash_MEMLIMIT_MAX ||
        p.cost.opslimit < crypto_pwhash_OPSLIMIT_MIN ||
        p.cost.opslimit > crypto_pwhash_OPSLIMIT_MAX ||
        p.salt.size() != static_cast<qsizetype>(crypto_pwhash_SALTBYTES) ||
        p.digest.size() < static_cast<qsizetype>(crypto_pwhash_BYTES_MIN))
        return std::nullopt;
    return p;
}

QString compose(const Parts& parts)
{
    // Dividing by 1024 truncates; values from parse are always multiples of 1024.
    return QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$%3$%4")
        .arg(parts.cost.memlimit / 1024U)
        .arg(parts.cost.opslimit)
        .arg(toBase64(parts.salt), toBase64(parts.digest));
}

QByteArray derive(const QString& plain, const Parts& key)
{
    // The stored digest is required because its length sets the output length.
    if (!sodiumReady() || key.salt.size() != static_cast<qsizetype>(crypto_pwhash_SALTBYTES) ||
        key.digest.isEmpty())
        return {};
    QByteArray utf8 = plain.toUtf8();
    // The output has the stored digest's length, so the two can be compared byte for byte.
    QByteArray out(key.digest.size(), '\0');
    const int rc = crypto_pwhash(
        reinterpret_cast<unsigned char*>(out.data()), static_cast<unsigned long long>(out.size()),
        utf8.constData(), static_cast<unsigned long long>(utf8.size()),
        reinterpret_cast<const unsigned char*>(key.salt.constData()), key.cost.opslimit,
        key.cost.memlimit, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (rc != 0)
        return {};
    return out;
}

QByteArray freshSalt()
{
    if (!sodiumReady())
        return {};
    QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
    // Fills the salt from libsodium's random source.
    randombytes_buf(salt.data(), static_cast<size_t>(salt.size()));
    return salt;
}

} // namespace passwordhash

namespace
{

using passwordhash::Parts;

// Same length and bytes, in a time that does not depend on where they differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Empty inputs never count as equal, so a failed derivation, which is empty, cannot match.
    // Only the length comparison depends on where the values differ.
    return a.size() == b.size() && !a.isEmpty() &&
           sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

// A stored value the typed text is compared with.
struct Candidate {
    QString key;
    QString stored;
    // nullopt for a clear value or a hash in a form that parse does not accept.
    std::optional<Parts> parts;
    bool matched = false;
};

// The typed text's digest under each distinct salt, cost and length.
using Derived = QList<std::pair<Parts, QByteArray>>;

const QByteArray* digestUnder(const Derived& derived, const Parts& key)
{
    // A linear search; there are at most two entries.
    const auto it = std::find_if(derived.begin(), derived.end(),
                                 [&key](const auto& d) { return d.first.sameKeyAs(key); });
    return it == derived.end() ? nullptr : &it->second;
}

QList<Candidate> storedCandidates(const platform::IniFile& ini, bool factoryOn)
{
    QList<Candidate> out;
    // Password comes first; FactoryPassword is included only when it is on. Missing keys are
    // skipped.
    for (const QString& key : {ik::Password, ik::FactoryPassword}) {
        if (!ini.valueExists(ik::Option, key) || (key == ik::FactoryPassword && !factoryOn))
            continue;
        const QString stored = ini.readString(ik::Option, key);
        out.append({key, stored, passwordhash::parse(stored)});
    }
    return out;
}

// The first matching hash whose salt differs from another stored hash's,
// written again under that other salt from the digest already derived
// (key and new value); nothing when all share one salt.
std::optional<std::pair<QString, QString>> rekeyed(const QList<Candidate>& candidates,
                                                   const Derived& derived)
{
    // Only the first matched, parsed candidate is considered. For example, if Password matched
    // under salt A and FactoryPassword is stored under salt B, Password is rewritten under B using
    // the digest already derived under B.
    for (const Candidate& c : candidates) {
        if (!c.matched || !c.parts)
            continue;
        for (const Candidate& other : candidates) {
            if (&other == &c || !other.parts || other.parts->sameKeyAs(*c.parts))
                continue;
            const QByteArray* digest = digestUnder(derived, *other.parts);
            // An empty digest means that derivation failed, and it is never written.
            if (!digest || digest->isEmpty())
                continue;
            Parts rekeyedParts = *other.parts;
            rekeyedParts.digest = *digest;
            return std::pair{c.key, passwordhash::compose(rekeyedParts)};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

PasswordStore::PasswordStore(platform::IniFile& ini, passwordhash::Cost cost)
    : m_ini(ini), m_cost(cost)
{
}

bool PasswordStore::factoryPasswordEnabled() const
{
    // A missing FactoryPasswordEnabled counts as 1. If the flag is not 0, the factory password is
    // on unless it is stored and empty.
    if (m_ini.readInteger(ik::Option, ik::FactoryPasswordEnabled, 1) == 0)
        return false;
    return !m_ini.valueExists(ik::Option, ik::FactoryPassword) ||
           !m_ini.readString(ik::Option, ik::FactoryPassword).isEmpty();
}

std::optional<Parts> PasswordStore::storedParts(const QString& key) const
{
    if (!m_ini.valueExists(ik::Option, key))
        return std::nullopt;
    return passwordhash::parse(m_ini.readString(ik::Option, key));
}

QByteArray PasswordStore::derive(const QString& plain, const Parts& key)
{
    // Counts every derivation that goes through this store.
    ++m_computations;
    return passwordhash::derive(plain, key);
}

QString PasswordStore::hashLike(const QString& plain, const QString& keyFrom)
{
    Parts parts;
    // Copies the other key's cost, salt and digest length; a new key gets a fresh salt, m_cost,
    // and a 32-byte placeholder digest that only sets the length.
    if (const std::optional<Parts> other = storedParts(keyFrom)) {
        parts = *other;
    } else {
        parts.cost = m_cost;
        parts.salt = passwordhash::freshSalt();
        parts.digest = QByteArray(passwordhash::kDigestBytes, '\0');
    }
    parts.digest = derive(plain, parts);
    // An empty string signals that derivation failed.
    return parts.digest.isEmpty() ? QString() : passwordhash::compose(parts);
}

bool PasswordStore::check(const QString& typed)
{
    // Clear values become hashes first. A failure is ignored, because the clear-text branch below
    // still handles them.
    migrate();
    const bool factoryOn = factoryPasswordEnabled();
    const bool isBuiltIn = sameBytes(typed.toUtf8(), ik::FactoryPasswordDefault.toUtf8());
    // A settings password never set is the built-in one; turning the factory
    // password off must not lock everyone out of such an installation.
    if (isBuiltIn && !m_ini.valueExists(ik::Option, ik::Password))
        return true;
    // The factory password is on but never stored, so the built-in text opens.
    if (factoryOn && !m_ini.valueExists(ik::Option, ik::FactoryPassword) && isBuiltIn)
        return true;

    // One derivation per distinct salt and cost; every candidate is looked
    // at, so the time does not tell which one matched.
    QList<Candidate> candidates = storedCandidates(m_ini, factoryOn);
    Derived derived;
    for (Candidate& c : candidates) {
        if (c.parts) {
            const QByteArray* digest = digestUnder(derived, *c.parts);
            if (!digest)
                digest = &derived.emplaceBack(*c.parts, derive(typed, *c.parts)).second;
            c.matched = sameBytes(*digest, c.parts->digest);
        } else if (passwordhash::isHash(c.stored)) {
            // Written by another tool in a form we do not take apart.
            ++m_computations;
            c.matched = passwordhash::verify(c.stored, typed);
        } else {
            // Only reached when a clear value could not be replaced by its hash.
            c.matched = sameBytes(c.stored.toUtf8(), typed.toUtf8()) ||
                        (c.stored.isEmpty() && typed.isEmpty());
        }
    }
    // Any rewrite happens after every candidate has been checked, so it does not change this
    // result.
    if (const auto rewrite = rekeyed(candidates, derived))
        m_ini.writeString(ik::Option, rewrite->first, rewrite->second);
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const Candidate& c) { return c.matched; });
}

bool PasswordStore::setPassword(const QString& plain)
{
    // A clear factory password is hashed first, so the new one can share its salt.
    migrateKey(ik::FactoryPassword, ik::Password);
    // FactoryPassword's salt and cost are reused if it is now a parsable hash.
    const QString h = hashLike(plain, ik::FactoryPassword);
    if (h.isEmpty())
        return false;
    return m_ini.writeString(ik::Option, ik::Password, h);
}

bool PasswordStore::migrateKey(const QString& k, const QString& otherKey)
{
    const QString section = ik::Option;
    // A missing key has nothing to convert, which counts as success.
    if (!m_ini.valueExists(section, k))
        return true;
    const QString value = m_ini.readString(section, k);
    if (passwordhash::isHash(value))
        return true;
    // An empty factory password means "off"; hashing it would turn it on.
    if (value.isEmpty() && k == ik::FactoryPassword)
        return true;
    // Keyed like otherKey's hash when there is one. For example, with both values in clear,
    // Password gets a fresh salt and FactoryPassword then reuses that salt.
    const QString h = hashLike(value, otherKey);
    return !h.isEmpty() && m_ini.writeString(section, k, h);
}

bool PasswordStore::migrate()
{
    // Both keys are converted even if the first fails, and Password always goes first.
    const bool password = migrateKey(ik::Password, ik::FactoryPassword);
    const bool factory = migrateKey(ik::FactoryPassword, ik::Password);
    return password && factory;
}

} // namespace console
