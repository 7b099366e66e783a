/*
 * Implements a string list over a QStringList, with three views of the same lines: plain items by
 * index, name=value pairs, and text that is joined or split. The pair methods store nothing extra
 * and search for the first "=" on each call. Reading a text form replaces the whole content, and
 * the delimited form follows the public Delimiter, QuoteChar and StrictDelimiter fields at the
 * time of the call.
 */
#include "Classes.h"
#include "SysUtils.h"

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

bool TStringList::SameItem(const QString& a, const QString& b) const
{
    return a.compare(b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

int TStringList::Add(const QString& s)
{
    m_items.append(s);
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other)
{
    m_items.append(other.m_items);
}

void TStringList::Assign(const TStringList& other)
{
    m_items = other.m_items;
}

void TStringList::Insert(int index, const QString& s)
{
    // Unlike CheckIndex, an index equal to the count is accepted and appends.
    if (index < 0 || index > m_items.size())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_items.insert(index, s);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    m_items.removeAt(index);
}

// The reference points into the list and holds only until the list changes.
const QString& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return m_items[index];
}

void TStringList::SetStrings(int index, const QString& s)
{
    CheckIndex(index);
    m_items[index] = s;
}

int TStringList::IndexOf(const QString& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameItem(m_items[i], s))
            return i;
    return -1;
}

QString TStringList::Names(int index) const
{
    const QString& line = Strings(index);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& line = Strings(index);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Only the first "=" separates: "a=b=c" has the name "a" and the value "b=c".
    return eq < 0 ? QString() : line.mid(eq + 1);
}

int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const qsizetype eq = m_items[i].indexOf(QLatin1Char('='));
        // Lines without "=" are passed over, so a plain line "abc" is not found as a name.
        if (eq >= 0 && SameItem(m_items[i].left(eq), name))
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            m_items.removeAt(i);
    } else if (i >= 0) {
        // The line is rebuilt with the name as given, so its letter case may change when the match
        // ignored case.
        m_items[i] = name + QLatin1Char('=') + value;
    } else {
        m_items.append(name + QLatin1Char('=') + value);
    }
}

QString TStringList::Text() const
{
    QString out;
    for (const QString& line : m_items)
        out += line + QStringLiteral("\r\n");
    return out;
}

void TStringList::SetText(const QString& text)
{
    m_items.clear();
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        m_items.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only text after the last break makes a further line: "a\r\n" gives one line, and
    // "a\r\n\r\nb" gives "a", "" and "b".
    if (start < text.size())
        m_items.append(text.mid(start));
}

QString TStringList::DelimitedText() const
{
    // A lone empty item is written as two quote characters; an empty result would read back as no
    // items at all.
    if (Count() == 1 && m_items[0].isEmpty())
        return QString(2, QuoteChar);
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = m_items[i];
        bool quote = false;
        for (const QChar c : s) {
            // Quotes what the reader would otherwise split on: the quote, the delimiter and,
            // unless strict, blanks and control characters.
            if (c == QuoteChar || c == Delimiter || (!StrictDelimiter && c.unicode() <= ' ')) {
                quote = true;
                break;
            }
        }
        if (i > 0)
            out += Delimiter;
        out += quote ? AnsiQuotedStr(s, QuoteChar) : s;
    }
    return out;
}

void TStringList::SetDelimitedText(const QString& text)
{
    m_items.clear();
    const int n = int(text.size());
    // A NUL (which ends the text for the class library) counts as a blank, so the scan always moves on.
    auto isBlank = [&](int i) { return !StrictDelimiter && i < n && text[i].unicode() <= ' '; };
    int p = 0;
    while (isBlank(p))
        ++p;
    while (p < n) {
        QString s;
        if (text[p] == QuoteChar) {
            // Quoted item: a doubled quote stands for one; an unclosed quote runs to the end.
            ++p;
            while (p < n) {
                if (text[p] == QuoteChar) {
                    if (p + 1 < n && text[p + 1] == QuoteChar) {
                        s += QuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            const int start = p;
            // Unless strict, a blank ends an item just as the delimiter does, so "a b" gives two
            // items.
            while (p < n && text[p] != Delimiter && (StrictDelimiter || text[p].unicode() > ' '))
                ++p;
            s = text.mid(start, p - start);
        }
        // Empty items are kept: "a,,b" gives "a", "" and "b".
        m_items.append(s);
        while (isBlank(p))
            ++p;
        if (p < n && text[p] == Delimiter) {
            // A delimiter at the very end stands before one more empty item, which the loop would
            // not reach: "a," gives "a" and "".
            if (p + 1 == n)
                m_items.append(QString());
            ++p;
            while (isBlank(p))
                ++p;
        }
    }
}

QString TStringList::CommaText() const
{
    // The copy has the default delimiter, quote and blank handling, so this list's own settings do
    // not affect the comma form.
    TStringList copy(m_items);
    return copy.DelimitedText();
}

void TStringList::SetCommaText(const QString& text)
{
    // Parsed in a list with default settings; only the items are taken over, and this list keeps
    // its own Delimiter and QuoteChar.
    TStringList parsed;
    parsed.SetDelimitedText(text);
    m_items = parsed.m_items;
}
