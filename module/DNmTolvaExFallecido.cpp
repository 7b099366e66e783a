// The definitive severance of a deceased former employee (type 8), from the
// latest severance row of the contract.
#include "DNmTolva.h"
#include "UNmTolva.h"

#include "Field.h"
#include "Forms.h"
#include "Math.h"
#include "MontoEscrito.h"
#include "SClientDataSet.h"
#include "StrUtils.h"
#include "SysUtils.h"
#include "UGnLibre.h"

#include <QLineEdit>
#include <QPlainTextEdit>

// Builds the resolution in one pass: it takes the employee from QryNmcontr and the typed date of
// death from the form, opens QryNmCesan for that employee and contract, then adds the variables,
// the tables and the article in reading order. The empty check on QryNmCesan comes before the
// first write, so a contract without a row ends in an exception with no text added. QryNmcontr
// must already stand on the right employee, and the queries, the form and gVaWordDoc are state
// shared with the other exports.
void TDtmNmTolva::ExportaWordExFallecido()
{
    const TDateTime lDtFallecido = FechaDigitada(cStFechaFallecimiento, FrmNmTolva->EdtFecFall->text());
    const QString lStNombre = Campo(QryNmcontr, "NOM_EMPL") + QStringLiteral(" ") + Campo(QryNmcontr, "APE_EMPL");
    const double lDbCedula = QryNmcontr->FieldByName(QStringLiteral("COD_EMPL"))->AsFloat();
    const QString lStContrato = Campo(QryNmcontr, "NRO_CONT");
    QryNmCesan->Close();
    QryNmCesan->ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(Application->Tag());
    QryNmCesan->ParamByName(QStringLiteral("PCODEMPL"))->SetAsFloat(lDbCedula);
    QryNmCesan->ParamByName(QStringLiteral("PNROCONT"))->SetAsString(lStContrato);
    QryNmCesan->Open();
    // Without a severance liquidation there is nothing to recognise: a
    // definitive resolution of zero pesos for an empty period would be wrong.
    if (QryNmCesan->IsEmpty())
        throw Exception(QStringLiteral("El contrato no tiene liquidación de cesantías"));

    Tamano(11);
    FuenteArial();
    Variable(QStringLiteral("NomEmple"), lStNombre);
    Variable(QStringLiteral("CodEmple"), FormatoCedula(lDbCedula));
    Variable(QStringLiteral("FecFalle"), FechaLarga(lDtFallecido));
    Variable(QStringLiteral("NomDesp"), NombreDespacho(lDbCedula, lStContrato));
    Variable(QStringLiteral("Encabezado"), Trim(TextoMemo(FrmNmTolva->EdtSeccional)));
    Variable(QStringLiteral("CodCargo"), Campo(QryNmcontr, "NOM_CARG"));
    Variable(QStringLiteral("NumRes"), FrmNmTolva->Edtnumreso->text());
    Variable(QStringLiteral("Fecres"), FrmNmTolva->EdtFecreso->text());
    Agregar(QStringLiteral("\r"));

    const double lDbTrabajados = Valor(QryNmCesan, "dia_trab");
    Variable(QStringLiteral("TieServ"), FechaLargaCampo(QryNmCesan->FieldByName(QStringLiteral("fec_desd")))
                                            + QStringLiteral(" hasta ")
                                            + FechaLargaCampo(QryNmCesan->FieldByName(QStringLiteral("fec_hast"))));
    // The two day counts go in as integer variants, not through Variable with a text, and are
    // rounded first because the fields are read as floating point.
    gVaWordDoc.Variables().Add(QStringLiteral("DiaInter"), Variant(int(Round(Valor(QryNmCesan, "dia_notr")))));
    gVaWordDoc.Variables().Add(QStringLiteral("DiaLabo"), Variant(int(Round(lDbTrabajados))));
    // The coefficient is the share of a 360-day year: 180 days worked give 0.5. It uses the
    // unrounded count, unlike DiaLabo above.
    Variable(QStringLiteral("coeficiente"), FormatoCoeficiente(lDbTrabajados / 360));

    const Variant lVaFin = QryNmCesan->FieldByName(QStringLiteral("fec_hast"))->Value();
    // The bases are queried again with the end date of this severance row in both date positions.
    // This has to come before TablasBasesYTotales, so that the tables do not show the bases of an
    // earlier query.
    DtmGnLibre->ReConsultar(QryNmBases, {Variant(Application->Tag()), Variant(lDbCedula), Variant(lStContrato), lVaFin, lVaFin});
    // One value feeds the totals table, the amount in words and the figure in brackets, so the
    // three cannot disagree.
    const double lDbCesantia = Valor(QryNmCesan, "val_pces");

    Agregar(QStringLiteral("\r"));
    Tamano(10);
    TablasBasesYTotales(QStringLiteral("$ ") + FormatoMonto(Valor(QryNmCesan, "bas_liqu")),
                        QStringLiteral("$ ") + FormatoMonto(lDbCesantia));
    Agregar(QStringLiteral("\r\r"));
    Tamano(11);

    QString lStLetras;
    MontoEnLetras(Application->Tag(), FrmNmTolva->CdsTemporal, lStLetras, lDbCesantia);
    Agregar(QStringLiteral("RESUELVE\r\r\r"));
    Agregar(QStringLiteral("ARTICULO PRIMERO: Reconocer a favor de ") + lStNombre + QStringLiteral("(Q.E.P.D), ")
            + QStringLiteral("la suma de ") + lStLetras + QStringLiteral(" ($") + FormatoMonto(lDbCesantia)
            + QStringLiteral(")")
            + QStringLiteral(" , por concepto de cesantía definitiva de conformidad con lo expuesto en la parte motiva "
                             "del presente acto administrativo.")
            + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r\r"));
    CierreResolucion(lStNombre, lDbCedula);
}
