/*
 * Scans SQL text character by character, without parsing its grammar, to map result columns to
 * their expressions and to find the first table's alias. findKeyword and splitTopLevel do the
 * scanning for both public functions and skip what lies in quotes or parentheses, so a subquery's
 * FROM or a function's commas do not count.
 */
#include "QbeStatement.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool isWordChar(QChar c)
{
    // The underscore counts, so FROM is not found inside FECHA_FROM.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Position of a keyword outside quotes and parentheses, as a whole word; -1 when absent.
int findKeyword(const QString& sql, const QString& word, int from)
{
    int depth = 0;
    QChar quote;
    for (int i = from; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside quotes nothing but the same quote counts. A doubled quote, as in 'D''or', closes
        // and reopens at once, so the state stays right.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
                   && (i == 0 || !isWordChar(sql[i - 1]))
                   && (i + word.size() >= sql.size() || !isWordChar(sql[i + word.size()]))) {
            return i;
        }
    }
    return -1;
}

// Items separated by commas outside quotes and parentheses.
QStringList splitTopLevel(const QString& text)
{
    QStringList items;
    int depth = 0, start = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            items << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The last item has no comma after it; empty text therefore gives one empty item, not an empty
    // list.
    items << text.mid(start).trimmed();
    return items;
}

} // namespace

QHash<QString, QString> SelectListExpressions(const QString& sql)
{
    QHash<QString, QString> result;
    const int select = findKeyword(sql, QStringLiteral("SELECT"), 0);
    if (select < 0)
        return result;
    int start = select + 6;
    const int distinct = findKeyword(sql, QStringLiteral("DISTINCT"), start);
    const int from = findKeyword(sql, QStringLiteral("FROM"), start);
    if (from < 0)
        return result;
    // DISTINCT is skipped only when nothing but blanks stands between it and SELECT; 6 and 8 are
    // the lengths of the two words.
    if (distinct >= 0 && distinct < from && sql.mid(start, distinct - start).trimmed().isEmpty())
        start = distinct + 8;
    static const QRegularExpression aliased(
        QStringLiteral("^(.*\\S)\\s+(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_]*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QString& item : splitTopLevel(sql.mid(start, from - start))) {
        const QRegularExpressionMatch m = aliased.match(item);
        if (m.hasMatch()) {
            result.insert(m.captured(2).toUpper(), m.captured(1));
        } else {
            // Without an alias the key is what follows the last dot: b.Nombre is stored under
            // NOMBRE. With no dot, lastIndexOf gives -1 and mid(0) takes the whole item.
            const QString column = item.mid(item.lastIndexOf(QLatin1Char('.')) + 1);
            result.insert(column.toUpper(), item);
        }
    }
    return result;
}

QString FirstTableAlias(const QString& sql)
{
    const int from = findKeyword(sql, QStringLiteral("FROM"), 0);
    if (from < 0)
        return {};
    const QString first = splitTopLevel(sql.mid(from + 4)).value(0);
    const QStringList words = first.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // EMPLEADOS E WHERE gives E, while EMPLEADOS WHERE has no alias and falls through to the table
    // name.
    if (words.size() >= 2 && !QStringList{QStringLiteral("WHERE"), QStringLiteral("ORDER"),
                                          QStringLiteral("GROUP")}.contains(words[1].toUpper()))
        return words[1].compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0 ? words.value(2) : words[1];
    return words[0];
}
