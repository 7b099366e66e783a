// The retroactive resolutions (types 5 and 6): what both types gather before
// their bodies, the variables they share, the closing stage, and the small
// routines only they use.
#include "DNmTolvaRetro.h"
#include "DNmTolva.h"
#include "UNmTolva.h"

#include "DateUtils.h"
#include "Field.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "MontoEscrito.h"
#include "SClientDataSet.h"
#include "StrUtils.h"
#include "UGnLibre.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

// Drives a retroactive resolution in three stages: ReunirRetro runs the queries and fills a
// TDatosRetro, the body for the type writes the text, and CierreRetro adds the closing and shows
// or prints the document. Service time is worked out in days and then split into years, months and
// days of a 360-day year. The stages share the module's queries, gVaWordDoc and the form's
// CdsTemporal, which several routines reopen with their own statement, so a result there must be
// read before the next one runs. QryNmTolva must stay on the employee being resolved from start to
// end.
QString gStIdenti;
QString gStDivPago;

namespace {

// Values are handed to ReConsultar as a plain list, in the order the parameters appear here:
// company, employee, period, contract. Changing the order of the conditions means changing the
// list in ReunirRetro too; the second statement adds the sequence at the end.
const QString kAnterior = QStringLiteral(
    " select *                  from  nm_cesan            where cod_empr=:Pcodempr  and  cod_empl =:Pcodempl  and  "
    "per_liqu =:Pperliq   and nro_cont =:pnrocont  ");
// The same period on the employee's earlier contract, at its last sequence.
const QString kAnteriorContrato = QStringLiteral(
    " select *                  from  nm_cesan            where cod_empr=:Pcodempr  and  cod_empl =:Pcodempl  and  "
    "per_liqu =:Pperliq   and nro_cont =:pnrocont    and sec_empl =:psecempl ");

// A date not recorded prints as nothing, as the long dates do.
QString FechaCorta(TDataSet* pQry, const char* pStCampo)
{
    const TField* lCampo = pQry->FieldByName(QString::fromLatin1(pStCampo));
    return lCampo->IsNull() ? QString() : DateToStr(lCampo->AsDateTime());
}

// Closed first, so that the re-query opens the new statement even when its
// values are those of the last opening.
void ReemplazarSentencia(SClientDataSet* pQry, const QString& pStSentencia)
{
    pQry->Close();
    pQry->SQL().Clear();
    pQry->SQL().Add(pStSentencia);
}

} // namespace

// An empty query reads as an empty text, so callers can use optional rows, such as a position or a
// third party not found, without testing first.
QString TextoCampo(TDataSet* pQry, const char* pStCampo)
{
    return pQry->IsEmpty() ? QString() : pQry->FieldByName(QString::fromLatin1(pStCampo))->AsString();
}

// The numeric counterpart of TextoCampo: an empty query reads as 0, which lets the day sums and
// amounts go on without a special case.
double NumeroCampo(TDataSet* pQry, const char* pStCampo)
{
    return pQry->IsEmpty() ? 0 : pQry->FieldByName(QString::fromLatin1(pStCampo))->AsFloat();
}

// Splits days by years of 360 and months of 30: 400 days leave 40 after 1 year, then 10 after 1
// month, giving 1, 1 and 10. The count passes through its text form to become an integer, so it
// has to be a whole number of days.
TTiempo DividirDias(double pDbDias)
{
    const int lInDias = StrToInt(FloatToStr(pDbDias));
    const int lInAnios = lInDias / 360;
    const int lInResto = lInDias - 360 * lInAnios;
    const int lInMeses = lInResto / 30;
    return {IntToStr(lInAnios), IntToStr(lInMeses), IntToStr(lInResto - 30 * lInMeses)};
}

// Adds the earlier and current times, part by part, and takes off the time not worked. With 1
// year, 11 months, 20 days plus 15 days and nothing to take off, 35 days become 5 and carry a
// month, 12 months become "00" and carry a year: the result is 2, "00" and 5.
TTiempo TotalTiempo(const TTiempo& pAnterior, const TTiempo& pPeriodo, const TTiempo& pNoTrabajado)
{
    int lInDias = StrToInt(pAnterior.dias) + StrToInt(pPeriodo.dias) - StrToInt(pNoTrabajado.dias);
    int lInAcarreo = 0;
    // One carry is enough because DividirDias leaves at most 29 days in each part, so two of them
    // add up to 58 at most. The months likewise reach 23 at most, 11 plus 11 plus the carry.
    if (lInDias >= 30) {
        lInDias -= 30;
        lInAcarreo = 1;
    }
    int lInMeses = StrToInt(pAnterior.meses) + StrToInt(pPeriodo.meses) + lInAcarreo - StrToInt(pNoTrabajado.meses);
    int lInAnios = StrToInt(pAnterior.anios) + StrToInt(pPeriodo.anios);
    QString lStMeses;
    // Exactly twelve months print as "00", while other counts print as plain integers: 13 months
    // become "1" with one more year.
    if (lInMeses == 12) {
        lStMeses = QStringLiteral("00");
        ++lInAnios;
    } else {
        if (lInMeses > 12) {
            lInMeses -= 12;
            ++lInAnios;
        }
        lStMeses = IntToStr(lInMeses);
    }
    lInAnios -= StrToInt(pNoTrabajado.anios);
    return {IntToStr(lInAnios), lStMeses, IntToStr(lInDias)};
}

// Gives the days to add to the end of one period to reach the start of the next. Periods may close
// on day 30 of a 31-day month, so 30 January needs 2 to reach 1 February, while 31 January and 30
// April need 1.
int DesfaseInicio(TDateTime pDtFinAnterior)
{
    uint16_t lAnio, lMes, lDia;
    DecodeDate(pDtFinAnterior, lAnio, lMes, lDia);
    return DaysInAMonth(lAnio, lMes) == 31 && lDia == 30 ? 2 : 1;
}

// The data and the document variables are ready before the body runs, since ReunirRetro ends by
// calling VariablesRetro. A type other than 5 or 6 would get the closing without a body.
void TDtmNmTolva::ExportaWordRetro()
{
    TDatosRetro lDatos;
    ReunirRetro(lDatos);
    if (gInTipReso == 5)
        CuerpoRetroDef(lDatos);
    else if (gInTipReso == 6)
        CuerpoRetroPar(lDatos);
    CierreRetro();
}

void TDtmNmTolva::ReunirRetro(TDatosRetro& r)
{
    uint16_t lAnio, lMes, lDia;
    DecodeDate(Date(), lAnio, lMes, lDia);
    r.vigencia = lAnio;
    // Set before VariablesRetro, which copies it into the document at the end of this method.
    gStIdenti = QStringLiteral("quien se identifica ");

    const Variant lVaEmpresa(Application->Tag());
    const double lDbEmpleado = NumeroCampo(QryNmTolva, "Cod_empl");
    const QString lStContrato = TextoCampo(QryNmTolva, "nro_cont");
    const Variant lVaEmpleado(lDbEmpleado);
    const Variant lVaContrato(lStContrato);
    const int lInPeriodo = QryNmTolva->FieldByName(QStringLiteral("PER_LIQU"))->AsInteger();
    const Variant lVaFecCesa = Variant::Date(QryNmTolva->FieldByName(QStringLiteral("FEC_CESA"))->AsDateTime());
    DtmGnLibre->ReConsultar(QryBiCargo, {lVaEmpresa, Variant(TextoCampo(QryNmTolva, "COD_CARG"))});
    DtmGnLibre->ReConsultar(QryNmBases, {lVaEmpresa, lVaEmpleado, lVaContrato, lVaFecCesa, lVaFecCesa});

    // The first try is the period before this one on the same contract: for period 5 it asks for
    // period 4.
    ReemplazarSentencia(QryNmCesaAnt, kAnterior);
    DtmGnLibre->ReConsultar(QryNmCesaAnt, {lVaEmpresa, lVaEmpleado, Variant(lInPeriodo - 1), lVaContrato});

    SClientDataSet* lCds = FrmNmTolva->CdsTemporal;
    lCds->Close();
    lCds->SetCommandText(QStringLiteral(" SELECT MAX(FEC_AUTO) as FEC_AUTO FROM NM_CESPA ")
                         + QStringLiteral(" WHERE COD_EMPR =:PCODEMPR  ") + QStringLiteral("  AND COD_EMPL =:PCODEMPL  ")
                         + QStringLiteral("  AND NRO_CONT =:PNROCONT "));
    lCds->ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(Application->Tag());
    lCds->ParamByName(QStringLiteral("PCODEMPL"))->SetAsFloat(lDbEmpleado);
    lCds->ParamByName(QStringLiteral("PNROCONT"))->SetAsString(lStContrato);
    lCds->Open();
    // MAX returns a row even when no payment matches, with a null date that reads as zero. Zero
    // therefore means "no request date", the value VariablesRetro tests for.
    r.fechaSolicitud = lCds->IsEmpty() ? 0 : lCds->FieldByName(QStringLiteral("FEC_AUTO"))->AsDateTime();

    // With no earlier period on this contract, the second try is the same period number, not the
    // one before, on the contract found by MAximoContrato.
    if (QryNmCesaAnt->IsEmpty()) {
        ReemplazarSentencia(QryNmCesaAnt, kAnteriorContrato);
        // MAximoContrato also opens QrMaxSecCesan for the contract it returns, so it must run
        // before the sequence is read. A missing or null sequence becomes 0.
        const int lInContrato = MAximoContrato(lDbEmpleado, lStContrato);
        const TField* lSecuencia = QrMaxSecCesan->FieldByName(QStringLiteral("SEC_EMPL"));
        const int lInSecuencia = QrMaxSecCesan->IsEmpty() || lSecuencia->IsNull() ? 0 : lSecuencia->AsInteger();
        DtmGnLibre->ReConsultar(QryNmCesaAnt, {lVaEmpresa, lVaEmpleado, Variant(lInPeriodo),
                                               Variant(IntToStr(lInContrato)), Variant(lInSecuencia)});
    }

    double lDbDiasAnteriores = 0;
    // Has to run before the current period is split, because it supplies the days to subtract.
    // They stay at 0 when there is no previous row.
    AnteriorRetro(r, lDbDiasAnteriores);
    DtmGnLibre->ReConsultar(QryNmCesaAct, {lVaEmpresa, lVaEmpleado, Variant(lInPeriodo), lVaContrato});
    const double lDbNoTrabajados = NumeroCampo(QryNmCesaAct, "dia_notr");
    // The current row is treated as cumulative, worked and unworked days together, so the days of
    // the previous row come off. With 700 worked and 20 not worked now, and 360 in all before, the
    // period is 360 days, or exactly 1 year.
    r.tiempoPeriodo = DividirDias(NumeroCampo(QryNmCesaAct, "dia_trab") + lDbNoTrabajados - lDbDiasAnteriores);
    r.tiempoNoTrabajado = DividirDias(lDbNoTrabajados);
    r.tiempoTotal = TotalTiempo(r.tiempoAnterior, r.tiempoPeriodo, r.tiempoNoTrabajado);
    VariablesRetro(r);
}

void TDtmNmTolva::AnteriorRetro(TDatosRetro& r, double& pDbDiasAnteriores)
{
    const QString lStHasta = FechaCorta(QryNmTolva, "FEC_HAST");
    // Without a previous row the period starts at its own recorded date. Otherwise the start is
    // derived from the previous end date, so the two printed periods follow on from each other.
    if (QryNmCesaAnt->IsEmpty()) {
        r.periodoActual = FechaCorta(QryNmTolva, "FEC_DESD") + QStringLiteral(" al  ") + lStHasta;
        return;
    }
    r.hayAnterior = true;
    pDbDiasAnteriores = NumeroCampo(QryNmCesaAnt, "dia_trab") + NumeroCampo(QryNmCesaAnt, "dia_notr");
    r.resolAnterior = QStringLiteral("Resol ") + TextoCampo(QryNmCesaAnt, "nro_reso");
    r.periodoAnterior = FechaCorta(QryNmCesaAnt, "fec_desd") + QStringLiteral(" al  ") + FechaCorta(QryNmCesaAnt, "fec_hast");
    r.tiempoAnterior = DividirDias(pDbDiasAnteriores);
    // A previous row without its end date gives no start for this period:
    // it prints empty, as every other date not on record.
    const TField* lFin = QryNmCesaAnt->FieldByName(QStringLiteral("fec_hast"));
    const TDateTime lDtFin = lFin->AsDateTime();
    const QString lStDesde = lFin->IsNull() ? QString() : DateToStr(lDtFin + DesfaseInicio(lDtFin));
    r.periodoActual = lStDesde + QStringLiteral(" al  ") + lStHasta;
}

// Reads QryBiCargo, gStIdenti and the request date, so it can only run once ReunirRetro has filled
// them.
void TDtmNmTolva::VariablesRetro(const TDatosRetro& r)
{
    const QString lStNombre = NombreCompleto(QryNmTolva);
    const double lDbEmpleado = NumeroCampo(QryNmTolva, "Cod_empl");
    Variable(QStringLiteral("Seccional"), Trim(TextoMemo(FrmNmTolva->EdtSeccional)));
    Variable(QStringLiteral("CargoR"), UpperCase(FrmNmTolva->EdtCargoR->text()));
    Variable(QStringLiteral("NomEmplec"), lStNombre);
    Variable(QStringLiteral("Identi"), gStIdenti);
    Variable(QStringLiteral("CodEmple"), FormatoCedula(lDbEmpleado));
    Variable(QStringLiteral("NomCargN"), TextoCampo(QryBiCargo, "NOM_CARG") + QStringLiteral(" del (la) ")
                                             + NombreDespacho(lDbEmpleado, TextoCampo(QryNmTolva, "nro_cont")));
    Variable(QStringLiteral("Fecdej"), FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_CESA"))));
    Variable(QStringLiteral("FecPeriodo"), FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_DESD")))
                                               + QStringLiteral(" y el ")
                                               + FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_HAST"))));
    // Without a partial payment there is no request date: left empty, as
    // other unrecorded dates, rather than the date-time zero.
    if (r.fechaSolicitud == 0)
        Variable(QStringLiteral("FecSoli"), QString());
    else
        gVaWordDoc.Variables().Add(QStringLiteral("FecSoli"), Variant::Date(r.fechaSolicitud));
    Variable(QStringLiteral("NomEmpleCa"), lStNombre);
}

void TDtmNmTolva::TablaTiempoRetro(const TDatosRetro& r, const QStringList& pTitulos, const QList<int>& pAnchos,
                                   bool pBoSinBordes)
{
    AgregarTabla(6, 4);
    // The table is addressed as number 1 here and in each Celda call, so it must be the first one
    // in the document. A table placed before it would receive these texts and widths.
    const TWordTable lTabla = gVaWordDoc.Tables().Item(1);
    if (pBoSinBordes)
        lTabla.Borders().Enable(false);
    // Columns and cells count from 1 but the lists from 0, hence the minus one. Both lists need at
    // least four entries.
    for (int c = 1; c <= 4; ++c)
        lTabla.Columns().Item(c).SetWidth(pAnchos[c - 1], 0);
    auto fila = [this](int pInFila, const QString& pStTexto, const TTiempo& pTiempo) {
        const QString lTextos[] = {pStTexto, pTiempo.anios, pTiempo.meses, pTiempo.dias};
        for (int c = 1; c <= 4; ++c)
            Celda(1, pInFila, c, lTextos[c - 1]);
    };
    for (int c = 1; c <= 4; ++c)
        Celda(1, 1, c, pTitulos[c - 1]);
    Celda(1, 2, 1, r.resolAnterior);
    // Without a previous period the current one moves up to row 3 and row 4 is blanked, so the
    // unworked days and the total stay in rows 5 and 6 in both cases.
    if (r.hayAnterior) {
        fila(3, r.periodoAnterior, r.tiempoAnterior);
        fila(4, r.periodoActual, r.tiempoPeriodo);
    } else {
        fila(3, r.periodoActual, r.tiempoPeriodo);
        fila(4, QString(), {QString(), QString(), QString()});
    }
    fila(5, QStringLiteral("Días No Trabajados "), r.tiempoNoTrabajado);
    fila(6, QStringLiteral("TOTAL TIEMPO "), r.tiempoTotal);
}

// The gross amount of the liquidation when its detail has one, otherwise
// the base for the whole days worked; without a row every part reads 0.
double TDtmNmTolva::LiquidacionRetro(SClientDataSet* pQry, bool pBoTruncar)
{
    QryNmDcesa->Close();
    QryNmDcesa->ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(Application->Tag());
    // The whole number: as the small integer the statement declares, a
    // sequence above 32767 would wrap and find no detail, or another's.
    QryNmDcesa->ParamByName(QStringLiteral("PRMTCESA"))->SetAsInteger(int(NumeroCampo(pQry, "RMT_CESA")));
    QryNmDcesa->Open();
    const double lDbBruto = NumeroCampo(QryNmDcesa, "LIQ_BRUT");
    // Days are truncated before the division: a base of 1800000 with 180.7 days gives 1800000 *
    // 180 / 360 = 900000. std::trunc returns a floating-point value, so the division by 360 keeps
    // its fraction.
    const double lDbMonto =
        lDbBruto > 0 ? lDbBruto : NumeroCampo(pQry, "BAS_LIQU") * (std::trunc(NumeroCampo(pQry, "DIA_TRAB")) / 360);
    return pBoTruncar ? std::trunc(lDbMonto) : lDbMonto;
}

// Writes the garnishment article only when gDbNitBene holds a positive number; otherwise nothing
// is added. The caller supplies the article's position, which must be from 1 to 10 for
// NumeroAletras to give a word, and the heading that follows it.
void TDtmNmTolva::ArticuloBeneficiario(int pInArticulo, const QString& pStCabeza, double pDbEmbargo)
{
    if (gDbNitBene <= 0)
        return;
    QryGnTerce->Close();
    QryGnTerce->ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(Application->Tag());
    QryGnTerce->ParamByName(QStringLiteral("PCODTERC"))->SetAsFloat(gDbNitBene);
    QryGnTerce->Open();
    // Cut to whole pesos once, before SumaEnLetras, so the words and the figure both come from the
    // same amount.
    const double lDbEmbargo = std::trunc(pDbEmbargo);
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(pInArticulo) + pStCabeza + SumaEnLetras(lDbEmbargo)
            + QStringLiteral(", ") + QStringLiteral("a favor de ") + TextoCampo(QryGnTerce, "NOM_TERC") + QStringLiteral(" ")
            + TextoCampo(QryGnTerce, "APE_TERC") + QStringLiteral(", identificado(a) con cédula de ")
            + QStringLiteral("ciudadanía número ") + FormatoCedula(NumeroCampo(QryGnTerce, "COD_TERC")) + QStringLiteral(", ")
            + QStringLiteral("por concepto de Embargo. ") + QStringLiteral("\r"));
}

// Hands CdsTemporal to MontoEnLetras, so a caller should not count on a result it left open there.
QString TDtmNmTolva::EnLetras(double pDbValor)
{
    QString lStLetras;
    MontoEnLetras(Application->Tag(), FrmNmTolva->CdsTemporal, lStLetras, pDbValor);
    return lStLetras;
}

// Words, then the figure in brackets with no blank before them.
QString TDtmNmTolva::SumaEnLetras(double pDbValor)
{
    return EnLetras(pDbValor) + QStringLiteral("($") + FormatoMonto(pDbValor) + QStringLiteral(")");
}

// The order of the calls is the order on the page, with the size set to 8 for the preparer's line
// and 9 for the notification. The name and number come from QryNmTolva again, so it must still be
// on the same employee.
void TDtmNmTolva::CierreRetro()
{
    Agregar(QStringLiteral("\r\r\r"));
    Agregar(QStringLiteral("NOTIFÍQUESE Y CUMPLASE\r\r"));
    Agregar(QStringLiteral("Dada en ") + FrmNmTolva->EdtCiudad->text() + QStringLiteral(", a los  ") + FechaDada()
            + QStringLiteral("\r\r\r"));
    Agregar(FrmNmTolva->EdtNomEmpl->text() + QStringLiteral(" ") + FrmNmTolva->EdtApeEmpl->text() + QStringLiteral("\r"));
    FuenteArial();
    Tamano(8);
    Agregar(QStringLiteral("RH/N ") + FrmNmTolva->EdtRealizo->text() + QStringLiteral("\r\r\r"));
    Tamano(9);
    Notificacion(NombreCompleto(QryNmTolva), NumeroCampo(QryNmTolva, "Cod_empl"));
    // "Imprimir" prints the resolution, as it does for the definitive one:
    // a hidden word processor holding an unprinted document would look like
    // a print that never came out.
    MostrarOImprimir();
}

// Position 1 reads the first entry and 10 the last. A number outside that range gives an empty
// text instead of reading past the array.
QString TDtmNmTolva::NumeroAletras(int Pnumero)
{
    static const char* const kOrdinales[] = {"PRIMERO", "SEGUNDO", "TERCERO", "CUARTO", "QUINTO",
                                             "SEXTO",   "SEPTIMO", "OCTAVO",  "NOVENO", "DECIMO"};
    return Pnumero >= 1 && Pnumero <= 10 ? QString::fromLatin1(kOrdinales[Pnumero - 1]) : QString();
}

// Returns the highest contract number among the rows of QryMaxContr, or 0 when there are none, and
// leaves QrMaxSecCesan open on that contract. The sequence query takes its employee from
// QryNmTolva, not from the argument, so both must be the same person, as they are in ReunirRetro.
int TDtmNmTolva::MAximoContrato(double pExCodEmpl, const QString& pnrocont)
{
    DtmGnLibre->ReConsultar(QryMaxContr, {Variant(Application->Tag()), Variant(pExCodEmpl), Variant(pnrocont)});
    int lInMaximo = 0;
    // Contract numbers are text but are compared as integers, so "10" ranks above "9"; as texts
    // they would sort the other way. Each one must therefore be numeric.
    for (QryMaxContr->First(); !QryMaxContr->Eof(); QryMaxContr->Next())
        lInMaximo = std::max(lInMaximo, StrToInt(TextoCampo(QryMaxContr, "nro_cont")));
    QrMaxSecCesan->Close();
    QrMaxSecCesan->ParamByName(QStringLiteral("pcodempr"))->SetAsInteger(Application->Tag());
    QrMaxSecCesan->ParamByName(QStringLiteral("pcodempl"))->SetAsFloat(NumeroCampo(QryNmTolva, "Cod_empl"));
    QrMaxSecCesan->ParamByName(QStringLiteral("pnrocont"))->SetAsString(IntToStr(lInMaximo));
    QrMaxSecCesan->Open();
    return lInMaximo;
}

// Works in two steps on CdsTemporal: it finds the prototype tied to the company's severance
// concept for the employee, then checks whether the concept on the current row of QryNmBases
// belongs to it with a POR_PROM of 0.12. A match gives "1/12 "; no prototype or no match gives an
// empty text.
QString TDtmNmTolva::VerificaDoceaba()
{
    SClientDataSet* lCds = FrmNmTolva->CdsTemporal;
    lCds->Close();
    lCds->SetCommandText(QStringLiteral(" SELECT B.COD_PROT FROM NM_BENES B, NM_CONTR  C ")
                         + QStringLiteral(" WHERE B.COD_EMPR = :pcodempr ") + QStringLiteral(" AND B.COD_EMPR = C.COD_EMPR ")
                         + QStringLiteral(" AND B.COD_GPRO = C.COD_GPRO ")
                         + QStringLiteral(" AND B.COD_CONC IN (SELECT COD_CESA FROM NM_PARCO WHERE COD_EMPR = :pcodempr) ")
                         + QStringLiteral(" AND COD_EMPL = :pcodempl "));
    lCds->ParamByName(QStringLiteral("pcodempr"))->SetAsInteger(Application->Tag());
    lCds->ParamByName(QStringLiteral("pcodempl"))->SetAsFloat(NumeroCampo(QryNmTolva, "Cod_empl"));
    lCds->Open();
    if (lCds->IsEmpty())
        return QString();
    // Copied out before the dataset is closed and given the second statement, which would discard
    // the row. Only the first row of the first query counts.
    const int lInPrototipo = lCds->FieldByName(QStringLiteral("COD_PROT"))->AsInteger();
    const int lInConcepto = QryNmBases->FieldByName(QStringLiteral("cod_conc"))->AsInteger();
    lCds->Close();
    lCds->SetCommandText(QStringLiteral(" SELECT  COD_CONC FROM NM_PROTO ") + QStringLiteral(" WHERE COD_EMPR = :pcodempr ")
                         + QStringLiteral(" AND COD_PROT = :pcodprot ") + QStringLiteral(" AND POR_PROM = 0.12 ")
                         + QStringLiteral(" AND COD_CONC = :pcodconc "));
    lCds->ParamByName(QStringLiteral("pcodempr"))->SetAsInteger(Application->Tag());
    lCds->ParamByName(QStringLiteral("pcodprot"))->SetAsInteger(lInPrototipo);
    lCds->ParamByName(QStringLiteral("pcodconc"))->SetAsInteger(lInConcepto);
    lCds->Open();
    return lCds->IsEmpty() ? QString() : QStringLiteral("1/12 ");
}
