#pragma once
// Login passwords are kept as a random salt and an Argon2id hash of the
// password under that salt, slow on purpose so that a stolen row cannot be
// tried against many passwords. Rows of the first version hold the SHA-256
// of salt + password: they still log in, and the login rehashes them.
#include <QString>

QString NewPasswordSalt();
QString PasswordHash(const QString& salt, const QString& password);
// Compares in constant time; an empty stored hash never matches.
bool PasswordMatches(const QString& salt, const QString& password, const QString& storedHash);
// True for a stored hash of the first version, which the next login replaces.
bool PasswordNeedsRehash(const QString& storedHash);
