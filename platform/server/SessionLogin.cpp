/*
 * Decides a login and builds its reply. LoginUser runs the request through the user row, the
 * password, the program and the companies, and opens a session row only for a user who is not
 * blocked. On SQLite the helpers read the tables with the user code as a parameter; on PostgreSQL
 * they call functions that mostly take no user, so the connection must already be that user's own.
 * The session object is marked logged in only once its row exists.
 */
#include "SessionLogin.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "LoginThrottle.h"
#include "PasswordHash.h"
#include "SysUtils.h"
#include <QSysInfo>
#include <QThread>

namespace {

const QString kServerVersion = QStringLiteral("1.0.0");
const QString kDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kBadCredentials = QStringLiteral("Usuario o contraseña incorrectos");

struct UserRow {
    QString code, type, salt, hash, blockMessage;
    bool blocked = false, menuOnly = false;
};

bool onPostgreSQL(TDbConnection& db)
{
    return db.Engine() == TDbEngine::PostgreSQL;
}

// Both statements must give the same seven columns in the same order, as the row is read by
// position. PostgreSQL supplies an empty salt and hash because the password is not checked here on
// that engine.
std::optional<UserRow> findUser(TDbConnection& db, const QString& user)
{
    TDataPacket p = onPostgreSQL(db)
        ? db.Query(QStringLiteral("SELECT COD_USUA, TIP_USUA, '' AS SAL_CLAV, '' AS HAS_CLAV, IND_BLOQ, MEN_BLOQ, IND_MENU"
                                  " FROM vnm_datos_usuario()"))
        : db.Query(QStringLiteral("SELECT S.COD_USUA, S.TIP_USUA, S.SAL_CLAV, S.HAS_CLAV, S.IND_BLOQ, S.MEN_BLOQ, S.IND_MENU"
                                  " FROM SV_USUAR S, GN_USUAR G"
                                  " WHERE G.COD_USUA = S.COD_USUA AND UPPER(S.COD_USUA) = UPPER(:PST_COD_USUA)"),
                   {user});
    // The code is compared without case, so two codes differing only in case would give two rows.
    // That counts as no user, since neither could be chosen.
    if (p.rows.size() != 1)
        return std::nullopt;
    const QVector<Variant>& r = p.rows[0];
    UserRow row;
    row.code = VarToStr(r[0]);
    row.type = VarToStr(r[1]);
    row.salt = VarToStr(r[2]);
    row.hash = VarToStr(r[3]);
    row.blocked = VarToStr(r[4]) == QLatin1String("S");
    row.blockMessage = VarToStr(r[5]);
    row.menuOnly = VarToStr(r[6]) == QLatin1String("S");
    return row;
}

// The program code as the programs master spells it; empty when it is not there.
QString registeredProgram(TDbConnection& db, const QString& program)
{
    TDataPacket p = db.Query(QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER(COD_PROG) = UPPER(:PST_COD_PROG)"),
                             {program.trimmed()});
    return p.rows.isEmpty() ? QString() : VarToStr(p.rows[0][0]);
}

// A missing row gives empty flags and does not refuse the login. LoginUser passes the codes as the
// tables spell them, because the SQLite statement does not fold case itself.
QString programFlags(TDbConnection& db, const QString& user, const QString& program)
{
    TDataPacket p = onPostgreSQL(db)
        ? db.Query(QStringLiteral("SELECT vnm_permiso(:PST_COD_PROG) AS FLG_PERM"), {program})
        : db.Query(QStringLiteral("SELECT FLG_PERM FROM SV_PERMI WHERE COD_USUA = :PST_COD_USUA"
                                  " AND COD_PROG = :PST_COD_PROG"),
                   {user, program});
    return p.rows.isEmpty() ? QString() : VarToStr(p.rows[0][0]);
}

// Salt and hash change in one UPDATE, as a hash matches only under the salt it was made with.
void rehash(TDbConnection& db, const QString& user, const QString& password)
{
    const QString salt = NewPasswordSalt();
    TDbTransaction transaction(db);
    db.Execute(QStringLiteral("UPDATE SV_USUAR SET SAL_CLAV = :SAL_CLAV, HAS_CLAV = :HAS_CLAV WHERE COD_USUA = :COD_USUA"),
               {salt, PasswordHash(salt, password), user});
    transaction.Commit();
}

int startSession(TDbConnection& db, const QString& user, int company, const QString& program,
                 const Variant& address, const Variant& protocol)
{
    if (onPostgreSQL(db)) {
        TDbTransaction transaction(db);
        const int id = db.Query(QStringLiteral("SELECT vnm_iniciar_sesion(:COD_EMPR, :COD_PROG, :DIR_IPAD, :PRO_TOCO) AS S"),
                                {Variant::SmallInt(int16_t(company)), program, VarToStr(address), VarToStr(protocol)})
                           .rows[0][0].toInt();
        transaction.Commit();
        return id;
    }
    // Two logins at once may pick the same number: the key refuses one, which tries again.
    for (int attempt = 0;; ++attempt) {
        // The transaction lives inside the try, so a failed insert ends it before the next round
        // reads the maximum again. With 41 as the highest number the next is 42; an empty table
        // gives 1.
        try {
            TDbTransaction transaction(db);
            const int id = db.Query(QStringLiteral("SELECT COALESCE(MAX(RMT_SESI), 0) + 1 FROM SV_SESIO")).rows[0][0].toInt();
            db.Execute(QStringLiteral("INSERT INTO SV_SESIO (RMT_SESI, COD_USUA, COD_EMPR, COD_PROG, DIR_IPAD,"
                                      " PRO_TOCO, FEC_INIC) VALUES (:RMT_SESI, :COD_USUA, :COD_EMPR, :COD_PROG,"
                                      " :DIR_IPAD, :PRO_TOCO, :FEC_INIC)"),
                       {id, user, Variant::SmallInt(int16_t(company)), program, VarToStr(address).left(45),
                        VarToStr(protocol).left(10), Variant::Date(Now())});
            transaction.Commit();
            return id;
        } catch (const EDatabaseError&) {
            // Attempts count from 0, so the fifth failure is passed on. Any database error is
            // retried until then, not just a duplicate number.
            if (attempt == 4)
                throw;
        }
    }
}

// Codes and names are appended together, so equal positions belong to the same company. The SQLite
// order matters to LoginUser, which falls back on the first code.
void companiesOf(TDbConnection& db, const QString& user, QStringList& codes, QStringList& names)
{
    TDataPacket companies = onPostgreSQL(db)
        ? db.Query(QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM vnm_empresas_usuario()"))
        : db.Query(QStringLiteral("SELECT E.COD_EMPR, E.NOM_EMPR FROM SV_USEMP U, GN_EMPRE E"
                                  " WHERE U.COD_EMPR = E.COD_EMPR AND U.COD_USUA = :PST_COD_USUA ORDER BY E.COD_EMPR"),
                   {user});
    for (const QVector<Variant>& row : companies.rows) {
        codes << QString::number(row[0].toInt());
        names << VarToStr(row[1]);
    }
}

// Elements 0 to 15 but the permission string (11) and the session (12).
QVector<Variant> loginReply(TDbConnection& db, const UserRow& user, const QStringList& codes,
                            const QStringList& names)
{
    // The reply is positional, so an element must keep its index. LoginUser fills in 11, and
    // replaces the 0 in 12 when it starts a session.
    QVector<Variant> r(16);
    r[0] = db.Engine() == TDbEngine::PostgreSQL ? QStringLiteral("PG") : QStringLiteral("SQLITE");
    r[1] = db.DatabaseName();
    r[2] = db.Engine() == TDbEngine::PostgreSQL ? db.ServerName() : QSysInfo::machineHostName();
    r[3] = !user.blocked ? QString()
           : user.blockMessage.isEmpty() ? QStringLiteral("Usuario bloqueado") : user.blockMessage;
    r[4] = user.blocked;
    r[5] = false;
    r[6] = !codes.isEmpty();
    r[7] = CommaText(codes);
    r[8] = CommaText(names);
    r[9] = kServerVersion;
    r[10] = FormatDateTime(kDateFormat, Now());
    r[12] = 0;
    r[13] = kDateFormat;
    r[14] = Variant::SmallInt(1);
    r[15] = false;
    return r;
}

} // namespace

// Control characters cause quoting too, as they sort below the blank. An empty item is quoted only
// among others, so that its place stays visible: the items a b, nothing and c become "a b","",c. A
// single empty item gives the same empty text as an empty list.
QString CommaText(const QStringList& items)
{
    QStringList out;
    for (const QString& item : items) {
        bool quote = item.isEmpty() && items.size() > 1;
        for (QChar c : item)
            quote = quote || c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"');
        out << (quote ? QLatin1Char('"') + QString(item).replace(QLatin1String("\""), QLatin1String("\"\""))
                            + QLatin1Char('"')
                      : item);
    }
    return out.join(QLatin1Char(','));
}

const QString& BadCredentialsMessage()
{
    return kBadCredentials;
}

// Eight elements are needed because LoginUser reads up to index 7: user 1, password 2, company 4,
// program 5, address 6 and protocol 7. On success errorText is left as it was.
bool LoginRequestValid(const Variant& request, QString& errorText)
{
    if (request.isArray() && request.arrayCount() >= 8)
        return true;
    errorText = QStringLiteral("Solicitud de inicio de sesión inválida");
    return false;
}

namespace {

// On SQLite the password is checked here against its salted hash, slowed
// after failures; on PostgreSQL it was checked when the user's role logged in.
bool passwordAccepted(TDbConnection& db, const QString& userCode, const QString& password,
                      const std::optional<UserRow>& user)
{
    if (onPostgreSQL(db))
        return user.has_value();
    // The wait blocks this thread and depends on the failures before this attempt, so a correct
    // password waits as well: after four failures, 1000 ms.
    QThread::msleep(LoginDelayMs(TakeLoginAttempt(db, userCode)));
    // The hash is computed for an unknown user too, so both answers take as long.
    const bool passwordOk = PasswordMatches(user ? user->salt : QString(), password, user ? user->hash : QString());
    if (!user || !passwordOk)
        return false;
    // Reached only with a known user and a matching password. The rehash has to happen during a
    // login, since it needs the typed password and the row holds only its hash.
    ClearFailedLogins(db, userCode);
    if (PasswordNeedsRehash(user->hash))
        rehash(db, user->code, password);
    return true;
}

} // namespace

// Database errors are not caught here but reach ProgramLogin, which turns them into a refusal. The
// program is looked up after the password, so the message about an unregistered program goes only
// to a user who has passed that check.
TLoginStatus LoginUser(TDbConnection& db, const Variant& request, Variant& reply, QString& errorText,
                       TServerSession& session)
{
    // Cleared before the first check, so that an early return or an exception cannot leave an
    // earlier login in force.
    session.loggedIn = false;
    if (!LoginRequestValid(request, errorText))
        return lsRefused;
    const QString userCode = VarToStr(request[1]).trimmed();
    const QString password = VarToStr(request[2]);
    const QString requestedProgram = VarToStr(request[5]);
    // Converted before the password attempt is counted, so a malformed company code does not add
    // to the user's failures.
    int company = 0;
    try {
        company = request[4].toInt();
    } catch (const EVariantError&) {
        errorText = QStringLiteral("Código de empresa inválido: %1").arg(VarToStr(request[4]));
        return lsRefused;
    }
    std::optional<UserRow> user = findUser(db, userCode);
    if (!passwordAccepted(db, userCode, password, user)) {
        errorText = kBadCredentials;
        return lsRefused;
    }
    const QString program = registeredProgram(db, requestedProgram);
    if (program.isEmpty()) {
        errorText = QStringLiteral("El programa %1 no está registrado en el servidor").arg(requestedProgram);
        return lsRefused;
    }

    QStringList codes, names;
    companiesOf(db, user->code, codes, names);
    // The company asked for when the user has it, else the user's first one.
    const int sessionCompany = codes.contains(QString::number(company)) || codes.isEmpty() ? company
                                                                                         : codes.first().toInt();
    QVector<Variant> r = loginReply(db, *user, codes, names);
    // The three parts are joined without a separator: company 3, type A and flags SN give 3ASN.
    r[11] = QString::number(sessionCompany) + user->type + programFlags(db, user->code, program);
    // A blocked user still gets an accepted status and a full reply, with the block in elements 3
    // and 4. No session is started and loggedIn stays false, so calls that require a login are
    // refused.
    if (!user->blocked) {
        r[12] = startSession(db, user->code, sessionCompany, program, request[6], request[7]);
        session.loggedIn = true;
        session.user = user->code;
        session.program = program;
        session.company = sessionCompany;
        session.sessionId = r[12].toInt();
    }
    reply = Variant(r);
    errorText.clear();
    return user->menuOnly ? lsAcceptedWithHandOff : lsAccepted;
}
