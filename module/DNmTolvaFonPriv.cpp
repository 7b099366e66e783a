// The partial withdrawal from a frozen private-fund account (type 4): the
// resolution with the documents the employee supplied, and its certificate.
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
#include <QPlainTextEdit>

namespace {

// Exactly "F" gives the feminine article. An empty text, a lower-case letter or another value
// falls to "EL ". The blank at the end lets the post follow directly.
QString Articulo(const QString& pStSexo) { return pStSexo == QLatin1String("F") ? QStringLiteral("LA ") : QStringLiteral("EL "); }

} // namespace

// Writes one of two documents about the current row of QryNmCespa: 'S' fills the variables of the
// certificate, 'N' writes the resolution. The queries and the first three variables are common to
// both. Another letter would show or print a document with just those common variables. QryNmTolva
// is not read on this path.
void TDtmNmTolva::ExportaWordFonPriv(QChar certificado)
{
    const Variant lVaEmpresa(Application->Tag());
    const double lDbCedula = QryNmCespa->FieldByName(QStringLiteral("COD_EMPL"))->AsFloat();
    const Variant lVaContrato(QryNmCespa->FieldByName(QStringLiteral("NRO_CONT"))->AsString());
    DtmGnLibre->ReConsultar(QryBiCargo, {lVaEmpresa, Variant(QryNmCespa->FieldByName(QStringLiteral("COD_CARG"))->AsString())});
    DtmGnLibre->ReConsultar(QrygnNivel1, {lVaEmpresa, Variant(lDbCedula), Variant(4), lVaContrato});
    DtmGnLibre->ReConsultar(QryUsRedoc, {lVaEmpresa, Variant(lDbCedula), lVaContrato});
    // Set before either branch because DocumentosAportados and CuerpoResolucion both read this
    // global inside their sentences.
    gStIdentif = QStringLiteral("quien se identifica ");
    const TField* lObserva = QryNmCespa->FieldByName(QStringLiteral("OBS_SEVA"));
    // A null observation goes on as a single blank instead of an empty text.
    const QString lStObserva = lObserva->IsNull() ? QStringLiteral(" ") : lObserva->AsString();
    const QString lStNombre = NombreCompleto(QryNmCespa);
    const QString lStCedula = FormatoCedula(lDbCedula);

    Tamano(11);
    FuenteArial();
    Variable(QStringLiteral("Seccional"), Trim(TextoMemo(FrmNmTolva->EdtSeccional)));
    Variable(QStringLiteral("NomEmplec"), lStNombre);
    Variable(QStringLiteral("CodEmple"), lStCedula);

    if (certificado == QLatin1Char('S')) {
        // The date is taken once, so day, month and year belong to the same day even if midnight
        // passes between the calls. For 5 March 2024 the pieces are 05, the name of the month and
        // 2024.
        const TDateTime lDtHoy = Date();
        Variable(QStringLiteral("Fecha"), FormatDateTime(QStringLiteral("dd"), lDtHoy) + QStringLiteral(" días del mes de ")
                                              + FormatDateTime(QStringLiteral("mmmm"), lDtHoy) + QStringLiteral(" de ")
                                              + FormatDateTime(QStringLiteral("yyyy"), lDtHoy));
        Variable(QStringLiteral("CiudadExp"), FrmNmTolva->EdtCiudad->text());
        Variable(QStringLiteral("Certifica"),
                 FrmNmTolva->EdtNomRespC->text() + QStringLiteral(" ") + FrmNmTolva->EdtApeRespC->text());
        Variable(QStringLiteral("Usuario"), FrmNmTolva->EdtRealizo->text());
        // Here the variable holds the article alone, chosen by the sex of the person who
        // certifies; the resolution's CargoR joins the article and the post.
        Variable(QStringLiteral("Cargo"), Articulo(gStSexRespC));
    }

    if (certificado == QLatin1Char('N')) {
        Variable(QStringLiteral("Identif"), gStIdentif);
        Variable(QStringLiteral("CargoR"), Articulo(gStSexResp) + FrmNmTolva->EdtCargoR->text());
        // Both names come from the queries reopened at the top for this employee; a query without
        // a row adds an empty text to the phrase.
        Variable(QStringLiteral("NomCargN"), CampoSiHay(QryBiCargo, "NOM_CARG") + QStringLiteral(" del(la) ")
                                                 + CampoSiHay(QrygnNivel1, "nom_nive"));
        Variable(QStringLiteral("FecAuto"), FechaLargaCampo(QryNmCespa->FieldByName(QStringLiteral("FEC_AUTO"))));
        // Taken from the same VAL_PCES that CuerpoResolucion prints in its second article, so the
        // two amounts agree.
        Variable(QStringLiteral("Valpago"), MontoEnFrase(QryNmCespa->FieldByName(QStringLiteral("VAL_PCES"))->AsFloat()));
        Variable(QStringLiteral("Observa"), lStObserva);
        Agregar(QStringLiteral("\r"));
        DocumentosAportados(lStNombre, lStCedula);
        Agregar(QStringLiteral(" \r\r"));
        Agregar(QStringLiteral("En consecuencia,\r\r"));
        // 'F' selects the frozen-fund articles. This goes last because it also writes the place,
        // the date and the signature. It counts on gInTipReso being 4, since that is what makes
        // the garnishment lookup read QryNmCespa.
        CuerpoResolucion(QLatin1Char('F'));
    }
    MostrarOImprimir();
}

// The list of the documents supplied with the request and the paragraph
// that finds them in order; nothing when none was supplied.
void TDtmNmTolva::DocumentosAportados(const QString& pStNombre, const QString& pStCedula)
{
    QStringList lDocumentos;
    // Reads DOC_MEN1 to DOC_MEN8 of one row. The emptiness test sits in the loop condition, so a
    // query without rows leaves the list empty and no field is read. Null columns are skipped:
    // with 1 and 4 filled, the list has two entries and no gap.
    for (int i = 1; i <= 8 && !QryUsRedoc->IsEmpty(); ++i) {
        const TField* lDoc = QryUsRedoc->FieldByName(QStringLiteral("DOC_MEN%1").arg(i));
        if (!lDoc->IsNull())
            lDocumentos << lDoc->AsString();
    }
    // Leaves before the heading, so the resolution neither announces an empty list nor states that
    // documents were checked.
    if (lDocumentos.isEmpty())
        return;
    Agregar(QStringLiteral("Que  para el efecto ") + pStNombre + QStringLiteral(", ")
            + QStringLiteral("aportó la siguiente documentación:") + QStringLiteral("\r\r"));
    // Each document takes its own paragraph, followed by an empty one.
    for (const QString& lStDocumento : lDocumentos) {
        Agregar(lStDocumento + QStringLiteral("\r"));
        Agregar(QStringLiteral("\r"));
    }
    Agregar(QStringLiteral("\r"));
    // The date given for the certificate is the day this text is produced, not the date of the
    // resolution: running it again on another day changes the sentence.
    Agregar(QStringLiteral("Que una vez revisados los documentos soportes presentados  por ") + pStNombre
            + QStringLiteral(", ") + gStIdentif + QStringLiteral(" con la cédula de ciudadanía número ") + pStCedula
            + QStringLiteral(", se constato que éstos ")
            + QStringLiteral("cumplen con los requisitos señalados en los artículos 16 y 36 del decreto 3118 ")
            + QStringLiteral("del 26 de diciembre de 1968, la ley 33 del 29 de enero  de 1985 y la ley 1071 ")
            + QStringLiteral("del 31 julio de 2006, tal como lo certifica ")
            + QStringLiteral("el servidor judicial encargado de la Sección de Prestaciones Sociales de la Unidad de  "
                             "Recursos Humanos ")
            + QStringLiteral("de la Dirección Ejecutiva de Ostreval, mediante constancia del ") + FechaLarga(Date())
            + QStringLiteral(" y la cual hace parte integral de este acto.") + QStringLiteral("\r"));
}
