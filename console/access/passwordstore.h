#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>

namespace platform
{
class IniFile;
}

namespace console
{

namespace passwordhash
{

// Argon2id work factors. `interactive` is what the console stores; `minimal`
// is the cheapest setting libsodium allows.
struct Cost {
    unsigned long long opslimit = 0;
    std::size_t memlimit = 0;
    bool operator==(const Cost&) const = default;
};
[[nodiscard]] Cost interactive();
[[nodiscard]] Cost minimal();

// "$argon2id$..." for `plain` (UTF-8) with a fresh salt; empty when hashing
// failed (out of memory, library not usable).
[[nodiscard]] QString hash(const QString& plain, Cost cost = interactive());
// True when `stored` is a valid Argon2id hash string of `plain`.
[[nodiscard]] bool verify(const QString& stored, const QString& plain);
[[nodiscard]] bool isHash(const QString& value);

// The parts of a standard "$argon2id$v=19$m=…,t=…,p=1$salt$digest" string.
struct Parts {
    Cost cost;
    QByteArray salt;
    QByteArray digest;
    // Two hashes with the same key are checked with one derivation.
    [[nodiscard]] bool sameKeyAs(const Parts& o) const
    {
        return cost == o.cost && salt == o.salt && digest.size() == o.digest.size();
    }
};
// nullopt for anything libsodium would not have written with its own
// functions (other versions, lanes, salt or digest sizes, limits).
[[nodiscard]] std::optional<Parts> parse(const QString& stored);
[[nodiscard]] QString compose(const Parts& parts);
// The Argon2id digest of `plain` with the cost and salt of `key`, as long as
// its digest; empty when the library failed.
[[nodiscard]] QByteArray derive(const QString& plain, const Parts& key);
[[nodiscard]] QByteArray freshSalt();

} // namespace passwordhash

// The password that guards the settings, kept in Info.ini. No value typed or
// stored in clear ever leaves this class.
//
// The settings password and the factory password are written with one salt
// and one cost, so a typed text is derived once and compared with both
// digests. Hashes with different salts (written by earlier versions) still
// open the settings at one derivation each; the one that matched is written
// again with the other's salt, from the derivation already made.
class PasswordStore
{
public:
    explicit PasswordStore(platform::IniFile& ini,
                           passwordhash::Cost cost = passwordhash::interactive());

    // True when `typed` is the settings password or the factory password while
    // that is on. A missing settings password is the built-in "dawnlit",
    // whether the factory password is on or not. Clear values in the file are
    // hashed first (migrate()).
    [[nodiscard]] bool check(const QString& typed);

    // Stores the hash of `plain` as the settings password (an empty password
    // included). False, and the file unchanged, when it could not be stored.
    bool setPassword(const QString& plain);

    // Replaces a clear Password or FactoryPassword by its hash. False when a
    // value could not be hashed or written; it is then still honoured as it is.
    bool migrate();

    [[nodiscard]] bool factoryPasswordEnabled() const;

    // Argon2id computations made by this object (checks, migrations, sets).
    [[nodiscard]] int hashComputations() const { return m_computations; }

private:
    bool migrateKey(const QString& key, const QString& otherKey);
    // The hash string of `plain` keyed like the stored hash of `keyFrom`
    // when that is one, else with a fresh salt and this store's cost.
    QString hashLike(const QString& plain, const QString& keyFrom);
    QByteArray derive(const QString& plain, const passwordhash::Parts& key);
    [[nodiscard]] std::optional<passwordhash::Parts> storedParts(const QString& key) const;

    platform::IniFile& m_ini;
    passwordhash::Cost m_cost;
    int m_computations = 0;
};

} // namespace console
