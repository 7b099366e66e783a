/*
 * A shared toolbox for dates, stopwatches, rounding, number and SQL texts, repeated queries and an
 * error log with its report. The log works in order: InicLog creates and empties the in-memory
 * dataset CdsRptErrores, the Grabar methods and CopiarErrores append lines to it, and
 * GenerarRptError prints them followed by the server's lines for one session. The constructor
 * builds datasets and report before any of this can run. Most date and number helpers depend only
 * on their arguments, while the stopwatches and the log keep their state in the object.
 */
#include "UGnLibre.h"

#include "Classes.h"
#include "Report.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "IniFiles.h"
#include "Math.h"
#include "SClientDataSet.h"
#include "SQuery.h"
#include "StrUtils.h"
#include "SuitePaths.h"
#include "SysUtils.h"

#include <cmath>

TDtmGnLibre* DtmGnLibre = nullptr;

namespace {

// Unit and action letters are compared without regard to case, a-z only.
QChar Mayuscula(QChar pCh)
{
    return (pCh >= u'a' && pCh <= u'z') ? QChar(pCh.unicode() - u'a' + u'A') : pCh;
}

// Day difference with months of 30 days and years of 360, not counting the end day: 15 January to
// 20 March of one year is 30 * 2 + 5 = 65. Callers add 1 when both ends count. The 16-bit result
// covers about 91 years.
int16_t Dias360(uint16_t y1, uint16_t m1, uint16_t d1, uint16_t y2, uint16_t m2, uint16_t d2)
{
    // Day counts are 16-bit: the sum wraps as the signed 16-bit result does.
    return static_cast<int16_t>(360 * (int(y2) - int(y1)) + 30 * (int(m2) - int(m1)) + (int(d2) - int(d1)));
}

} // namespace

TDtmGnLibre::TDtmGnLibre(QObject* AOwner)
    : QObject(AOwner), CdsRptErrores(new SClientDataSet(this)), CdsRptErrorAux(new SClientDataSet(this)),
      QryGnDloge(new SClientDataSet(this)), RptErrores(new TReport(this))
{
    setObjectName(QStringLiteral("DtmGnLibre"));
    CdsRptErrores->SetName(QStringLiteral("CdsRptErrores"));
    // The width equals LongitudLineaError, to which AgregarLineaError cuts each line; change both
    // together.
    CdsRptErrores->AddField(QStringLiteral("TXT_ERRO"), TFieldType::ftString, 1024);
    CdsRptErrorAux->SetName(QStringLiteral("CdsRptErrorAux"));
    CdsRptErrorAux->AddField(QStringLiteral("TEX_EROR"), TFieldType::ftMemo);
    CrearQryGnDloge();
    CrearRptErrores();
    CrearQrysDiviPol();
    CrearDBGnLibre();
    CrearQrysLog();
}

TDtmGnLibre::~TDtmGnLibre() = default;

// ---------------------------------------------------------------- calendar

bool TDtmGnLibre::EsBisiesto(uint16_t Year) const
{
    // Full Gregorian rule: with only "divisible by 4", 2100 would get a 29 February
    // that EncodeDate refuses, and its 28 February would not close the month.
    return IsLeapYear(Year);
}

// Limit rule for a start date: only a 31st moves, to the 30th, and February is left alone. Year
// and month are taken just to match ValidarLimFecCalCom.
void TDtmGnLibre::ValidarLimFecCalComInic(uint16_t&, uint16_t&, uint16_t& pWoDay) const
{
    if (pWoDay == 31)
        pWoDay = 30;
}

// Limit rule that closes every month at day 30: a 31st becomes 30, and so does the last day of
// February. In a leap year 28 February stays 28, since the month still has a day to go.
void TDtmGnLibre::ValidarLimFecCalCom(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay) const
{
    if (pWoMonth == 2) {
        if ((pWoDay == 29 && EsBisiesto(pWoYear)) || (pWoDay == 28 && !EsBisiesto(pWoYear)))
            pWoDay = 30;
    } else if (pWoDay == 31) {
        pWoDay = 30;
    }
}

namespace {

// Start on the last day of February, end on the day before the last day of February.
bool EsPeriodoFebrero(const TDtmGnLibre& lib, TDateTime pDTFechaIni, TDateTime pDTFechaFin)
{
    // For instance 28 February 2022 to 27 February 2023, a full year. UltimoDiaDelMes returns a
    // date without time, so a time of day in either argument makes the equality fail.
    return lib.Month(pDTFechaIni) == 2 && lib.Month(pDTFechaFin) == 2
        && pDTFechaIni == lib.UltimoDiaDelMes(pDTFechaIni)
        && pDTFechaFin + 1 == lib.UltimoDiaDelMes(pDTFechaFin);
}

QChar PrimeraLetra(const QString& pStTexto)
{
    return pStTexto.isEmpty() ? QChar() : pStTexto.at(0);
}

} // namespace

// Counts days with both ends included. Type A counts calendar days and type C 30-day months, so 1
// to 31 January gives 31 and 30. Just the first letter is read, in upper case, and any other type
// gives 0.
int16_t TDtmGnLibre::DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario) const
{
    const QChar lChTipo = PrimeraLetra(pStTipoDeCalentario);
    if (lChTipo == u'A')
        return static_cast<int16_t>(DaysBetween(pDTFechaIni, pDTFechaFin) + 1);
    if (lChTipo != u'C')
        return 0;

    uint16_t y1, m1, d1, y2, m2, d2;
    DecodeDate(pDTFechaIni, y1, m1, d1);
    DecodeDate(pDTFechaFin, y2, m2, d2);
    // Moving the end to the last day of February lets both ends become day 30, so 28 February 2022
    // to 27 February 2023 gives exactly 360. The added day already counts the end, hence no + 1
    // here.
    if (EsPeriodoFebrero(*this, pDTFechaIni, pDTFechaFin)) {
        ++d2;
        ValidarLimFecCalCom(y1, m1, d1);
        ValidarLimFecCalCom(y2, m2, d2);
        return Dias360(y1, m1, d1, y2, m2, d2);
    }
    // Outside the full February period a start in February keeps its real day: 28 February to 31
    // March 2023 gives 30 + (30 - 28) + 1 = 33.
    if (m1 != 2)
        ValidarLimFecCalCom(y1, m1, d1);
    ValidarLimFecCalCom(y2, m2, d2);
    return static_cast<int16_t>(Dias360(y1, m1, d1, y2, m2, d2) + 1);
}

int16_t TDtmGnLibre::DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                                     const QString& pStTipoDeCalentario) const
{
    const QChar lChTipo = PrimeraLetra(pStTipoDeCalentario);
    // Counted in milliseconds, as DiasEntre counts: the difference of two
    // doubles carrying the same time of day can fall just short of a day.
    if (lChTipo == u'A')
        return static_cast<int16_t>((DateTimeToMilliseconds(pDTFechaFin) - DateTimeToMilliseconds(pDTFechaIni)) / MSecsPerDay + 1);
    if (lChTipo != u'C')
        return 0;

    uint16_t y1, m1, d1, y2, m2, d2;
    DecodeDate(pDTFechaIni, y1, m1, d1);
    DecodeDate(pDTFechaFin, y2, m2, d2);
    const bool lBoFebrero = EsPeriodoFebrero(*this, pDTFechaIni, pDTFechaFin);
    // Extends the end to the last day of February; the return line then leaves out the usual + 1,
    // which would count that day twice.
    if (lBoFebrero)
        ++d2;
    // This start rule does not move a February day to 30. For type C, that is the one point where
    // this count and DiasEntre part, and it shows just in a full February period.
    ValidarLimFecCalComInic(y1, m1, d1);
    ValidarLimFecCalCom(y2, m2, d2);
    const int16_t lSmDias = Dias360(y1, m1, d1, y2, m2, d2);
    return lBoFebrero ? lSmDias : static_cast<int16_t>(lSmDias + 1);
}

// Builds a date from parts that may overflow: the month is carried into the year, then the day is
// cut to the length of the resulting month. The order matters, since whether February has 29 days
// depends on the final year.
TDateTime TDtmGnLibre::EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia) const
{
    int lInAno = pSmAno;
    int lInMes = pSmMes;
    int lInDia = pSmDia;
    // The direction is fixed before the loop. Month 14 of 2023 becomes February 2024; month 0
    // becomes December of the year before.
    const int lInSigno = lInMes > 0 ? 1 : -1;
    while (lInMes < 1 || lInMes > 12) {
        lInAno += lInSigno;
        lInMes -= 12 * lInSigno;
    }
    // Only days up to 31 are cut back, so a day such as 32 still reaches EncodeDate and is refused
    // there.
    if (lInMes == 2 && lInDia >= 29 && lInDia <= 31)
        lInDia = EsBisiesto(static_cast<uint16_t>(lInAno)) ? 29 : 28;
    else if ((lInMes == 4 || lInMes == 6 || lInMes == 9 || lInMes == 11) && lInDia == 31)
        lInDia = 30;
    // Out-of-range parts wrap to large unsigned values, which EncodeDate refuses.
    return EncodeDate(static_cast<uint16_t>(lInAno), static_cast<uint16_t>(lInMes), static_cast<uint16_t>(lInDia));
}

// Adds days (D), weeks (S), months (M) or years (A or Y), with the unit in either case. Days and
// weeks keep the time of day, while months and years rebuild the date and drop it. With
// pBoAjusteUnDia the base moves one day forward before anything is added.
TDateTime TDtmGnLibre::SumaAFecha(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia) const
{
    const TDateTime lDtFecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    uint16_t y, m, d;
    switch (Mayuscula(pChUnidad).unicode()) {
    case u'D':
        return lDtFecha + pSmCantidad;
    case u'S':
        return lDtFecha + pSmCantidad * 7;
    case u'M':
        DecodeDate(lDtFecha, y, m, d);
        // EncodeDateC carries the month and cuts the day, so 31 January 2023 plus one month is 28
        // February 2023.
        return EncodeDateC(static_cast<int16_t>(y), static_cast<int16_t>(m + pSmCantidad), static_cast<int16_t>(d));
    case u'A':
    case u'Y':
        DecodeDate(lDtFecha, y, m, d);
        // Going through EncodeDateC turns 29 February 2024 plus one year into 28 February 2025
        // instead of an error.
        return EncodeDateC(static_cast<int16_t>(y + pSmCantidad), static_cast<int16_t>(m), static_cast<int16_t>(d));
    default:
        throw Exception(QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
    }
}

TDateTime TDtmGnLibre::SumaAFechaComerc(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDFecha,
                                        bool pBoAjusteUnDia, QChar pChTipoCalen) const
{
    // Only an addition of days in the commercial calendar needs the correction below. The unit may
    // be in either case, but the calendar letter must be a capital C.
    if (Mayuscula(pChUnidad) != u'D' || pChTipoCalen != u'C')
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);

    // Every 31st of the span counts as one day more; only the first span is scanned.
    const TDateTime lDtFecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    // 30 January 2023 plus 5 days: the span from 30 January to 4 February holds one 31st, so the
    // result is 5 February. A negative amount never enters the loop and gets no correction.
    int lInExtra = 0;
    for (int i = 0; i <= pSmCantidad; ++i)
        if (Day(lDtFecha + i) == 31)
            ++lInExtra;
    return lDtFecha + pSmCantidad + lInExtra;
}

TDateTime TDtmGnLibre::PrimerDiaDelMes(TDateTime pDTFecha) const
{
    uint16_t y, m, d;
    DecodeDate(pDTFecha, y, m, d);
    return EncodeDate(y, m, 1);
}

// Takes the first day of the next month and steps back one day. SumaAFecha cuts 31 January to the
// end of February, so a long month cannot skip over a short one.
TDateTime TDtmGnLibre::UltimoDiaDelMes(TDateTime pDTFecha) const
{
    return PrimerDiaDelMes(SumaAFecha(1, u'm', pDTFecha, false)) - 1;
}

TDateTime TDtmGnLibre::EneroPrimero(TDateTime pDTFecha) const
{
    return EncodeDate(Year(pDTFecha), 1, 1);
}

TDateTime TDtmGnLibre::DiciembreUltimo(TDateTime pDTFecha) const
{
    return EncodeDate(Year(pDTFecha), 12, 31);
}

uint16_t TDtmGnLibre::Year(TDateTime pTDFecha) const
{
    uint16_t y, m, d;
    DecodeDate(pTDFecha, y, m, d);
    return y;
}

uint16_t TDtmGnLibre::Month(TDateTime pTDFecha) const
{
    uint16_t y, m, d;
    DecodeDate(pTDFecha, y, m, d);
    return m;
}

uint16_t TDtmGnLibre::Day(TDateTime pTDFecha) const
{
    uint16_t y, m, d;
    DecodeDate(pTDFecha, y, m, d);
    return d;
}

// Type C gives the full name and any other type the three-letter one. A month outside 1 to 12
// gives an empty text instead of indexing past the tables.
QString TDtmGnLibre::NombreMes(int16_t pSmMes, QChar pChTipo) const
{
    static const char* const Completos[12] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO",
                                              "JULIO", "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    static const char* const Cortos[12] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                           "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
    if (pSmMes < 1 || pSmMes > 12)
        return QString();
    return QString::fromLatin1(pChTipo == u'C' ? Completos[pSmMes - 1] : Cortos[pSmMes - 1]);
}

// Lower case lets callers write the pattern in capitals, such as "YYYY/MM/DD"; literal text inside
// the pattern is lowered as well.
QString TDtmGnLibre::FormatearFecha(TDateTime pTDFecha, const QString& pStFormato) const
{
    return FormatDateTime(LowerCase(pStFormato), pTDFecha);
}

// The pattern is read from the ini file at each call and used with its case unchanged, unlike in
// FormatearFecha. A missing pattern raises, so that no date goes out in a form nobody configured.
QString TDtmGnLibre::FechaServidor(TDateTime pDTFecha) const
{
    TIniFile lIniTextos(MapSuitePath(QStringLiteral("C:\\Varnel\\Version\\Textos.ini")));
    const QString lStFormato = lIniTextos.ReadString(QStringLiteral("FormatoFechaServidor"), QStringLiteral("Formato"), QString());
    if (lStFormato.isEmpty())
        throw Exception(QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    return FormatDateTime(lStFormato, pDTFecha);
}

// -------------------------------------------------------------- stopwatches

TDateTime TDtmGnLibre::Cronometro(uint8_t pByCronometro, QChar pChAccion)
{
    // The table holds stopwatches 1 to 5; any other number is refused with a
    // clear message instead of reaching outside the table.
    if (pByCronometro < 1 || pByCronometro > CantidadCronometros)
        throw Exception(QStringLiteral("Cronómetro %1 inválido para la función Cronometro: debe estar entre 1 y %2")
                            .arg(pByCronometro).arg(CantidadCronometros));
    TDateTime& lDtInicio = gDtCronometros[pByCronometro - 1];
    if (pChAccion == u'I') {
        lDtInicio = Now();
        return lDtInicio;
    }
    // Reading does not stop the stopwatch: later reads still count from the same start. The result
    // is a fraction of a day, so 0.5 means twelve hours.
    if (pChAccion == u'R')
        return Now() - lDtInicio;
    throw Exception(QStringLiteral("Accion inválida para la función Cronometro"));
}

void TDtmGnLibre::IniciarCronometro(uint8_t pByCronometro)
{
    Cronometro(pByCronometro, u'I');
}

TDateTime TDtmGnLibre::GetTiempoCronometro(uint8_t pByCronometro)
{
    return Cronometro(pByCronometro, u'R');
}

// Adds to one part of the time, chosen by H, M, S or L (milliseconds) in either case, and then
// carries the excess upwards. An unknown unit adds nothing and returns the same time.
TDateTime TDtmGnLibre::SumaATiempo(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo) const
{
    uint16_t h, m, s, ms;
    DecodeTime(pTDTiempo, h, m, s, ms);
    uint16_t* lParte = nullptr;
    switch (Mayuscula(pChUnidad).unicode()) {
    case u'H': lParte = &h; break;
    case u'M': lParte = &m; break;
    case u'S': lParte = &s; break;
    case u'L': lParte = &ms; break;
    default: break;
    }
    if (lParte) {
        // The parts are unsigned: a negative amount would wrap into a large
        // forward shift, so it is refused instead of giving a wrong time.
        if (pSmCantidad < 0)
            throw EConvertError(QStringLiteral("Cantidad negativa inválida para la función SumaATiempo"));
        *lParte = static_cast<uint16_t>(*lParte + pSmCantidad);
    }
    // The carry must run from the smallest part up, since each step can overflow the next:
    // 10:59:50 plus 15 seconds gives 65 seconds, then 60 minutes, and ends as 11:00:05. Hours are
    // not wrapped at 24; they go to EncodeTime as they are.
    s = static_cast<uint16_t>(s + ms / 1000);
    ms %= 1000;
    m = static_cast<uint16_t>(m + s / 60);
    s %= 60;
    h = static_cast<uint16_t>(h + m / 60);
    m %= 60;
    return EncodeTime(h, m, s, ms);
}

QString TDtmGnLibre::TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) const
{
    // Each value is taken in whole milliseconds before subtracting: truncating
    // the raw difference of two date-times lost a second from exact spans.
    const int64_t lInMs = DateTimeToMilliseconds(pDtHorFina) - DateTimeToMilliseconds(pDtHorInic);
    // Each remainder feeds the next smaller unit: 90061000 ms gives "1D:1H:1M:1S.". Parts are not
    // padded with zeros, and leftover milliseconds are dropped.
    const int64_t lInDias = lInMs / MSecsPerDay;
    int64_t lInResto = lInMs % MSecsPerDay;
    const int64_t lInHoras = lInResto / 3600000;
    lInResto %= 3600000;
    const int64_t lInMinutos = lInResto / 60000;
    lInResto %= 60000;
    const int64_t lInSegundos = lInResto / 1000;
    return QStringLiteral("%1D:%2H:%3M:%4S.").arg(lInDias).arg(lInHoras).arg(lInMinutos).arg(lInSegundos);
}

// ---------------------------------------------------------------- rounding

long double TDtmGnLibre::RedondearFloat(long double pExNumero, int16_t pSmPotenciaDiez) const
{
    // The power is a single, as the run time keeps it: one beyond its range
    // raises the run time's error instead of rounding into NaN.
    const float lSgPotencia = IntPowerSingle(10, pSmPotenciaDiez);
    if (std::isinf(lSgPotencia))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    if (lSgPotencia == 0)
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    // Rounds to a multiple of a power of ten with halves going up: 1250 with power 2 is 12.5, then
    // 13, then 1300. The fraction of a negative number is negative and never reaches 0.5, so -1250
    // is cut towards zero and gives -1200.
    long double lExN = pExNumero / lSgPotencia;
    lExN = Frac(lExN) >= 0.5L ? Int(lExN) + 1 : Int(lExN);
    return lExN * lSgPotencia;
}

long double TDtmGnLibre::RedondearValor(long double pNumeroARedondear, int32_t pNumeroDeRedondeo,
                                        TTipoRedondeo pTipoRedondeo) const
{
    // The run time raises on a float division by zero; doubles here would
    // silently give an infinite or undefined amount.
    if (pNumeroDeRedondeo == 0)
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    // Works on the number of rounding units. With units of 50, 1201 is 24.02: trNormal and
    // trPorAbajo give 1200, trPorArriba gives 1250.
    double lDbQ = static_cast<double>(pNumeroARedondear / pNumeroDeRedondeo);
    const double lDbFrac = static_cast<double>(Frac(lDbQ));
    // A negative amount is left as it is; multiplying its quotient back would
    // only add a representation error (-1201 coming back as -1200.99...).
    if (lDbFrac < 0)
        return pNumeroARedondear;
    // An exact multiple skips the switch, so trPorArriba does not push 1200 up to 1250.
    if (lDbFrac > 0) {
        const double lDbEntero = static_cast<double>(Int(lDbQ));
        switch (pTipoRedondeo) {
        case trNormal: lDbQ = lDbFrac >= 0.5 ? lDbEntero + 1 : lDbEntero; break;
        case trPorArriba: lDbQ = lDbEntero + 1; break;
        case trPorAbajo: lDbQ = lDbEntero; break;
        }
    }
    return static_cast<long double>(pNumeroDeRedondeo) * lDbQ;
}

// Rounds to two decimals in two passes: the third decimal decides whether the cents go up, and the
// return line then cuts the result to whole cents.
long double TDtmGnLibre::RedondearVenez(long double pExNumero) const
{
    long double x = pExNumero;
    const long double lExC = (x - Trunc(x)) * 100;
    // The third decimal is itself rounded first: 2.346 gives 6 and becomes 2.35, and 2.3448 gives
    // 4.8, which rounds to 5 and also becomes 2.35.
    const int64_t lInT = Round(Frac(lExC) * 10);
    if (lInT >= 5)
        x = Trunc(x) + (Int(lExC) + 1) / 100;
    // Scaling by 100 can leave a value such as 234.9999 instead of 235. Doubling the fraction adds
    // the missing cent when it is at least one half; 234.2 stays at 234.
    const long double lExCien = IntPower(10, 2);
    return (Int(x * lExCien) + Int(Frac(x * lExCien) * 2)) / lExCien;
}

// ------------------------------------------------------------ number texts

long double TDtmGnLibre::FormatearFloat(const QString& pStFormato, long double pExNumero) const
{
    // Rounds by a trip through text: "0.00" turns 1.236 into 1.24. The format must produce a text
    // that StrToFloat can read back.
    return StrToFloat(FormatFloat(pStFormato, pExNumero));
}

QString TDtmGnLibre::FStFormatearFlotante(long double PExValFlot) const
{
    // FloatToStr writes the decimal separator of the current settings; a comma becomes a point, so
    // the text no longer depends on them.
    return StringReplace(FloatToStr(PExValFlot), QStringLiteral(","), QStringLiteral("."), rfNone);
}

QString TDtmGnLibre::FormatFloatDef(const QString& Format, const Variant& Value, long double Default) const
{
    // Default stands in for a value that does not convert to a number, so the call does not fail
    // on text.
    return FormatFloat(Format, EsNumero(Value) ? Value.toExtended() : Default);
}

QString TDtmGnLibre::FormatearNumero(long double pExNumero, const QString& pStSeparador, int16_t pSmDecimales) const
{
    // Both digit texts come from one fixed formatting of the whole number, so a
    // carry from the decimals reaches the integer part (1.999 with 2 decimals
    // is "2" and "00"); no decimals gives the integer text and the separator alone.
    const int lInDecimales = qMax<int>(0, pSmDecimales);
    const QString lStTexto = FormatFloat(lInDecimales > 0 ? QStringLiteral("0.") + QString(lInDecimales, u'0')
                                                          : QStringLiteral("0"),
                                         pExNumero);
    // Splits at the decimal separator in force, which pStSeparador then replaces: 1234.5 with ","
    // and 2 decimals goes from "1234.50" to "1234,50". A negative number of decimals was already
    // turned into 0.
    const int lInComa = lInDecimales > 0 ? lStTexto.lastIndexOf(FormatSettings.DecimalSeparator) : -1;
    const QString lStEntero = lInComa < 0 ? lStTexto : lStTexto.left(lInComa);
    const QString lStDecimal = lInComa < 0 ? QString() : lStTexto.mid(lInComa + 1);
    return lStEntero + pStSeparador + CorregirLongitud(static_cast<int16_t>(lInDecimales), lStDecimal, u'D', u'0', u'I');
}

// ------------------------------------------------------------ type tests

bool TDtmGnLibre::EsFecha(const Variant& pVrFecha) const
{
    // The conversion is the test and its result is thrown away. Only a variant error means "not a
    // date"; any other exception goes on to the caller, while EsNumero turns every standard
    // exception into false.
    try {
        pVrFecha.toDate();
        return true;
    } catch (const EVariantError&) {
        return false;
    }
}

bool TDtmGnLibre::EsNumero(const Variant& pVrNumero) const
{
    try {
        pVrNumero.toDouble();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TArrayVar TDtmGnLibre::IntersecRangNum(const Variant& pVrRango1Izq, const Variant& pVrRango1Der,
                                       const Variant& pVrRango2Izq, const Variant& pVrRango2Der) const
{
    // The overlap runs from the greater left end to the smaller right end: 1..10 and 5..20 give
    // 5..10. Ranges that merely touch give a single point, and separate ranges give two Nulls.
    const Variant& lVrInferior = pVrRango1Izq > pVrRango2Izq ? pVrRango1Izq : pVrRango2Izq;
    const Variant& lVrSuperior = pVrRango1Der < pVrRango2Der ? pVrRango1Der : pVrRango2Der;
    if (lVrInferior <= lVrSuperior)
        return {lVrInferior, lVrSuperior};
    return {Variant::Null(), Variant::Null()};
}

// ----------------------------------------------------------------- texts

QString TDtmGnLibre::CorregirLongitud(int16_t pSmLongitud, const QString& pStCadena, QChar pChTruncamiento,
                                      QChar pChRelleno, QChar pChJustificacion) const
{
    const int lInLongitud = Length(pStCadena);
    if (lInLongitud == pSmLongitud)
        return pStCadena;
    // The truncation letter names the side that is cut: "12345" to length 3 gives "123" with D and
    // "345" with I. Any other letter gives an empty text.
    if (lInLongitud > pSmLongitud) {
        if (pChTruncamiento == u'D')
            return Copy(pStCadena, 1, pSmLongitud);
        if (pChTruncamiento == u'I')
            return Copy(pStCadena, lInLongitud - pSmLongitud + 1, pSmLongitud);
        return QString();
    }
    // The justification letter names the side where the text ends up: "7" to length 3 with zeros
    // gives "007" with D and "700" with I. An unknown letter empties the text here too.
    const QString lStRelleno(pSmLongitud - lInLongitud, pChRelleno);
    if (pChJustificacion == u'D')
        return lStRelleno + pStCadena;
    if (pChJustificacion == u'I')
        return pStCadena + lStRelleno;
    return QString();
}

// Splits on the blank character alone. Several blanks in a row add no empty words, because a piece
// is kept only if something remains after trimming.
TArrayPalabras TDtmGnLibre::SepararPalabras(const QString& pStFrase) const
{
    TArrayPalabras lArPalabras;
    QString lStPalabra;
    for (const QChar lCh : pStFrase) {
        if (lCh == u' ') {
            if (!Trim(lStPalabra).isEmpty())
                lArPalabras.append(lStPalabra);
            lStPalabra.clear();
        } else {
            lStPalabra += lCh;
        }
    }
    // The last word has no blank after it, so the loop leaves it pending.
    if (!Trim(lStPalabra).isEmpty())
        lArPalabras.append(lStPalabra);
    return lArPalabras;
}

// ---------------------------------------------------------------- SQL texts

QString TDtmGnLibre::SentenciaWhere(SClientDataSet* pQry) const
{
    const QString lStSentencia = pQry->CommandText();
    // ASCII upper case keeps every position of the text as it is.
    const QString lStMayusculas = UpperCase(lStSentencia);
    const int lInInicio = Pos(QStringLiteral("WHERE"), lStMayusculas);
    if (lInInicio == 0)
        return QString();
    // One position past the last character, so without a later clause the whole tail is returned.
    // In "WHERE A = 1 GROUP BY B" the end becomes 12, the blank before GROUP, and the result is
    // "WHERE A = 1".
    int lInFin = Length(lStSentencia) + 1;
    if (const int lInGrupo = Pos(QStringLiteral("GROUP BY"), lStMayusculas))
        lInFin = lInGrupo - 1;
    if (const int lInOrden = Pos(QStringLiteral("ORDER BY"), lStMayusculas))
        lInFin = lInOrden - 1;
    return Copy(lStSentencia, lInInicio, lInFin - lInInicio);
}

// Replaces the sort order of a query and opens it again. Any earlier ORDER BY is cut off first, so
// repeated calls do not pile up clauses, and an empty pStFiltro just removes the order.
void TDtmGnLibre::VerOrden(SQuery* pQuery, const QString& pStFiltro) const
{
    pQuery->Close();
    const QString lStSql = pQuery->SQL().Text();
    if (const int lInOrden = Pos(QStringLiteral("ORDER BY"), UpperCase(lStSql))) {
        pQuery->SQL().Clear();
        pQuery->SQL().Add(Copy(lStSql, 1, lInOrden - 1));
    }
    // The order list is composed by the calling code, never typed by a user.
    if (!Trim(pStFiltro).isEmpty())
        pQuery->SQL().Add(QStringLiteral(" ORDER BY ") + pStFiltro);
    pQuery->Open();
}

// ------------------------------------------------------------- re-query

namespace {

bool VacioONulo(const Variant& pVaValor)
{
    return pVaValor.isEmpty() || pVaValor.isNull();
}

// True only when every value is assigned and equal to its parameter's value.
bool ParametrosIguales(const TParams& pParams, const QVector<Variant>& pVaValores)
{
    // With nothing to compare, the answer is "different", so a query called without values is run
    // again each time.
    if (pVaValores.isEmpty())
        return false;
    // Values and parameters are matched by position, so the list may be shorter than the
    // parameters but must not be longer.
    for (int i = 0; i < pVaValores.size(); ++i) {
        if (VacioONulo(pVaValores[i]))
            return false;
        // Values that cannot even be compared (a text that is no number against
        // a numeric parameter) differ: the dataset is queried again instead of
        // the comparison's cast error stopping the caller.
        try {
            if (pVaValores[i] != pParams.Items(i)->Value())
                return false;
        } catch (const EVariantError&) {
            return false;
        }
    }
    return true;
}

// Picks the setter from the kind of value received. It serves parameters whose declared type has
// no case in AsignarPorTipoDeclarado, for instance one with no type set yet.
void AsignarPorTipoDelValor(TParam& pParam, const Variant& pVaValor)
{
    switch (pVaValor.type()) {
    case VarType::SmallInt:
        pParam.SetAsSmallInt(pVaValor.toInt());
        break;
    case VarType::Integer: case VarType::Byte: case VarType::Word: case VarType::LongWord: case VarType::UInt64:
        pParam.SetAsInteger(pVaValor.toInt());
        break;
    case VarType::Single: case VarType::Double: case VarType::Currency:
        pParam.SetAsFloat(pVaValor.toDouble());
        break;
    case VarType::Date:
        pParam.SetAsDateTime(pVaValor.toDate());
        break;
    case VarType::String:
        pParam.SetAsString(pVaValor.toString());
        break;
    default:
        pParam.SetValue(pVaValor);
        break;
    }
}

// The declared type decides, not the type of the value: the text "15" goes into an integer
// parameter as a number.
void AsignarPorTipoDeclarado(TParam& pParam, const Variant& pVaValor)
{
    switch (pParam.DataType()) {
    case TFieldType::ftString:
        pParam.SetAsString(pVaValor.toString());
        break;
    case TFieldType::ftSmallint:
        pParam.SetAsSmallInt(static_cast<int16_t>(pVaValor.toInt()));
        break;
    case TFieldType::ftInteger: case TFieldType::ftWord: case TFieldType::ftLongWord:
    case TFieldType::ftShortint: case TFieldType::ftByte:
        pParam.SetAsInteger(pVaValor.toInt());
        break;
    case TFieldType::ftFloat: case TFieldType::ftCurrency: case TFieldType::ftSingle:
        pParam.SetAsFloat(pVaValor.toDouble());
        break;
    case TFieldType::ftDate:
        pParam.SetAsDate(pVaValor.toDate());
        break;
    case TFieldType::ftDateTime:
        pParam.SetAsDateTime(pVaValor.toDate());
        break;
    default:
        AsignarPorTipoDelValor(pParam, pVaValor);
        break;
    }
}

void AsignarValores(TParams& pParams, const QVector<Variant>& pVaValores)
{
    // An empty or Null value leaves its parameter with what it already holds. ParametrosIguales
    // reports such a list as different, so the query still runs again.
    for (int i = 0; i < pVaValores.size(); ++i)
        if (!VacioONulo(pVaValores[i]))
            AsignarPorTipoDeclarado(*pParams.Items(i), pVaValores[i]);
}

void ValidarParametrosAsignados(const TParams& pParams, const QString& pStConsulta)
{
    for (int i = 0; i < pParams.Count(); ++i) {
        const TParam* lParam = pParams.Items(i);
        // Stops before the server is asked and names the parameter by its position counted from 1.
        // Parameters that are not plain input are not checked.
        if (lParam->ParamType() == ptInput && lParam->IsNull())
            throw Exception(Format(QStringLiteral("No se ha asignado el parámetro %d de la consulta %s"),
                                   {i + 1, pStConsulta}));
    }
}

// One body for both query classes, which need only offer the same method names. It reuses an open
// result when the values have not changed and otherwise queries again.
template <class TConsulta>
void ReConsultarConsulta(TConsulta* pQry, const QVector<Variant>& pVaValores, bool pBoForzar)
{
    if (pBoForzar || !pQry->Active() || !ParametrosIguales(pQry->Params(), pVaValores)) {
        // The query closes before its parameters change, and they are checked before it opens. If
        // the check raises, the dataset stays closed rather than showing rows of the previous
        // values.
        pQry->Close();
        AsignarValores(pQry->Params(), pVaValores);
        ValidarParametrosAsignados(pQry->Params(), pQry->Name());
        pQry->Open();
    }
    // Also runs when the result was reused, so the caller starts at the first row either way.
    if (pQry->Active() && !pQry->IsEmpty())
        pQry->First();
}

} // namespace

void TDtmGnLibre::ReConsultar(SClientDataSet* pQry, const QVector<Variant>& pVaValores)
{
    ReConsultarConsulta(pQry, pVaValores, false);
}

void TDtmGnLibre::ReConsultar(SClientDataSet* pQry, const QVector<Variant>& pVaValores, bool pBoForzar)
{
    ReConsultarConsulta(pQry, pVaValores, pBoForzar);
}

void TDtmGnLibre::ReConsultar(SQuery* pQry, const QVector<Variant>& pVaValores)
{
    ReConsultarConsulta(pQry, pVaValores, false);
}

void TDtmGnLibre::ReConsultar(SQuery* pQry, const QVector<Variant>& pVaValores, bool pBoForzar)
{
    ReConsultarConsulta(pQry, pVaValores, pBoForzar);
}

// ------------------------------------------------------------ error log

namespace {

// Must match the size of the TXT_ERRO field added in the constructor.
constexpr int LongitudLineaError = 1024;

} // namespace

// Takes the driver and server tags out of a database message, wherever they stand and in any case:
// "[Microsoft][SQL Server]Invalid column" becomes "Invalid column", and a table name loses its
// "dbo.".
QString TDtmGnLibre::LimpiarMensajeError(const QString& pStMensaje) const
{
    static const char* const Prefijos[] = {
        "[Phys]", "[ODBC]", "[Microsoft]", "[SQL Server Native Client 10.0]", "[SQL Server Native Client 11.0]",
        "[SQL Server Native Client 12.0]", "[SQL Server]", "dbo.", "[Firedac]"};
    QString lStMensaje = pStMensaje;
    for (const char* lStPrefijo : Prefijos)
        lStMensaje = StringReplace(lStMensaje, QString::fromLatin1(lStPrefijo), QString(), rfReplaceAll | rfIgnoreCase);
    return lStMensaje;
}

// Common exit of the log methods. CdsRptErrores must already be open, which InicLog sees to, and a
// longer text is cut to the field's width.
void TDtmGnLibre::AgregarLineaError(const QString& pStLinea)
{
    CdsRptErrores->Append();
    CdsRptErrores->FieldByName(QStringLiteral("TXT_ERRO"))->SetAsString(Copy(pStLinea, 1, LongitudLineaError));
    CdsRptErrores->Post();
}

// Starts a new log and must run before any line is written. The dataset is created the first time
// and only emptied afterwards, so lines of an earlier run do not return.
void TDtmGnLibre::InicLog()
{
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    if (!CdsRptErrores->Active())
        CdsRptErrores->CreateDataSet();
    CdsRptErrores->EmptyDataSet();
}

void TDtmGnLibre::GrabarLogCli(const Variant& pVaCodigo, const QString& pStMenErro)
{
    // Set before the line is written, so the error stays flagged even if writing it raises.
    gBoIndErro = true;
    const QString lStMensaje = LimpiarMensajeError(pStMenErro);
    AgregarLineaError(QStringLiteral("<b>") + TextoCodigo(pVaCodigo) + QStringLiteral("</b>  ") + Trim(lStMensaje));
}

QString TDtmGnLibre::TextoCodigo(const Variant& pVaCodigo) const
{
    // A Null code (the module always passes the employee id as text) gives an
    // empty code text: the line is still written rather than lost to a cast error.
    return EsNumero(pVaCodigo) ? FormatFloat(QStringLiteral("0"), pVaCodigo.toExtended()) : VarToStr(pVaCodigo);
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString& pStMenErro)
{
    const QString lStMensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    AgregarLineaError(Trim(lStMensaje));
}

// Appends the lines of another log, received as XML. They go in as they come, without
// LimpiarMensajeError, and gBoIndErro is not changed here.
void TDtmGnLibre::CopiarErrores(const QString& pStErrores)
{
    CdsRptErrorAux->SetXMLData(pStErrores);
    // Fetched once, after the load; the same field object then gives the text of whichever row is
    // current.
    TField* lFdTexto = CdsRptErrorAux->FieldByName(QStringLiteral("TEX_EROR"));
    for (CdsRptErrorAux->First(); !CdsRptErrorAux->Eof(); CdsRptErrorAux->Next())
        AgregarLineaError(lFdTexto->AsString());
}

// Only hands back the finishing time; the start time is not used and the log stays open.
void TDtmGnLibre::CerrarLog(TDateTime, TDateTime& pDtHorFina)
{
    pDtHorFina = Now();
}

// ----------------------------------------------------------- error report

void TDtmGnLibre::CrearQryGnDloge()
{
    QryGnDloge->SetName(QStringLiteral("QryGnDloge"));
    QryGnDloge->ProviderName = QStringLiteral("DtsPGnDloge");
    // The server's providers run the statement their client sends, so the
    // session's lines are selected here. An unassigned program (the report
    // leaves it so) takes the lines of every program of the session.
    QryGnDloge->SQL().Add(QStringLiteral("SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO"));
    QryGnDloge->SQL().Add(QStringLiteral("FROM GN_DLOGE"));
    QryGnDloge->SQL().Add(QStringLiteral("WHERE COD_EMPR = :PSM_COD_EMPR"));
    QryGnDloge->SQL().Add(QStringLiteral("  AND RMT_LOGP = :PIN_RMT_LOGP"));
    QryGnDloge->SQL().Add(QStringLiteral("  AND (COALESCE(:PST_COD_PROG, '') = ''"));
    QryGnDloge->SQL().Add(QStringLiteral("       OR UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG)))"));
    QryGnDloge->SQL().Add(QStringLiteral("ORDER BY ACT_HORA, RMT_ERRO"));
    // The parameters come from the statement, so this must follow its last line. PST_COD_PROG
    // falls into the last branch and gets its text type here, since GenerarRptError gives it no
    // value.
    for (const auto& lParam : QryGnDloge->Params()) {
        if (lParam->Name() == QLatin1String("PSM_COD_EMPR"))
            lParam->SetDataType(TFieldType::ftSmallint);
        else if (lParam->Name() == QLatin1String("PIN_RMT_LOGP"))
            lParam->SetDataType(TFieldType::ftInteger);
        else
            lParam->SetDataType(TFieldType::ftString);
    }
    // A size matters only for the text columns; the others pass 0. TXT_ERRO is added apart because
    // it is a memo and is not marked as required.
    const struct { const char* nombre; TFieldType tipo; int tamano; } Campos[] = {
        {"COD_EMPR", TFieldType::ftSmallint, 0}, {"RMT_LOGP", TFieldType::ftInteger, 0},
        {"COD_USUA", TFieldType::ftString, 8},   {"COD_PROG", TFieldType::ftString, 8},
        {"FEC_PROC", TFieldType::ftDateTime, 0}, {"RMT_ERRO", TFieldType::ftInteger, 0},
    };
    for (const auto& lCampo : Campos)
        QryGnDloge->AddField(QString::fromLatin1(lCampo.nombre), lCampo.tipo, lCampo.tamano)->SetRequired(true);
    QryGnDloge->AddField(QStringLiteral("TXT_ERRO"), TFieldType::ftMemo);
}

namespace {

TReportMemo TextoReporte(QRectF pRect, const QString& pStTexto, double pDbTamano, bool pBoNegrita)
{
    TReportMemo lMemo;
    lMemo.Bounds = pRect;
    lMemo.Text = pStTexto;
    lMemo.FontSize = pDbTamano;
    lMemo.Bold = pBoNegrita;
    return lMemo;
}

// A line per row of the dataset, odd lines on grey, the bold code of each line by its tags.
TReportBand BandaErrores(const QString& pStDataSet)
{
    TReportBand lBanda;
    lBanda.Kind = TReportBandKind::MasterData;
    lBanda.DataSet = pStDataSet;
    lBanda.Height = 6;
    // With both options on, a long message makes its row taller and may continue on the next page.
    lBanda.Stretch = true;
    lBanda.AllowSplit = true;
    // The column name is fixed, so every dataset given to this band needs a field called TXT_ERRO;
    // both the client's log and QryGnDloge have one.
    TReportMemo lTexto = TextoReporte(QRectF(0, 1, 195.9, 5), QStringLiteral("[%1.\"TXT_ERRO\"]").arg(pStDataSet), 10, false);
    lTexto.StretchToBand = true;
    lTexto.ShiftWhenOverlapped = true;
    lTexto.AllowHtml = true;
    lTexto.OddLineColor = QColor(233, 233, 233);
    lBanda.Memos << lTexto;
    return lBanda;
}

} // namespace

void TDtmGnLibre::CrearRptErrores()
{
    RptErrores->setObjectName(QStringLiteral("RptErrores"));
    RptErrores->PreviewTitle = QStringLiteral("Reporte de Errores");
    RptErrores->Variables.AddCategory(QStringLiteral(" Globales"));
    // The names must match the tests in RptErroresGetValue, which supplies the values; a name with
    // no branch there gets none from it.
    for (const char* lNombre : {"gStCodUsua", "gStDateFormat", "gStNomProg", "gStRptDefinicion", "gStTituloReporte"})
        RptErrores->Variables.Add(QString::fromLatin1(lNombre));
    RptErrores->Variables.AddCategory(QStringLiteral(" Reporte"));
    RptErrores->Variables.Add(QStringLiteral("gSmCodEmpr"));

    TReportBand lEncabezado;
    lEncabezado.Kind = TReportBandKind::PageHeader;
    lEncabezado.Height = 25;
    lEncabezado.Stretch = true;
    // QryGnEmpre is just a name at this point; GenerarRptError binds the real dataset before the
    // report is prepared.
    lEncabezado.Pictures << TReportPicture{QRectF(0, 0, 40, 25), QStringLiteral("QryGnEmpre"), QStringLiteral("BMP_REPO")};
    TReportMemo lEmpresa = TextoReporte(QRectF(40, 3, 120, 5), QStringLiteral("[QryGnEmpre.\"NOM_EMPR\"]"), 10, true);
    lEmpresa.StretchToBand = true;
    TReportMemo lNit = TextoReporte(QRectF(110, 8, 50, 4), QStringLiteral("NIT: [QryGnEmpre.\"NIT_EMPR\"]"), 8, true);
    lNit.ShiftWhenOverlapped = true;
    TReportMemo lTitulo = TextoReporte(QRectF(40, 12, 120, 4), QStringLiteral("[gStTituloReporte]"), 8, true);
    lTitulo.StretchToBand = lTitulo.ShiftWhenOverlapped = true;
    TReportMemo lDefinicion = TextoReporte(QRectF(40, 16, 120, 4), QStringLiteral("[gStRptDefinicion]"), 8, true);
    lDefinicion.StretchToBand = lDefinicion.ShiftWhenOverlapped = true;
    lEncabezado.Memos << lEmpresa << lNit << lTitulo << lDefinicion;
    const QString Columna[] = {QStringLiteral("Página: [PAGE#]"), QStringLiteral("Fecha: [DATE]"),
                               QStringLiteral("Hora: [TIME]")};
    // Three lines of the right-hand column, 4 units apart: tops at 8, 12 and 16.
    for (int i = 0; i < 3; ++i) {
        TReportMemo lDato = TextoReporte(QRectF(170, 8 + 4 * i, 26, 4), Columna[i], 6, true);
        lDato.VAlign = TReportVAlign::Center;
        lEncabezado.Memos << lDato;
    }

    TReportBand lPie;
    lPie.Kind = TReportBandKind::PageFooter;
    lPie.Height = 4;
    TReportMemo lPrograma = TextoReporte(QRectF(0, 0, 40, 4), QStringLiteral("Varnel: [gStNomProg]"), 8, false);
    lPrograma.HAlign = TReportHAlign::Right;
    lPie.Memos << lPrograma << TextoReporte(QRectF(60, 0, 50, 4), QStringLiteral("Usuario: [gStCodUsua]"), 8, false);

    // The order of the bands is the order of printing: first the lines gathered in this program,
    // then those the server logged.
    RptErrores->Bands = {lEncabezado, BandaErrores(QStringLiteral("CdsRptErrores")),
                         BandaErrores(QStringLiteral("QryGnDloge")), lPie};
    RptErrores->SetDataSet(QStringLiteral("CdsRptErrores"), CdsRptErrores);
    RptErrores->SetDataSet(QStringLiteral("QryGnDloge"), QryGnDloge);
    RptErrores->OnGetValue = [this](const QString& VarName, Variant& Value) { RptErroresGetValue(VarName, Value); };
}

// Prints both logs for one session. pQryGnEmpre supplies the header's company data and also the
// connection through which QryGnDloge reaches the server. The last argument is ignored.
void TDtmGnLibre::GenerarRptError(int pInSessionID, SClientDataSet* pQryGnEmpre, bool)
{
    RptErrores->SetDataSet(QStringLiteral("QryGnEmpre"), pQryGnEmpre);
    QryGnDloge->RemoteServer = pQryGnEmpre->RemoteServer;
    // Closed first, so that opening it below runs the statement with the new company and session
    // instead of keeping an earlier result.
    QryGnDloge->Close();
    QryGnDloge->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge->ParamByName(QStringLiteral("PIN_RMT_LOGP"))->SetAsInteger(pInSessionID);
    QryGnDloge->Open();
    RptErrores->PrepareReport();
    RptErrores->ShowPreparedReport();
}

// Called by the report for each variable it must print. gStNomProg is filled with the program
// code, a title of one blank counts as not set and prints "Reporte Errores", and an unknown name
// leaves Value as it came.
void TDtmGnLibre::RptErroresGetValue(const QString& VarName, Variant& Value)
{
    if (VarName == QLatin1String("gStCodUsua"))
        Value = gStCodUsua;
    else if (VarName == QLatin1String("gStNomProg"))
        Value = gStCodProg;
    else if (VarName == QLatin1String("gStTituloReporte"))
        Value = gStTituloRpt == QLatin1String(" ") ? QStringLiteral("Reporte Errores") : gStTituloRpt;
    else if (VarName == QLatin1String("gStRptDefinicion"))
        Value = gStRptDefinicion;
}
