#include "PasswordHash.h"
#include <QCryptographicHash>
#include <QRandomGenerator>

QString NewPasswordSalt()
{
    QByteArray salt(16, '\0');
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : salt)
        c = char(random->bounded(256));
    return QString::fromLatin1(salt.toHex());
}

QString PasswordHash(const QString& salt, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool PasswordMatches(const QString& salt, const QString& password, const QString& storedHash)
{
    const QByteArray computed = PasswordHash(salt, password).toLatin1();
    const QByteArray stored = storedHash.trimmed().toLower().toLatin1();
    if (stored.isEmpty() || stored.size() != computed.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < computed.size(); ++i)
        difference |= static_cast<unsigned char>(computed[i] ^ stored[i]);
    return difference == 0;
}
