/*
 * Rewrites a client's statement for one engine in a single pass from left to right. ParseStatement
 * copies the source to the result piece by piece, dropping comments and putting a numbered
 * placeholder where a ":name" stood. For each parameter it looks back over the text already
 * written, then ahead in the source, for a column joined to it by a comparison operator.
 */
#include "SqlStatement.h"

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
bool isOperatorChar(QChar c) { return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'); }

// The identifier that ends at position end (exclusive) of out, after blanks;
// a qualified name gives its last part.
QString identifierBefore(const QString& out, int end)
{
    int i = end;
    while (i > 0 && out[i - 1].isSpace())
        --i;
    int stop = i;
    while (i > 0 && isNameChar(out[i - 1]))
        --i;
    // A run that starts with a digit is a number, not a column, so "5 = :p" gives an empty name.
    if (i == stop || !isNameStart(out[i]))
        return {};
    return out.mid(i, stop - i).toUpper();
}

// "COL <op> :p" — the column before the operator that precedes the parameter.
QString columnBefore(const QString& out)
{
    int i = out.size();
    while (i > 0 && out[i - 1].isSpace())
        --i;
    int opEnd = i;
    while (i > 0 && isOperatorChar(out[i - 1]))
        --i;
    // Only symbol operators count: "a.cod >= :p" gives COD, while "cod LIKE :p" gives nothing.
    if (i == opEnd)
        return {};
    return identifierBefore(out, i);
}

// ":p <op> COL" — the column after the operator that follows the parameter.
QString columnAfter(const QString& sql, int pos)
{
    int i = pos;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    int opStart = i;
    while (i < sql.size() && isOperatorChar(sql[i]))
        ++i;
    if (i == opStart)
        return {};
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    int start = i;
    while (i < sql.size() && (isNameChar(sql[i]) || sql[i] == QLatin1Char('.')))
        ++i;
    QString name = sql.mid(start, i - start);
    if (name.isEmpty() || !isNameStart(name[0]))
        return {};
    return name.section(QLatin1Char('.'), -1).toUpper();
}

// Copies a literal or quoted name whole and returns the position after its closing quote. A
// doubled quote, as in 'O''Brien', stays inside; an unclosed one runs to the end of the text.
int skipQuoted(const QString& sql, int i, QChar quote, QString& out)
{
    out += sql[i++];
    while (i < sql.size()) {
        out += sql[i];
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                out += sql[++i];
            } else {
                return i + 1;
            }
        }
        ++i;
    }
    return i;
}

} // namespace

TParsedStatement ParseStatement(const QString& sql, TPlaceholderStyle style)
{
    TParsedStatement result;
    QString& out = result.text;
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(sql, i, c, out);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            out += QLatin1String("::");  // a PostgreSQL cast, not a parameter
            // Both colons go at once, or the second one in "x::date" would begin a parameter named
            // date.
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int start = ++i;
            while (i < n && isNameChar(sql[i]))
                ++i;
            // This must come before the placeholder is written, because columnBefore reads
            // backwards from the end of out.
            TStatementParam param{sql.mid(start, i - start), columnBefore(out)};
            if (param.column.isEmpty())
                param.column = columnAfter(sql, i);
            result.params.append(param);
            const QChar mark = style == TPlaceholderStyle::Dollar ? QLatin1Char('$') : QLatin1Char('?');
            // The entry is already appended, so numbering starts at 1; a name used twice gets two
            // numbers and two entries.
            out += mark + QString::number(result.params.size());
        } else if (c == QLatin1Char(';')) {
            int j = i + 1;
            while (j < n && sql[j].isSpace())
                ++j;
            if (j < n)
                result.multipleStatements = true;
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}
