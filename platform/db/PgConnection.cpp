#include "PgConnection.h"
#include "DbValues.h"
#include "SysUtils.h"
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

// Text form of a parameter as PostgreSQL reads it; bytes go in binary form.
struct ParamBuffers {
    // Owns the bytes that pointers refers to, so the struct has to outlive the libpq call. The
    // four vectors run parallel, one entry per parameter.
    std::vector<std::string> values;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    // 1 marks a value sent in binary form, 0 one sent as text; libpq heeds lengths for the binary
    // ones only.
    std::vector<int> formats;
};

namespace {

// Type identifiers of the pg_type catalogue.
enum : Oid {
    BOOLOID = 16, BYTEAOID = 17, INT8OID = 20, INT2OID = 21, INT4OID = 23, TEXTOID = 25,
    FLOAT4OID = 700, FLOAT8OID = 701, BPCHAROID = 1042, VARCHAROID = 1043, DATEOID = 1082,
    TIMESTAMPOID = 1114, TIMESTAMPTZOID = 1184, NUMERICOID = 1700
};

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// Works from the result's metadata alone, so a query without rows still yields typed columns.
TPacketField fieldOf(const PGresult* res, int col)
{
    TPacketField field;
    // PostgreSQL folds unquoted names to lower case; the packet carries them in upper case.
    field.name = QString::fromUtf8(PQfname(res, col)).toUpper();
    switch (PQftype(res, col)) {
    case BOOLOID: field.type = TFieldType::ftBoolean; break;
    case BYTEAOID: field.type = TFieldType::ftBlob; break;
    case INT8OID: field.type = TFieldType::ftLargeint; break;
    case INT2OID: field.type = TFieldType::ftSmallint; break;
    case INT4OID: field.type = TFieldType::ftInteger; break;
    case TEXTOID: field.type = TFieldType::ftMemo; break;
    case FLOAT4OID:
    case FLOAT8OID:
    // NUMERIC shares the floating-point field type, so rawValue reads it as a double.
    case NUMERICOID: field.type = TFieldType::ftFloat; break;
    case DATEOID: field.type = TFieldType::ftDate; break;
    case TIMESTAMPOID:
    case TIMESTAMPTZOID: field.type = TFieldType::ftDateTime; break;
    case BPCHAROID:
    case VARCHAROID:
        field.type = TFieldType::ftString;
        // The type modifier is the declared length plus 4: VARCHAR(12) reports 16 and gives 12. A
        // column without a length reports -1 and gets size 0.
        field.size = PQfmod(res, col) > 4 ? PQfmod(res, col) - 4 : 0;
        break;
    default: field.type = TFieldType::ftString; break;
    }
    return field;
}

// Expects the type that fieldOf chose for the column, and cells in text format, which run asks for
// with the final 0 of PQexecParams.
Variant rawValue(const PGresult* res, int row, int col, TFieldType type)
{
    if (PQgetisnull(res, row, col))
        return Variant::Null();
    const char* text = PQgetvalue(res, row, col);
    if (type == TFieldType::ftBlob) {
        size_t length = 0;
        // A bytea cell arrives as escaped text. libpq allocates the decoded buffer, so it is
        // copied and then released with PQfreemem; the length is needed because the data may
        // contain zero bytes.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return Variant(data);
    }
    if (type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftLargeint)
        return Variant(qint64(std::stoll(text)));
    if (type == TFieldType::ftFloat)
        return Variant(QString::fromUtf8(text).toDouble());
    // Booleans, dates and strings stay text here; ValueForField gives them their final form.
    return Variant(QString::fromUtf8(text));
}

QVector<Variant> rowOf(const PGresult* res, int row, const QVector<TPacketField>& fields)
{
    QVector<Variant> values(fields.size());
    for (int c = 0; c < fields.size(); ++c)
        values[c] = ValueForField(fields[c], rawValue(res, row, c, fields[c].type));
    return values;
}

ParamBuffers paramTexts(const QVector<Variant>& params)
{
    ParamBuffers out;
    // Sized once before any pointer is taken: a short string keeps its characters inside the
    // object, so growing the vector later would leave the pointers dangling.
    out.values.resize(size_t(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const Variant& v = params[i];
        int format = 0;
        if (v.isNull() || v.isEmpty()) {
            // libpq reads a null pointer as SQL NULL. The placeholders in the other vectors keep
            // the positions aligned with the parameters.
            out.pointers.push_back(nullptr);
            out.lengths.push_back(0);
            out.formats.push_back(0);
            continue;
        }
        if (v.isArray())
            throw EDatabaseError(QStringLiteral("Tipo de valor no admitido como parámetro: %1").arg(v.typeName()));
        if (v.type() == VarType::ByteArray) {
            out.values[size_t(i)] = v.toByteArray().toStdString();
            format = 1;
        } else {
            out.values[size_t(i)] = ParamText(v).toStdString();
        }
        out.pointers.push_back(out.values[size_t(i)].c_str());
        out.lengths.push_back(int(out.values[size_t(i)].size()));
        out.formats.push_back(format);
    }
    return out;
}

// Without a result, as when the command could not be sent, only the connection holds the message.
QString resultError(const PGresult* res, PGconn* conn)
{
    QString message = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
    return message.isEmpty() ? QStringLiteral("Error de la base de datos") : message;
}

// Ends a client's statement: what it set is undone, and a session advisory
// lock it took would otherwise block every other user's sequence numbers.
const char* const kEndClientStatement = "ROLLBACK; RESET ALL; SELECT pg_advisory_unlock_all()";

} // namespace

namespace {

// Session settings travel in the start-up packet, so that they hold again
// after a reconnection and RESET ALL returns to them.
QByteArray sessionOptions(const TClientAccess* access)
{
    // Queries outside a transaction cannot write; Execute and scripts lift this for
    // their own statement only (a statement such as CREATE DATABASE refuses a transaction block).
    QByteArray options("-c DateStyle=ISO,DMY -c client_min_messages=warning -c default_transaction_read_only=on");
    // The server reads a bare number as milliseconds: a timeoutMs of 5000 cancels a statement
    // after five seconds.
    if (access)
        options += " -c statement_timeout=" + QByteArray::number(access->timeoutMs);
    return options;
}

PGconn* connect(const std::vector<std::pair<QByteArray, QByteArray>>& settings, bool expandDbname)
{
    std::vector<const char*> keys, values;
    for (const auto& [key, value] : settings) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // Both arrays end in a null pointer, which tells libpq where to stop. With expandDbname, the
    // dbname value is itself read as a connection string or URI.
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), expandDbname ? 1 : 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        // A failed attempt still returns an object, which holds the message, so the text is copied
        // before PQfinish frees it.
        QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw EDatabaseError(QStringLiteral("No se pudo conectar con PostgreSQL: %1").arg(message));
    }
    return conn;
}

using Settings = std::vector<std::pair<QByteArray, QByteArray>>;

bool isConninfo(const QString& hostOrUri)
{
    return hostOrUri.contains(QLatin1Char('=')) || hostOrUri.contains(QLatin1String("://"));
}

// A user's login: the typed password or none, never the password file's. The
// password file named is one nobody can make (libpq skips a missing one quietly).
void addLogin(Settings& settings, const TPgLogin& login)
{
    settings.push_back({"password", login.password.toUtf8()});
    settings.push_back({"passfile", "/proc/self/no-password-file"});
}

// The owner's server, port and database.
Settings ownerSettings(PGconn* owner)
{
    Settings settings;
    PQconninfoOption* info = PQconninfo(owner);
    for (PQconninfoOption* o = info; o && o->keyword; ++o) {
        const QByteArray key(o->keyword);
        if (o->val && *o->val && key != "user" && key != "password" && key != "passfile" && key != "options")
            settings.push_back({key, QByteArray(o->val)});
    }
    PQconninfoFree(info);
    return settings;
}

} // namespace

QString TPgConnection::DatabaseOf(const QString& hostOrUri)
{
    if (!isConninfo(hostOrUri))
        return QStringLiteral("varnel");
    QString database;
    PQconninfoOption* info = PQconninfoParse(hostOrUri.toUtf8().constData(), nullptr);
    for (PQconninfoOption* o = info; o && o->keyword; ++o)
        if (QByteArray(o->keyword) == "dbname" && o->val)
            database = QString::fromUtf8(o->val);
    PQconninfoFree(info);
    return database.isEmpty() ? QStringLiteral("varnel") : database;
}

TPgConnection::TPgConnection(const QString& hostOrUri) : TPgConnection(hostOrUri, TPgLogin{}) {}

TPgConnection::TPgConnection(const QString& hostOrUri, const TPgLogin& login)
{
    const bool conninfo = isConninfo(hostOrUri);
    const QByteArray target = hostOrUri.toUtf8();
    Settings settings;
    // Before the target, so that a user the target names wins.
    if (!login.user.isEmpty())
        settings.push_back({"user", login.user.toUtf8()});
    if (conninfo) {
        settings.push_back({"dbname", target});
        // a URI without a database: the suite's, as for a host name
        settings.push_back({"dbname", DatabaseOf(hostOrUri).toUtf8()});
    } else {
        settings.push_back({"host", target});
        settings.push_back({"dbname", "varnel"});
    }
    if (!login.user.isEmpty())
        addLogin(settings, login);
    settings.push_back({"client_encoding", "UTF8"});
    settings.push_back({"options", sessionOptions(nullptr)});
    m_conn = connect(settings, conninfo);
}

TPgConnection::TPgConnection(const TPgConnection& owner, const TClientAccess& access) : m_access(access)
{
    Settings settings = ownerSettings(owner.m_conn);
    settings.push_back({"user", access.role.toUtf8()});
    addLogin(settings, TPgLogin{access.role, access.password});
    settings.push_back({"options", sessionOptions(&access)});
    m_conn = connect(settings, false);
}

TPgConnection::TPgConnection(const TPgConnection& owner, const TPgLogin& login)
{
    Settings settings = ownerSettings(owner.m_conn);
    settings.push_back({"user", login.user.toUtf8()});
    addLogin(settings, login);
    settings.push_back({"options", sessionOptions(nullptr)});
    m_conn = connect(settings, false);
}

std::unique_ptr<TDbConnection> TPgConnection::OpenClientSide(const TClientAccess& access) const
{
    return std::make_unique<TPgConnection>(*this, access);
}

std::unique_ptr<TDbConnection> TPgConnection::OpenAs(const QString& user, const QString& password) const
{
    return std::make_unique<TPgConnection>(*this, TPgLogin{user, password});
}

QString TPgConnection::EncryptedPassword(const QString& role, const QString& password) const
{
    char* verifier = PQencryptPasswordConn(m_conn, password.toUtf8().constData(), role.toUtf8().constData(),
                                           "scram-sha-256");
    if (!verifier)
        throw EDatabaseError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    const QString text = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    return text;
}

TPgConnection::~TPgConnection()
{
    PQfinish(m_conn);
}

QString TPgConnection::DatabaseName() const
{
    return QString::fromUtf8(PQdb(m_conn));
}

QString TPgConnection::ServerName() const
{
    const char* host = PQhost(m_conn);
    return QString::fromUtf8(host ? host : "");
}

// A connection the server dropped (a restart, a terminated session) is made
// again for the next statement; the one that met the loss fails.
void TPgConnection::reconnectIfLost()
{
    if (PQstatus(m_conn) == CONNECTION_OK)
        return;
    m_inTransaction = false;
    m_prepared.clear();  // the new session has none of them
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw EDatabaseError(QStringLiteral("Se perdió la conexión con PostgreSQL: %1")
                                 .arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()));
}

PGresult* TPgConnection::checked(PGresult* raw)
{
    ResultPtr res(raw);
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return res.release();
    throw EDatabaseError(failure(res.get()));
}

QString TPgConnection::failure(const PGresult* res)
{
    QString message = resultError(res, m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        m_inTransaction = false;
        message = QStringLiteral("Se perdió la conexión con PostgreSQL; se restablecerá en la próxima operación: %1")
                      .arg(message);
    } else if (m_access && QString::fromUtf8(res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : "") == "57014") {
        // The engine cancels for the timeout and at someone's request alike (in the server's language):
        // the time taken tells them apart.
        message = m_started.isValid() && m_started.elapsed() >= m_access->timeoutMs
                      ? QStringLiteral("La consulta superó el tiempo máximo de %1 segundos").arg(m_access->timeoutMs / 1000.0)
                      : QStringLiteral("La consulta fue cancelada en el servidor: %1").arg(message);
    }
    return message;
}

void TPgConnection::command(const char* sql)
{
    reconnectIfLost();
    // PQexec without parameters accepts several commands in one string, which "ROLLBACK; RESET
    // ALL" and whole scripts rely on.
    ResultPtr res(checked(PQexec(m_conn, sql)));
}

PGresult* TPgConnection::run(const QString& sql, const QVector<Variant>& params, bool readOnly)
{
    TParsedStatement parsed = ParseStatement(sql, TPlaceholderStyle::Dollar);
    CheckStatement(parsed, params.size(), readOnly);
    ParamBuffers texts = paramTexts(params);
    QByteArray text = parsed.text.toUtf8();
    reconnectIfLost();
    m_started.start();
    const bool mayWrite = !readOnly && !m_inTransaction;
    if (mayWrite)
        command("SET default_transaction_read_only = off");
    PGresult* res = PQexecParams(m_conn, text.constData(), int(params.size()), nullptr, texts.pointers.data(),
                                 texts.lengths.data(), texts.formats.data(), 0);
    if (mayWrite && PQstatus(m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_conn, "SET default_transaction_read_only = on"));
    return checked(res);
}

// A client's query runs in a read-only transaction of its own that is rolled
// back, with whatever it set undone, and returns at most the access's rows.
// The transaction, the statement and the clean-up go to the server together
// in one pipeline, a single round trip; the statement is prepared once per
// text on this session, and its rows come one at a time, so that no more
// than the bound is ever held.
TDataPacket TPgConnection::clientQuery(const QString& sql, const QVector<Variant>& params)
{
    TParsedStatement parsed = ParseStatement(sql, TPlaceholderStyle::Dollar);
    CheckStatement(parsed, params.size(), true);
    const ParamBuffers texts = paramTexts(params);
    const QByteArray text = parsed.text.toUtf8();
    reconnectIfLost();
    m_started.start();
    TClientStatement statement{text, m_prepared.value(text), !m_inTransaction};
    if (statement.name.empty()) {
        if (m_prepared.size() >= kMaxPrepared) {
            command("DEALLOCATE ALL");
            m_prepared.clear();
        }
        statement.name = "vnm_" + std::to_string(++m_statements);
    }
    sendClientQuery(statement, texts);
    QString error, refusal;
    TDataPacket packet = clientRows(statement, error, refusal);
    if (PQstatus(m_conn) == CONNECTION_OK) {
        PQexitPipelineMode(m_conn);
        if (statement.own && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            PQclear(PQexec(m_conn, kEndClientStatement));
    }
    if (!error.isEmpty())
        throw EDatabaseError(error);
    if (!refusal.isEmpty())
        throw EDatabaseError(refusal);
    return packet;
}

void TPgConnection::sendClientQuery(const TClientStatement& statement, const ParamBuffers& texts)
{
    const int count = int(texts.pointers.size());
    const auto send = [this](const char* sql) { return PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1; };
    bool sent = PQenterPipelineMode(m_conn) == 1;
    if (statement.own)
        sent = sent && send("BEGIN READ ONLY");
    if (!m_prepared.contains(statement.text))
        sent = sent && PQsendPrepare(m_conn, statement.name.c_str(), statement.text.constData(), count, nullptr) == 1;
    sent = sent && PQsendQueryPrepared(m_conn, statement.name.c_str(), count, texts.pointers.data(),
                                       texts.lengths.data(), texts.formats.data(), 0) == 1;
    if (statement.own)
        sent = sent && send("ROLLBACK") && send("RESET ALL") && send("SELECT pg_advisory_unlock_all()");
    sent = sent && PQpipelineSync(m_conn) == 1;
    if (!sent) {
        const QString message = failure(nullptr);
        if (PQstatus(m_conn) == CONNECTION_OK)
            PQexitPipelineMode(m_conn);
        throw EDatabaseError(message);
    }
}

// One row of a client's result, unless it goes past the access's rows or
// bytes: then the refusal, and the rows that follow are dropped as they come.
void TPgConnection::takeRow(const PGresult* res, TDataPacket& packet, qint64& bytes, QString& refusal) const
{
    for (int c = 0; c < PQnfields(res); ++c)
        bytes += PQgetlength(res, 0, c);
    if (packet.rows.size() >= m_access->rowLimit)
        refusal = TooManyRowsMessage(m_access->rowLimit);
    else if (bytes > m_access->byteLimit)
        refusal = TooManyBytesMessage(m_access->byteLimit);
    else
        packet.rows.append(rowOf(res, 0, packet.fields));
}

// The pipeline's results up to its end: the statement's rows, the first
// error met (what follows it is skipped by the server) and the refusal of
// rows past the access's bounds.
TDataPacket TPgConnection::clientRows(const TClientStatement& statement, QString& error, QString& refusal)
{
    const bool prepare = !m_prepared.contains(statement.text);
    const int prepareAt = statement.own ? 1 : 0;  // commands before it: the BEGIN
    const int queryAt = prepareAt + (prepare ? 1 : 0);
    const int commands = queryAt + 1 + (statement.own ? 3 : 0);
    TDataPacket packet;
    bool fields = false;
    qint64 bytes = 0;
    for (int at = 0; at <= commands;) {
        if (at == queryAt)
            PQsetSingleRowMode(m_conn);
        PGresult* raw = PQgetResult(m_conn);
        if (!raw) {
            if (PQstatus(m_conn) != CONNECTION_OK) {
                error = failure(nullptr);
                break;
            }
            ++at;
            continue;
        }
        ResultPtr res(raw);
        const ExecStatusType status = PQresultStatus(res.get());
        if (status == PGRES_PIPELINE_SYNC)
            break;
        if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && at == queryAt) {
            if (!fields)
                for (int c = 0; c < PQnfields(res.get()); ++c)
                    packet.fields.append(fieldOf(res.get(), c));
            fields = true;
            if (status == PGRES_SINGLE_TUPLE && refusal.isEmpty())
                takeRow(res.get(), packet, bytes, refusal);
        } else if (status == PGRES_TUPLES_OK) {
            // the clean-up's answer
        } else if (status == PGRES_COMMAND_OK && prepare && at == prepareAt) {
            m_prepared.insert(statement.text, statement.name);
        } else if (status != PGRES_COMMAND_OK && status != PGRES_PIPELINE_ABORTED && error.isEmpty()) {
            error = failure(res.get());
            if (at == queryAt)
                m_prepared.remove(statement.text);  // prepared again next time, in case the tables changed under it
        }
    }
    return packet;
}

TDataPacket TPgConnection::Query(const QString& sql, const QVector<Variant>& params)
{
    if (m_access)
        return clientQuery(sql, params);
    ResultPtr res(run(sql, params, true));
    TDataPacket packet;
    const int columns = PQnfields(res.get());
    for (int c = 0; c < columns; ++c)
        packet.fields.append(fieldOf(res.get(), c));
    const int rows = PQntuples(res.get());
    packet.rows.reserve(rows);
    for (int r = 0; r < rows; ++r)
        packet.rows.append(rowOf(res.get(), r, packet.fields));
    return packet;
}

qint64 TPgConnection::Execute(const QString& sql, const QVector<Variant>& params)
{
    ResultPtr res(run(sql, params, false));
    // The count comes as text, "3" for an update of three rows, and is empty for commands such as
    // CREATE TABLE, which then return 0.
    const char* affected = PQcmdTuples(res.get());
    return affected && *affected ? std::stoll(affected) : 0;
}

void TPgConnection::ExecuteScript(const QString& script)
{
    if (m_inTransaction) {
        command(script.toUtf8().constData());
        return;
    }
    // Apart, so that a script may hold statements that refuse a transaction (CREATE DATABASE).
    command("SET default_transaction_read_only = off");
    try {
        command(script.toUtf8().constData());
    } catch (const EDatabaseError&) {
        // The default goes back on after a failure too; otherwise later queries outside a
        // transaction could write.
        command("SET default_transaction_read_only = on");
        throw;
    }
    command("SET default_transaction_read_only = on");
}

void TPgConnection::StartTransaction()
{
    if (m_inTransaction)
        throw EDatabaseError(QStringLiteral("Ya hay una transacción activa"));
    // READ WRITE overrides the session's read-only default. The flag is set only once the server
    // has accepted the command.
    command("BEGIN READ WRITE");
    m_inTransaction = true;
}

// A client's settings and session locks end with its transaction.
void TPgConnection::Commit()
{
    m_inTransaction = false;
    command(m_access ? "COMMIT; RESET ALL; SELECT pg_advisory_unlock_all()" : "COMMIT");
}

void TPgConnection::Rollback()
{
    m_inTransaction = false;
    command(m_access ? kEndClientStatement : "ROLLBACK");
}
