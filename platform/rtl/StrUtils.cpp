/*
 * Carries out one-based text operations on QString, whose own positions start at 0, so an index is
 * checked or clamped first and then lowered by one. Case handling comes in two kinds: the plain
 * functions go through an ASCII letter map, the Ansi ones through Qt's Unicode rules. Quoting,
 * trimming and MidStr are built from the other functions here.
 */
#include "StrUtils.h"

namespace {

bool IsTrimmed(QChar c)
{
    return c.unicode() <= ' ';
}

// Shifts the characters in from..to by delta and leaves the rest: for upper case delta is -32, so
// 'b' (98) becomes 'B' (66).
QString MapAscii(const QString& s, char16_t from, char16_t to, int delta)
{
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() >= from && c.unicode() <= to)
            c = QChar(char16_t(c.unicode() + delta));
    return out;
}

}  // namespace

QString Trim(const QString& s)
{
    return TrimRight(TrimLeft(s));
}

QString TrimLeft(const QString& s)
{
    int i = 0;
    while (i < s.size() && IsTrimmed(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1]))
        --n;
    return s.left(n);
}

QString UpperCase(const QString& s)
{
    return MapAscii(s, 'a', 'z', 'A' - 'a');
}

QString LowerCase(const QString& s)
{
    return MapAscii(s, 'A', 'Z', 'a' - 'A');
}

QString AnsiUpperCase(const QString& s)
{
    return s.toUpper();
}

QString AnsiLowerCase(const QString& s)
{
    return s.toLower();
}

bool SameText(const QString& a, const QString& b)
{
    // Letters outside ASCII must match exactly, so "é" and "É" differ here but agree in
    // AnsiSameText.
    return UpperCase(a) == UpperCase(b);
}

int CompareText(const QString& a, const QString& b)
{
    // Folding to upper case settles where '_' (95) sorts: after every letter, so "a_" comes after
    // "ab".
    return UpperCase(a).compare(UpperCase(b));
}

int CompareStr(const QString& a, const QString& b)
{
    return a.compare(b);
}

bool AnsiSameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int Length(const QString& s)
{
    return int(s.size());
}

int Pos(const QString& sub, const QString& s, int offset)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    // A miss is -1 from indexOf, which the added 1 turns into the 0 that means absent.
    return int(s.indexOf(sub, offset - 1)) + 1;
}

QString Copy(const QString& s, int index, int count)
{
    // A start before the text moves to 1 without shortening count: Copy("abc", -1, 2) gives "ab".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

void Delete(QString& s, int index, int count)
{
    // Unlike Copy, an index below 1 is not moved to the start; the text stays as it was.
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, count);
}

void Insert(const QString& sub, QString& s, int index)
{
    // An index of 0 or less inserts at the front, and one past the end appends.
    index = qBound(1, index, int(s.size()) + 1);
    s.insert(index - 1, sub);
}

QString StringOfChar(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

QString LeftStr(const QString& s, int count)
{
    return count > 0 ? s.left(count) : QString();
}

QString RightStr(const QString& s, int count)
{
    return count > 0 ? s.right(count) : QString();
}

QString MidStr(const QString& s, int start, int count)
{
    return Copy(s, start, count);
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern, int flags)
{
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The search goes on after the inserted text, so replacing "a" with "aa" ends and turns "aba"
    // into "aabaa".
    if (flags & rfReplaceAll)
        return QString(s).replace(oldPattern, newPattern, cs);
    const qsizetype at = s.indexOf(oldPattern, 0, cs);
    if (at < 0)
        return s;
    return s.left(at) + newPattern + s.mid(at + oldPattern.size());
}

QString QuotedStr(const QString& s)
{
    return AnsiQuotedStr(s, QLatin1Char('\''));
}

QString AnsiQuotedStr(const QString& s, QChar quote)
{
    QString doubled = s;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled as
    // well.
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

QString AnsiDequotedStr(const QString& s, QChar quote)
{
    // Text without a quote at both ends comes back unchanged, as does a lone quote character,
    // which cannot be both ends of a pair.
    if (s.size() < 2 || s.front() != quote || s.back() != quote)
        return s;
    QString inner = s.mid(1, s.size() - 2);
    return inner.replace(QString(2, quote), QString(quote));
}

bool AnsiContainsText(const QString& text, const QString& sub)
{
    return text.contains(sub, Qt::CaseInsensitive);
}

bool AnsiStartsText(const QString& sub, const QString& text)
{
    return text.startsWith(sub, Qt::CaseInsensitive);
}

bool AnsiEndsText(const QString& sub, const QString& text)
{
    return text.endsWith(sub, Qt::CaseInsensitive);
}

QString IncludeTrailingPathDelimiter(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString ExcludeTrailingPathDelimiter(const QString& path)
{
    // The size test keeps the root "/" whole. One separator is removed, even if several stand at
    // the end.
    return path.size() > 1 && path.endsWith(QLatin1Char('/')) ? path.left(path.size() - 1) : path;
}
