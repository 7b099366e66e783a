#pragma once
// Failed logins slow the next attempts for the same typed user code, known
// or not (an unknown code is slowed alike, so the delay tells nothing), on
// every desktop of the database: the count is kept in SV_INTEN.
#include "DbConnection.h"
#include <QString>

// The wait before checking a password after `failures` failures in a row.
int LoginDelayMs(int failures);
int FailedLogins(TDbConnection& db, const QString& typedUser);
// Counts an attempt as failed before its password is checked and returns the
// failures before it, in one transaction that holds the user's row: attempts
// made at once each get their own count, so every one of them is slowed.
int TakeLoginAttempt(TDbConnection& db, const QString& typedUser);
// A correct password: the count starts again.
void ClearFailedLogins(TDbConnection& db, const QString& typedUser);
