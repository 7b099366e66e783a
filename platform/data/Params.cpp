/*
 * Finds the ":name" places in a statement's text and keeps one owned parameter for each, so that
 * values can be bound by position alone. ParseSQL drives the work: the scanner lists the names,
 * CreateParam appends an entry for each, and the previous list supplies types and values. Name
 * lookups ignore case and stop at the first match, while propagate copies one entry's type and
 * value to its namesakes. The list owns its parameters, so a TParam pointer is good only until the
 * next ParseSQL or Clear.
 */
#include "Params.h"
#include "SysUtils.h"

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Position after a quoted run that starts at i; a doubled quote stays inside.
int skipQuoted(const QString& sql, int i)
{
    // Steps past the opening quote first, or the loop would take it for the closing one. For
    // 'it''s' from 0, the pair at 3 and 4 is jumped and the result is 7.
    const QChar quote = sql[i++];
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    // An unclosed quote runs to the end of the text, so nothing after it can yield a name.
    return i;
}

} // namespace

QStringList StatementParamNames(const QString& sql)
{
    // The same reading as the server's, so that values by position meet their places.
    QStringList names;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(sql, i);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            // Both colons go together; otherwise the second one in "x::date" would start a
            // parameter named "date".
            i += 2;
        } else if (c == QLatin1Char(':') && isNameStart(next)) {
            const int start = ++i;
            while (i < n && isNameChar(sql[i]))
                ++i;
            names << sql.mid(start, i - start);
        } else {
            ++i;
        }
    }
    return names;
}

TParam* TParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[size_t(index)].get();
}

TParam* TParams::FindParam(const QString& name) const
{
    for (const auto& p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const
{
    if (TParam* p = FindParam(name))
        return p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

TParam* TParams::CreateParam(TFieldType dataType, const QString& name, TParamType paramType)
{
    m_items.push_back(std::make_unique<TParam>(this, name, paramType, dataType));
    return m_items.back().get();
}

void TParams::ParseSQL(const QString& sql)
{
    // The old parameters stay alive here until the new list is filled, then are destroyed. They
    // are copied from, not moved, because one may serve several occurrences.
    std::vector<std::unique_ptr<TParam>> old;
    old.swap(m_items);
    for (const QString& name : StatementParamNames(sql)) {
        TParam* p = CreateParam(TFieldType::ftUnknown, name, ptInput);
        for (const auto& o : old) {
            if (o->Name().compare(name, Qt::CaseInsensitive) == 0) {
                p->Assign(*o);
                break;
            }
        }
    }
}

QVector<Variant> TParams::Values() const
{
    QVector<Variant> values;
    values.reserve(Count());
    for (const auto& p : m_items)
        values << (p->Value().isEmpty() ? Variant::Null() : p->Value());
    return values;
}

void TParams::propagate(const TParam& from)
{
    for (const auto& p : m_items) {
        // The source is left out, and the fields are written directly on the others.
        if (p.get() == &from || p->Name().compare(from.Name(), Qt::CaseInsensitive) != 0)
            continue;
        p->m_dataType = from.m_dataType;
        p->m_value = from.m_value;
    }
}
