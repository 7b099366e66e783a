/*
 * Keeps a count of failed logins per user code and turns it into a wait. TakeLoginAttempt adds to
 * the count up front and ClearFailedLogins removes the row, so an attempt broken off in between
 * stays counted.
 */
#include "LoginThrottle.h"
#include "DateUtils.h"
#include "SysUtils.h"

namespace {

// Three tries are free (a mistyped password); then 0.5 s, doubling up to 8 s.
constexpr int kFreeFailures = 3;
constexpr int kFirstDelayMs = 500;
constexpr int kLongestDelayMs = 8000;

// Every query on the count goes through this form, so " ana" and "ANA" share one row.
QString key(const QString& typedUser)
{
    return typedUser.trimmed().toUpper().left(30);
}

} // namespace

int LoginDelayMs(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    // The cap of 8 keeps the shift small for long runs. Failure counts 3, 5 and 7 give 500, 2000
    // and 8000 ms.
    const int doublings = std::min(failures - kFreeFailures, 8);
    return std::min(kFirstDelayMs << doublings, kLongestDelayMs);
}

int FailedLogins(TDbConnection& db, const QString& typedUser)
{
    TDataPacket p = db.Query(QStringLiteral("SELECT NRO_INTE FROM SV_INTEN WHERE COD_USUA = :COD_USUA"),
                             {key(typedUser)});
    return p.rows.isEmpty() ? 0 : p.rows[0][0].toInt();
}

int TakeLoginAttempt(TDbConnection& db, const QString& typedUser)
{
    TDbTransaction transaction(db);
    db.Execute(QStringLiteral("INSERT INTO SV_INTEN (COD_USUA, NRO_INTE, FEC_ULTI) VALUES (:COD_USUA, 1, :FEC_ULTI)"
                              " ON CONFLICT (COD_USUA) DO UPDATE SET NRO_INTE = SV_INTEN.NRO_INTE + 1,"
                              " FEC_ULTI = excluded.FEC_ULTI"),
               {key(typedUser), Variant::Date(Now())});
    // The row already includes this attempt, so a first attempt returns 0.
    const int failures = FailedLogins(db, typedUser) - 1;
    transaction.Commit();
    return failures;
}

void ClearFailedLogins(TDbConnection& db, const QString& typedUser)
{
    TDbTransaction transaction(db);
    db.Execute(QStringLiteral("DELETE FROM SV_INTEN WHERE COD_USUA = :COD_USUA"), {key(typedUser)});
    transaction.Commit();
}
