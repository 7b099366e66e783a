/*
 * Checks how TStringList turns lists into text and back, and how its lines are looked up and
 * edited. Most of the tests walk a table of texts and expected lines, read through Parse or
 * through a list whose content each call replaces. Comma text, delimited text and line-break text
 * each have their own splitting rules. The remaining tests change one list step by step, so their
 * later checks depend on the edits before them.
 */
#include "Classes.h"
#include "SysUtils.h"
#include <gtest/gtest.h>

namespace {

// Uses a new list each time, so no case inherits lines or delimiter settings from another.
QStringList Parse(const QString& commaText)
{
    TStringList l;
    l.SetCommaText(commaText);
    return l.Lines();
}

TEST(StringList, CommaTextOutputQuotesOnlyWhatNeedsIt)
{
    // Blanks, tabs, commas and quotes force quoting, and inner quotes are doubled. An empty item
    // between others needs none, but a list with a single empty item is written as two quotes to
    // tell it from a list with no items.
    const struct { QStringList items; const char* text; } cases[] = {
        {{"01", "02", "03"}, "01,02,03"},
        {{"EMPRESA UNO", "B"}, "\"EMPRESA UNO\",B"},
        {{"a,b", "c"}, "\"a,b\",c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"a", "", "b"}, "a,,b"},
        {{""}, "\"\""},
        {{}, ""},
        {{"año", "niño"}, "año,niño"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TStringList(c.items).CommaText(), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(Parse(QString::fromUtf8(c.text)), c.items) << c.text;  // and back
    }
}

TEST(StringList, CommaTextInputSplitsOnBlanksAndCommas)
{
    // Blanks around a comma are dropped, while a comma at either end adds an empty item. A closing
    // quote ends its item, so "ab"cd gives two, and an unclosed quote takes the rest of the text.
    const struct { const char* text; QStringList items; } cases[] = {
        {"a b c", {"a", "b", "c"}},
        {"a, b ,c", {"a", "b", "c"}},
        {"  a  ", {"a"}},
        {"\"EMPRESA UNO\" ,\"EMPRESA DOS\"", {"EMPRESA UNO", "EMPRESA DOS"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"\"open", {"open"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(QString::fromUtf8(c.text)), c.items) << c.text;
}

TEST(StringList, CommaTextInputMovesOnAtANulCharacter)
{
    const QChar nul(u'\0');
    // Outside quotes a NUL separates like a blank and adds no empty items; inside quotes it stays
    // part of the item.
    const struct { QString text; QStringList items; } cases[] = {
        {QString(nul), {}},
        {QStringLiteral("a") + nul + QStringLiteral("b"), {"a", "b"}},
        {QStringLiteral("a,") + nul + QStringLiteral(",b"), {"a", "", "b"}},
        {QStringLiteral("\"a") + nul + QStringLiteral("b\""), {QStringLiteral("a") + nul + QStringLiteral("b")}},
        {QString(nul) + nul + QStringLiteral("x"), {"x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.items) << c.text.toStdString();
}

TEST(StringList, DelimitedTextWithOwnDelimiterAndStrictMode)
{
    TStringList l;
    l.Delimiter = QLatin1Char(';');
    // Without strict mode a blank separates as well as the semicolon.
    l.SetDelimitedText(QStringLiteral("a b;c"));
    EXPECT_EQ(l.Lines(), (QStringList{"a", "b", "c"}));
    l.StrictDelimiter = true;
    // In strict mode only the semicolon separates: blanks are kept, the final semicolon adds an
    // empty item, and writing the list back quotes nothing.
    l.SetDelimitedText(QStringLiteral("a b; c;"));
    EXPECT_EQ(l.Lines(), (QStringList{"a b", " c", ""}));
    EXPECT_EQ(l.DelimitedText(), QStringLiteral("a b; c;"));
}

TEST(StringList, TextUsesCrLfAndReadsAnyLineBreak)
{
    TStringList l(QStringList{"SELECT *", "FROM T"});
    EXPECT_EQ(l.Text(), QStringLiteral("SELECT *\r\nFROM T\r\n"));
    // A final break adds no line. The pair LF CR is two breaks, not one, so it leaves an empty
    // line between a and b.
    const struct { const char* text; QStringList lines; } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        l.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(l.Lines(), c.lines) << c.text;
    }
}

TEST(StringList, NamesAndValues)
{
    TStringList l;
    l.Add(QStringLiteral("COD_EMPL=123"));
    l.Add(QStringLiteral("sin igual"));
    l.Add(QStringLiteral("NOM=a=b"));
    // Names match without regard to case, and the value is all that follows the first equals sign,
    // as a=b shows.
    EXPECT_EQ(l.Values(QStringLiteral("cod_empl")), QStringLiteral("123"));
    EXPECT_EQ(l.Values(QStringLiteral("NOM")), QStringLiteral("a=b"));
    EXPECT_EQ(l.Values(QStringLiteral("nada")), QString());
    EXPECT_EQ(l.Names(1), QString());
    EXPECT_EQ(l.Names(2), QStringLiteral("NOM"));
    l.SetValues(QStringLiteral("COD_EMPL"), QStringLiteral("7"));
    EXPECT_EQ(l[0], QStringLiteral("COD_EMPL=7"));
    l.SetValues(QStringLiteral("NUEVO"), QStringLiteral("x"));
    EXPECT_EQ(l[3], QStringLiteral("NUEVO=x"));
    // Setting an empty value removes the entry, taking the list from four lines to three.
    l.SetValues(QStringLiteral("nom"), QString());
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.IndexOfName(QStringLiteral("NOM")), -1);
}

TEST(StringList, IndexOfIgnoresCaseUnlessAsked)
{
    TStringList l(QStringList{"Uno", "Dos"});
    EXPECT_EQ(l.IndexOf(QStringLiteral("dos")), 1);
    EXPECT_EQ(l.IndexOf(QStringLiteral("tres")), -1);
    l.CaseSensitive = true;
    EXPECT_EQ(l.IndexOf(QStringLiteral("dos")), -1);
}

TEST(StringList, EditingAndBounds)
{
    TStringList l;
    EXPECT_EQ(l.Add(QStringLiteral("b")), 0);
    l.Insert(0, QStringLiteral("a"));
    // Inserting at the position equal to the count appends; one further is out of range, as
    // checked below with 3 on a list of two.
    l.Insert(2, QStringLiteral("c"));
    EXPECT_EQ(l.Lines(), (QStringList{"a", "b", "c"}));
    l.Delete(1);
    l.SetStrings(1, QStringLiteral("z"));
    EXPECT_EQ(l.Lines(), (QStringList{"a", "z"}));
    EXPECT_THROW(l.Strings(2), EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
    EXPECT_THROW(l.Insert(3, QString()), EStringListError);
    // Caught by hand because the message, which carries the rejected index, is checked too.
    try {
        l.Strings(5);
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (5)"));
    }
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

}  // namespace
