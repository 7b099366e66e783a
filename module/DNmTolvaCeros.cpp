// The zero-value resolution of a frozen severance account (type 7), and the
// bases and totals tables it shares with the deceased employee's resolution.
#include "DNmTolva.h"
#include "UNmTolva.h"

#include "DateUtils.h"
#include "Field.h"
#include "Forms.h"
#include "SClientDataSet.h"
#include "StrUtils.h"
#include "SysUtils.h"
#include "UGnLibre.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString TablaMonto(double pDbValor) { return QStringLiteral("$ ") + FormatoMonto(pDbValor); }

} // namespace

// Data comes from the current row of QryNmcontr and the typed texts from FrmNmTolva. The severance
// amount is zero by definition here, so no query supplies it; QryNmBases and QrySumBase serve the
// salary base alone.
void TDtmNmTolva::ExportaWordCeros()
{
    const TField* lFecCesa = QryNmcontr->FieldByName(QStringLiteral("FEC_CESA"));
    // Without its last cut-off the account has no period to recognise: the
    // day count would run from the date-time zero and overflow.
    if (lFecCesa->IsNull())
        throw Exception(QStringLiteral("El contrato no tiene fecha de corte de cesantías"));
    const TDateTime lDtCorte = lFecCesa->AsDateTime();
    const TDateTime lDtHoy = Date();
    const QString lStNombre = Campo(QryNmcontr, "NOM_EMPL") + QStringLiteral(" ") + Campo(QryNmcontr, "APE_EMPL");
    const double lDbCedula = QryNmcontr->FieldByName(QStringLiteral("COD_EMPL"))->AsFloat();
    const QString lStPeriodo = FechaLarga(lDtCorte) + QStringLiteral(" y el ") + FechaLarga(lDtHoy);
    // The count is kept in 16 bits, which end at 32767 days, about 89 years. A null cut-off read
    // as 30 December 1899 would give more than 44,000 days and not fit, hence the check above.
    const int16_t lSmDias = DtmGnLibre->DiasEntre(lDtCorte, lDtHoy, QStringLiteral("C"));

    Tamano(11);
    FuenteArial();
    Variable(QStringLiteral("NomEmple"), lStNombre);
    Variable(QStringLiteral("CodEmple"), FormatoCedula(lDbCedula));
    Variable(QStringLiteral("Periodo"), lStPeriodo);
    Variable(QStringLiteral("Encabezado"), Trim(TextoMemo(FrmNmTolva->EdtSeccional)));
    Variable(QStringLiteral("CodCargo"), Campo(QryNmcontr, "NOM_CARG"));
    Variable(QStringLiteral("NumRes"), FrmNmTolva->Edtnumreso->text());
    Variable(QStringLiteral("Fecres"), FrmNmTolva->EdtFecreso->text());
    Agregar(QStringLiteral("\r"));
    gVaWordDoc.Variables().Add(QStringLiteral("TieServ"), lStPeriodo);
    gVaWordDoc.Variables().Add(QStringLiteral("DiaInter"), Variant::SmallInt(lSmDias));
    gVaWordDoc.Variables().Add(QStringLiteral("DiaLabo"), Variant::SmallInt(lSmDias));
    gVaWordDoc.Variables().Add(QStringLiteral("coeficiente"), Variant(0));

    const Variant lVaEmpresa(Application->Tag());
    const Variant lVaEmpleado(lDbCedula);
    const Variant lVaContrato(Campo(QryNmcontr, "NRO_CONT"));
    const Variant lVaCorte = Variant::Date(lDtCorte);
    // The five values go in by position: company, employee, contract and the cut-off twice.
    // ExportaWord fills the same query in the same order, so a change to its parameters has to
    // reach both methods.
    DtmGnLibre->ReConsultar(QryNmBases, {lVaEmpresa, lVaEmpleado, lVaContrato, lVaCorte, lVaCorte});
    // The total base is the sum of the bases listed above it, the same
    // employee's: the selection of this type holds no liquidation row.
    DtmGnLibre->ReConsultar(QrySumBase, {lVaEmpresa, lVaEmpleado, lVaContrato, lVaCorte, lVaCorte});
    // With no row there is no value to read, so the base falls back to 0 and the totals table is
    // still written in full.
    const double lDbBase = QrySumBase->IsEmpty() ? 0 : QrySumBase->FieldByName(QStringLiteral("sum_base"))->AsFloat();

    Agregar(QStringLiteral("\r"));
    Tamano(10);
    TablasBasesYTotales(TablaMonto(lDbBase), TablaMonto(0));
    Agregar(QStringLiteral("\r"));
    Tamano(11);
    FuenteArial();

    Agregar(QStringLiteral("RESUELVE\r\r"));
    // The amount is literal text, in words and in figures, and the second article repeats it. A
    // change to it has to be made in both.
    Agregar(QStringLiteral("ARTICULO PRIMERO. Reconocer a favor de ") + lStNombre
            + QStringLiteral(", identificado(a) con la cédula de ciudadanía número ") + TextoNumero(lDbCedula)
            + QStringLiteral(" ")
            + QStringLiteral(", la suma de CERO PESOS CON CERO CVS M/CTE ($0.00 ), por concepto de cesantía  de "
                             "conformidad ")
            + QStringLiteral("con lo expuesto en la parte motiva del presente acto administrativo.") + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO SEGUNDO. La suma reconocida en el artículo primero, es decir CERO PESOS CON CERO CVS "
                           "M/CTE ($0.00), será consignada a la cuenta individual de ")
            + lStNombre
            + QStringLiteral(", por el Fondo de Nacional de Ahorro de la cuenta global, a la cual se giran doceavas "
                             "anticipadas.")
            + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO TERCERO. La presente Resolución rige a partir de la fecha de su expedición y contra el "
                           "procede el recurso de reposición el cual deberá interponerse ante esta Dirección Ejecutiva "
                           "Seccional dentro de los cinco (5) días siguientes a la notificación con el lleno de los "
                           "requisitos establecidos en el artículo 52 del Decreto 01 de 1984.\r"));
    Agregar(QStringLiteral("\r\r"));
    // This call has to stay last: it ends by showing or printing the document, so text appended
    // after it could miss the printed copy.
    CierreResolucion(lStNombre, lDbCedula);
}

// Each base row is a one-row table that joins the one above; the totals
// follow after an empty paragraph as the next table.
void TDtmNmTolva::TablasBasesYTotales(const QString& pStBase, const QString& pStCesantia)
{
    // The row number keeps counting across passes because the one-row tables join: the third base
    // is row 3 of table 1, not row 1 of table 3.
    int lInFila = 1;
    // Records whether a bases table exists. With three bases it is 1 after the loop and the totals
    // become table 2; with none it is still 0 and the totals become table 1. These are positions
    // in the whole document, so a table placed earlier would shift them.
    int lInTabla = 0;
    for (QryNmBases->First(); !QryNmBases->Eof(); QryNmBases->Next()) {
        AgregarTabla(1, 2);
        lInTabla = 1;
        gVaWordDoc.Tables().Item(1).Borders().Enable(false);
        Celda(1, lInFila, 1, DescompCadena1era_Muyu(Campo(QryNmBases, "nom_conc")));
        Celda(1, lInFila, 2, TablaMonto(QryNmBases->FieldByName(QStringLiteral("val_base"))->AsFloat()));
        ++lInFila;
    }
    // Word joins tables that touch. Without this paragraph the totals would turn into further rows
    // of the bases table, and the index computed below would point to no table.
    Agregar(QStringLiteral("\r"));
    AgregarTabla(2, 2);
    ++lInTabla;
    gVaWordDoc.Tables().Item(lInTabla).Borders().Enable(false);
    Celda(lInTabla, 1, 1, QStringLiteral("Total Salario Base de Liquidación "));
    Celda(lInTabla, 2, 1, QStringLiteral("Total Cesantía "));
    // Both amounts arrive as finished text, sign included, so the caller decides what is shown and
    // nothing is calculated here.
    Celda(lInTabla, 1, 2, pStBase);
    Celda(lInTabla, 2, 2, pStCesantia);
}

// Closing formula, place and today's date, signature, initials and the
// notification, then the document shown or printed.
void TDtmNmTolva::CierreResolucion(const QString& pStNombre, double pDbCedula)
{
    Agregar(QStringLiteral("NOTIFÍQUESE Y CUMPLASE\r"));
    // The date is today's, whatever resolution date was typed in EdtFecreso.
    Agregar(QStringLiteral("Dada en ") + FrmNmTolva->EdtCiudad->text() + QStringLiteral(" a ") + FechaLarga(Date())
            + QStringLiteral("\r\r"));
    Agregar(FrmNmTolva->EdtNomEmpl->text() + QStringLiteral(" ") + FrmNmTolva->EdtApeEmpl->text() + QStringLiteral("\r"));
    Tamano(8);
    Agregar(QStringLiteral("RH/N ") + FrmNmTolva->EdtRealizo->text() + QStringLiteral("\r\r"));
    Notificacion(pStNombre, pDbCedula);
    Agregar(QStringLiteral("\r"));
    MostrarOImprimir();
}
