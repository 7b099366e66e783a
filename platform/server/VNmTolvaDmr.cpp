/*
 * Answers the client's calls, which arrive as method names through Invoke or as data provider
 * requests. ProgramLogin comes first: it fills m_session, which the later calls check, and on
 * PostgreSQL it also opens the connections under the user's own role. The server's own queries go
 * through serverDb, while SQL text sent by the client runs on the separate connection of clientDb.
 * Calls such as Generic and EjecutarSQL report a failure by a status and a text, whereas the
 * provider calls throw.
 */
#include "VNmTolvaDmr.h"
#include "ClientAccess.h"
#include "DeltaResolver.h"
#include "SessionLogin.h"
#include "SysUtils.h"
#include <QRegularExpression>
#include <cstdint>

namespace {

// The company row: the client sends no statement for it. On PostgreSQL the
// row policy keeps it to the user's companies.
const QString kGnEmpreStatement = QStringLiteral(
    "SELECT E.COD_EMPR, E.INI_EMPR, E.NOM_EMPR, E.BMP_REPO, E.NIT_EMPR, E.PAI_EMPR"
    " FROM GN_EMPRE E, SV_USEMP U"
    " WHERE E.COD_EMPR = :PSM_COD_EMPR AND U.COD_EMPR = E.COD_EMPR AND U.COD_USUA = :PST_COD_USUA");
// Has one parameter where the statement above has two, so AS_GetRecords must choose the values
// together with the statement.
const QString kGnEmprePgStatement = QStringLiteral(
    "SELECT E.COD_EMPR, E.INI_EMPR, E.NOM_EMPR, E.BMP_REPO, E.NIT_EMPR, E.PAI_EMPR"
    " FROM GN_EMPRE E WHERE E.COD_EMPR = :PSM_COD_EMPR");

// PostgreSQL refused the user's password or knows no such role.
bool isBadLogin(const QString& message)
{
    // Recognised by PostgreSQL's English wording; a message that fits none of these reaches the
    // user unchanged through signIn. The role test needs both parts, because a missing database or
    // table is also said not to exist.
    return message.contains(QLatin1String("authentication failed")) || message.contains(QLatin1String("no password supplied"))
        || (message.contains(QLatin1String("role \"")) && message.contains(QLatin1String("does not exist")));
}

// Why a role may not serve a login, empty when it may: a superuser or the
// schema's owner passes over every user's rights and companies.
QString privilegedRoleRefusal(TDbConnection& db)
{
    // session_user is the role that logged in, which SET ROLE does not change. The schema's owner
    // is recognised as the owner of the table sv_usuar. The logged-in role has its row in
    // pg_roles, so the first row can be read directly.
    TDataPacket p = db.Query(QStringLiteral(
        "SELECT session_user::text AS ROL, r.rolsuper AS SUP,"
        " EXISTS (SELECT 1 FROM pg_tables t WHERE t.schemaname = 'public' AND t.tablename = 'sv_usuar'"
        " AND t.tableowner = session_user) AS DUE FROM pg_roles r WHERE r.rolname = session_user"));
    const QString role = VarToStr(p.rows[0][0]);
    if (p.rows[0][1].toBool())
        return QStringLiteral("No se inicia sesión como %1: es un superusuario de PostgreSQL, que pasa por encima de los"
                              " permisos y las empresas de cada usuario. Quite el usuario de la dirección del servidor"
                              " e inicie sesión con su propio usuario").arg(role);
    if (p.rows[0][2].toBool())
        return QStringLiteral("No se inicia sesión como %1: es el dueño del esquema de la base de datos, que sólo usa"
                              " la instalación. Quite el usuario de la dirección del servidor e inicie sesión con su"
                              " propio usuario").arg(role);
    return QString();
}

// Must run before Invoke indexes the arguments. Extra arguments are accepted and ignored.
void requireArgs(const QString& method, const QVector<Variant*>& args, int count)
{
    if (args.size() < count)
        throw EVariantError(QStringLiteral("Número de parámetros incorrecto en %1").arg(method));
}

// The program's own exceptions carry a QString message; for others what() is read as UTF-8.
// EjecutarSQL needs both because it catches std::exception.
QString messageOf(const std::exception& e)
{
    if (const Exception* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Takes over an open connection of either engine. It must not be null, since with an empty
// m_target onPostgreSQL asks it for its engine.
TVNmTolvaDmr::TVNmTolvaDmr(std::unique_ptr<TDbConnection> db, const TClientAccess& limits)
    : m_db(std::move(db)), m_limits(limits)
{
}

// Connects to nothing yet: m_db stays null and signIn makes the first connection, so an
// unreachable host shows up at login and not here.
TVNmTolvaDmr::TVNmTolvaDmr(const QString& postgreSQLTarget, const TClientAccess& limits)
    : m_target(postgreSQLTarget), m_limits(limits)
{
}

// The target has to be tested first, because m_db is null when a target was given.
bool TVNmTolvaDmr::onPostgreSQL() const
{
    return !m_target.isEmpty() || m_db->Engine() == TDbEngine::PostgreSQL;
}

// The connection for the server's own queries. On PostgreSQL it exists only after signIn, and the
// next signIn destroys it, so a reference must not be kept across logins.
TDbConnection& TVNmTolvaDmr::serverDb()
{
    if (!onPostgreSQL())
        return *m_db;
    if (!m_user)
        throw EDatabaseError(QStringLiteral("No ha iniciado sesión en el servidor de aplicaciones"));
    return *m_user;
}

// Opened on first use for SQLite. On PostgreSQL signIn has already set m_client with the user's
// role and password, and without a login serverDb throws before anything is opened.
TDbConnection& TVNmTolvaDmr::clientDb()
{
    if (!m_client)
        m_client = OpenClientConnection(serverDb(), m_limits);
    return *m_client;
}

// The user's own role, with the typed password, for the server's calls and
// for client statements; EDatabaseError with the reason it is refused.
void TVNmTolvaDmr::signIn(const QString& user, const QString& password)
{
    // Both old connections are dropped before anything can fail, so a refused login leaves none
    // open under the former user.
    m_client.reset();
    m_user.reset();
    // The role name is worked out from the user code and the database name, which comes from the
    // target text when there is no open connection to ask.
    const QString role = UserRoleName(user, m_target.isEmpty() ? m_db->DatabaseName()
                                                                 : TDbConnection::PostgreSQLDatabase(m_target));
    std::unique_ptr<TDbConnection> db;
    try {
        db = m_target.isEmpty() ? m_db->OpenAs(role, password) : TDbConnection::OpenPostgreSQLAs(m_target, role, password);
    } catch (const EDatabaseError& e) {
        // A refused password gets the text LoginUser uses, so both engines answer alike. Other
        // failures, such as an unreachable host, keep their own message.
        throw EDatabaseError(isBadLogin(e.Message()) ? BadCredentialsMessage() : e.Message());
    }
    const QString refusal = privilegedRoleRefusal(*db);
    if (!refusal.isEmpty())
        throw EDatabaseError(refusal);
    // Checks who was really logged in instead of relying on the role asked for: the user that
    // vnm_usuario() reports must be the typed one, upper and lower case aside.
    const TDataPacket who = db->Query(QStringLiteral("SELECT vnm_usuario() AS U, session_user::text AS R"));
    const QString sessionRole = VarToStr(who.rows[0][1]);
    if (VarToStr(who.rows[0][0]).compare(user, Qt::CaseInsensitive) != 0)
        throw EDatabaseError(QStringLiteral("El usuario de PostgreSQL %1 no es el del usuario %2").arg(sessionRole, user));
    TClientAccess access = m_limits;
    access.role = sessionRole;
    access.password = password;
    // The members are set only after every check has passed, so an exception above leaves both
    // empty. The client connection is opened first because it still needs db, which the move then
    // empties.
    m_client = OpenClientConnection(*db, access);
    m_user = std::move(db);
}

// Method names are matched without case. The arguments point to the caller's variants, so the
// methods can write replies and error texts straight into them. An unknown name or too few
// arguments throws instead of returning a status.
Variant TVNmTolvaDmr::Invoke(const QString& method, const QVector<Variant*>& args)
{
    const QString m = method.toLower();
    if (m == QLatin1String("programlogin")) {
        requireArgs(method, args, 3);
        return ProgramLogin(*args[0], *args[1], *args[2]);
    }
    if (m == QLatin1String("set_appserver")) {
        requireArgs(method, args, 2);
        return Set_Appserver(*args[0], *args[1]);
    }
    if (m == QLatin1String("asignaempresa")) {
        requireArgs(method, args, 1);
        return AsignaEmpresa(*args[0]);
    }
    if (m == QLatin1String("actualizarsalidas")) {
        requireArgs(method, args, 1);
        return ActualizarSalidas(*args[0]);
    }
    if (m == QLatin1String("generic")) {
        requireArgs(method, args, 2);
        return Generic(*args[0], *args[1]);
    }
    if (m == QLatin1String("ejecutarsql")) {
        requireArgs(method, args, 3);
        return EjecutarSQL(*args[0], *args[1], *args[2]);
    }
    if (m == QLatin1String("divipol")) {
        requireArgs(method, args, 3);
        return DiviPol(*args[0], *args[1], *args[2]);
    }
    if (m == QLatin1String("buscarfechaservidor"))
        return BuscarFechaServidor();
    if (m == QLatin1String("buscarpathprogramaarreglo")) {
        requireArgs(method, args, 5);
        return BuscarPathProgramaArreglo(*args[0], *args[1], *args[2], *args[3], *args[4]);
    }
    throw EVariantError(QStringLiteral("Método desconocido del servidor de aplicaciones: %1").arg(method));
}

// Tests only the flag set by LoginUser, so a user whose login was accepted but who is blocked is
// refused here too.
void TVNmTolvaDmr::requireLogin() const
{
    if (!m_session.loggedIn)
        throw EDatabaseError(QStringLiteral("No ha iniciado sesión en el servidor de aplicaciones"));
}

// The company must already fit in 16 bits, which AsignaEmpresa checks, because both branches
// narrow it. PostgreSQL also gets the session number, and the transaction is committed whatever
// the answer, so a change made by the function is kept.
bool TVNmTolvaDmr::userHasCompany(int company)
{
    if (onPostgreSQL()) {
        TDbTransaction transaction(serverDb());
        const bool granted = serverDb().Query(QStringLiteral("SELECT vnm_asignar_empresa(:SESION, :EMPRESA) AS G"),
                                              {m_session.sessionId, Variant::SmallInt(int16_t(company))})
                                 .rows[0][0].toBool();
        transaction.Commit();
        return granted;
    }
    return !m_db->Query(QStringLiteral("SELECT COD_EMPR FROM SV_USEMP WHERE COD_USUA = :PST_COD_USUA"
                                       " AND COD_EMPR = :PSM_COD_EMPR"),
                        {m_session.user, Variant::SmallInt(int16_t(company))})
                .rows.isEmpty();
}

// A client re-queries through the same few providers: each name is matched once.
bool TVNmTolvaDmr::isDataProvider(const QString& provider)
{
    // DtsPClientes fits the pattern and DtsGnEmpre does not, which is why AS_GetRecords handles
    // the company provider beforehand and AS_ApplyUpdates refuses it.
    static const QRegularExpression name(QStringLiteral("^DtsP[A-Za-z0-9_]+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (m_providers.contains(provider))
        return true;
    if (!name.match(provider).hasMatch())
        return false;
    // Names come from the client, so the set is bounded. Emptying it costs only a new match for
    // each name, and rejected names are not stored.
    if (m_providers.size() >= 64)
        m_providers.clear();
    m_providers.insert(provider);
    return true;
}

// DtsGnEmpre runs a statement held by the server. Other accepted providers run the client's text
// on clientDb, where the limits given to the constructor apply.
TDataPacket TVNmTolvaDmr::AS_GetRecords(const QString& provider, const QString& commandText,
                                        const QVector<Variant>& params)
{
    if (provider == QLatin1String("DtsGnEmpre")) {
        requireLogin();
        if (params.size() != 1)
            throw EDatabaseError(QStringLiteral("DtsGnEmpre espera el parámetro PSM_COD_EMPR"));
        if (onPostgreSQL())
            return serverDb().Query(kGnEmprePgStatement, {params[0]});
        // The user is taken from the session and not from the request, so a company not assigned
        // to that user gives an empty packet.
        return m_db->Query(kGnEmpreStatement, {params[0], m_session.user});
    }
    if (!isDataProvider(provider))
        throw EDatabaseError(QStringLiteral("No existe el proveedor %1 en el servidor de aplicaciones").arg(provider));
    requireLogin();
    if (commandText.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("El proveedor %1 no recibió sentencia SQL").arg(provider));
    return clientDb().Query(commandText, params);
}

void TVNmTolvaDmr::AS_ApplyUpdates(const QString& provider, const QString& commandText, const TDataPacket& delta)
{
    if (!isDataProvider(provider))
        throw EDatabaseError(QStringLiteral("El proveedor %1 no admite cambios").arg(provider));
    requireLogin();
    ApplyDelta(clientDb(), commandText, delta);
}

// Turns the program's exceptions into lsRefused with their message, so the caller has one way to
// learn of a refusal. For PostgreSQL the request is checked here as well as in LoginUser, because
// signIn needs elements 1 and 2 before LoginUser runs.
int TVNmTolvaDmr::ProgramLogin(Variant& request, Variant& reply, Variant& errorText)
{
    QString error;
    try {
        m_session.loggedIn = false;
        if (onPostgreSQL()) {
            if (!LoginRequestValid(request, error)) {
                errorText = error;
                return lsRefused;
            }
            signIn(VarToStr(request[1]).trimmed(), VarToStr(request[2]));
        }
        // On PostgreSQL signIn has just set m_user, so LoginUser works on the user's own
        // connection.
        const int status = LoginUser(onPostgreSQL() ? *m_user : *m_db, request, reply, error, m_session);
        errorText = error;
        return status;
    } catch (const Exception& e) {
        m_session.loggedIn = false;
        errorText = e.Message();
        return lsRefused;
    }
}

int TVNmTolvaDmr::Set_Appserver(Variant& protocol, Variant& computer)
{
    m_session.protocol = VarToStr(protocol);
    m_session.computer = VarToStr(computer);
    return 0;
}

int TVNmTolvaDmr::AsignaEmpresa(Variant& company)
{
    requireLogin();
    // Read as 64 bits so that the range test sees the whole value: 65537 cut to 16 bits would
    // become company 1. A refusal returns 1 and leaves the session's company as it was.
    const qint64 code = (company.isArray() ? company[0] : company).toInt64();
    // Company codes are small integers: a larger one must not wrap onto a granted company.
    if (code < INT16_MIN || code > INT16_MAX || !userHasCompany(int(code)))
        return 1;
    m_session.company = int(code);
    return 0;
}

int TVNmTolvaDmr::ActualizarSalidas(Variant&)
{
    return 0;  // this server keeps no output state per program
}

// The name is a key of the template store and must be a plain file name, so separators, a double
// dot and a zero character are refused. An unknown name is an error, while a row with null content
// gives an empty file.
QByteArray TVNmTolvaDmr::templateFile(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")) || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(u'\0')))
        throw EDatabaseError(QStringLiteral("Nombre de archivo no permitido: %1").arg(name));
    TDataPacket p = serverDb().Query(onPostgreSQL() ? QStringLiteral("SELECT CON_ARCH FROM vnm_plantilla(:NOM_ARCH)")
                                                    : QStringLiteral("SELECT CON_ARCH FROM SV_PLANT WHERE NOM_ARCH = :NOM_ARCH"),
                                     {name});
    if (p.rows.isEmpty())
        throw EDatabaseError(QStringLiteral("El archivo %1 no existe en el servidor").arg(name));
    return p.rows[0][0].isNull() ? QByteArray() : p.rows[0][0].toByteArray();
}

// The shape of the reply follows the status: with 0 it holds a message and the file's bytes, with
// 1 only the error message. GetFile is the one function offered.
int TVNmTolvaDmr::Generic(Variant& request, Variant& reply)
{
    try {
        requireLogin();
        if (!request.isArray() || request.arrayCount() < 2)
            throw EDatabaseError(QStringLiteral("Solicitud inválida: se esperaba [función, argumento]"));
        const QString function = VarToStr(request[0]);
        if (function.compare(QLatin1String("GetFile"), Qt::CaseInsensitive) != 0)
            throw EDatabaseError(QStringLiteral("Función no disponible en el servidor: %1").arg(function));
        const QString name = VarToStr(request[1]);
        const QByteArray content = templateFile(name);
        reply = Variant(QVector<Variant>{QStringLiteral("Archivo %1 recuperado").arg(name), Variant(content)});
        return 0;
    } catch (const Exception& e) {
        reply = Variant(QVector<Variant>{e.Message()});
        return 1;
    }
}

int TVNmTolvaDmr::EjecutarSQL(Variant& data, Variant& out, Variant& errorText)
{
    try {
        requireLogin();
        if (!data.isArray() || data.arrayCount() < 1)
            throw EDatabaseError(QStringLiteral("Se esperaba [sentencia, valores de sus parámetros]"));
        // Clients change rows through here, never the schema or the session.
        static const QRegularExpression change(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        // The pattern is anchored at the start: leading blanks pass, but a statement that opens
        // with WITH or a comment is refused.
        if (!change.match(VarToStr(data[0])).hasMatch())
            throw EDatabaseError(QStringLiteral("EjecutarSQL sólo admite INSERT, UPDATE o DELETE"));
        // Element 0 is the statement and the rest are its parameter values in order, so a
        // statement followed by 5 and x binds 5 first and x second.
        const QVector<Variant> values = data.items().mid(1);
        TDbConnection& db = clientDb();
        TDbTransaction transaction(db);
        const qint64 affected = db.Execute(VarToStr(data[0]), values);
        // Committed before out is written, so a commit that fails is reported as an error and no
        // row count is given.
        transaction.Commit();
        out = Variant(affected);
        errorText = QString();
        return 0;
    } catch (const std::exception& e) {
        errorText = messageOf(e);
        return 1;
    }
}

int TVNmTolvaDmr::DiviPol(Variant& codes, Variant& names, Variant& errorText)
{
    // A code 0 (the client's Null) asks for no name at that level; a code
    // that has no row is an error, not an empty name.
    static const char* const statements[] = {
        "SELECT nom_pais FROM gn_paise WHERE cod_pais = :P1",
        "SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P1 AND cod_dpto = :P2 AND cod_mpio = 0",
        "SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P1 AND cod_dpto = :P2 AND cod_mpio = :P3 AND cod_loca = 0",
        "SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P1 AND cod_dpto = :P2 AND cod_mpio = :P3 AND cod_loca = :P4"};
    // Parallel to the statements above, indexed by the same level. These texts hold an accented
    // letter and are read as UTF-8; the statements are plain ASCII.
    static const char* const levels[] = {"el país", "el departamento", "el municipio", "la localidad"};
    try {
        requireLogin();
        const QVector<Variant> input = codes.isArray() ? codes.items() : QVector<Variant>{codes};
        if (input.isEmpty() || input.size() > 4)
            throw EDatabaseError(QStringLiteral("Se esperaban de uno a cuatro códigos de división política"));
        // Null and empty codes become 0 here, so the loop has a single value to test for a level
        // without a name.
        QVector<Variant> keys;
        for (const Variant& code : input)
            keys << Variant(code.isNull() || code.isEmpty() ? 0 : code.toInt());
        QVector<Variant> result;
        for (int level = 0; level < keys.size(); ++level) {
            if (keys[level].toInt() == 0) {
                result << QString();
                continue;
            }
            // The statement of a level has one parameter more than the level's index, so it gets
            // the codes up to its own. Codes 1, 2, 0 give the country, the department and an empty
            // name. A zero skips only its own level; a later code is still looked up, with that
            // zero among its keys.
            TDataPacket p = serverDb().Query(QString::fromLatin1(statements[level]), keys.mid(0, level + 1));
            if (p.rows.isEmpty())
                throw EDatabaseError(QStringLiteral("No existe %1 con código %2")
                                         .arg(QString::fromUtf8(levels[level]))
                                         .arg(keys[level].toInt()));
            result << VarToStr(p.rows[0][0]);
        }
        // Set only when every level has succeeded, so an error leaves the caller's names
        // untouched.
        names = Variant(result);
        errorText = QString();
        return 0;
    } catch (const Exception& e) {
        errorText = e.Message();
        return 1;
    }
}

// Does not call requireLogin. Given an open PostgreSQL connection it uses that until a user signs
// in, but with only a target serverDb throws before the login. Both statements give local time to
// the millisecond.
Variant TVNmTolvaDmr::BuscarFechaServidor()
{
    TDbConnection& db = onPostgreSQL() && !m_user && m_db ? *m_db : serverDb();
    const QString sql = db.Engine() == TDbEngine::PostgreSQL
                            ? QStringLiteral("SELECT LOCALTIMESTAMP(3)")
                            : QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    return Variant::Date(db.Query(sql).rows[0][0].toDate());
}

// Reports its errors by exception, unlike the calls that fill an error text. The credentials must
// name the session's user, and the code returned is the session's spelling of it.
int TVNmTolvaDmr::BuscarPathProgramaArreglo(Variant& programs, const Variant& credentials, Variant& userType,
                                            Variant& userCode, Variant& result)
{
    requireLogin();
    // credentials: user + " " + third login value + " " + company code and type letter
    const QStringList parts = VarToStr(credentials).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first().compare(m_session.user, Qt::CaseInsensitive) != 0)
        throw EDatabaseError(QStringLiteral("El usuario no corresponde a la sesión"));
    userCode = m_session.user;
    // The type is the last letter of the third part: ANA x 3A gives A. Empty parts are skipped, so
    // credentials with a blank middle value have only two parts and give an empty type.
    userType = parts.size() >= 3 ? parts.last().right(1) : QString();
    const QString list = VarToStr(programs.isArray() ? programs[0] : programs);
    QStringList paths;
    for (QString code : list.split(QLatin1Char(','))) {
        code = code.trimmed().remove(QLatin1Char('"'));
        TDataPacket p = serverDb().Query(QStringLiteral("SELECT RUT_PROG FROM GN_PROGR WHERE COD_PROG = :PST_COD_PROG"),
                                    {code});
        // An unknown program adds an empty path instead of being left out, so the paths stay in
        // step with the codes asked for. CommaText then shows it as a pair of quotes when there
        // are several.
        paths << (p.rows.isEmpty() ? QString() : VarToStr(p.rows[0][0]));
    }
    result = Variant(QVector<Variant>{CommaText(paths)});
    return 0;
}
