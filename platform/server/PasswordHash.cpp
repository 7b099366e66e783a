/*
 * Makes salts, hashes passwords with libsodium's Argon2id and checks a typed password against a
 * stored hash of either format. The format is told from the stored text: the prefix marks
 * Argon2id, and 64 characters without it mark the older SHA-256. After a match on the older kind,
 * replacing the row is left to the caller.
 */
#include "PasswordHash.h"
#include "SysUtils.h"
#include <QCryptographicHash>
#include <sodium.h>

namespace {

const QString kPrefix = QStringLiteral("argon2id$");
// Costs of the interactive profile the Argon2 authors recommend for logins.
constexpr unsigned long long kOpsLimit = 2;
// The stored text does not record these costs, so changing either one makes the Argon2id hashes
// already stored stop matching.
constexpr size_t kMemLimit = 19u * 1024 * 1024;
constexpr size_t kHashBytes = 32;

void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw EDatabaseError(QStringLiteral("No se pudo iniciar la biblioteca criptográfica"));
}

// Salts are 16 bytes as hex; anything else (an older or damaged row) is hashed to 16 bytes first.
QByteArray saltBytes(const QString& salt)
{
    // fromHex skips characters that are not hex, so the size alone proves little; converting back
    // and comparing shows that the whole text was hex.
    QByteArray bytes = QByteArray::fromHex(salt.toLatin1());
    if (bytes.size() != crypto_pwhash_SALTBYTES || bytes.toHex() != salt.toLower().toLatin1())
        bytes = QCryptographicHash::hash(salt.toUtf8(), QCryptographicHash::Sha256).left(crypto_pwhash_SALTBYTES);
    return bytes;
}

QByteArray legacyHash(const QString& salt, const QString& password)
{
    return QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    return !a.isEmpty() && a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

QString NewPasswordSalt()
{
    initSodium();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    randombytes_buf(salt, sizeof salt);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(salt), sizeof salt).toHex());
}

QString PasswordHash(const QString& salt, const QString& password)
{
    initSodium();
    const QByteArray secret = password.toUtf8();
    const QByteArray s = saltBytes(salt);
    unsigned char out[kHashBytes];
    if (crypto_pwhash(out, sizeof out, secret.constData(), quint64(secret.size()),
                      reinterpret_cast<const unsigned char*>(s.constData()), kOpsLimit, kMemLimit,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EDatabaseError(QStringLiteral("Sin memoria para verificar la contraseña"));
    return kPrefix + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

bool PasswordMatches(const QString& salt, const QString& password, const QString& storedHash)
{
    // Both formats are computed in lower case, so the stored text is lowered before its bytes are
    // compared.
    const QString stored = storedHash.trimmed().toLower();
    if (PasswordNeedsRehash(stored))
        return sameBytes(legacyHash(salt, password), stored.toLatin1());
    // An unknown user or an empty row still costs one hash, so both answers take as long.
    const QByteArray computed = PasswordHash(salt, password).toLatin1();
    return stored.startsWith(kPrefix) && sameBytes(computed, stored.toLatin1());
}

bool PasswordNeedsRehash(const QString& storedHash)
{
    const QString stored = storedHash.trimmed();
    // 64 is the length of a SHA-256 in hex; an Argon2id value has 73 characters, 9 of prefix and
    // 64 of hex.
    return stored.size() == 64 && !stored.startsWith(kPrefix);
}
