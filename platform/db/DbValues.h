#pragma once
// Shared by the two engines: field types from declared types, values into
// variants of their field type, parameter values as text, statement checks.
#include "DataPacket.h"
#include "SqlStatement.h"
#include "Variant.h"

// Field type of a column from its declared SQL type name ("SMALLINT", "VARCHAR(12)", ...).
TPacketField FieldFromDeclaredType(const QString& name, const QString& declaredType);
// A value read as text or number, turned into the variant of its field type.
Variant ValueForField(const TPacketField& field, const Variant& raw);
// A parameter value as text, the form in which PostgreSQL receives every
// parameter (and SQLite one compared with a text column): dates in ISO form,
// reals with all their digits, Booleans as "true"/"false".
QString ParamText(const Variant& value);
// Refuses a statement with more than one command, a count of values other
// than the number of parameter occurrences, or (readOnly) one that is no query.
void CheckStatement(const TParsedStatement& statement, int valueCount, bool readOnly);
// The last of those checks alone, for a statement that passed the others before.
void CheckValueCount(const TParsedStatement& statement, int valueCount);

// The refusal of a client query that returns more than `limit` rows.
QString TooManyRowsMessage(int limit);
QString TooManyBytesMessage(qint64 limit);
