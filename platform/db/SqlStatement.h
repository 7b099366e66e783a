#pragma once
// Scanning of a client's statement text: each ":name" occurrence becomes one
// positional placeholder of the engine, string literals, quoted names and
// comments are skipped, and the column a parameter is compared with is noted
// so that an engine without parameter types can still check the value.
#include <QString>
#include <QStringList>
#include <QVector>

enum class TPlaceholderStyle { Question, Dollar };  // "?1" (SQLite), "$1" (PostgreSQL)

struct TStatementParam {
    QString name;
    QString column;   // upper-case column compared with the parameter, empty when unknown
};

struct TParsedStatement {
    QString text;                     // the statement with placeholders, comments removed
    QVector<TStatementParam> params;  // one per occurrence, in order
    bool multipleStatements = false;  // a ';' followed by more text
};

TParsedStatement ParseStatement(const QString& sql, TPlaceholderStyle style);
