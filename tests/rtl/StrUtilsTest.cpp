/*
 * Checks the string helpers from SysUtils.h on Qt strings: trimming, case mapping, searching,
 * copying and editing, replacing and quoting. The tests mostly run a table of inputs through one
 * call and print the input when a result differs. Positions count from 1 throughout, and
 * out-of-range arguments are expected to give a defined result. The cases share no state, so their
 * order does not matter.
 */
#include "SysUtils.h"
#include <gtest/gtest.h>

namespace {

TEST(StrUtils, TrimDropsBlanksAndControlCharacters)
{
    // The literals such as "\x01" "a" are split because a hex escape takes every hex digit that
    // follows it, and the letter a is one. Control characters count as blanks, while blanks inside
    // the text stay.
    const struct { const char* in; const char* both; const char* left; const char* right; } cases[] = {
        {" \t x y \r\n", "x y", "x y \r\n", " \t x y"},
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"\x01" "a", "a", "a", "\x01" "a"},
        {"\xc2\xa0" "a", "\xc2\xa0" "a", "\xc2\xa0" "a", "\xc2\xa0" "a"},  // a no-break space is no blank here
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(Trim(in), QString::fromUtf8(c.both)) << c.in;
        EXPECT_EQ(TrimLeft(in), QString::fromUtf8(c.left)) << c.in;
        EXPECT_EQ(TrimRight(in), QString::fromUtf8(c.right)) << c.in;
    }
}

TEST(StrUtils, CaseMappingOfAsciiOnlyAndOfEveryLetter)
{
    // The plain functions change ASCII letters alone, so ñ keeps its case; the Ansi ones map
    // accented letters too. SameText and AnsiSameText differ in the same way.
    EXPECT_EQ(UpperCase(QStringLiteral("año c")), QStringLiteral("AñO C"));
    EXPECT_EQ(LowerCase(QStringLiteral("AÑO C")), QStringLiteral("aÑo c"));
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("año é")), QStringLiteral("AÑO É"));
    EXPECT_EQ(AnsiLowerCase(QStringLiteral("AÑO")), QStringLiteral("año"));
    EXPECT_TRUE(SameText(QStringLiteral("Where"), QStringLiteral("WHERE")));
    EXPECT_FALSE(SameText(QStringLiteral("ñ"), QStringLiteral("Ñ")));
    EXPECT_TRUE(AnsiSameText(QStringLiteral("ñ"), QStringLiteral("Ñ")));
}

TEST(StrUtils, OneBasedPositions)
{
    // A position of 0 means not found, and an empty search text is never found. The offset is
    // where the search starts, but the result still counts from the start of the text: from 4, the
    // WHERE at 3 is passed over and the one at 11 is returned.
    const struct { const char* sub; const char* s; int offset; int pos; } cases[] = {
        {"b", "abc", 1, 2}, {"z", "abc", 1, 0}, {"", "abc", 1, 0}, {"abc", "abc", 1, 1},
        {"a", "", 1, 0},    {"a", "aba", 2, 3}, {"a", "aba", 4, 0}, {"WHERE", "A WHERE B WHERE", 4, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pos(QString::fromUtf8(c.sub), QString::fromUtf8(c.s), c.offset), c.pos) << c.sub << " " << c.s;
}

TEST(StrUtils, CopyDeleteInsert)
{
    // An index below 1 is taken as 1 with the count unchanged, so (-5, 2) gives "ab". A count past
    // the end is cut short, and a negative one gives an empty text.
    const struct { int index, count; const char* out; } copies[] = {
        {2, 3, "bcd"}, {1, 0, ""}, {0, 2, "ab"}, {-5, 2, "ab"}, {6, 1, "f"}, {7, 1, ""}, {5, 100, "ef"}, {2, -1, ""},
    };
    for (const auto& c : copies)
        EXPECT_EQ(Copy(QStringLiteral("abcdef"), c.index, c.count), QString::fromUtf8(c.out)) << c.index << "," << c.count;
    // Unlike Copy, Delete does nothing when the index is 0: the text stays whole.
    const struct { int index, count; const char* out; } deletes[] = {
        {2, 2, "adef"}, {1, 100, ""}, {0, 2, "abcdef"}, {7, 1, "abcdef"}, {6, 5, "abcde"},
    };
    for (const auto& d : deletes) {
        QString s = QStringLiteral("abcdef");
        Delete(s, d.index, d.count);
        EXPECT_EQ(s, QString::fromUtf8(d.out)) << d.index << "," << d.count;
    }
    // Insert clamps its index at both ends: 0 puts the text in front and 99 appends it.
    const struct { int index; const char* out; } inserts[] = {{1, "XYabc"}, {3, "abXYc"}, {4, "abcXY"}, {99, "abcXY"}, {0, "XYabc"}};
    for (const auto& i : inserts) {
        QString s = QStringLiteral("abc");
        Insert(QStringLiteral("XY"), s, i.index);
        EXPECT_EQ(s, QString::fromUtf8(i.out)) << i.index;
    }
}

TEST(StrUtils, ReplaceAndQuote)
{
    EXPECT_EQ(StringReplace(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+"), rfNone),
              QStringLiteral("a+b-c"));
    EXPECT_EQ(StringReplace(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+"), rfReplaceAll),
              QStringLiteral("a+b+c"));
    // Ignoring case removes both the A and the a, and a null replacement deletes the match.
    EXPECT_EQ(StringReplace(QStringLiteral("xAxa"), QStringLiteral("a"), QString(), rfReplaceAll | rfIgnoreCase),
              QStringLiteral("xx"));
    // An empty search text matches nothing, so the input comes back unchanged.
    EXPECT_EQ(StringReplace(QStringLiteral("abc"), QString(), QStringLiteral("x"), rfReplaceAll), QStringLiteral("abc"));
    EXPECT_EQ(QuotedStr(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
    EXPECT_EQ(AnsiDequotedStr(QStringLiteral("'O''Neil'"), QLatin1Char('\'')), QStringLiteral("O'Neil"));
    EXPECT_EQ(StringOfChar(QLatin1Char('0'), 3), QStringLiteral("000"));
    EXPECT_EQ(StringOfChar(QLatin1Char('0'), -1), QString());
}

}  // namespace
