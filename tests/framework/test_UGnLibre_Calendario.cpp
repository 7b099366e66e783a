// Commercial calendar, date bounds, month names, server date, stopwatches and
// time arithmetic of the general library.
#include "UGnLibre.h"

#include "DateUtils.h"
#include "SuitePaths.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the library's calendar, date, stopwatch and time routines, mostly with tables of inputs
// and expected results. F and H build dates and times of day that can be added together, and Texto
// turns results into text so that they are compared to the millisecond. Most tests need just a
// library object; those for the server date first point VARNEL_HOME at a temporary folder, since
// the format is read from an ini file below it. The stopwatch tests have no fixed values and
// bracket the results between calls to Now.
TDateTime F(int y, int m, int d)
{
    return EncodeDate(uint16_t(y), uint16_t(m), uint16_t(d));
}

// The result is a fraction of a day, so H can be added to a date from F to give a moment of that
// day.
TDateTime H(int h, int m, int s, int ms)
{
    return EncodeTime(uint16_t(h), uint16_t(m), uint16_t(s), uint16_t(ms));
}

// Sums of days and fractions can differ in their last bits although they mean the same moment.
// Comparing to the millisecond hides that, and a failure shows readable dates.
QString Texto(TDateTime d)
{
    uint16_t y, m, dd, h, mi, s, ms;
    DecodeDate(d, y, m, dd);
    DecodeTime(d, h, mi, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, dd, h, mi, s, ms);
}

class GnLibreCalendario : public ::testing::Test {
protected:
    TDtmGnLibre lib;
};

// The two counts expected for one period: comercial for type "C" with months of 30 days, reales
// for type "A" with calendar days. Both include the first and the last day.
struct CasoDias {
    TDateTime ini, fin;
    int comercial, reales;
};

TEST_F(GnLibreCalendario, DiasEntreComercialesYReales)
{
    // In an ordinary commercial count, months are worth 30 days and one is added for the first
    // day. From 28 February to 31 March 2010 that is 30 + (30 - 28) + 1 = 33, the 31st counting as
    // 30. A year that starts on the last day of February and ends just before the next one closes
    // comes to 360.
    const CasoDias casos[] = {
        {F(2010, 1, 1), F(2010, 12, 31), 360, 365},
        {F(2009, 7, 1), F(2010, 6, 30), 360, 365},
        {F(2010, 1, 1), F(2010, 1, 31), 30, 31},
        {F(2010, 2, 1), F(2010, 2, 28), 30, 28},
        {F(2012, 2, 1), F(2012, 2, 28), 28, 28},
        {F(2012, 2, 1), F(2012, 2, 29), 30, 29},
        {F(2010, 1, 31), F(2010, 2, 1), 2, 2},
        {F(2010, 2, 28), F(2010, 3, 31), 33, 32},
        {F(2010, 3, 31), F(2010, 4, 30), 31, 31},
        {F(2010, 2, 28), F(2011, 2, 27), 360, 365},
        {F(2011, 2, 28), F(2012, 2, 28), 360, 366},
        {F(2010, 5, 15), F(2010, 5, 15), 1, 1},
        {F(2010, 5, 15), F(2010, 5, 14), 0, 2},
        {F(2010, 6, 1), F(2010, 5, 1), -29, 32},
        // The time of day is ignored by both counts.
        {F(2010, 1, 1) + 0.75, F(2010, 1, 31) + 0.25, 30, 30},
        // 2100 is a common year: its 28 February closes the month.
        {F(2100, 2, 1), F(2100, 2, 28), 30, 28},
        // Counts of a century do not fit in 16 bits and wrap as the result type does.
        {F(1900, 1, 1), F(1999, 12, 31), 36000 - 65536, 36524 - 65536},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(Texto(c.ini).toStdString() + " .. " + Texto(c.fin).toStdString());
        EXPECT_EQ(lib.DiasEntre(c.ini, c.fin, "C"), c.comercial);
        EXPECT_EQ(lib.DiasEntre(c.ini, c.fin, "A"), c.reales);
        // The swap is tried with "A" alone, because the commercial count keeps its sign: 1 June to
        // 1 May gives -30 + 1 = -29, against 32 actual days.
        EXPECT_EQ(lib.DiasEntre(c.fin, c.ini, "A"), c.reales) << "order must not matter";
    }
}

TEST_F(GnLibreCalendario, DiasEntreMesesYAniosCompletos)
{
    // The years mix leap and common ones, with 2100 as a century year that is not leap. Months of
    // 28, 29, 30 and 31 days must all come to 30, which also relies on UltimoDiaDelMes.
    for (int y : {1999, 2010, 2011, 2012, 2024, 2100}) {
        EXPECT_EQ(lib.DiasEntre(F(y, 1, 1), F(y, 12, 31), "C"), 360) << y;
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(lib.DiasEntre(F(y, m, 1), lib.UltimoDiaDelMes(F(y, m, 1)), "C"), 30) << y << "-" << m;
    }
}

TEST_F(GnLibreCalendario, DiasEntreTipoDesconocidoEsCero)
{
    // The type is case-sensitive and a leading blank is not trimmed. An unknown type gives 0, not
    // an error, while longer words beginning with "C" or "A" are accepted.
    for (const char* tipo : {"c", "a", "", "X", " C"})
        EXPECT_EQ(lib.DiasEntre(F(2010, 1, 1), F(2010, 12, 31), tipo), 0) << '"' << tipo << '"';
    EXPECT_EQ(lib.DiasEntre(F(2010, 1, 1), F(2010, 12, 31), "Comercial"), 360);
    EXPECT_EQ(lib.DiasEntre(F(2010, 1, 1), F(2010, 12, 31), "Actual"), 365);
}

TEST_F(GnLibreCalendario, DiasEntreConsolidado)
{
    // The special rows match 360 plus 30 less the real start day: from the 28th, 360 + 30 - 28 =
    // 362, and from the 29th, 361. These are the periods for which DiasEntre is expected to give
    // 360 when both have the row in common.
    const CasoDias casos[] = {
        // February special case: the start keeps its real day.
        {F(2010, 2, 28), F(2011, 2, 27), 362, 365},
        {F(2011, 2, 28), F(2012, 2, 28), 362, 366},
        {F(2012, 2, 29), F(2013, 2, 27), 361, 365},
        // A time of day on the start never meets the special case.
        {F(2010, 2, 28) + 0.5, F(2011, 2, 27), 360, 364},
        // Ordinary periods count as DiasEntre does.
        {F(2010, 1, 1), F(2010, 12, 31), 360, 365},
        {F(2010, 1, 31), F(2010, 2, 1), 2, 2},
        {F(2010, 2, 28), F(2010, 3, 31), 33, 32},
        {F(2010, 3, 31), F(2010, 4, 30), 31, 31},
        {F(2012, 2, 1), F(2012, 2, 28), 28, 28},
        // "A" is signed: the order matters.
        {F(2010, 5, 15), F(2010, 5, 14), 0, 0},
        {F(2010, 5, 15), F(2010, 5, 10), -4, -4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(Texto(c.ini).toStdString() + " .. " + Texto(c.fin).toStdString());
        EXPECT_EQ(lib.DiasEntreConsol(c.ini, c.fin, "C"), c.comercial);
        // The actual count takes the whole days of the signed difference and adds one. Five days
        // backwards give -5 + 1 = -4, and 363.5 days forward give 364.
        EXPECT_EQ(lib.DiasEntreConsol(c.ini, c.fin, "A"), c.reales);
    }
    EXPECT_EQ(lib.DiasEntreConsol(F(2010, 1, 1), F(2010, 12, 31), "c"), 0);
    EXPECT_EQ(lib.DiasEntreConsol(F(2010, 1, 1), F(2010, 12, 31), ""), 0);
}

// Forward spans between values of the same time of day: both actual counts
// agree, also where the difference of the two values is not a whole number.
TEST_F(GnLibreCalendario, DiasRealesDeAmbasRutinasCoinciden)
{
    // Subtracting two values with the same time of day may give slightly less than a whole number.
    // If 30 days came out as 29.999999, cutting the fraction would lose a day and give 30 instead
    // of 31.
    for (const TDateTime lDtDia : {F(1989, 9, 16), F(2010, 1, 1), F(2099, 12, 31)})
        for (const TDateTime lDtHora : {EncodeTime(0, 0, 7, 0), EncodeTime(12, 34, 56, 789), EncodeTime(23, 59, 59, 0)})
            for (int lInDias : {1, 30, 365}) {
                const TDateTime lDtIni = lDtDia + lDtHora;
                const TDateTime lDtFin = lDtDia + lInDias + lDtHora;
                SCOPED_TRACE(Texto(lDtIni).toStdString() + " + " + std::to_string(lInDias));
                EXPECT_EQ(lib.DiasEntre(lDtIni, lDtFin, "A"), lInDias + 1);
                EXPECT_EQ(lib.DiasEntreConsol(lDtIni, lDtFin, "A"), lInDias + 1);
            }
}

TEST_F(GnLibreCalendario, LimitesDelDiaComercial)
{
    struct Caso {
        uint16_t y, m, d, inic, fin;
    };
    // The last two columns are the day expected as start and as end of a period. A start is capped
    // at 30, so 28 February stays 28. An end that closes its month becomes 30, so 28 February
    // becomes 30 in 2010 but stays 28 in 2012, a leap year.
    const Caso casos[] = {
        {2010, 1, 31, 30, 30}, {2010, 4, 30, 30, 30}, {2010, 2, 28, 28, 30}, {2012, 2, 28, 28, 28},
        {2012, 2, 29, 29, 30}, {2010, 2, 27, 27, 27}, {2100, 2, 28, 28, 30}, {2000, 2, 29, 29, 30},
        {2010, 2, 31, 30, 31}, {2010, 12, 15, 15, 15},
    };
    for (const auto& c : casos) {
        // Both routines change their arguments in place, so they work on copies, and the day is
        // reset before the second call.
        uint16_t y = c.y, m = c.m, d = c.d;
        lib.ValidarLimFecCalComInic(y, m, d);
        EXPECT_EQ(d, c.inic) << c.y << "-" << c.m << "-" << c.d;
        d = c.d;
        lib.ValidarLimFecCalCom(y, m, d);
        EXPECT_EQ(d, c.fin) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
    }
}

TEST_F(GnLibreCalendario, EsBisiestoSigueElCalendarioGregoriano)
{
    // Century years are leap only when divisible by 400, which separates 2000 and 2400 from 1900
    // and 2100.
    const std::pair<int, bool> casos[] = {{2012, true}, {2011, false}, {2000, true}, {1900, false},
                                          {2100, false}, {2400, true}, {2024, true}};
    for (const auto& [y, bisiesto] : casos)
        EXPECT_EQ(lib.EsBisiesto(uint16_t(y)), bisiesto) << y;
}

TEST_F(GnLibreCalendario, EncodeDateCAjustaMesYDia)
{
    // The parts are signed because a month of zero or below is valid input and counts back into
    // earlier years.
    struct Caso {
        int16_t ano, mes, dia;
        TDateTime esperado;
    };
    // The month is carried into the year before the day is cut to the month's length. For 2011,
    // month 14, day 31, the carry gives February 2012, and the day then becomes 29 because that
    // year is leap. Month 0 is December of the year before, and month -12 is December two years
    // back.
    const Caso casos[] = {
        {2012, 2, 31, F(2012, 2, 29)}, {2011, 2, 30, F(2011, 2, 28)}, {2011, 2, 29, F(2011, 2, 28)},
        {2010, 6, 31, F(2010, 6, 30)}, {2010, 4, 31, F(2010, 4, 30)}, {2010, 9, 31, F(2010, 9, 30)},
        {2010, 11, 31, F(2010, 11, 30)}, {2010, 7, 31, F(2010, 7, 31)}, {2010, 13, 5, F(2011, 1, 5)},
        {2010, 0, 5, F(2009, 12, 5)}, {2010, -1, 5, F(2009, 11, 5)}, {2010, 25, 5, F(2012, 1, 5)},
        {2010, -12, 5, F(2008, 12, 5)}, {2011, 14, 31, F(2012, 2, 29)}, {2100, 2, 30, F(2100, 2, 28)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Texto(lib.EncodeDateC(c.ano, c.mes, c.dia)), Texto(c.esperado))
            << c.ano << "/" << c.mes << "/" << c.dia;
}

TEST_F(GnLibreCalendario, EncodeDateCRechazaDiasFueraDelMes)
{
    // Cutting the day covers values up to 31. A day of 32, 0 or -1 is an error even though a month
    // would be carried in the same situation.
    const int16_t dias[] = {32, 0, -1};
    for (int16_t d : dias)
        EXPECT_THROW(lib.EncodeDateC(2010, 1, d), EConvertError) << d;
    EXPECT_THROW(lib.EncodeDateC(0, 1, 1), EConvertError);
}

struct CasoSuma {
    int16_t cantidad;
    char16_t unidad;
    TDateTime fecha;
    bool ajuste;
    TDateTime esperado;
};

TEST_F(GnLibreCalendario, SumaAFecha)
{
    const TDateTime conHora = F(2010, 1, 10) + H(15, 30, 0, 0);
    // Months and years drop the time of day, while days keep it: conHora plus one month is
    // midnight on 10 February, but plus ten days is still 15:30. The adjustment moves the start
    // one day on before the amount is added, so 30 January plus one month goes through 31 January
    // and ends on 28 February.
    const CasoSuma casos[] = {
        {1, u'M', F(2010, 1, 31), false, F(2010, 2, 28)},
        {-1, u'M', F(2010, 3, 31), false, F(2010, 2, 28)},
        {1, u'A', F(2012, 2, 29), false, F(2013, 2, 28)},
        {1, u'y', F(2012, 2, 29), false, F(2013, 2, 28)},
        {4, u'Y', F(2012, 2, 29), false, F(2016, 2, 29)},
        {2, u's', F(2010, 1, 1), false, F(2010, 1, 15)},
        {-1, u'S', F(2010, 1, 1), false, F(2009, 12, 25)},
        {10, u'd', conHora, false, conHora + 10},
        {-10, u'D', F(2010, 1, 5), false, F(2009, 12, 26)},
        {0, u'D', F(2010, 1, 5), true, F(2010, 1, 6)},
        {1, u'M', F(2010, 1, 30), true, F(2010, 2, 28)},
        {1, u'm', conHora, false, F(2010, 2, 10)},
        {13, u'M', F(2010, 12, 31), false, F(2012, 1, 31)},
        {-12, u'M', F(2010, 1, 15), false, F(2009, 1, 15)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(Texto(c.fecha).toStdString() + " + " + std::to_string(c.cantidad) + char(c.unidad));
        EXPECT_EQ(Texto(lib.SumaAFecha(c.cantidad, c.unidad, c.fecha, c.ajuste)), Texto(c.esperado));
        // Outside unit "D" with the commercial type, the commercial form is the same.
        EXPECT_EQ(Texto(lib.SumaAFechaComerc(c.cantidad, c.unidad, c.fecha, c.ajuste, u'R')), Texto(c.esperado));
    }
}

TEST_F(GnLibreCalendario, SumaAFechaRechazaUnidadDesconocida)
{
    // Letters that mean something to SumaATiempo, such as H, are still unknown units here.
    for (char16_t unidad : {u'x', u'H', u' ', u'\0'}) {
        for (int comercial = 0; comercial < 2; ++comercial) {
            try {
                comercial ? lib.SumaAFechaComerc(1, unidad, F(2010, 1, 1), false, u'C')
                          : lib.SumaAFecha(1, unidad, F(2010, 1, 1), false);
                ADD_FAILURE() << "no error for unit " << int(unidad);
            } catch (const EConvertError&) {
                // EConvertError is itself an Exception, so its handler has to come first;
                // otherwise the general one below would take it.
                ADD_FAILURE() << "conversion error instead of the unit message";
            } catch (const Exception& e) {
                // Both functions report the same text, which names SumaAFecha even when the
                // commercial form was called.
                EXPECT_EQ(e.Message(), QString("Unidad de Tiempo inválida para la función SumaAFecha"));
            }
        }
    }
}

TEST_F(GnLibreCalendario, SumaAFechaComercCuentaLos31)
{
    // The amount is added first, and then one day for each 31st in the span, the start day
    // included. From 15 January, 30 days lead to 14 February, and 31 January makes it 15 February.
    // The 365 days of 2010 meet seven 31sts, so 1 January 2011 becomes 8 January. The added days
    // are not searched again.
    const CasoSuma casos[] = {
        {30, u'D', F(2010, 1, 15), false, F(2010, 2, 15)},
        {60, u'D', F(2010, 7, 1), false, F(2010, 8, 31)},
        {60, u'd', F(2010, 7, 1), false, F(2010, 8, 31)},
        // Without a 31st in the span nothing is added.
        {29, u'D', F(2010, 3, 1), false, F(2010, 3, 30)},
        // The span starts at the adjusted date.
        {10, u'D', F(2010, 1, 30), false, F(2010, 2, 10)},
        {10, u'D', F(2010, 1, 30), true, F(2010, 2, 11)},
        {10, u'D', F(2010, 1, 31), true, F(2010, 2, 11)},
        {0, u'D', F(2010, 1, 31), false, F(2010, 2, 1)},
        {365, u'D', F(2010, 1, 1), false, F(2011, 1, 8)},
        // A negative amount adds no extra day.
        {-30, u'D', F(2010, 2, 15), false, F(2010, 1, 16)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(Texto(c.fecha).toStdString() + " + " + std::to_string(c.cantidad));
        EXPECT_EQ(Texto(lib.SumaAFechaComerc(c.cantidad, c.unidad, c.fecha, c.ajuste, u'C')), Texto(c.esperado));
    }
    // Only an upper-case "C" is the commercial calendar.
    EXPECT_EQ(Texto(lib.SumaAFechaComerc(30, u'D', F(2010, 1, 15), false, u'c')), Texto(F(2010, 2, 14)));
    // The extra day does not disturb the time of day, which is carried through to the result.
    const TDateTime conHora = F(2010, 1, 15) + H(8, 0, 0, 0);
    EXPECT_EQ(Texto(lib.SumaAFechaComerc(30, u'D', conHora, false, u'C')), Texto(F(2010, 2, 15) + H(8, 0, 0, 0)));
}

TEST_F(GnLibreCalendario, LimitesDeMesYAnio)
{
    struct Caso {
        TDateTime fecha, primero, ultimo;
    };
    // The limits come back at midnight, whatever time the input has. The rows include dates that
    // already are the first or last day, and December, where the following month belongs to
    // another year.
    const Caso casos[] = {
        {F(2010, 12, 1), F(2010, 12, 1), F(2010, 12, 31)},
        {F(2010, 12, 15) + 0.5, F(2010, 12, 1), F(2010, 12, 31)},
        {F(2010, 12, 31), F(2010, 12, 1), F(2010, 12, 31)},
        {F(2012, 2, 10), F(2012, 2, 1), F(2012, 2, 29)},
        {F(2011, 2, 28), F(2011, 2, 1), F(2011, 2, 28)},
        {F(2010, 1, 31), F(2010, 1, 1), F(2010, 1, 31)},
        {F(2010, 4, 30), F(2010, 4, 1), F(2010, 4, 30)},
        {F(2100, 1, 31), F(2100, 1, 1), F(2100, 1, 31)},
        {F(2100, 2, 15), F(2100, 2, 1), F(2100, 2, 28)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(Texto(c.fecha).toStdString());
        EXPECT_EQ(Texto(lib.PrimerDiaDelMes(c.fecha)), Texto(c.primero));
        EXPECT_EQ(Texto(lib.UltimoDiaDelMes(c.fecha)), Texto(c.ultimo));
    }
    const TDateTime d = F(2011, 7, 19) + H(10, 0, 0, 0);
    EXPECT_EQ(Texto(lib.EneroPrimero(d)), Texto(F(2011, 1, 1)));
    EXPECT_EQ(Texto(lib.DiciembreUltimo(d)), Texto(F(2011, 12, 31)));
    EXPECT_EQ(lib.Year(d), 2011);
    EXPECT_EQ(lib.Month(d), 7);
    EXPECT_EQ(lib.Day(d), 19);
}

TEST_F(GnLibreCalendario, NombreMes)
{
    const char* const completos[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO",
                                     "JULIO", "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    const char* const cortos[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                  "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
    // An upper-case "C" selects the full name. Other letters, the lower-case one included, give
    // the three-letter form rather than an error.
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(lib.NombreMes(int16_t(m), u'C'), QString(completos[m - 1]));
        EXPECT_EQ(lib.NombreMes(int16_t(m), u'c'), QString(cortos[m - 1]));
        EXPECT_EQ(lib.NombreMes(int16_t(m), u'X'), QString(cortos[m - 1]));
    }
    // A month outside 1 to 12 gives an empty string and raises nothing.
    for (int16_t m : {0, 13, -1})
        EXPECT_EQ(lib.NombreMes(m, u'C'), QString()) << m;
}

TEST_F(GnLibreCalendario, FormatearFechaUsaElFormatoEnMinusculas)
{
    // Upper-case patterns must work as lower-case ones do. A single d or m prints no leading zero,
    // and yy keeps the last two digits of the year.
    const TDateTime d = F(2010, 3, 5);
    EXPECT_EQ(lib.FormatearFecha(d, "DD/MM/YYYY"), QString("05/03/2010"));
    EXPECT_EQ(lib.FormatearFecha(d, "YYYY-MM-DD"), QString("2010-03-05"));
    EXPECT_EQ(lib.FormatearFecha(d, "d/m/yy"), QString("5/3/10"));
}

// Gives the server date tests an ini file of their own by redirecting VARNEL_HOME. The library
// object already exists when SetUp runs, so these tests rely on the format being looked up at the
// call, not at construction.
class GnLibreFechaServidor : public GnLibreCalendario {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        anterior = qgetenv("VARNEL_HOME");
        // qgetenv returns an empty array both for a variable that is unset and for one that is
        // empty, so whether it existed is kept separately. TearDown needs this to restore or
        // remove it.
        habiaAnterior = qEnvironmentVariableIsSet("VARNEL_HOME");
        qputenv("VARNEL_HOME", raiz.path().toUtf8());
        ini = MapSuitePath("C:\\Varnel\\Version\\Textos.ini");
        // Stops before anything is written if the mapped path falls outside the temporary folder,
        // where a real ini file could be overwritten.
        ASSERT_TRUE(ini.startsWith(raiz.path())) << ini.toStdString();
        // QFile::open creates a file but not its folders.
        QDir().mkpath(QFileInfo(ini).path());
    }
    void TearDown() override
    {
        if (habiaAnterior)
            qputenv("VARNEL_HOME", anterior);
        else
            qunsetenv("VARNEL_HOME");
    }
    void Escribir(const QByteArray& contenido)
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    QTemporaryDir raiz;
    QByteArray anterior;
    bool habiaAnterior = false;
    QString ini;
};

TEST_F(GnLibreFechaServidor, SinFormatoConfigurado)
{
    const QByteArray contenidos[] = {
        QByteArray(),                                     // no file at all
        "[GRILLA]\r\nColor=1\r\n",                        // no section
        "[FormatoFechaServidor]\r\nOtro=dd/mm/yyyy\r\n",  // no key
        "[FormatoFechaServidor]\r\nFormato=\r\n",         // empty value
    };
    for (const auto& contenido : contenidos) {
        // The file of the previous case must go, because the first case needs it absent. A null
        // QByteArray marks that case; isNull tells it from content that is merely empty.
        QFile::remove(ini);
        if (!contenido.isNull())
            Escribir(contenido);
        try {
            lib.FechaServidor(F(2010, 3, 5));
            ADD_FAILURE() << "no error for: " << contenido.toStdString();
        } catch (const Exception& e) {
            // A missing file, section, key or value all end in the same message, so callers cannot
            // tell them apart.
            EXPECT_EQ(e.Message(), QString("No se ha configurado un formato para fecha de servidor"));
        }
    }
}

TEST_F(GnLibreFechaServidor, ConFormatoConfigurado)
{
    // The section and key are written in other letter cases here and must still be found.
    Escribir("[formatofechaservidor]\r\nFORMATO=yyyy/mm/dd\r\n");
    EXPECT_EQ(lib.FechaServidor(F(2010, 3, 5) + 0.5), QString("2010/03/05"));
    // Rewriting the file between two calls on the same object shows that the format is not kept
    // from the first call.
    Escribir("[FormatoFechaServidor]\r\nFormato=mm-dd-yyyy\r\n");
    EXPECT_EQ(lib.FechaServidor(F(2010, 3, 5)), QString("03-05-2010"));
}

TEST_F(GnLibreCalendario, CronometrosIndependientes)
{
    // The start time must lie between this reading and the one taken after the call, which tests
    // it without a fixed clock.
    const TDateTime antes = Now();
    const TDateTime inicio = lib.Cronometro(1, u'I');
    EXPECT_GE(inicio, antes);
    EXPECT_LE(inicio, Now());
    const TDateTime transcurrido = lib.GetTiempoCronometro(1);
    EXPECT_GE(transcurrido, 0.0);
    // The right side reads the clock after the stopwatch was read, so it can be equal or larger
    // but not smaller.
    EXPECT_LE(transcurrido, Now() - inicio);
    // Stopwatch 5 was never started: its start is zero, so it reads Now itself.
    EXPECT_GE(lib.Cronometro(5, u'R'), antes);
    lib.IniciarCronometro(5);
    // The unit is days. Without the start just made, the reading would be the full value of Now,
    // far above 1.
    EXPECT_LT(lib.GetTiempoCronometro(5), 1.0);
}

TEST_F(GnLibreCalendario, CronometroRechazaAccionYNumero)
{
    // Actions are case-sensitive, so the lower-case forms of the two valid letters are refused as
    // well.
    for (char16_t accion : {u'i', u'r', u'X', u' '}) {
        try {
            lib.Cronometro(1, accion);
            ADD_FAILURE() << "no error for action " << int(accion);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString("Accion inválida para la función Cronometro"));
        }
    }
    // Stopwatches are numbered 1 to 5, so 0 and 6 are the values just outside, and 255 is the
    // largest the byte can hold. The three entry points must check the number alike.
    for (uint8_t n : {0, 6, 255}) {
        EXPECT_THROW(lib.Cronometro(n, u'I'), Exception) << int(n);
        EXPECT_THROW(lib.IniciarCronometro(n), Exception) << int(n);
        EXPECT_THROW(lib.GetTiempoCronometro(n), Exception) << int(n);
    }
}

TEST_F(GnLibreCalendario, SumaATiempoConAcarreos)
{
    struct Caso {
        int16_t cantidad;
        char16_t unidad;
        TDateTime tiempo, esperado;
    };
    // Overflow is carried upwards: 59 s plus 61 s is 120 s, so 10:00:59 becomes 10:02:00. Here "M"
    // means minutes and "L" milliseconds, in either case. An unknown unit returns the time
    // unchanged, unlike SumaAFecha, which raises an error.
    const Caso casos[] = {
        {1, u'L', H(10, 59, 59, 999), H(11, 0, 0, 0)},
        {1001, u'l', H(10, 0, 0, 0), H(10, 0, 1, 1)},
        {61, u's', H(10, 0, 59, 0), H(10, 2, 0, 0)},
        {90, u'M', H(10, 45, 0, 0), H(12, 15, 0, 0)},
        {13, u'h', H(10, 0, 0, 0), H(23, 0, 0, 0)},
        {5, u'X', H(10, 20, 30, 400), H(10, 20, 30, 400)},
        {0, u'H', H(23, 59, 59, 999), H(23, 59, 59, 999)},
        // Only the time of day is kept.
        {30, u'M', F(2010, 5, 1) + H(8, 0, 0, 0), H(8, 30, 0, 0)},
        {32767, u'L', H(0, 0, 0, 0), H(0, 0, 32, 767)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Texto(lib.SumaATiempo(c.cantidad, c.unidad, c.tiempo)), Texto(c.esperado))
            << Texto(c.tiempo).toStdString() << " + " << c.cantidad << char(c.unidad);
}

TEST_F(GnLibreCalendario, SumaATiempoFueraDelDia)
{
    // A sum that reaches 24:00 raises an error instead of starting again at 00:00, since the
    // result has no day to carry into. A carry from a lower part counts too: one millisecond after
    // 23:59:59.999 is already too much.
    EXPECT_THROW(lib.SumaATiempo(1, u'H', H(23, 0, 0, 0)), EConvertError);
    EXPECT_THROW(lib.SumaATiempo(1, u'L', H(23, 59, 59, 999)), EConvertError);
    EXPECT_THROW(lib.SumaATiempo(60, u'M', H(23, 0, 0, 0)), EConvertError);
    // A negative amount cannot be added to unsigned parts.
    EXPECT_THROW(lib.SumaATiempo(-1, u'L', H(10, 0, 0, 0)), EConvertError);
    EXPECT_THROW(lib.SumaATiempo(-1, u'S', H(1, 0, 0, 0)), EConvertError);
}

TEST_F(GnLibreCalendario, TimeEllapsed)
{
    const TDateTime base = F(2010, 1, 1) + H(10, 0, 0, 0);
    struct Caso {
        TDateTime ini, fin;
        const char* texto;
    };
    // Days are not limited, and parts of a second are cut, not rounded: 5.5 s shows as 5S and a
    // single millisecond as 0S. 25.0 / 24 has no exact binary form, so the difference may fall
    // just short of the hour and must still read 1D:1H:0M:0S, not 59 minutes and 59 seconds.
    const Caso casos[] = {
        {base, base, "0D:0H:0M:0S."},
        {base, F(2010, 1, 2) + H(11, 0, 0, 0), "1D:1H:0M:0S."},
        {base, base + 25.0 / 24, "1D:1H:0M:0S."},
        {H(0, 0, 0, 0), H(1, 30, 5, 500), "0D:1H:30M:5S."},
        {F(2026, 12, 27) + H(13, 0, 0, 0), F(2026, 12, 27) + H(14, 0, 0, 0), "0D:1H:0M:0S."},
        {F(2026, 12, 27) + H(9, 59, 59, 999), F(2026, 12, 27) + H(10, 0, 0, 0), "0D:0H:0M:0S."},
        {F(2010, 1, 1), F(2011, 1, 1), "365D:0H:0M:0S."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lib.TimeEllapsed(c.ini, c.fin), QString(c.texto)) << c.texto;
}

} // namespace
