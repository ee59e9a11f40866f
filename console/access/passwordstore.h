#pragma once

#include <QString>
#include <cstddef>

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
};
[[nodiscard]] Cost interactive();
[[nodiscard]] Cost minimal();

// "$argon2id$..." for `plain` (UTF-8) with a fresh salt; empty when hashing
// failed (out of memory, library not usable).
[[nodiscard]] QString hash(const QString& plain, Cost cost = interactive());
// True when `stored` is a valid Argon2id hash string of `plain`.
[[nodiscard]] bool verify(const QString& stored, const QString& plain);
[[nodiscard]] bool isHash(const QString& value);

} // namespace passwordhash

// The password that guards the settings, kept in Info.ini. No value typed or
// stored in clear ever leaves this class.
class PasswordStore
{
public:
    explicit PasswordStore(platform::IniFile& ini,
                           passwordhash::Cost cost = passwordhash::interactive());

    // True when `typed` is the settings password or the factory password while
    // that is on. Clear values in the file are hashed first (migrate()).
    [[nodiscard]] bool check(const QString& typed);

    // Stores the hash of `plain` as the settings password (an empty password
    // included). False, and the file unchanged, when it could not be stored.
    bool setPassword(const QString& plain);

    // Replaces a clear Password or FactoryPassword by its hash. False when a
    // value could not be hashed or written; it is then still honoured as it is.
    bool migrate();

    [[nodiscard]] bool factoryPasswordEnabled() const;

private:
    bool migrateKey(const QString& key);
    [[nodiscard]] static bool matches(const QString& stored, const QString& typed);

    platform::IniFile& m_ini;
    passwordhash::Cost m_cost;
};

} // namespace console
