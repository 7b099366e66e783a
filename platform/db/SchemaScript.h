#pragma once
// Schema scripts are written once in plain SQL; the column types are mapped
// to what each engine needs for the values to behave alike.
#include "DbConnection.h"
#include <QString>

// SQLite: date columns get the VNMDATE collation, and every column a check
// that refuses what the PostgreSQL type would refuse. PostgreSQL: DATETIME becomes
// TIMESTAMP, BLOB becomes BYTEA, CHAR(n) becomes VARCHAR(n) (no blank padding,
// as SQLite keeps the text as written).
QString MapSchemaTypes(const QString& script, TDbEngine engine);
// The script, mapped, in one transaction.
void RunSchemaScript(TDbConnection& db, const QString& script);
