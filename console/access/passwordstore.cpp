#include "console/access/passwordstore.h"

#include "console/main/infokeys.h"

#include "platform/inifile.h"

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
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const QString kPrefix = QStringLiteral("$argon2id$");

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
    char out[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              cost.opslimit, cost.memlimit, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (rc != 0)
        return {};
    const QString result = QString::fromLatin1(out);
    sodium_memzero(out, sizeof out);
    return result;
}

bool verify(const QString& stored, const QString& plain)
{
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

} // namespace passwordhash

namespace
{

} // namespace

PasswordStore::PasswordStore(platform::IniFile& ini, passwordhash::Cost cost)
    : m_ini(ini), m_cost(cost)
{
}

bool PasswordStore::factoryPasswordEnabled() const
{
    if (m_ini.readInteger(ik::Option, ik::FactoryPasswordEnabled, 1) == 0)
        return false;
    return !m_ini.valueExists(ik::Option, ik::FactoryPassword) ||
           !m_ini.readString(ik::Option, ik::FactoryPassword).isEmpty();
}

bool PasswordStore::matches(const QString& stored, const QString& typed)
{
    if (passwordhash::isHash(stored))
        return passwordhash::verify(stored, typed);
    // Only reached when a clear value could not be replaced by its hash.
    return stored == typed;
}

bool PasswordStore::check(const QString& typed)
{
    migrate();
    const QString section = ik::Option;
    if (m_ini.valueExists(section, ik::Password) &&
        matches(m_ini.readString(section, ik::Password), typed))
        return true;
    if (!factoryPasswordEnabled())
        return false;
    if (!m_ini.valueExists(section, ik::FactoryPassword))
        return typed == ik::FactoryPasswordDefault;
    return matches(m_ini.readString(section, ik::FactoryPassword), typed);
}

bool PasswordStore::setPassword(const QString& plain)
{
    const QString h = passwordhash::hash(plain, m_cost);
    if (h.isEmpty())
        return false;
    return m_ini.writeString(ik::Option, ik::Password, h);
}

bool PasswordStore::migrateKey(const QString& k)
{
    const QString section = ik::Option;
    if (!m_ini.valueExists(section, k))
        return true;
    const QString value = m_ini.readString(section, k);
    if (passwordhash::isHash(value))
        return true;
    // An empty factory password means "off"; hashing it would turn it on.
    if (value.isEmpty() && k == ik::FactoryPassword)
        return true;
    const QString h = passwordhash::hash(value, m_cost);
    return !h.isEmpty() && m_ini.writeString(section, k, h);
}

bool PasswordStore::migrate()
{
    const bool password = migrateKey(ik::Password);
    const bool factory = migrateKey(ik::FactoryPassword);
    return password && factory;
}

} // namespace console
