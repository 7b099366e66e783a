#pragma once
// Login passwords are kept as a random salt and the SHA-256 of salt + password.
#include <QString>

QString NewPasswordSalt();
QString PasswordHash(const QString& salt, const QString& password);
// Compares in constant time; an empty stored hash never matches.
bool PasswordMatches(const QString& salt, const QString& password, const QString& storedHash);
