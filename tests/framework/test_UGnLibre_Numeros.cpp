// Rounding, number texts, variant type tests, ranges and text routines of the
// general library.
#include "UGnLibre.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The library is built here without any connection, since these routines work on their arguments
// and the process-wide format settings alone. Texts expected with a comma, such as "7,25", rely on
// the comma being the decimal separator in force; a test that needs the point switches it through
// ConSeparadorDecimal for the rest of its scope.
class GnLibreNumeros : public ::testing::Test {
protected:
    TDtmGnLibre lib;
};

// Format settings are process-wide: a test that changes them puts them back.
class ConSeparadorDecimal {
public:
    // The old separator is saved in the initializer, before the body overwrites it. The object
    // must be a named local: a temporary would restore the setting at the end of its own
    // statement.
    explicit ConSeparadorDecimal(QChar separador) : anterior(FormatSettings.DecimalSeparator)
    {
        FormatSettings.DecimalSeparator = separador;
    }
    ~ConSeparadorDecimal() { FormatSettings.DecimalSeparator = anterior; }

private:
    QChar anterior;
};

TEST_F(GnLibreNumeros, RedondearFloatCortaNegativosHaciaCero)
{
    struct Caso {
        long double numero;
        int16_t potencia;
        long double esperado;
    };
    // The values fit adding one half and dropping the fraction: 1250 gives 12.5 + 0.5 = 13, so
    // 1300, while -1299 gives -12.99 + 0.5 = -12.49, cut to -12, so -1200. Rounding down instead
    // of cutting would give -1300.
    const Caso casos[] = {
        {1234.5L, 2, 1200}, {1250, 2, 1300}, {1249.99L, 2, 1200}, {-1250, 2, -1200},
        {-1299, 2, -1200}, {7.5L, 0, 8}, {7.49L, 0, 7}, {1234, 3, 1000}, {1500, 3, 2000},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lib.RedondearFloat(c.numero, c.potencia), c.esperado)
            << double(c.numero) << " 10^" << c.potencia;
}

TEST_F(GnLibreNumeros, RedondearFloatConPotenciaNegativaEnPrecisionSimple)
{
    // 235 times the single-precision 0.01, not 2.35.
    const long double r = lib.RedondearFloat(2.3456L, -2);
    EXPECT_NEAR(double(r), 2.34999995, 1e-8);
    EXPECT_NE(r, 2.35L);
    // The comparison is exact on purpose: computing the power in a wider type would give 2.35 and
    // change results that callers get today.
    EXPECT_EQ(r, 235 * static_cast<long double>(0.01f));
}

TEST_F(GnLibreNumeros, RedondearFloatFueraDeLaPrecisionSimpleLevantaElError)
{
    // 10^39 is above the largest single-precision number and overflows. 10^-46 is below the
    // smallest one and becomes zero, so the division by it fails instead. 38 and -45 are the last
    // powers that work.
    for (int16_t lSmPotencia : {int16_t(39), int16_t(32767)})
        EXPECT_THROW(lib.RedondearFloat(1234.5L, lSmPotencia), EOverflow) << lSmPotencia;
    for (int16_t lSmPotencia : {int16_t(-46), int16_t(-32768)})
        EXPECT_THROW(lib.RedondearFloat(1234.5L, lSmPotencia), EZeroDivide) << lSmPotencia;
    // The ends of the range still round.
    EXPECT_EQ(lib.RedondearFloat(0, 38), 0);
    EXPECT_TRUE(std::isfinite(double(lib.RedondearFloat(1e-40L, -45))));
}

TEST_F(GnLibreNumeros, RedondearValor)
{
    struct Caso {
        long double numero;
        int32_t paso;
        TTipoRedondeo tipo;
        long double esperado;
    };
    // A negative number comes back unchanged in all three modes, as does an exact multiple of the
    // step. For positives the half goes up in trNormal, 1250 to 1300, while trPorArriba lifts even
    // 1201 to 1300. With step 1 the fraction decides: 1234.49 gives 1234 and 1234.56 gives 1235.
    const Caso casos[] = {
        {1234, 100, trNormal, 1200},     {1250, 100, trNormal, 1300},   {1249, 100, trNormal, 1200},
        {1201, 100, trPorArriba, 1300},  {1299, 100, trPorAbajo, 1200}, {1200, 100, trNormal, 1200},
        {1200, 100, trPorArriba, 1200},  {1200, 100, trPorAbajo, 1200}, {-1250, 100, trNormal, -1250},
        {-1201, 100, trPorArriba, -1201}, {-1299, 100, trPorAbajo, -1299}, {1234.56L, 1, trNormal, 1235},
        {1234.49L, 1, trNormal, 1234},   {1234.01L, 1, trPorArriba, 1235}, {0, 1000, trPorArriba, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lib.RedondearValor(c.numero, c.paso, c.tipo), c.esperado)
            << double(c.numero) << " paso " << c.paso << " tipo " << c.tipo;
}

TEST_F(GnLibreNumeros, RedondearValorConPasoCero)
{
    // A zero step raises even when the number is zero too; it is not taken as "do not round".
    EXPECT_THROW(lib.RedondearValor(1234, 0, trNormal), EZeroDivide);
    EXPECT_THROW(lib.RedondearValor(0, 0, trPorArriba), EZeroDivide);
}

TEST_F(GnLibreNumeros, RedondearVenez)
{
    // The third decimal is rounded first and the second from that result: 0.0049 becomes 0.005 and
    // then 0.01, where rounding once would give 0. 0.0044 becomes 0.004 and then 0. Negatives
    // mirror this, -1.237 giving -1.24.
    const std::pair<long double, long double> casos[] = {
        {12.3456L, 12.35L}, {12.3412L, 12.34L}, {0.0049L, 0.01L}, {0.0044L, 0}, {1.995L, 2},
        {5, 5}, {-1.237L, -1.24L}, {-1.232L, -1.23L}, {12.345L, 12.35L}, {99.999L, 100},
    };
    for (const auto& [numero, esperado] : casos)
        EXPECT_EQ(lib.RedondearVenez(numero), esperado) << double(numero);
}

TEST_F(GnLibreNumeros, FormatearFloatRedondeaComoMuestraElFormato)
{
    struct Caso {
        const char* formato;
        long double numero, esperado;
    };
    // The result is the number as the format would show it, with halves going away from zero: 2.5
    // under "0" gives 3 and -0.25 under "0.0" gives -0.3.
    const Caso casos[] = {
        {"0.00", 1234.567L, 1234.57L}, {"0", 1234.567L, 1235}, {"0", 2.5L, 3},
        {"0.0", -0.25L, -0.3L}, {"0.000", 2, 2},
    };
    for (const auto& c : casos)
        EXPECT_NEAR(double(lib.FormatearFloat(c.formato, c.numero)), double(c.esperado), 1e-12)
            << c.formato << " " << double(c.numero);
}

TEST_F(GnLibreNumeros, FormatearFloatNoLeeSuPropiaSalida)
{
    // The number is obtained by reading the formatted text back, so a format that adds a thousands
    // separator, a suffix or a currency sign produces text that no longer converts. Only plain
    // digit formats can be used.
    for (const char* formato : {"#,##0.00", "0.00 Bs", "$0"})
        EXPECT_THROW(lib.FormatearFloat(formato, 1234567.891L), EConvertError) << formato;
}

TEST_F(GnLibreNumeros, FStFormatearFlotanteSiempreConPunto)
{
    // At most 15 significant digits are written, as the value of one third shows, and whole
    // numbers carry neither a separator nor grouping.
    const std::pair<long double, const char*> casos[] = {
        {1234.5L, "1234.5"}, {-0.25L, "-0.25"}, {1000000, "1000000"}, {1.0L / 3, "0.333333333333333"},
    };
    for (const auto& [numero, texto] : casos)
        EXPECT_EQ(lib.FStFormatearFlotante(numero), QString(texto)) << texto;
    // The result must be the same when the process-wide separator is already the point.
    ConSeparadorDecimal punto(u'.');
    EXPECT_EQ(lib.FStFormatearFlotante(1234.5L), QString("1234.5"));
}

TEST_F(GnLibreNumeros, FormatFloatDefUsaElDefectoSiNoEsNumero)
{
    struct Caso {
        Variant valor;
        const char* texto;
    };
    // Null and text that is not a number take the default, 7.25, but an unassigned variant counts
    // as zero and gives "0,00". Text is read with the separator in force, so "4,5" is a number
    // here.
    const Caso casos[] = {
        {Variant::Null(), "7,25"}, {Variant("abc"), "7,25"}, {Variant(12.5), "12,50"},
        {Variant(3), "3,00"}, {Variant("4,5"), "4,50"}, {Variant(), "0,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lib.FormatFloatDef("0.00", c.valor, 7.25L), QString(c.texto)) << c.texto;
}

TEST_F(GnLibreNumeros, FormatearNumero)
{
    struct Caso {
        long double numero;
        const char* separador;
        int16_t decimales;
        const char* texto;
    };
    // An empty separator joins the digits, leaving the decimals implied: 1234.567 with 2 gives
    // "123457". With no decimals a given separator is still written, as in "1235.", and a negative
    // count works as 0. Rounding carries into the whole part, 9.9996 with 3 giving "10000".
    const Caso casos[] = {
        {1234.567L, ".", 2, "1234.57"},
        {1234.567L, "", 2, "123457"},
        {1.999L, ",", 2, "2,00"},
        {9.9996L, "", 3, "10000"},
        {12, ".", 3, "12.000"},
        {0.06L, ".", 1, "0.1"},
        {0.5L, "|", 4, "0|5000"},
        {-1.5L, ".", 1, "-1.5"},
        {1234.5L, ".", 0, "1235."},
        {1234.5L, "", 0, "1235"},
        {1234.5L, "", -2, "1235"},
        {7, "", 12, "7000000000000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lib.FormatearNumero(c.numero, c.separador, c.decimales), QString(c.texto)) << c.texto;
    // The separator comes from the argument alone, so a change of the process-wide setting must
    // not show in the text.
    ConSeparadorDecimal punto(u'.');
    EXPECT_EQ(lib.FormatearNumero(1.999L, ",", 2), QString("2,00"));
}

TEST_F(GnLibreNumeros, EsNumeroYEsFecha)
{
    struct Caso {
        Variant valor;
        bool numero, fecha;
    };
    // An unassigned variant passes both tests and Null passes neither. Dates and numbers are
    // interchangeable, so 5 and "12" count as dates and a date value counts as a number; a date
    // written as text is only a date, and empty text is neither.
    const Caso casos[] = {
        {Variant(), true, true},
        {Variant::Null(), false, false},
        {Variant(5), true, true},
        {Variant(40000.5), true, true},
        {Variant("12"), true, true},
        {Variant("abc"), false, false},
        {Variant(""), false, false},
        {Variant("05/03/2010"), false, true},
        {Variant::Date(EncodeDate(2010, 3, 5)), true, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(lib.EsNumero(c.valor), c.numero) << c.valor.typeName().toStdString() << " " << VarToStr(c.valor).toStdString();
        EXPECT_EQ(lib.EsFecha(c.valor), c.fecha) << c.valor.typeName().toStdString() << " " << VarToStr(c.valor).toStdString();
    }
}

TEST_F(GnLibreNumeros, IntersecRangNum)
{
    struct Caso {
        Variant a1, a2, b1, b2;
        bool vacio;
        Variant inferior, superior;
    };
    // The result is the larger lower end and the smaller upper end, whichever range comes first.
    // Ranges that touch share one value, 1..5 and 5..20 giving 5..5; ranges that do not meet
    // return Null at both ends, not a crossed pair.
    const Caso casos[] = {
        {1, 10, 5, 20, false, 5, 10},
        {5, 20, 1, 10, false, 5, 10},
        {1, 4, 5, 20, true, {}, {}},
        {5, 20, 1, 4, true, {}, {}},
        {1, 5, 5, 20, false, 5, 5},
        {1, 20, 5, 10, false, 5, 10},
        {1.5, 2.5, 2.0, 3.0, false, 2.0, 2.5},
    };
    for (const auto& c : casos) {
        const TArrayVar r = lib.IntersecRangNum(c.a1, c.a2, c.b1, c.b2);
        SCOPED_TRACE(VarToStr(c.a1).toStdString() + ".." + VarToStr(c.a2).toStdString() + " & " +
                     VarToStr(c.b1).toStdString() + ".." + VarToStr(c.b2).toStdString());
        if (c.vacio) {
            EXPECT_TRUE(r[0].isNull());
            EXPECT_TRUE(r[1].isNull());
        } else {
            EXPECT_TRUE(r[0] == c.inferior) << VarToStr(r[0]).toStdString();
            EXPECT_TRUE(r[1] == c.superior) << VarToStr(r[1]).toStdString();
        }
    }
}

TEST_F(GnLibreNumeros, CorregirLongitud)
{
    struct Caso {
        int16_t longitud;
        const char* cadena;
        char16_t truncamiento, relleno, justificacion;
        const char* esperado;
    };
    const Caso casos[] = {
        {5, "42", u'D', u'0', u'D', "00042"},
        {5, "42", u'D', u' ', u'I', "42   "},
        {3, "12345", u'D', u'0', u'D', "123"},
        {3, "12345", u'I', u'0', u'D', "345"},
        {3, "12345", u'X', u'0', u'D', ""},
        {3, "12345", u'd', u'0', u'D', ""},
        {5, "42", u'D', u'0', u'd', ""},
        {5, "42", u'D', u'0', u'X', ""},
        {3, "abc", u'X', u'0', u'X', "abc"},
        {4, "", u'D', u'*', u'D', "****"},
        {0, "abc", u'D', u'0', u'D', ""},
        {0, "", u'X', u'0', u'X', ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lib.CorregirLongitud(c.longitud, c.cadena, c.truncamiento, c.relleno, c.justificacion),
                  QString(c.esperado))
            << c.longitud << " '" << c.cadena << "' " << char(c.truncamiento) << char(c.justificacion);
}

TEST_F(GnLibreNumeros, SepararPalabras)
{
    struct Caso {
        QString frase;
        QStringList palabras;
    };
    // Blanks at the ends and runs of blanks produce no empty words, so an empty or all-blank
    // phrase gives an empty list.
    const Caso casos[] = {
        {"   uno   dos   ", {"uno", "dos"}},
        {"uno dos", {"uno", "dos"}},
        {"", {}},
        {"     ", {}},
        {"palabra", {"palabra"}},
        // Only the blank separates: a tab stays inside its word, a word of tabs is dropped.
        {"uno\tdos tres", {"uno\tdos", "tres"}},
        {"uno \t\t dos", {"uno", "dos"}},
        {"\tuno dos\r\n", {"\tuno", "dos\r\n"}},
        {QString::fromUtf8("año   cesantías"), {QString::fromUtf8("año"), QString::fromUtf8("cesantías")}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lib.SepararPalabras(c.frase), c.palabras) << c.frase.toStdString();
}

} // namespace
