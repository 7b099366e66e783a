/*
 * Pins the wording of amounts in Spanish, down to the spacing. MontoConTextos is tested with
 * tables that pair an amount with its full text, while the functions for a three-digit group, a
 * teen and the digit buffer are tested alone. The digits are kept in Digitos, a global buffer, so
 * CargarDigitos has to run before EnteroEnLetras, and amounts too long for it are refused. The
 * last tests vary the currency texts and the format of the cents.
 */
#include "MontoEscrito.h"
#include "SysUtils.h"

#include <gtest/gtest.h>
#include <iomanip>

namespace {

struct CasoMonto {
    long double monto;
    const char* esperado;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. 18 digits keep
// 999999999999999.25 exact, where the default six would show 1e+15.
void PrintTo(const CasoMonto& c, std::ostream* os)
{
    *os << std::setprecision(18) << c.monto;
}

class MontoPorDefecto : public ::testing::TestWithParam<CasoMonto> {};

TEST_P(MontoPorDefecto, WordsWithDefaultTexts)
{
    EXPECT_EQ(MontoConTextos(GetParam().monto, TextosMonedaPorDefecto()), QString::fromUtf8(GetParam().esperado));
}

// Double spaces and the closing stars are part of the expected text; zero has neither. 0.004 is
// not zero, so it gets the stars though no number is worded. Cents are rounded with ties to even:
// 2.125 gives 12 and 2.375 gives 38. In 1.999 the 99.9 cents round to 100 and stay cents, with no
// carry to the pesos. Exactly 1000000 takes DE before PESOS, 1000001 does not.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, MontoPorDefecto,
    ::testing::Values(
        CasoMonto{0, "CERO PESOS MCTE"},
        CasoMonto{-0.0L, "CERO PESOS MCTE"},
        CasoMonto{0.004L, "PESOS  MCTE *****"},
        CasoMonto{0.5L, "PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
        CasoMonto{0.01L, "PESOS CON UN CENTAVOS  MCTE *****"},
        CasoMonto{static_cast<long double>(0.01), "PESOS CON UN CENTAVOS  MCTE *****"},
        CasoMonto{1, "UN PESOS  MCTE *****"},
        CasoMonto{11, "ONCE PESOS  MCTE *****"},
        CasoMonto{16, "DIECISEIS PESOS  MCTE *****"},
        CasoMonto{20, "VEINTE PESOS  MCTE *****"},
        CasoMonto{21, "VEINTIUN PESOS  MCTE *****"},
        CasoMonto{31, "TREINTA Y UN PESOS  MCTE *****"},
        CasoMonto{100, "CIEN PESOS  MCTE *****"},
        CasoMonto{101, "CIENTO  UN PESOS  MCTE *****"},
        CasoMonto{110, "CIENTO  DIEZ PESOS  MCTE *****"},
        CasoMonto{1000, "UN MIL PESOS  MCTE *****"},
        CasoMonto{1001, "UN MIL UN PESOS  MCTE *****"},
        CasoMonto{21001, "VEINTIUN MIL UN PESOS  MCTE *****"},
        CasoMonto{110000, "CIENTO  DIEZ MIL PESOS  MCTE *****"},
        CasoMonto{200100, "DOSCIENTOS MIL CIEN PESOS  MCTE *****"},
        CasoMonto{1000000, "UN MILLON DE PESOS  MCTE *****"},
        CasoMonto{1000000.50L, "UN MILLON DE PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
        CasoMonto{1000001, "UN MILLON UN PESOS  MCTE *****"},
        CasoMonto{1001000, "UN MILLON UN MIL PESOS  MCTE *****"},
        CasoMonto{2500000, "DOS MILLONES QUINIENTOS MIL PESOS  MCTE *****"},
        CasoMonto{21000000, "VEINTIUN MILLONES DE PESOS  MCTE *****"},
        CasoMonto{123456789, "CIENTO  VEINTITRES MILLONES CUATROCIENTOS CINCUENTA Y SEIS MIL SETECIENTOS "
                             "OCHENTA Y NUEVE PESOS  MCTE *****"},
        CasoMonto{-1500.25L, "MENOS UN MIL QUINIENTOS PESOS CON VEINTICINCO CENTAVOS  MCTE *****"},
        CasoMonto{2.125L, "DOS PESOS CON DOCE CENTAVOS  MCTE *****"},
        CasoMonto{2.375L, "DOS PESOS CON TREINTA Y OCHO CENTAVOS  MCTE *****"},
        CasoMonto{1.999L, "UN PESOS CON CIEN CENTAVOS  MCTE *****"},
        CasoMonto{-0.5L, "MENOS PESOS CON CINCUENTA CENTAVOS  MCTE *****"}));

// Ten to fifteen digits: the scale words chosen for thousands of millions and billions.
INSTANTIATE_TEST_SUITE_P(
    LargeAmounts, MontoPorDefecto,
    ::testing::Values(
        CasoMonto{1000000000, "UN MIL MILLONES DE PESOS  MCTE *****"},
        CasoMonto{2500000000LL, "DOS MIL QUINIENTOS MILLONES DE PESOS  MCTE *****"},
        CasoMonto{3000000001LL, "TRES MIL MILLONES UN PESOS  MCTE *****"},
        CasoMonto{1001000000LL, "UN MIL UN MILLONES DE PESOS  MCTE *****"},
        CasoMonto{12000345000LL, "DOCE MIL MILLONES TRESCIENTOS CUARENTA Y CINCO MIL PESOS  MCTE *****"},
        CasoMonto{1000000000000LL, "UN BILLON DE PESOS  MCTE *****"},
        CasoMonto{1000001000000LL, "UN BILLON UN MILLON DE PESOS  MCTE *****"},
        CasoMonto{1000000000001LL, "UN BILLON UN PESOS  MCTE *****"},
        CasoMonto{2000000005000LL, "DOS BILLONES CINCO MIL PESOS  MCTE *****"},
        CasoMonto{11000000000000LL, "ONCE BILLONES DE PESOS  MCTE *****"},
        CasoMonto{999999999999999LL,
                  "NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA "
                  "Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS  MCTE *****"},
        CasoMonto{999999999999999.25L,
                  "NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA "
                  "Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS CON "
                  "VEINTICINCO CENTAVOS  MCTE *****"}));

TEST(MontoEscrito, TwentiesAndTeensAreOneWord)
{
    // A non-empty group ends in a space, and CIENTO brings one more of its own: 120 gives CIENTO,
    // two spaces, VEINTE. A group of 0 gives no text.
    const struct { int grupo; const char* esperado; } casos[] = {
        {10, "DIEZ "}, {12, "DOCE "}, {15, "QUINCE "}, {19, "DIECINUEVE "}, {22, "VEINTIDOS "},
        {26, "VEINTISEIS "}, {29, "VEINTINUEVE "}, {40, "CUARENTA "}, {99, "NOVENTA Y NUEVE "},
        {500, "QUINIENTOS "}, {515, "QUINIENTOS QUINCE "}, {777, "SETECIENTOS SETENTA Y SIETE "},
        {120, "CIENTO  VEINTE "}, {0, ""}};
    for (const auto& c : casos)
        EXPECT_EQ(CentenaEnLetras(c.grupo), QString::fromLatin1(c.esperado)) << c.grupo;
}

TEST(MontoEscrito, TeenWordLeavesOtherTextsUnchanged)
{
    // The whole text has to be a teen: 111 and 1a begin like one but leave the word at "previo".
    const struct { const char* numero; const char* esperado; } casos[] = {
        {"11", "ONCE"}, {"14", "CATORCE"}, {"17", "DIECISIETE"}, {"18", "DIECIOCHO"},
        {"10", "previo"}, {"20", "previo"}, {"1", "previo"}, {"111", "previo"}, {"1a", "previo"}};
    for (const auto& c : casos) {
        QString lStPalabra = QStringLiteral("previo");
        TextoOnceADiecinueve(QString::fromLatin1(c.numero), lStPalabra);
        EXPECT_EQ(lStPalabra, QString::fromLatin1(c.esperado)) << c.numero;
    }
}

TEST(MontoEscrito, DigitBufferHoldsThePlainNumber)
{
    EXPECT_EQ(CargarDigitos(0), 1);
    // Works on the buffer filled by the line before: the 1 is the digit count, not the amount, and
    // a lone 0 gives no words.
    EXPECT_EQ(EnteroEnLetras(1), QString());
    EXPECT_EQ(CargarDigitos(1234567), 7);
    // The digits start at index 1, so 1234567 fills Digitos[1] to Digitos[7].
    EXPECT_EQ(QByteArray(Digitos + 1, 7), QByteArray("1234567"));
    EXPECT_EQ(CargarDigitos(999999999999999.0L), 15);
}

TEST(MontoEscrito, AmountsOfSixteenDigitsAreRefused)
{
    const long double casos[] = {1e15L, -1e15L, 1234567890123456.0L, INFINITY, NAN};
    for (long double monto : casos) {
        // Fifteen digits end at Digitos[15]. The mark just after them shows that a refused amount,
        // such as 1e15 with its sixteen digits, stores nothing there.
        Digitos[16] = 'x';
        EXPECT_THROW(MontoConTextos(monto, TextosMonedaPorDefecto()), Exception) << static_cast<double>(monto);
        EXPECT_EQ(Digitos[16], 'x');
    }
}

TEST(MontoEscrito, CentsFormats)
{
    // The first capital U is replaced by the cents as digits, without a leading zero: 10.05 with
    // "(U) U" gives (5) U. With no capital U the number runs straight into the next word, as in
    // 50CENTAVOS. An amount without cents does not use the format.
    const struct { const char* formato; long double monto; const char* esperado; } casos[] = {
        {"U/100", 10.5L, "DIEZ PESOS CON 50/100 CENTAVOS  MCTE *****"},
        {"$", 10.5L, "DIEZ PESOS CON 50CENTAVOS  MCTE *****"},
        {"", 10.5L, "DIEZ PESOS CON 50CENTAVOS  MCTE *****"},
        {"$u", 10.05L, "DIEZ PESOS CON 5CENTAVOS  MCTE *****"},
        {"(U) U", 10.05L, "DIEZ PESOS CON (5) U CENTAVOS  MCTE *****"},
        {"U/100", 10, "DIEZ PESOS  MCTE *****"},
        // A percent sign before the cents is text; a doubled one is one sign.
        {"%U", 10.5L, "DIEZ PESOS CON %50 CENTAVOS  MCTE *****"},
        {"%%U", 10.5L, "DIEZ PESOS CON %50 CENTAVOS  MCTE *****"},
        {"U%%", 10.5L, "DIEZ PESOS CON 50% CENTAVOS  MCTE *****"},
    };
    for (const auto& c : casos) {
        TTextosMoneda lTextos = TextosMonedaPorDefecto();
        lTextos.gStFormatoCentavo = QString::fromLatin1(c.formato);
        EXPECT_EQ(MontoConTextos(c.monto, lTextos), QString::fromLatin1(c.esperado)) << c.formato;
        // The substitution must not reach the caller's texts, or the next amount would show these
        // cents.
        EXPECT_EQ(lTextos.gStFormatoCentavo, QString::fromLatin1(c.formato));
    }
}

TEST(MontoEscrito, CentsFormatWithItsOwnDirectiveRaises)
{
    // A directive of the format's own, or a percent sign left open after the U, raises instead of
    // being printed, unlike the "%U" of the test above.
    for (const char* lStFormato : {"U %s", "%s U", "U %", "%d U"}) {
        TTextosMoneda lTextos = TextosMonedaPorDefecto();
        lTextos.gStFormatoCentavo = QString::fromLatin1(lStFormato);
        EXPECT_THROW(MontoConTextos(10.5L, lTextos), EConvertError) << lStFormato;
    }
}

TEST(MontoEscrito, CompanyTextsReplaceTheDefaults)
{
    // With "$U" the cents are written in words. The plural DOLARES is used even for 1, so the
    // singular DOLAR appears in none of these results.
    const TTextosMoneda lTextos{"DOLAR", "DOLARES", "CENTS", "USD", "$U"};
    EXPECT_EQ(MontoConTextos(1, lTextos), QStringLiteral("UN DOLARES  USD *****"));
    EXPECT_EQ(MontoConTextos(2.25L, lTextos), QStringLiteral("DOS DOLARES CON VEINTICINCO CENTS  USD *****"));
    EXPECT_EQ(MontoConTextos(0, lTextos), QStringLiteral("CERO DOLARES USD"));
}

}  // namespace
