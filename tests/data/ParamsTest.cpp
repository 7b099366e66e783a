/*
 * Checks how parameter names are read out of SQL text and how a parameter list holds typed values.
 * Tables of cases drive the name reading and the type conversions, while the remaining tests parse
 * a statement into a TParams and then reach its entries by index or by name. The last test runs
 * StatementParamNames and ParseStatement over the same texts and requires equal lists, because
 * values are matched to placeholders by position alone. Each test builds its own list, so no state
 * passes between them.
 */
#include "Params.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

// The names are expected in textual order with repeats kept; an empty list means the text holds no
// parameter.
struct NamesCase {
    const char* sql;
    QStringList names;
};

class StatementParams : public testing::TestWithParam<NamesCase> {};

TEST_P(StatementParams, NamesInOrderOfOccurrence)
{
    EXPECT_EQ(StatementParamNames(QString::fromUtf8(GetParam().sql)), GetParam().names);
}

// The cases fix where a colon does not start a parameter: inside quotes, inside comments, in a ::
// cast, before a digit and at the end of the text. In 'it''s :no' the doubled quote does not close
// the literal, so :no is still text and only SI counts. An unclosed quote runs to the end, which
// hides :X.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementParams,
    testing::Values(
        NamesCase{"select * from NM_RCERT", {}},
        NamesCase{"WHERE COD_EMPR =:PCODEMPR\r\n  AND COD_EMPL = :PCODEMPL", {"PCODEMPR", "PCODEMPL"}},
        // a name occurring twice is two parameters
        NamesCase{"(a.fec_liqu=:p_fec_pago or a.fec_base=:p_fec_pago) and x=:p_cod_empr",
                  {"p_fec_pago", "p_fec_pago", "p_cod_empr"}},
        NamesCase{"where nom = ':NOPARAM' and cod = :SI", {"SI"}},
        NamesCase{"where nom = 'it''s :no' and cod = :SI", {"SI"}},
        NamesCase{"select \"a:b\" from t where x=:X", {"X"}},
        NamesCase{"con_liqu=1560  \r\n   --  and obs like ':NO%'\r\nand c=:C", {"C"}},
        NamesCase{"a=:A /* :B */ and c=:C", {"A", "C"}},
        NamesCase{"select x::text from t where y=:Y", {"Y"}},
        NamesCase{"where t = '10:30' and h=:H", {"H"}},
        NamesCase{"where a = :1 and b = :_b2", {"_b2"}},
        NamesCase{"where a=:AÑO", {"AÑO"}},
        NamesCase{"unterminated 'quote :X", {}},
        NamesCase{"trailing colon :", {}}));

TEST(Params, ParseSQLGivesOneInputParameterPerOccurrence)
{
    TParams params;
    params.ParseSQL(QStringLiteral("WHERE COD_EMPR = :PCODEMPR AND A.COD_EMPR = :PCODEMPR AND U = :pcodusua"));
    // Two distinct names give three entries, since PCODEMPR occurs twice.
    ASSERT_EQ(params.Count(), 3);
    EXPECT_EQ(params[0]->Name(), QStringLiteral("PCODEMPR"));
    EXPECT_EQ(params[1]->Name(), QStringLiteral("PCODEMPR"));
    EXPECT_EQ(params[2]->ParamType(), ptInput);
    EXPECT_EQ(params[2]->DataType(), TFieldType::ftUnknown);
    EXPECT_TRUE(params[2]->IsNull());
    // Lookup by name ignores case. For a name that is not there, ParamByName raises while
    // FindParam returns null, so callers of FindParam must test the result.
    EXPECT_EQ(params.ParamByName(QStringLiteral("PCODUSUA")), params[2]);
    EXPECT_THROW(params.ParamByName(QStringLiteral("PFECESA")), EDatabaseError);
    EXPECT_EQ(params.FindParam(QStringLiteral("PFECESA")), nullptr);
    EXPECT_THROW(params.Items(3), EDatabaseError);
    EXPECT_THROW(params.Items(-1), EDatabaseError);
}

TEST(Params, ValueSetByNameReachesEveryOccurrence)
{
    TParams params;
    params.ParseSQL(QStringLiteral("a=:PCODEMPR and b=:PCODPROT and c=:PCODEMPR"));
    // Index 0 and index 2 share this name, so one assignment has to fill both; PCODPROT between
    // them stays Null.
    params.ParamByName(QStringLiteral("pcodempr"))->SetAsSmallInt(3);
    EXPECT_EQ(params[2]->AsInteger(), 3);
    EXPECT_EQ(params[2]->DataType(), TFieldType::ftSmallint);
    EXPECT_TRUE(params[1]->IsNull());
    const QVector<Variant> values = params.Values();
    ASSERT_EQ(values.size(), 3);
    EXPECT_TRUE(values[1].isNull());   // unassigned is sent as Null
    EXPECT_EQ(values[0].toInt(), 3);
}

TEST(Params, RebuildKeepsTypeAndValueByName)
{
    TParams params;
    // A statement without parameters comes first, so the next parse starts from an empty list.
    params.ParseSQL(QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"));
    params.ParseSQL(QStringLiteral("WHERE X = :PCODEMPR"));
    params[0]->SetDataType(TFieldType::ftSmallint);
    params[0]->SetValue(Variant(7));
    // The new list takes over type and value where a name matches: PCODEMPR keeps 7 as a smallint,
    // and PFECESA, being new, starts Null.
    params.ParseSQL(QStringLiteral("WHERE X = :PCODEMPR\r\n AND B.FEC_CESA = :PFECESA "));
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params[0]->DataType(), TFieldType::ftSmallint);
    EXPECT_EQ(params[0]->AsInteger(), 7);
    EXPECT_TRUE(params[1]->IsNull());
    // Only the list just before the parse is consulted. PCODEMPR is absent from this statement, so
    // its 7 is gone when the name returns.
    params.ParseSQL(QStringLiteral("WHERE Y = :OTRO"));
    params.ParseSQL(QStringLiteral("WHERE X = :PCODEMPR"));
    EXPECT_TRUE(params[0]->IsNull());   // dropped once, forgotten
}

struct ConvertCase {
    TFieldType declared;
    Variant given;
    VarType storedAs;
    const char* asText;
};

class ParamConversion : public testing::TestWithParam<ConvertCase> {};

TEST_P(ParamConversion, ValueTakesTheDeclaredType)
{
    TParams params;
    TParam* p = params.CreateParam(GetParam().declared, QStringLiteral("P"), ptInput);
    p->SetValue(GetParam().given);
    EXPECT_EQ(p->Value().type(), GetParam().storedAs);
    EXPECT_EQ(p->AsString(), QString::fromUtf8(GetParam().asText));
    // A declared type survives the assignment, whereas an undeclared parameter takes the type of
    // its value, here a string.
    EXPECT_EQ(p->DataType(), GetParam().declared == TFieldType::ftUnknown
                                 ? TFieldType::ftString : GetParam().declared);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParamConversion,
    testing::Values(ConvertCase{TFieldType::ftInteger, Variant("0012"), VarType::Integer, "12"},
                    ConvertCase{TFieldType::ftSmallint, Variant("0012"), VarType::SmallInt, "12"},
                    ConvertCase{TFieldType::ftString, Variant(12), VarType::String, "12"},
                    ConvertCase{TFieldType::ftFloat, Variant("3"), VarType::Double, "3"},
                    ConvertCase{TFieldType::ftUnknown, Variant("abc"), VarType::String, "abc"}));

TEST(Params, UntypedParameterTakesTheValuesType)
{
    TParams params;
    TParam* p = params.CreateParam(TFieldType::ftUnknown, QStringLiteral("p_fec_pago"), ptInput);
    p->SetValue(Variant::Date(45000));
    EXPECT_EQ(p->DataType(), TFieldType::ftDateTime);
    p->SetValue(Variant::Null());
    EXPECT_TRUE(p->IsNull());
}

TEST(Params, ValueThatDoesNotConvertRaisesAndKeepsTheOldValue)
{
    TParams params;
    TParam* p = params.CreateParam(TFieldType::ftInteger, QStringLiteral("PCODEMPL"), ptInput);
    p->SetAsInteger(5);
    // The conversion has to fail before the stored value is touched, so the earlier 5 is still
    // readable afterwards.
    EXPECT_THROW(p->SetValue(Variant("doce")), EVariantTypeCastError);
    EXPECT_EQ(p->AsInteger(), 5);
}

TEST(Params, SmallIntKeepsSixteenBits)
{
    TParams params;
    TParam* p = params.CreateParam(TFieldType::ftUnknown, QStringLiteral("P"), ptInput);
    // 65537 is 65536 + 1, so its low sixteen bits leave 1; -2 fits and keeps its sign.
    p->SetAsSmallInt(65537);
    EXPECT_EQ(p->AsInteger(), 1);
    p->SetAsSmallInt(-2);
    EXPECT_EQ(p->AsInteger(), -2);
}

} // namespace

#include "SqlStatement.h"

namespace {

// Values travel by position: the client's list of parameters and the server's
// placeholders must come from the same reading of the text.
TEST(Params, ClientAndServerReadTheSameParameters)
{
    // The two readings are compared with each other, so no expected names are written out. The
    // texts gather the awkward spots: literals spanning lines, adjacent parameters, unclosed
    // quotes and unclosed comments.
    const char* statements[] = {
        "SELECT SUM(val_base) sum_base\r\nFROM nm_bases\r\nWHERE  pro_ceso= 'C' and\r\n"
        "      (fec_liqu=:p_fec_pago or\r\n      fec_base=:p_fec_pago) and\r\n      con_liqu=1560  \r\n"
        "   --  and  obs_erva like '%LIQUIDACION CESANTIAS FIN DE AÑO%'\r\n",
        "where a = ':x' and b = \"c:d\" and e = :E /* :F */ and g::text = :G -- :H",
        "select 'it''s :no', :yes from t where x = 'a\r\n:b' and y=:Y",
        "x=:A1:B2 and y = :_c and z = :9 and w = :Ñu",
        "unterminated 'text :X",
        "a = /* unterminated :X"};
    for (const char* sql : statements) {
        const QString text = QString::fromUtf8(sql);
        QStringList server;
        // Binding to a member of the temporary result keeps the whole result alive until the loop
        // ends.
        for (const TStatementParam& p : ParseStatement(text, TPlaceholderStyle::Question).params)
            server << p.name;
        EXPECT_EQ(StatementParamNames(text), server) << sql;
    }
}

} // namespace
