#include "SqlStatement.h"
#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* sql;
    const char* expected;        // with "?n" placeholders
    const char* names;           // the parameter names joined by ","
    const char* columns;         // the compared columns joined by ","
};

class ParseStatementTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseStatementTest, PlaceholdersNamesAndColumns)
{
    const ParseCase& c = GetParam();
    TParsedStatement p = ParseStatement(QString::fromUtf8(c.sql), TPlaceholderStyle::Question);
    QStringList names, columns;
    for (const TStatementParam& param : p.params) {
        names << param.name;
        columns << param.column;
    }
    EXPECT_EQ(p.text, QString::fromUtf8(c.expected));
    EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromUtf8(c.names));
    EXPECT_EQ(columns.join(QLatin1Char(',')), QString::fromUtf8(c.columns));
    EXPECT_FALSE(p.multipleStatements);
}

INSTANTIATE_TEST_SUITE_P(Statements, ParseStatementTest, testing::Values(
    // a name that occurs twice is two parameters
    ParseCase{"a.fec_liqu=:p_fec_pago or a.fec_base=:p_fec_pago", "a.fec_liqu=?1 or a.fec_base=?2",
              "p_fec_pago,p_fec_pago", "FEC_LIQU,FEC_BASE"},
    ParseCase{"WHERE COD_EMPR =:pcodempr\r\n  and NIT_SECC  >200", "WHERE COD_EMPR =?1\r\n  and NIT_SECC  >200",
              "pcodempr", "COD_EMPR"},
    // literals and quoted names are left alone, doubled quotes included
    ParseCase{"x = 'a:b ''c:d''' AND \"q:r\" = :v", "x = 'a:b ''c:d''' AND \"q:r\" = ?1", "v", ""},
    // a comment is dropped up to its line break, whatever it holds
    ParseCase{"SELECT 1\r\n   --  and  obs_erva like '%AÑO:%'\r\nFROM t WHERE c = :p",
              "SELECT 1\r\n   \r\nFROM t WHERE c = ?1", "p", "C"},
    ParseCase{"a /* :hidden */ = :shown", "a   = ?1", "shown", "A"},
    // a cast is not a parameter; the column may follow the parameter
    ParseCase{"SELECT x::int FROM t WHERE :p <= t.FEC_HAST", "SELECT x::int FROM t WHERE ?1 <= t.FEC_HAST",
              "p", "FEC_HAST"},
    ParseCase{"UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA))",
              "UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(?1))", "PST_COD_USUA", ""},
    ParseCase{"SELECT ':' || x FROM t;  ", "SELECT ':' || x FROM t;  ", "", ""}));

TEST(ParseStatement, DollarPlaceholdersForPostgreSQL)
{
    TParsedStatement p = ParseStatement(QStringLiteral("a = :x AND b = :y AND c = :x"), TPlaceholderStyle::Dollar);
    EXPECT_EQ(p.text, QStringLiteral("a = $1 AND b = $2 AND c = $3"));
}

TEST(ParseStatement, SecondStatementIsNoted)
{
    EXPECT_TRUE(ParseStatement(QStringLiteral("UPDATE t SET a = 1; DROP TABLE t"), TPlaceholderStyle::Question)
                    .multipleStatements);
    EXPECT_FALSE(ParseStatement(QStringLiteral("SELECT 'a;b' FROM t"), TPlaceholderStyle::Question)
                     .multipleStatements);
}

} // namespace
