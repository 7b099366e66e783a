#include "SchemaScript.h"
#include <QRegularExpression>

namespace {

QString replaceAll(QString text, const QString& pattern, const QString& with)
{
    return text.replace(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), with);
}

// SQLite keeps any value in any column; these checks refuse what PostgreSQL's
// types refuse (text in a number, an over-long text, a text that is no date).
QString sqliteColumns(const QString& script)
{
    const QString column = QStringLiteral("(?m)^(\\s*)([A-Za-z_][A-Za-z0-9_]*)\\s+");
    QString text = replaceAll(script, column + QStringLiteral("((?:VAR)?CHAR)\\s*\\((\\d+)\\)"),
                              QStringLiteral("\\1\\2 \\3(\\4) CHECK (length(\\2) <= \\4)"));
    text = replaceAll(text, column + QStringLiteral("SMALLINT\\b"),
                      QStringLiteral("\\1\\2 SMALLINT CHECK (\\2 IS NULL OR (typeof(\\2) = 'integer'"
                                     " AND \\2 BETWEEN -32768 AND 32767))"));
    text = replaceAll(text, column + QStringLiteral("(INTEGER|BIGINT|NUMERIC\\s*\\(\\s*\\d+\\s*,\\s*\\d+\\s*\\)|NUMERIC|REAL|FLOAT|DOUBLE PRECISION)(?=[\\s,])"),
                      QStringLiteral("\\1\\2 \\3 CHECK (typeof(\\2) IN ('integer', 'real', 'null'))"));
    text = replaceAll(text, column + QStringLiteral("(DATETIME|TIMESTAMP|DATE)\\b"),
                      QStringLiteral("\\1\\2 \\3 COLLATE VNMDATE CHECK (\\2 IS NULL OR vnm_is_date(\\2))"));
    // Stored as reals, so that sums and maxima come back as reals, as PostgreSQL's numeric does.
    return replaceAll(text, QStringLiteral("\\bNUMERIC\\b"), QStringLiteral("FLOAT"));
}

} // namespace

QString MapSchemaTypes(const QString& script, TDbEngine engine)
{
    if (engine == TDbEngine::SQLite)
        return sqliteColumns(script);
    QString text = replaceAll(script, QStringLiteral("\\s+COLLATE\\s+VNMDATE\\b"), QString());
    text = replaceAll(text, QStringLiteral("\\bDATETIME\\b"), QStringLiteral("TIMESTAMP"));
    text = replaceAll(text, QStringLiteral("\\bBLOB\\b"), QStringLiteral("BYTEA"));
    return replaceAll(text, QStringLiteral("(?<![A-Za-z_])CHAR\\s*\\("), QStringLiteral("VARCHAR("));
}

void RunSchemaScript(TDbConnection& db, const QString& script)
{
    TDbTransaction transaction(db);
    db.ExecuteScript(MapSchemaTypes(script, db.Engine()));
    transaction.Commit();
}
