// The operative part of a resolution, the garnishment lookup and the record
// of the garnishment instalment on the server.
#include "DNmTolva.h"
#include "UNmTolva.h"

#include "Field.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "StrUtils.h"
#include "SysUtils.h"
#include "UGnLibre.h"

#include <QLineEdit>

namespace {

// A carriage return inside the appended text would start a new paragraph in the middle of an
// article. Each break character becomes one blank, so a "\r\n" pair leaves two.
QString SinSaltos(const QString& pStTexto)
{
    QString lStTexto = pStTexto;
    lStTexto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    lStTexto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return lStTexto;
}

} // namespace

// CuerpoResolucion and CierreRetro both finish their "a los" phrase with this text. While no
// resolution date is set it is one blank, and the conversion is not tried on an empty text. For 5
// March 2024 it gives "05  dias de ", the name of the month and " de 2024".
QString FechaDada()
{
    if (gStFecReso.isEmpty())
        return QStringLiteral(" ");
    const TDateTime lDtFecha = StrToDate(gStFecReso);
    return FormatDateTime(QStringLiteral("dd"), lDtFecha) + QStringLiteral("  dias de ")
        + FormatDateTime(QStringLiteral("mmmm"), lDtFecha) + QStringLiteral(" de ")
        + FormatDateTime(QStringLiteral("yyyy"), lDtFecha);
}

// Writes the articles, the place and date and the signature. 'D' takes the employee from
// QryNmTolva and expects the caller to have opened QryNmEnti and set gDbTotCesa. 'F' takes the
// employee from QryNmCespa, opens QryNmEnti itself and needs gStIdentif set. Another letter would
// yield the heading and the signature with no articles between them.
void TDtmNmTolva::CuerpoResolucion(QChar TipResu)
{
    Tamano(11);
    FuenteArial();
    Agregar(QStringLiteral("\rRESUELVE\r\r"));
    const QString lStFondo = gInTipReso == 1 ? QStringLiteral(" Fondo de ") : QString();
    const QString lStConceptos = TextoMemo(FrmNmTolva->MemConcep);
    // The deduction clause needs both type 1 and some text in the memo; otherwise it is empty and
    // the second article of 'D' ends right after "anticipadas".
    const QString lStDescuento = gInTipReso == 1 && !lStConceptos.isEmpty()
        ? QStringLiteral(", Previo descuento de las obligaciones derivadas de los siguientes Conceptos ")
            + SinSaltos(lStConceptos)
        : QString();

    if (TipResu == QLatin1Char('D')) {
        // Only this kind prints the recourse; the frozen-fund kind has QryNmTolva closed.
        const QString lStRecurso = QryNmTolva->FieldByName(QStringLiteral("COD_NIV1"))->AsInteger() == 0
            ? QStringLiteral(" el recurso de reposición ")
            : QStringLiteral(" el recurso de reposición y en subsidio el de apelación ");
        const QString lStNombre = NombreCompleto(QryNmTolva);
        const double lDbCedula = QryNmTolva->FieldByName(QStringLiteral("Cod_empl"))->AsFloat();
        // Opened by the caller for this employee. Without a row the name is empty and the article
        // is still written.
        const QString lStEntidad = QryNmEnti->IsEmpty() ? QString() : QryNmEnti->FieldByName(QStringLiteral("NOM_ENTI"))->AsString();
        Agregar(QStringLiteral("ARTICULO PRIMERO.- Reconocer a favor de ") + lStNombre + QStringLiteral(", ")
                + QStringLiteral("quien se identifica con la cédula de ciudadanía número ") + FormatoCedula(lDbCedula)
                + QStringLiteral(", la suma de ") + MontoEnFrase(gDbTotCesa) + QStringLiteral(", por concepto ")
                + QStringLiteral("de cesantía definitiva de conformidad con lo expuesto en la parte motiva del ")
                + QStringLiteral("presente acto administrativo.") + QStringLiteral("\r\r"));
        // For type 1 the name is preceded by " Fondo de "; for the rest it follows the sentence
        // directly. It is trimmed and put in lower case to read as part of the sentence.
        Agregar(QStringLiteral("ARTICULO SEGUNDO.- La suma reconocida en el artículo anterior, será cancelada por el ")
                + lStFondo + LowerCase(Trim(lStEntidad))
                + QStringLiteral(" de la cuenta global, a la cual la entidad giran doceavas ")
                + QStringLiteral("anticipadas") + lStDescuento + QStringLiteral(".") + QStringLiteral("\r\r"));
        Agregar(QStringLiteral("ARTICULO TERCERO.-  La presente Resolución rige a partir de la fecha de su expedición y "
                               "contra ella procede ")
                + lStRecurso + QStringLiteral("el cual deberá interponerse dentro de  ")
                + QStringLiteral("los diez (10) días siguientes a la notificación con el lleno de los requisitos "
                                 "establecidos ")
                + QStringLiteral(" en el artículo 67 Ley 1437 de 2011.") + QStringLiteral("\r\r"));
        Agregar(QStringLiteral("NOTIFÍQUESE Y CUMPLASE\r"));
    } else if (TipResu == QLatin1Char('F')) {
        const Variant lVaEmpresa(Application->Tag());
        const Variant lVaEmpleado(QryNmCespa->FieldByName(QStringLiteral("COD_EMPL"))->AsFloat());
        DtmGnLibre->ReConsultar(QrygnNivel, {lVaEmpresa, lVaEmpleado});
        // Must run before the articles: besides the amount it leaves in gDbPorDesc the percentage
        // that the third article prints. For type 4 it records nothing on the server.
        const double lDbEmbargo = CalculaEmbargos(QryNmCespa->FieldByName(QStringLiteral("VAL_PCES"))->AsFloat());
        DtmGnLibre->ReConsultar(QryNmEnti, {lVaEmpresa, lVaEmpleado,
                                            Variant(QryNmCespa->FieldByName(QStringLiteral("NRO_CONT"))->AsString())});
        const QString lStNombre = NombreCompleto(QryNmCespa);
        const QString lStCedula = FormatoCedula(lVaEmpleado.toDouble());
        // The second article authorises this full amount. The garnishment is not subtracted from
        // it; it appears as a retention in an article of its own.
        const double lDbValor = QryNmCespa->FieldByName(QStringLiteral("VAL_PCES"))->AsFloat();
        const QString lStEntidad = QryNmEnti->IsEmpty() ? QString() : QryNmEnti->FieldByName(QStringLiteral("NOM_ENTI"))->AsString();
        Agregar(QStringLiteral("ARTICULO PRIMERO: Aceptar la solicitud de Cesantía Parcial, presentada por ") + lStNombre
                + QStringLiteral(", ") + gStIdentif + QStringLiteral(" con la cédula de ciudadanía número. ") + lStCedula
                + QStringLiteral(", por cumplir con los requisitos señalados ")
                + QStringLiteral("en los artículos 16 y 36 del Decreto 3118 del 26 de diciembre 1968, la Ley 33 del 29 "
                                 "de enero de 1985 y la Ley 1071 del 31 julio de 2006.")
                + QStringLiteral("\r\r"));
        Agregar(QStringLiteral("ARTICULO SEGUNDO: Autorizar a  ") + lStNombre + QStringLiteral(", ") + gStIdentif
                + QStringLiteral(" con la cédula de ciudadanía número ") + lStCedula + QStringLiteral(", para tramitar en el ")
                + QStringLiteral("fondo de ") + lStEntidad
                + QStringLiteral(", el retiro parcial de cesantías, hasta por el monto de ") + MontoEnFrase(lDbValor)
                + QStringLiteral(", ") + QStringLiteral("conforme a la solicitud efectuada por el mencionado servidor judicial.")
                + QStringLiteral("\r\r"));
        // The number of the last article depends on the garnishment: without one, the entry into
        // force is the third; with one, the retention takes the third place and this moves to the
        // fourth.
        QString lStCierre = QStringLiteral("ARTICULO TERCERO:");
        // The amount just decides whether the article is written; the text shows gDbPorDesc. When
        // no garnishment is found that global keeps its earlier value, but the amount is then 0
        // and this branch, its reader here, is not entered.
        if (lDbEmbargo > 0) {
            const QString lStNivel = QrygnNivel->IsEmpty() ? QString() : QrygnNivel->FieldByName(QStringLiteral("nom_nive"))->AsString();
            Agregar(QStringLiteral("ARTICULO TERCERO: Sobre el valor autorizado en el artículo segundo de esta resolución, "
                                   "se deberá realizar la retención del porcentaje ")
                    + FormatoMonto(gDbPorDesc) + QStringLiteral(" ")
                    + QStringLiteral("de las cesantías parciales a las que tiene derecho ") + lStNombre
                    + QStringLiteral(" ordenado(a) por ") + lStNivel + QStringLiteral(", como garantia del Proceso Judicial.")
                    + QStringLiteral("\r\r\r"));
            lStCierre = QStringLiteral("ARTICULO CUARTO:");
        }
        Agregar(lStCierre + QStringLiteral(" La presente resolución rige a partir de la fecha de su expedición.")
                + QStringLiteral("\r\r\r"));
        Agregar(QStringLiteral("COMUNÍQUESE Y CUMPLASE\r"));
    }

    // From here the text is common to both kinds, apart from the notification at the end.
    Agregar(QStringLiteral("Dada en ") + FrmNmTolva->EdtCiudad->text() + QStringLiteral(", a los ") + FechaDada()
            + QStringLiteral("\r\r\r"));
    Agregar(FrmNmTolva->EdtNomEmpl->text() + QStringLiteral(" ") + FrmNmTolva->EdtApeEmpl->text() + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r"));
    // The size changes for the reference line and goes back to 11 before the notification of 'D'
    // is written.
    Tamano(8);
    Agregar(QStringLiteral("RH/N ") + FrmNmTolva->EdtRealizo->text() + QStringLiteral("\r\r\r"));
    Tamano(11);
    // The notification takes its name and number from QryNmTolva, which is closed for the frozen
    // fund, so 'F' must not reach these reads.
    if (TipResu == QLatin1Char('D'))
        Notificacion(NombreCompleto(QryNmTolva), QryNmTolva->FieldByName(QStringLiteral("Cod_empl"))->AsFloat());
}

// The frozen-fund resolution (type 4) documents a row of QryNmCespa while
// QryNmTolva stays closed: its garnishment is that employee's, and, having no
// severance row of its own in the selection, nothing is recorded for it.
double TDtmNmTolva::CalculaEmbargos(double pvalpag)
{
    const bool lBoFondoCongelado = gInTipReso == 4;
    SClientDataSet* lQryEmpleado = lBoFondoCongelado ? QryNmCespa : QryNmTolva;
    // The beneficiary is cleared on both early exits. ArticuloBeneficiario goes by gDbNitBene, and
    // a number left by an earlier employee would make it write an article for a garnishment this
    // one does not have.
    if (lQryEmpleado->IsEmpty()) {
        gDbNitBene = 0;
        return 0;
    }
    // CdsTemporal is the form's shared working dataset and its former content is lost here. A
    // caller has to copy out what it needs from it before asking for the garnishment.
    SClientDataSet* lCds = FrmNmTolva->CdsTemporal;
    lCds->Close();
    lCds->SetCommandText(QStringLiteral(" SELECT B.COD_CONC ,B.POR_CONC ,B.VAL_CONC,NIT_BENE,POR_DESC ")
                         + QStringLiteral(" FROM NM_EMBAR A,NM_CONEM B ")
                         + QStringLiteral(" WHERE A.COD_EMPR = B.COD_EMPR ")
                         + QStringLiteral(" AND A.RMT_EMBA = B.RMT_EMBA ")
                         + QStringLiteral(" AND A.COD_EMPR = :pcodempr ")
                         + QStringLiteral(" AND A.COD_EMPL = :pcodempl ")
                         + QStringLiteral(" AND B.COD_CONC = 1560 ")
                         + QStringLiteral(" ORDER BY A.RMT_EMBA DESC "));
    lCds->ParamByName(QStringLiteral("pcodempr"))->SetAsInteger(Application->Tag());
    lCds->ParamByName(QStringLiteral("pcodempl"))->SetAsFloat(lQryEmpleado->FieldByName(QStringLiteral("Cod_empl"))->AsFloat());
    lCds->Open();
    if (lCds->IsEmpty()) {
        gDbNitBene = 0;
        return 0;
    }
    // The rows come with the highest RMT_EMBA first and just this one is used: with several
    // garnishments for the concept, the rest do not add to the amount.
    lCds->First();
    const double lDbValConc = lCds->FieldByName(QStringLiteral("VAL_CONC"))->AsFloat();
    // A fixed amount wins over the percentage. With VAL_CONC 300,000 the result is 300,000
    // whatever pvalpag is; with VAL_CONC 0, POR_CONC 25 and pvalpag 2,000,000 it is 500,000.
    const double lDbResultado = lDbValConc > 0
        ? lDbValConc
        : lCds->FieldByName(QStringLiteral("POR_CONC"))->AsFloat() * pvalpag / 100;
    // Left in globals for the text written later: the beneficiary for ArticuloBeneficiario, the
    // percentage for the third article of the frozen fund.
    gDbNitBene = lCds->FieldByName(QStringLiteral("NIT_BENE"))->AsFloat();
    gDbPorDesc = lCds->FieldByName(QStringLiteral("POR_DESC"))->AsFloat();
    // Asking for the amount therefore also writes to the severance row, except for type 4. The
    // early exits above skip it too, so an employee without a garnishment keeps the stored
    // instalment as it was.
    if (!lBoFondoCongelado)
        ActualizaCesan(lDbResultado);
    return lDbResultado;
}

// Updates the severance row under the cursor of QryNmTolva, so that dataset must still stand on
// the employee whose garnishment was worked out. Company, employee, contract and RMT_CESA together
// pick the row.
void TDtmNmTolva::ActualizaCesan(double pvalembar)
{
    // The first element is the statement and the rest are its values, in the order in which the
    // parameters appear in it: instalment, company, employee, contract, RMT_CESA. A change to the
    // statement has to keep both in step.
    Variant lVaDatos(QVector<Variant>{
        QStringLiteral("UPDATE NM_CESAN SET VAL_CUOT = :PVALCUOT WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = :PCODEMPL"
                       " AND NRO_CONT = :PNROCONT AND RMT_CESA = :PRMTCESA"),
        Variant(pvalembar), Variant::SmallInt(int16_t(Application->Tag())),
        Variant(QryNmTolva->FieldByName(QStringLiteral("Cod_empl"))->AsFloat()),
        Variant(QryNmTolva->FieldByName(QStringLiteral("nro_cont"))->AsString()),
        Variant(QryNmTolva->FieldByName(QStringLiteral("RMT_CESA"))->AsInteger())});
    Variant lVaSalida;
    Variant lVaError;
    // The three variants go by address because the server answers through the last two; the
    // returned status tells whether the statement ran.
    const Variant lVaEstado =
        QryNmTolva->RemoteServer->AppServer()->Call(QStringLiteral("EjecutarSQL"), {&lVaDatos, &lVaSalida, &lVaError});
    // A status other than 0 becomes an exception with the server's text. It leaves through
    // CalculaEmbargos, so the caller gets no amount when the instalment could not be recorded.
    if (lVaEstado.toInt() != 0)
        throw Exception(VarToStr(lVaError));
}
