/*
 * Declares free functions on QString that keep no state between calls. They return their result as
 * a new value, except Delete and Insert, which change the string passed to them. Out-of-range
 * positions and counts are clamped or ignored rather than raised as errors.
 */
#pragma once
// Text routines of the class library. Positions count from 1; 0 means "absent".
#include <QString>

QString Trim(const QString& s);       // drops blanks and control characters (<= ' ') at both ends
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
QString UpperCase(const QString& s);      // a-z only
QString LowerCase(const QString& s);      // A-Z only
QString AnsiUpperCase(const QString& s);  // every letter
QString AnsiLowerCase(const QString& s);
bool SameText(const QString& a, const QString& b);      // ASCII case-insensitive
int CompareText(const QString& a, const QString& b);    // ASCII case-insensitive
int CompareStr(const QString& a, const QString& b);     // ordinal
bool AnsiSameText(const QString& a, const QString& b);

int Length(const QString& s);
// The search starts at offset, but the result still counts from the start of s: Pos("a", "banana",
// 3) is 4.
int Pos(const QString& sub, const QString& s, int offset = 1);
// A count reaching past the end is cut to what is there.
QString Copy(const QString& s, int index, int count);
void Delete(QString& s, int index, int count);
void Insert(const QString& sub, QString& s, int index);
QString StringOfChar(QChar c, int count);
QString LeftStr(const QString& s, int count);
QString RightStr(const QString& s, int count);
QString MidStr(const QString& s, int start, int count);

// The values are bits to be joined with |, which is why StringReplace takes an int. Without
// rfReplaceAll the first match alone is replaced.
enum TReplaceFlag { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern, int flags);
QString QuotedStr(const QString& s);                     // 'O''Neil'
QString AnsiQuotedStr(const QString& s, QChar quote);
QString AnsiDequotedStr(const QString& s, QChar quote);
bool AnsiContainsText(const QString& text, const QString& sub);
bool AnsiStartsText(const QString& sub, const QString& text);
bool AnsiEndsText(const QString& sub, const QString& text);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);
