// The word session of each document and the writing conventions that every
// generator follows: appends at the end, sizes, tables, variables, formats.
#include "DNmTolva.h"

#include "Field.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "MontoEscrito.h"
#include "SClientDataSet.h"
#include "SysUtils.h"
#include "UNmTolva.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

// The Word objects of the document being written. They stay empty until ConexionWord fills them,
// and each further document replaces them; the writing methods below work on whatever they hold at
// that moment.
std::optional<TWordApplication> gVaWordApp;
TWordDocument gVaWordPlan;
TWordDocument gVaWordDoc;
std::optional<TWordSelection> gVaSeleccion;
std::optional<TWordMailMerge> gVaCombinar;
std::optional<TWordMailMergeFields> gVaCamposComb;

// Set by TFrmNmTolva::Ejecutar before the run; ConexionWord writes it into each document as the
// variable infosec.
QString gStInfoSecc;
// The resolution date as short text, typed or stored, left by ConexionWord; empty when there is
// neither.
QString gStFecReso;
QString gStIdentif;
double gDbTotCesa = 0;
double gDbNitBene = 0;
double gDbPorDesc = 0;

// Two decimals with thousands separators: 1234567.5 gives 1,234,567.50 where the regional settings
// use comma and point.
QString FormatoMonto(double pDbValor) { return FloatToStrF(pDbValor, ffNumber, 11, 2); }
QString FormatoCedula(double pDbValor) { return FloatToStrF(pDbValor, ffNumber, 11, 0); }
QString FormatoCoeficiente(double pDbValor) { return FloatToStrF(pDbValor, ffNumber, 11, 5); }
// Without thousands separators, unlike the three formats above.
QString TextoNumero(double pDbValor) { return FloatToStr(pDbValor); }

// Each piece formatted alone: "de" inside one format would read as a day.
QString FechaLarga(TDateTime pDtFecha)
{
    // The fifth of March 2004 gives 05 de marzo de 2004 under Spanish settings: the day keeps its
    // leading zero and the month name follows the regional settings.
    return FormatDateTime(QStringLiteral("dd"), pDtFecha) + QStringLiteral(" de ")
        + FormatDateTime(QStringLiteral("mmmm"), pDtFecha) + QStringLiteral(" de ")
        + FormatDateTime(QStringLiteral("yyyy"), pDtFecha);
}

// A date that is not recorded prints as nothing rather than as 30 de
// diciembre de 1899, the date-time zero.
QString FechaLargaCampo(const TField* pCampo)
{
    return pCampo->IsNull() ? QString() : FechaLarga(pCampo->AsDateTime());
}

namespace {

// A row's value, or Null when the dataset has no current row.
Variant ValorFila(SClientDataSet* pQry, const char* pStCampo)
{
    if (pQry->IsEmpty())
        return Variant::Null();
    return pQry->FieldByName(QString::fromLatin1(pStCampo))->Value();
}

} // namespace

QString Campo(TDataSet* pQry, const char* pStCampo)
{
    return pQry->FieldByName(QString::fromLatin1(pStCampo))->AsString();
}

double Valor(TDataSet* pQry, const char* pStCampo)
{
    return pQry->FieldByName(QString::fromLatin1(pStCampo))->AsFloat();
}

namespace {

template <typename T>
T Digitado(const QString& pStCampo, const std::function<T()>& pConvertir)
{
    try {
        return pConvertir();
    } catch (const EConvertError& e) {
        throw EConvertError(pStCampo + QStringLiteral(": ") + e.Message());
    }
}

} // namespace

TDateTime FechaDigitada(const QString& pStCampo, const QString& pStTexto)
{
    return Digitado<TDateTime>(pStCampo, [&] { return StrToDate(pStTexto); });
}

TDateTime FechaHoraDigitada(const QString& pStCampo, const QString& pStTexto)
{
    return Digitado<TDateTime>(pStCampo, [&] { return StrToDateTime(pStTexto); });
}

int EnteroDigitado(const QString& pStCampo, const QString& pStTexto)
{
    return Digitado<int>(pStCampo, [&] { return StrToInt(pStTexto); });
}

// For a lookup that may find nothing: the field is not read at all when there is no row.
QString CampoSiHay(TDataSet* pQry, const char* pStCampo)
{
    return pQry->IsEmpty() ? QString() : Campo(pQry, pStCampo);
}

QString TextoMemo(const QPlainTextEdit* pMemo)
{
    QString lStTexto = pMemo->toPlainText();
    // Qt separates the lines of an edit with \n alone, while the document text takes the Windows
    // pair.
    lStTexto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return lStTexto;
}

void TDtmNmTolva::ConexionWord(const QString& plantilla, const QString& NomDocu)
{
    const QString lStRuta = QDir(gStRutaPlan).filePath(plantilla);
    std::optional<TWordApplication> lApp;
    TWordDocument lPlan;
    // Only a template that does not load is told as one; a document that
    // cannot be saved says so in its own words.
    bool lBoCargada = false;
    try {
        lApp.emplace();
        lPlan = lApp->Documents().Add(lStRuta);
        lBoCargada = true;
        lPlan.Select();
        gVaWordApp = lApp;
        gVaWordPlan = lPlan;
        gVaSeleccion = lApp->Selection();
        gVaWordDoc = lApp->Documents().Item(1);
        // The employee's name names the file, it never places it.
        gVaWordDoc.SaveAs(DocumentFileName(NomDocu));
        gVaCombinar = gVaWordPlan.MailMerge();
    } catch (const Exception&) {
        if (lPlan.IsAssigned())
            lPlan.Close(false);
        if (lApp)
            lApp->Quit();
        // The module now holds this call's objects only, so that the run's
        // handler closes nothing of an earlier document left open for the user.
        gVaWordApp = lApp;
        gVaWordPlan = TWordDocument();
        gVaWordDoc = TWordDocument();
        if (lBoCargada)
            throw;
        throw Exception(QStringLiteral("No se Cargo el Archivo de Word ") + plantilla
                        + QStringLiteral("Verifique que la plantilla este en la ruta ")
                        + QDir::toNativeSeparators(QDir::cleanPath(gStRutaPlan)));
    }
    Variable(QStringLiteral("infosec"), gStInfoSecc);

    QString lStNumero = QStringLiteral(" ");
    const bool lBoBusca = gInTipReso != 7 && gInTipReso != 8;
    if (lBoBusca) {
        QryNroreso->Close();
        QryNroreso->ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(Application->Tag());
        QryNroreso->ParamByName(QStringLiteral("PCODEMPL"))->SetValue(ValorFila(QryNmTolva, "Cod_empl"));
        QryNroreso->ParamByName(QStringLiteral("PNROCONT"))->SetValue(ValorFila(QryNmTolva, "nro_cont"));
        QryNroreso->ParamByName(QStringLiteral("PFECLIQU"))
            ->SetAsDateTime(FechaHoraDigitada(cStFechaCorte, FrmNmTolva->Edtfecpago->text()));
        QryNroreso->Open();
        if (!QryNroreso->IsEmpty() && !QryNroreso->FieldByName(QStringLiteral("NRO_RESO"))->IsNull())
            lStNumero = QryNroreso->FieldByName(QStringLiteral("NRO_RESO"))->AsString();
    }
    const QString lStNumTecleado = FrmNmTolva->Edtnumreso->text();
    Variable(QStringLiteral("numreso"), lStNumTecleado.isEmpty() ? lStNumero : lStNumTecleado);

    const QString lStFecTecleada = FrmNmTolva->EdtFecreso->text();
    const TField* lFecReso = lBoBusca && !QryNroreso->IsEmpty() ? QryNroreso->FieldByName(QStringLiteral("FEC_RESO")) : nullptr;
    if (!lStFecTecleada.isEmpty()) {
        Variable(QStringLiteral("fecreso"), FechaLarga(FechaDigitada(cStFechaResolucion, lStFecTecleada)));
        gStFecReso = lStFecTecleada;
    } else if (gInTipReso >= 0 && gInTipReso <= 6 && lFecReso && !lFecReso->IsNull()) {
        Variable(QStringLiteral("fecreso"), FechaLarga(lFecReso->AsDateTime()));
        gStFecReso = lFecReso->AsString();
    } else {
        Variable(QStringLiteral("fecreso"), QStringLiteral(" "));
        gStFecReso.clear();
    }
}

// Replaces the last paragraph rather than adding one. Text that should stay must end in \r, so
// that an empty paragraph follows it.
void TDtmNmTolva::Agregar(const QString& pStTexto) { gVaWordDoc.Paragraphs().Last().Range().Text(pStTexto); }

// Sizes the last paragraph alone, so it is called before the text it is meant for; what stands
// above keeps its size.
void TDtmNmTolva::Tamano(int pInPuntos) { gVaWordDoc.Range().Paragraphs().Last().Range().Font().Size(pInPuntos); }

// Unlike Tamano this covers the whole document as it stands.
void TDtmNmTolva::FuenteArial() { gVaWordDoc.Range().Font().Name(QStringLiteral("Arial")); }

// Word holds no variable with an empty value (its field shows an error on
// the next update): an empty text is written as one blank.
void TDtmNmTolva::Variable(const QString& pStNombre, const QString& pStValor)
{
    gVaWordDoc.Variables().Add(pStNombre, pStValor.isEmpty() ? QStringLiteral(" ") : pStValor);
}

// The table goes in at the last paragraph. Celda later finds it by its number in the document,
// counted from 1 and including the template's own tables.
TWordTable TDtmNmTolva::AgregarTabla(int pInFilas, int pInColumnas)
{
    return gVaWordDoc.Tables().Add(gVaWordDoc.Paragraphs().Last().Range(), pInFilas, pInColumnas);
}

void TDtmNmTolva::Celda(int pInTabla, int pInFila, int pInColumna, const QString& pStTexto, bool pBoNegrilla)
{
    const TWordRange lCelda = gVaWordDoc.Tables().Item(pInTabla).Cell(pInFila, pInColumna).Range();
    // Without the flag the cell keeps the weight it has; bold is not taken away.
    if (pBoNegrilla)
        lCelda.Bold(true);
    lCelda.Text(pStTexto);
}

// The end of a definitive document: fields shown, then the document shown
// for a preview or printed once, complete, for a print run.
void TDtmNmTolva::MostrarOImprimir()
{
    // The variables were added after the template's fields were made, so the fields show them only
    // once updated.
    gVaWordDoc.Fields().Update();
    gVaWordApp->Visible(gBoVistaPrev);
    if (!gBoVistaPrev)
        gVaWordDoc.PrintOut(true, false, 0, QString(), QString(), QString(), 0, 1, QString());
}

// Needs a dataset with the Dtf name fields. The statement kContr gives the names as NOM_EMPL and
// APE_EMPL instead.
QString TDtmNmTolva::NombreCompleto(TDataSet* pQry)
{
    return pQry->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString() + QStringLiteral(" ")
        + pQry->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString();
}

// An amount in a sentence: its words, then the figure in brackets.
QString TDtmNmTolva::MontoEnFrase(double pDbValor)
{
    QString lStLetras;
    // The words come back in lStLetras, so the figure and its brackets are added to them
    // afterwards.
    MontoEnLetras(Application->Tag(), FrmNmTolva->CdsTemporal, lStLetras, pDbValor);
    return lStLetras + QStringLiteral(" ($") + FormatoMonto(pDbValor) + QStringLiteral(")");
}
