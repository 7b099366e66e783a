// The definitive severance resolution and its certificate (types 0 and 1).
#include "DNmTolva.h"
#include "UNmTolva.h"

#include "DateUtils.h"
#include "Field.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "SClientDataSet.h"
#include "StrUtils.h"
#include "UGnLibre.h"

#include <QLineEdit>

namespace {

// Each line break of a memo becomes one blank; trailing blanks go.
QString LineasEnUna(const QString& pStTexto)
{
    // The order handles both kinds of line break: the line feed becomes the blank and the carriage
    // return is dropped, so CR LF leaves one blank and not two. "a", CR LF, "b", CR LF becomes "a
    // b " and, once trimmed, "a b".
    QString lStTexto = pStTexto;
    lStTexto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    lStTexto.remove(QLatin1Char('\r'));
    return TrimRight(lStTexto);
}

QString TablaMonto(double pDbValor) { return QStringLiteral("$ ") + FormatoMonto(pDbValor); }

} // namespace

// Works on the current row of QryNmTolva. 'S' writes the certificate and 'N' the resolution; the
// document variables outside the two blocks are filled for both, and both end in MostrarOImprimir.
// The four queries are reopened first because the blocks below read their rows.
void TDtmNmTolva::ExportaWord(QChar certificado)
{
    const Variant lVaEmpresa(Application->Tag());
    const Variant lVaEmpleado(QryNmTolva->FieldByName(QStringLiteral("Cod_empl"))->AsFloat());
    const Variant lVaContrato(Campo(QryNmTolva, "nro_cont"));
    const Variant lVaFecCesa = Variant::Date(QryNmTolva->FieldByName(QStringLiteral("FEC_CESA"))->AsDateTime());
    DtmGnLibre->ReConsultar(QryNmEnti, {lVaEmpresa, lVaEmpleado, lVaContrato});
    DtmGnLibre->ReConsultar(QryBiCargo, {lVaEmpresa, Variant(Campo(QryNmTolva, "COD_CARG"))});
    DtmGnLibre->ReConsultar(QrygnNivel1, {lVaEmpresa, lVaEmpleado, Variant(4), lVaContrato});
    // ConsultaBasesCesantiaDef reads this query from wherever its cursor stands, without
    // rewinding, so the reopening has to come before it.
    DtmGnLibre->ReConsultar(QryNmBases, {lVaEmpresa, lVaEmpleado, lVaContrato, lVaFecCesa, lVaFecCesa});

    Tamano(11);
    FuenteArial();
    const QString lStNombre = NombreCompleto(QryNmTolva);
    Variable(QStringLiteral("Seccional"), Trim(TextoMemo(FrmNmTolva->EdtSeccional)));
    Variable(QStringLiteral("NomEmplec"), lStNombre);
    Variable(QStringLiteral("CodEmple"), FormatoCedula(lVaEmpleado.toDouble()));
    Variable(QStringLiteral("FecPeriodo"), FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_DESD")))
                                               + QStringLiteral(" y el ")
                                               + FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_HAST"))));
    if (certificado == QLatin1Char('S')) {
        // Any value other than "F", an empty one included, gives the masculine form.
        Variable(QStringLiteral("Cargo"), gStSexRespC == QLatin1String("F") ? QStringLiteral("LA SCRITA ")
                                                                            : QStringLiteral("EL SUSCRITO "));
        // Severance plus interest, the same sum that ConsultaBasesCesantiaDef stores in
        // gDbTotCesa, so the amount in the sentence and the total in the table agree.
        Variable(QStringLiteral("valcesa"),
                 MontoEnFrase(Valor(QryNmTolva, "VAL_PCES") + Valor(QryNmTolva, "VAL_PINT")) + QStringLiteral(", "));
        ConsultaBasesCesantiaDef(QStringLiteral("S"));
        Agregar(QStringLiteral("\r"));
        PieCertificado();
    }

    const TField* lDiaNotr = QryNmTolva->FieldByName(QStringLiteral("DIA_NOTR"));
    const double lDbTrab = Valor(QryNmTolva, "DIA_TRAB");
    // A null count of interruption days prints as empty text, while the coefficient below reads
    // the same null as 0.
    Variable(QStringLiteral("DiaInter"), lDiaNotr->IsNull() ? QString() : TextoNumero(lDiaNotr->AsFloat()));
    Variable(QStringLiteral("DiaLabo"), TextoNumero(lDbTrab));
    // The share of a 360-day year actually worked. With 360 days and 30 of interruption it is 330
    // / 360, about 0.917; with 180 days and a null interruption it is 180 / 360 = 0.5.
    Variable(QStringLiteral("coeficiente"), FormatoCoeficiente((lDbTrab - lDiaNotr->AsFloat()) / 360));

    if (certificado == QLatin1Char('N')) {
        Variable(QStringLiteral("NomEmple"), lStNombre);
        Variable(QStringLiteral("NomCargN"), CampoSiHay(QryBiCargo, "NOM_CARG") + QStringLiteral(" del(la) ")
                                                 + CampoSiHay(QrygnNivel1, "nom_nive"));
        Variable(QStringLiteral("Fecdej"), FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_CESA"))));
        Variable(QStringLiteral("CargoR"), UpperCase(FrmNmTolva->EdtCargoR->text()));
        Variable(QStringLiteral("Decreto"), FrmNmTolva->EdtDecreto->text());
        Variable(QStringLiteral("Acuerdo"), LineasEnUna(TextoMemo(FrmNmTolva->MemAcuerdo)));
        const QString lStPazySalvo = FrmNmTolva->EdtFPazySalv->text();
        QString lStParrafo3 = QStringLiteral(" ");
        // The clearance paragraph needs both a COD_NIV1 of 0, which a null also reads as, and a
        // typed date; otherwise the variable keeps its single blank. StrToDate throws on text that
        // is not a date, which ends the export before the document is shown.
        if (QryNmTolva->FieldByName(QStringLiteral("COD_NIV1"))->AsInteger() == 0 && !lStPazySalvo.isEmpty()) {
            const TDateTime lDtPaz = StrToDate(lStPazySalvo);
            lStParrafo3 = QStringLiteral("\rQue conforme a lo anterior, se allegaron los tres(3) paz y salvos de "
                                         "biblioteca, Seguridad del Palacio de Ostreval y AG07-318 del ")
                + FormatDateTime(QStringLiteral("dd"), lDtPaz) + QStringLiteral(" de ")
                + FormatDateTime(QStringLiteral("mmmm"), lDtPaz)
                + QStringLiteral(", expedidos por los servidores judiciales competentes para ello en cada uno de "
                                 "los casos y a nombre de ")
                + lStNombre + QStringLiteral(".") + QStringLiteral("\r");
        }
        Variable(QStringLiteral("parrafo3"), lStParrafo3);
        Variable(QStringLiteral("Expedida"), LineasEnUna(TextoMemo(FrmNmTolva->MemExp)));
        Variable(QStringLiteral("Certifica"), QStringLiteral("según "));
        ConsultaBasesCesantiaDef(QStringLiteral("N"));
        // Has to follow the table call, which leaves gDbTotCesa with interest added. With
        // 1,000,000 of severance and 120,000 of interest, type 1 enters CuerpoResolucion with
        // 1,120,000 and type 0 with 1,000,000.
        if (gInTipReso == 0)
            gDbTotCesa = Valor(QryNmTolva, "VAL_PCES");
        CuerpoResolucion(QLatin1Char('D'));
    }

    Variable(QStringLiteral("NomEmpleCa"), lStNombre);
    MostrarOImprimir();
}

// Writes up to three tables: the bases, the two totals and, through TotalCesantiaDef, the
// liquidated total. It leaves two effects behind: QryNmBases stands at its end, so a second call
// without reopening it would list no bases, and gDbTotCesa holds severance plus interest.
void TDtmNmTolva::ConsultaBasesCesantiaDef(const QString&)
{
    Tamano(10);
    FuenteArial();
    Agregar(QStringLiteral("\r"));
    int lInFila = 1;
    // Stays 0 when there are no bases, so that the increment after the loop gives the totals table
    // its right position, 1 without bases and 2 with them.
    int lInTabla = 0;
    while (!QryNmBases->Eof()) {
        AgregarTabla(1, 2);
        lInTabla = 1;
        gVaWordDoc.Tables().Item(1).Borders().Enable(false);
        Celda(1, lInFila, 1, DescompCadena1era_Muyu(Campo(QryNmBases, "nom_conc")));
        Celda(1, lInFila, 2, TablaMonto(Valor(QryNmBases, "val_base")));
        ++lInFila;
        QryNmBases->Next();
    }
    Agregar(QStringLiteral("\r"));
    AgregarTabla(2, 2);
    ++lInTabla;
    gVaWordDoc.Tables().Item(lInTabla).Borders().Enable(false);
    Celda(lInTabla, 1, 1, QStringLiteral("Total Salario Base de Liquidación "));
    Celda(lInTabla, 1, 2, TablaMonto(Valor(QryNmTolva, "BAS_LIQU")));
    Celda(lInTabla, 2, 1, QStringLiteral("Total Cesantía "));
    Celda(lInTabla, 2, 2, TablaMonto(Valor(QryNmTolva, "VAL_PCES")));
    // Set before the call below, because TotalCesantiaDef prints this shared total and receives
    // only the interest as an argument.
    gDbTotCesa = Valor(QryNmTolva, "VAL_PCES") + Valor(QryNmTolva, "VAL_PINT");
    TotalCesantiaDef(lInTabla, Valor(QryNmTolva, "VAL_PINT"));
}

void TDtmNmTolva::TotalCesantiaDef(int lInNumtab, double lDbInteres)
{
    Agregar(QStringLiteral("\r"));
    AgregarTabla(2, 2);
    // The caller passes the position of its own totals table and this one comes right after it: 2
    // gives 3 when bases were listed, 1 gives 2 when there were none.
    const int lInTabla = lInNumtab + 1;
    // Type 1 shows the interest on a row of its own above the total. Otherwise the total moves up
    // to the first row and the second is filled with blanks, so the table keeps two rows.
    if (gInTipReso == 1) {
        Celda(lInTabla, 1, 1, QStringLiteral("Intereses de Ley Proporcional (12%) "));
        Celda(lInTabla, 2, 1, QStringLiteral("Total Cesantía Liquidada "), true);
        Celda(lInTabla, 1, 2, TablaMonto(lDbInteres));
        Celda(lInTabla, 2, 2, TablaMonto(gDbTotCesa));
    } else {
        Celda(lInTabla, 1, 1, QStringLiteral("Total Cesantía Liquidada  "), true);
        Celda(lInTabla, 1, 2, TablaMonto(gDbTotCesa));
        Celda(lInTabla, 2, 1, QStringLiteral(" "));
        Celda(lInTabla, 2, 2, QStringLiteral(" "));
    }
}

void TDtmNmTolva::PieCertificado()
{
    // Today is read once, so day, month and year belong to the same date even if midnight passes
    // while the text is built.
    const TDateTime lDtHoy = Date();
    // The bases tables before this footer were written in size 10, so the size is set back here.
    Tamano(11);
    FuenteArial();
    Agregar(QStringLiteral("\r\r"));
    Agregar(QStringLiteral("La presente certificación se expide en ") + FrmNmTolva->EdtCiudad->text() + QStringLiteral("a los ")
            + FormatDateTime(QStringLiteral("dd"), lDtHoy) + QStringLiteral(" días del mes de ")
            + FormatDateTime(QStringLiteral("mmmm"), lDtHoy) + QStringLiteral(" de ")
            + FormatDateTime(QStringLiteral("yyyy"), lDtHoy) + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r\r"));
    Agregar(FrmNmTolva->EdtNomRespC->text() + QStringLiteral(" ") + FrmNmTolva->EdtApeRespC->text() + QStringLiteral("\r"));
    Tamano(8);
    Agregar(QStringLiteral(" Jefe de prestaciones Sociales ") + QStringLiteral("\r\r"));
    Agregar(FrmNmTolva->EdtRealizo->text());
}

QString TDtmNmTolva::BuscaInfosecc()
{
    // Closed before the parameters change, so that Open runs the query again for the current
    // company and user and does not keep earlier rows. It stays open afterwards.
    QryGnInfsc->Close();
    QryGnInfsc->ParamByName(QStringLiteral("pcodempr"))->SetAsInteger(Application->Tag());
    QryGnInfsc->ParamByName(QStringLiteral("pcodusua"))->SetAsString(FrmNmTolva->CodiUsua());
    QryGnInfsc->Open();
    return CampoSiHay(QryGnInfsc, "DIR_SECC") + QStringLiteral(" Conmutador -  ") + CampoSiHay(QryGnInfsc, "TEL_SECC");
}
