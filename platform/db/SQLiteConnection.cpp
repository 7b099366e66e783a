/*
 * Runs SQL on a SQLite file and returns typed packets, both for the program's own work and, when
 * access limits are given, for client statements. A statement is parsed, checked, compiled and
 * cached by its text; its values are then bound according to the column each parameter belongs to,
 * and it is stepped to the end. Raw values are collected first and converted once every column's
 * type is known. Client sessions add an authorizer, a deadline and limits on rows and bytes.
 * Schema changes made through Execute or ExecuteScript drop the cached statements and the column
 * type map, which would otherwise describe old tables.
 */
#include "SQLiteConnection.h"
#include "DbDates.h"
#include "DbValues.h"
#include "SysUtils.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <climits>
#include <memory>
#include <sqlite3.h>

namespace {

// Order behind the VNMDATE collation. Two texts that parse as dates compare by their key, so
// different spellings of one moment are equal, also to an index or a DISTINCT that uses the
// collation. The three groups (date with date, date with other text, other with other) must keep
// one consistent order, since SQLite searches its indexes by it.
int compareDateTexts(void*, int lenA, const void* a, int lenB, const void* b)
{
    std::optional<TDbDateParts> da = ParseDbDateUtf8(static_cast<const char*>(a), lenA);
    std::optional<TDbDateParts> db = ParseDbDateUtf8(static_cast<const char*>(b), lenB);
    if (da && db) {
        qint64 ka = da->key(), kb = db->key();
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
    }
    if (da || db)  // dates sort before any other text
        return da ? -1 : 1;
    // Plain byte order; when the shorter text is a prefix of the longer it goes first: "ab"
    // against "abc" gives 2 - 3 = -1.
    int c = memcmp(a, b, size_t(std::min(lenA, lenB)));
    return c != 0 ? c : lenA - lenB;
}

// SQL function vnm_is_date(x): 1 for a text that parses as a date, else 0. NULL gives 0 and not
// NULL, so the result can be negated in a WHERE without losing rows.
void isDate(sqlite3_context* context, int, sqlite3_value** args)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const bool date = sqlite3_value_type(args[0]) == SQLITE_TEXT && ParseDbDateUtf8(text, qstrlen(text)).has_value();
    sqlite3_result_int(context, date ? 1 : 0);
}

// CHR(n) of the other engines, which the log statements use for line breaks.
void chr(sqlite3_context* context, int, sqlite3_value** args)
{
    const QByteArray text = QString(QChar(char16_t(sqlite3_value_int(args[0])))).toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, as the local buffer is gone on return.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Gives a statement one owner that finalizes it, also when an exception unwinds.
struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// A cached statement is reset after each use, so that it holds no read lock.
struct ResetGuard {
    // Borrowed: the cache entry owns the statement and finalizes it, the guard only resets it.
    sqlite3_stmt* s;
    sqlite3_stmt* get() const { return s; }
    ~ResetGuard() { sqlite3_reset(s); }
};

// Column types for which bind turns a text into a number and refuses a date.
bool isNumericType(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint
        || t == TFieldType::ftWord || t == TFieldType::ftFloat || t == TFieldType::ftCurrency
        || t == TFieldType::ftBCD;
}

// Column types that bind writes as text in the single form DateToDbText gives.
bool isDateType(TFieldType t)
{
    return t == TFieldType::ftDate || t == TFieldType::ftDateTime || t == TFieldType::ftTime;
}

// Reads a value by the storage class it has in this row, which in SQLite may differ from row to
// row and from the declared type. Query brings it to the field's type afterwards with
// ValueForField.
Variant rawColumn(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return Variant(qint64(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT:
        return Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                         sqlite3_column_bytes(stmt, col)));
    case SQLITE_BLOB:
        return Variant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)),
                                  sqlite3_column_bytes(stmt, col)));
    default:
        return Variant::Null();
    }
}

// What a column's value weighs in a result; asked before it is read, so
// that a number is not turned into text.
qint64 valueBytes(sqlite3_stmt* stmt, int col)
{
    // Text and blobs weigh their length in bytes, anything else, NULL included, a flat 8. A row
    // with an integer and the text "año" weighs 8 + 4 = 12, as ñ takes two bytes in UTF-8.
    const int type = sqlite3_column_type(stmt, col);
    return type == SQLITE_TEXT || type == SQLITE_BLOB ? sqlite3_column_bytes(stmt, col) : 8;
}

// A computed column has no declared type: its values decide (a real among integers makes it real).
TPacketField fieldFromValues(const QString& name, const QVector<QVector<Variant>>& rows, int col)
{
    TPacketField field;
    field.name = name.toUpper();
    // Numbers keep the scan going, because a later real still changes the outcome: 1, 2.5, 3 ends
    // as ftFloat, and the 3 does not lower it again. The first text or blob settles the type and
    // stops the scan. NULLs say nothing, so a column without values keeps the default type of
    // TPacketField.
    for (const QVector<Variant>& row : rows) {
        const Variant& v = row[col];
        if (v.type() == VarType::Int64 && field.type != TFieldType::ftFloat) {
            field.type = TFieldType::ftLargeint;
        } else if (v.type() == VarType::Double) {
            field.type = TFieldType::ftFloat;
        } else if (v.type() == VarType::ByteArray) {
            field.type = TFieldType::ftBlob;
            break;
        } else if (v.type() == VarType::String) {
            // Only a text with a hyphen is tried as a date; one such as "31/12/2020" leaves the
            // column a string.
            const bool date = v.toString().contains(QLatin1Char('-')) && ParseDbDate(v.toString());
            field.type = date ? TFieldType::ftDateTime : TFieldType::ftString;
            break;
        }
    }
    return field;
}

} // namespace

TSQLiteConnection::TSQLiteConnection(const QString& fileName) : m_fileName(fileName)
{
    int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails: it carries the message and still
    // has to be closed. That is done here because the destructor does not run for a constructor
    // that throws.
    if (rc != SQLITE_OK) {
        QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("sin memoria");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw EDatabaseError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(fileName, message));
    }
    // A statement that meets another connection's lock retries for up to 10 seconds before it
    // fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
    // Collations and functions belong to the connection, not to the file, so each session
    // registers them before it runs a statement that names them.
    sqlite3_create_collation(m_db, "VNMDATE", SQLITE_UTF8, nullptr, compareDateTexts);
    sqlite3_create_function(m_db, "chr", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, chr, nullptr, nullptr);
    sqlite3_create_function(m_db, "vnm_is_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, isDate, nullptr,
                            nullptr);
    // LIKE is case-sensitive on the other engine too
    exec("PRAGMA case_sensitive_like = ON");
}

TSQLiteConnection::TSQLiteConnection(const QString& fileName, const TClientAccess& access)
    : TSQLiteConnection(fileName)
{
    m_access = access;
    // No single value may grow past what a whole result may hold.
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, int(std::min<qint64>(access.byteLimit, INT_MAX)));
    sqlite3_set_authorizer(m_db, authorize, this);
    // The deadline is looked at about every 1000 instructions of SQLite's virtual machine, so a
    // statement is stopped even while it yields no rows.
    sqlite3_progress_handler(m_db, 1000, progress, this);
}

// A separate session on the same file, with its own cache and transaction: it does not see what
// this connection has not committed yet.
std::unique_ptr<TDbConnection> TSQLiteConnection::OpenClientSide(const TClientAccess& access) const
{
    return std::make_unique<TSQLiteConnection>(m_fileName, access);
}

// Called by SQLite while it compiles a statement, once for each kind of access it needs. A denial
// makes the compilation fail with SQLITE_AUTH, so nothing of the statement runs.
int TSQLiteConnection::authorize(void* self, int action, const char* a1, const char* a2, const char*, const char*)
{
    auto* connection = static_cast<TSQLiteConnection*>(self);
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        const QString table = QString::fromUtf8(a1 ? a1 : "");
        const TClientAccess& access = *connection->m_access;
        // dbstat counts the rows of every table, the hidden ones too
        const bool hidden = access.hiddenTables.contains(table, Qt::CaseInsensitive)
                         || table.compare(QLatin1String("dbstat"), Qt::CaseInsensitive) == 0;
        // A read never counts as a violation here: a SELECT on a read-only table passes, an UPDATE
        // of it is denied.
        const bool readOnly = action != SQLITE_READ && access.readOnlyTables.contains(table, Qt::CaseInsensitive);
        if (!hidden && !readOnly)
            return SQLITE_OK;
        // Left for fail(), which gets only an error code from SQLite and picks its message by the
        // table and the kind of refusal.
        connection->m_deniedTable = table.toUpper();
        connection->m_deniedWrite = readOnly;
        return SQLITE_DENY;
    }
    // Our own BEGIN, COMMIT and ROLLBACK pass through the authorizer too, so transactions have to
    // be let through.
    case SQLITE_SELECT:
    case SQLITE_TRANSACTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:  // fts3_tokenizer hands out and takes in native pointers
        return a2 && (sqlite3_stricmp(a2, "load_extension") == 0 || sqlite3_stricmp(a2, "fts3_tokenizer") == 0)
                   ? SQLITE_DENY
                   : SQLITE_OK;
    case SQLITE_PRAGMA:  // the column types are read through this one
        return a1 && sqlite3_stricmp(a1, "table_info") == 0 ? SQLITE_OK : SQLITE_DENY;
    default:  // schema changes, ATTACH and the like are not a client's to make
        return SQLITE_DENY;
    }
}

// A result other than 0 makes SQLite abort the running statement with SQLITE_INTERRUPT, which
// fail() reports as a timeout. A deadline of 0 means that no clock is running.
int TSQLiteConnection::progress(void* self)
{
    auto* connection = static_cast<TSQLiteConnection*>(self);
    return connection->m_deadline != 0 && QDateTime::currentMSecsSinceEpoch() > connection->m_deadline ? 1 : 0;
}

// A declared column's field, kept with the name and type it was made from.
struct TDeclaredField {
    // Kept as the engine's bytes, so that packetFields can compare them without decoding.
    QByteArray name, declared;
    TPacketField field;
    bool made = false;
};

// Compiled statement together with what parsing found out about it, such as the column each
// parameter belongs to. Destroying the entry finalizes the statement.
struct TSQLiteConnection::TCachedStatement {
    TParsedStatement parsed;
    StmtPtr stmt;
    QVector<TDeclaredField> fields;  // by column; a computed column has no entry in use
};

TSQLiteConnection::~TSQLiteConnection()
{
    // The statements must be finalized while the connection is open; with any left,
    // sqlite3_close_v2 would only defer the real closing.
    clearStatements();
    sqlite3_close_v2(m_db);
}

// Always throws, with the error of the last SQLite call on this connection. It has to be called
// before another call, a reset included, replaces that error.
void TSQLiteConnection::fail(const QString& context) const
{
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (sqlite3_errcode(m_db) == SQLITE_AUTH && !m_deniedTable.isEmpty() && m_deniedWrite)
        message = QStringLiteral("La tabla %1 es del servidor: los clientes la consultan pero no la cambian")
                      .arg(m_deniedTable);
    else if (sqlite3_errcode(m_db) == SQLITE_AUTH && !m_deniedTable.isEmpty())
        message = QStringLiteral("La tabla %1 es del servidor: ninguna sentencia de un cliente la consulta ni la cambia")
                      .arg(m_deniedTable);
    else if (sqlite3_errcode(m_db) == SQLITE_AUTH)
        message = QStringLiteral("La sentencia no está permitida a los clientes del servidor");
    else if (sqlite3_errcode(m_db) == SQLITE_TOOBIG && m_access)
        message = TooManyBytesMessage(m_access->byteLimit);
    else if (sqlite3_errcode(m_db) == SQLITE_INTERRUPT && m_access)
        message = QStringLiteral("La consulta superó el tiempo máximo de %1 segundos").arg(m_access->timeoutMs / 1000.0);
    else
        message = engineMessage(sqlite3_errcode(m_db), message);
    throw EDatabaseError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

// The engine's own text, after what it means to the user where the user can act on it.
QString TSQLiteConnection::engineMessage(int code, const QString& text) const
{
    // Extended codes keep the primary one in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff = 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos %1 no admite cambios: %2").arg(m_fileName, text);
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se pudo abrir la base de datos %1 o uno de sus archivos: %2").arg(m_fileName, text);
    case SQLITE_FULL:
        return QStringLiteral("No queda espacio para la base de datos %1: %2").arg(m_fileName, text);
    case SQLITE_IOERR:
        return QStringLiteral("Error al leer o escribir la base de datos %1: %2").arg(m_fileName, text);
    default:
        return text;
    }
}

void TSQLiteConnection::exec(const char* sql)
{
    char* error = nullptr;
    if (const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error); rc != SQLITE_OK) {
        QString message = engineMessage(rc, QString::fromUtf8(error ? error : "error"));
        // SQLite allocated the text, so it is freed here, once copied into the message and before
        // the throw.
        sqlite3_free(error);
        throw EDatabaseError(message);
    }
}

// Map from column name to field over all the tables, read on first use and again after a schema
// change. It knows no tables, so a name stays only if its type and size agree wherever it appears.
const QHash<QString, TPacketField>& TSQLiteConnection::columnTypes()
{
    if (m_columnTypesRead)
        return m_columnTypes;
    m_columnTypes.clear();
    // Conflicting names are removed after the loop. Removed at once, a name with sizes 10, 20 and
    // 20 would come back with the third table.
    QSet<QString> conflicting;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p"
                                 " WHERE m.type = 'table'", -1, &raw, nullptr) != SQLITE_OK)
        fail();
    StmtPtr stmt(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const TPacketField field = FieldFromDeclaredType(rawColumn(raw, 0).toString(), rawColumn(raw, 1).toString());
        auto known = m_columnTypes.constFind(field.name);
        if (known != m_columnTypes.constEnd() && (known->type != field.type || known->size != field.size))
            conflicting.insert(field.name);
        m_columnTypes.insert(field.name, field);
    }
    for (const QString& name : conflicting)
        m_columnTypes.remove(name);
    // Set last, so that a read that threw is tried again on the next call.
    m_columnTypesRead = true;
    return m_columnTypes;
}

// Binds one value, converting it to the type of the column it is compared with or stored in. The
// branches are tried in order and the first match wins: NULL and bytes do not depend on the
// column, dates, texts and numbers do, and the last ones go by the value's own type. The index
// counts from 1.
void TSQLiteConnection::bind(sqlite3_stmt* stmt, int index, const Variant& value, const QString& column)
{
    auto invalid = [&]() {
        return EDatabaseError(QStringLiteral("Valor inválido para %1: \"%2\"").arg(column, VarToStr(value)));
    };
    const QHash<QString, TPacketField>& types = columnTypes();
    const auto type = column.isEmpty() ? types.constEnd() : types.constFind(column);
    const bool known = type != types.constEnd();
    // The ftString given to an unknown column is just a filler: the tests on target also ask for
    // known, so such a value is bound by its own type.
    const TFieldType target = known ? type->type : TFieldType::ftString;
    int rc = SQLITE_OK;
    if (value.isNull() || value.isEmpty()) {
        rc = sqlite3_bind_null(stmt, index);
    } else if (value.type() == VarType::ByteArray) {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    } else if (value.isArray()) {
        throw EDatabaseError(QStringLiteral("Tipo de valor no admitido como parámetro: %1").arg(value.typeName()));
    } else if (known && isDateType(target)) {
        // Whatever form the date comes in, it is written in the stored one, so that equality with
        // the column's texts works. A text that is no date is refused.
        TDateTime date = 0;
        if (value.type() == VarType::Date)
            date = value.toDate();
        else if (value.type() != VarType::String || !TryDbTextToDate(value.toString(), date))
            throw invalid();
        rc = sqlite3_bind_text(stmt, index, DateToDbText(date).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    } else if (value.type() == VarType::Date && known && isNumericType(target)) {
        throw invalid();
    } else if (value.type() == VarType::Date
               || (known && (target == TFieldType::ftString || target == TFieldType::ftMemo))) {
        rc = sqlite3_bind_text(stmt, index, ParamText(value).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    } else if (known && isNumericType(target) && value.type() == VarType::String) {
        bool ok = false;
        const QString text = value.toString().trimmed();
        // Whole numbers are tried first, to keep all 64 bits exact. "12" is bound as the integer
        // 12, "12.50" as the real 12.5, and "abc" throws.
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            rc = sqlite3_bind_int64(stmt, index, whole);
        } else {
            const double real = text.toDouble(&ok);
            if (!ok)
                throw invalid();
            rc = sqlite3_bind_double(stmt, index, real);
        }
    } else if (value.type() == VarType::Boolean) {
        rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
    } else if (value.type() == VarType::Single || value.type() == VarType::Double
               || value.type() == VarType::Currency) {
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
    } else if (value.isNumeric()) {
        rc = sqlite3_bind_int64(stmt, index, value.toInt64());
    } else {
        rc = sqlite3_bind_text(stmt, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    // A value longer than a client session's length limit ends here as SQLITE_TOOBIG, which fail()
    // words as too many bytes.
    if (rc != SQLITE_OK)
        fail();
}

// An expression named like a column of the schema ("MAX(SEC_EMPL) AS SEC_EMPL")
// takes that column's type, as PostgreSQL gives it; any other, its values'.
TPacketField TSQLiteConnection::computedField(const QString& name, const QVector<QVector<Variant>>& rows, int col)
{
    const QHash<QString, TPacketField>& types = columnTypes();
    // Names that columnTypes dropped for their conflicting types are not found either, so their
    // values decide.
    auto known = types.constFind(name.toUpper());
    return known != types.constEnd() ? *known : fieldFromValues(name, rows, col);
}

// Returns the compiled statement for a text, making it on first use. Queries and other statements
// have separate caches because the checks run only on creation: with a single one, a text accepted
// by Execute would reach Query unchecked. The reference holds until its cache is emptied, so
// callers use it at once and do not keep it.
TSQLiteConnection::TCachedStatement& TSQLiteConnection::cached(const QString& sql, bool readOnly)
{
    QHash<QString, std::shared_ptr<TCachedStatement>>& statements = m_statements[readOnly ? 1 : 0];
    if (auto known = statements.constFind(sql); known != statements.constEnd())
        return **known;
    auto entry = std::make_shared<TCachedStatement>();
    entry->parsed = ParseStatement(sql, TPlaceholderStyle::Question);
    CheckStatement(entry->parsed, int(entry->parsed.params.size()), readOnly);
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = entry->parsed.text.toUtf8();
    const char* tail = nullptr;
    // Forgets the table of an earlier refusal, which fail() would otherwise name for this
    // statement.
    m_deniedTable.clear();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &raw, &tail) != SQLITE_OK)
        fail();
    // A text with only blanks or comments compiles without error but gives no statement.
    if (!raw)
        throw EDatabaseError(QStringLiteral("La sentencia SQL está vacía"));
    // Owned from here on, so the checks below can throw without leaking it.
    entry->stmt.reset(raw);
    requireBlankTail(tail);
    // SQLite's own verdict on the compiled statement, on top of the check of the text.
    if (readOnly && !sqlite3_stmt_readonly(raw))
        throw EDatabaseError(QStringLiteral("El proveedor sólo ejecuta consultas (SELECT)"));
    // Texts built with their values inside would otherwise pile up.
    if (statements.size() >= 64)
        statements.clear();
    // Only a statement that passed every check gets here; a failing text is compiled anew on each
    // call.
    statements.insert(sql, entry);
    return *entry;
}

TSQLiteConnection::TCachedStatement& TSQLiteConnection::prepare(const QString& sql, const QVector<Variant>& params,
                                                                 bool readOnly)
{
    TCachedStatement& entry = cached(sql, readOnly);
    // Comes before the loop, which indexes the parsed parameters by the position of each value.
    CheckValueCount(entry.parsed, params.size());
    sqlite3_stmt* raw = entry.stmt.get();
    // SQLite refuses to bind to a statement that is halfway through its rows, hence the reset
    // first. Clearing keeps no value of the previous call, nor those of a call that threw midway.
    sqlite3_reset(raw);
    sqlite3_clear_bindings(raw);
    for (int i = 0; i < params.size(); ++i)
        bind(raw, i + 1, params[i], entry.parsed.params[i].column);
    return entry;
}

void TSQLiteConnection::clearStatements()
{
    m_statements[0].clear();
    m_statements[1].clear();
}

// The fields of the statement's columns; a declared column's field is made
// once, again only when the engine reports another name or type for it.
QVector<TPacketField> TSQLiteConnection::packetFields(TCachedStatement& entry, const QVector<QVector<Variant>>& rows)
{
    sqlite3_stmt* stmt = entry.stmt.get();
    const int count = sqlite3_column_count(stmt);
    entry.fields.resize(count);
    QVector<TPacketField> fields;
    fields.reserve(count);
    for (int c = 0; c < count; ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        // Null for an expression such as COUNT(*); only a direct reference to a table column has a
        // declared type.
        const char* declared = sqlite3_column_decltype(stmt, c);
        if (!declared) {
            fields.append(computedField(QString::fromUtf8(name), rows, c));
            continue;
        }
        TDeclaredField& known = entry.fields[c];
        // SQLite recompiles a statement by itself when the schema has changed, also from another
        // connection, so the same cached entry may come to report other columns.
        if (!known.made || known.name != name || known.declared != declared) {
            known.made = true;
            known.name = name;
            known.declared = declared;
            known.field = FieldFromDeclaredType(QString::fromUtf8(name), QString::fromUtf8(declared));
        }
        fields.append(known.field);
    }
    return fields;
}

void TSQLiteConnection::requireBlankTail(const char* tail)
{
    // Our scanner and the engine may split a text differently (a quote inside
    // a bracketed name): the engine's own reading of the rest decides.
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, tail, -1, &next, nullptr);
    sqlite3_finalize(next);
    // Blanks, comments or a lone semicolon compile to no statement and pass. A rest like " SELECT
    // 2" gives one, and a rest that does not compile is refused as well.
    if (rc != SQLITE_OK || next)
        throw EDatabaseError(QStringLiteral("Sólo se admite una sentencia SQL por llamada"));
}

// The statement's time runs from here until the guard goes.
std::shared_ptr<void> TSQLiteConnection::startClock()
{
    m_deadline = m_access ? QDateTime::currentMSecsSinceEpoch() + m_access->timeoutMs : 0;
    // A shared_ptr runs its deleter even for a null pointer, which makes this one a scope guard:
    // the deadline is cleared on return and on a throw alike. The caller must keep the result in a
    // variable, or the clock stops at once.
    return std::shared_ptr<void>(nullptr, [this](void*) { m_deadline = 0; });
}

// Works in two passes: the rows are read raw, then converted, because a computed column's type may
// depend on the last of its values. Limits apply only to a client session, and passing one throws
// instead of returning a shortened result.
TDataPacket TSQLiteConnection::Query(const QString& sql, const QVector<Variant>& params)
{
    TCachedStatement& entry = prepare(sql, params, true);
    const ResetGuard stmt{entry.stmt.get()};
    const int count = sqlite3_column_count(stmt.get());
    TDataPacket packet;
    int rc;
    qint64 bytes = 0;
    const std::shared_ptr<void> clock = startClock();
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        // Tested with one more row already at hand: with a limit of 100, a result of exactly 100
        // rows passes and the 101st throws.
        if (m_access && packet.rows.size() >= m_access->rowLimit)
            throw EDatabaseError(TooManyRowsMessage(m_access->rowLimit));
        // Weighed before the values are copied, so the row that passes the limit is never added to
        // the packet.
        for (int c = 0; c < count; ++c)
            bytes += valueBytes(stmt.get(), c);
        if (m_access && bytes > m_access->byteLimit)
            throw EDatabaseError(TooManyBytesMessage(m_access->byteLimit));
        QVector<Variant> row(count);
        for (int c = 0; c < count; ++c)
            row[c] = rawColumn(stmt.get(), c);
        packet.rows.append(row);
    }
    if (rc != SQLITE_DONE)
        fail();
    // Also done for an empty result, so the caller gets the columns even without rows.
    packet.fields = packetFields(entry, packet.rows);
    for (QVector<Variant>& row : packet.rows)
        for (int c = 0; c < count; ++c)
            row[c] = ValueForField(packet.fields[c], row[c]);
    return packet;
}

qint64 TSQLiteConnection::Execute(const QString& sql, const QVector<Variant>& params)
{
    {
        const ResetGuard stmt{prepare(sql, params, false).stmt.get()};
        int rc;
        const std::shared_ptr<void> clock = startClock();
        // Rows, as from a RETURNING clause, are discarded, but the statement must be stepped to
        // its end to complete.
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail();
    }
    // The statement is back in the cache (reset) before a table change empties it.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch()) {
        m_columnTypesRead = false;
        clearStatements();
    }
    // Rows the statement changed itself; those changed by triggers or foreign key actions are not
    // counted.
    return sqlite3_changes64(m_db);
}

// Runs several statements in one call, without parameters, cache or clock. Outside a transaction
// each one commits by itself, so those before a failing one stay done.
void TSQLiteConnection::ExecuteScript(const QString& script)
{
    clearStatements();
    exec(script.toUtf8().constData());
    m_columnTypesRead = false;
}

void TSQLiteConnection::StartTransaction()
{
    if (m_inTransaction)
        throw EDatabaseError(QStringLiteral("Ya hay una transacción activa"));
    // Takes the write lock now rather than at the first change, so waiting for another writer
    // happens here and not halfway through the work.
    exec("BEGIN IMMEDIATE");
    m_inTransaction = true;
}

void TSQLiteConnection::Commit()
{
    exec("COMMIT");
    // Reached only if COMMIT succeeded. After a failure the transaction still counts as active and
    // the caller can roll it back.
    m_inTransaction = false;
}

void TSQLiteConnection::Rollback()
{
    m_inTransaction = false;
    // After some errors, a full disk among them, SQLite may already have rolled back by itself; a
    // ROLLBACK would then fail for lack of a transaction. The flag is lowered first, so it is down
    // in either case.
    if (!sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}
