// The year-end partial severance resolutions (types 2 and 3): the main
// document typed at the selection with its merge fields, merged over the data
// source into one resolution per written employee.
#include "DNmTolva.h"
#include "UNmTolva.h"

#include "Dialogs.h"
#include "FormatSettings.h"
#include "StrUtils.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "UGnLibre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// gVaSeleccion must already hold a value: it stays empty until the first ConexionWord, and every
// writer below goes through it.
void Texto(const QString& pStTexto) { gVaSeleccion->TypeText(pStTexto); }

// Puts a merge field at the selection. The name must be one of the columns that EncabezadoDatos
// writes in the data source, and gVaCamposComb must have been set, which ExportaWordCesaParFin
// does just before the typing starts.
void CampoComb(const char* pStNombre)
{
    gVaCamposComb->Add(gVaSeleccion->Range(), QString::fromLatin1(pStNombre));
}

// A table of 2 columns at the selection, 330 and 90 points wide.
TWordTable TablaLiquidacion(int pInFilas)
{
    const TWordTable lTabla = gVaWordDoc.Tables().Add(gVaSeleccion->Range(), pInFilas, 2);
    lTabla.Columns().Item(1).SetWidth(330, 0);
    lTabla.Columns().Item(2).SetWidth(90, 0);
    return lTabla;
}

void CeldaTexto(const TWordTable& pTabla, int pInFila, int pInColumna, const QString& pStTexto)
{
    pTabla.Cell(pInFila, pInColumna).Range().Text(pStTexto);
}

// Unlike CampoComb, the field goes to the cell's own range and not to the selection, so cells can
// be filled in whatever order.
void CeldaCampo(const TWordTable& pTabla, int pInFila, int pInColumna, const QString& pStNombre)
{
    gVaCamposComb->Add(pTabla.Cell(pInFila, pInColumna).Range(), pStNombre);
}

// Only the letters a to z: accented letters and ñ keep their case.
QString MayusculasAscii(const QString& pStTexto)
{
    QString lStResultado = pStTexto;
    // The shift is by code unit: "Gestión" becomes "GESTIóN", since ó lies outside a to z.
    for (QChar& lCh : lStResultado)
        if (lCh.unicode() >= u'a' && lCh.unicode() <= u'z')
            lCh = QChar(char16_t(lCh.unicode() - u'a' + u'A'));
    return lStResultado;
}

// The data source holds every selected employee's identification and
// amounts: it goes on every ending of the run, failed ones included.
struct TBorrarDatosCombinacion {
    // QFile::remove only returns false when the file is not there, so a run that fails before the
    // data source exists ends here without a second error. The path is formed again from the
    // session's user code, which must be the same as when the file was created.
    ~TBorrarDatosCombinacion() { QFile::remove(MapSuitePath(RutaDatosCombinacion())); }
};

} // namespace

// Zero or a negative count types nothing.
void TDtmNmTolva::InsertLines(int LineNum)
{
    for (int i = 0; i < LineNum; ++i)
        gVaSeleccion->TypeParagraph();
}

// The data source is written before the main document is typed, because the typing depends on its
// outcome: gBoHayDatos decides whether there is a document at all and gInMaxBases how many rows
// its base table has. ConexionWord must have run, since the Word objects used here come from it.
void TDtmNmTolva::ExportaWordCesaParFin()
{
    // It has to be a named local: a temporary would delete the file at once instead of when the
    // method ends, normally or by an exception.
    const TBorrarDatosCombinacion lBorrar;
    // A suite folder that no other program of the suite has used yet lacks
    // the work folder the data source goes to.
    QDir().mkpath(QFileInfo(MapSuitePath(RutaDatosCombinacion())).absolutePath());
    FuenteArial();
    Tamano(11);
    // CrearCombCorrespondencia only ever raises this maximum. Without the reset, a batch with at
    // most 4 concepts that follows one with 9 would still get a base table of 9 rows.
    gInMaxBases = 0;
    CrearCombCorrespondencia();
    if (gBoHayDatos) {
        gVaCamposComb = gVaCombinar->Fields();
        EscribirResolucionFinDeAno();
        // The header names the issuing office: the seccional of the run,
        // which is also every record's Seccional column.
        Variable(QStringLiteral("Seccional"), Trim(TextoMemo(FrmNmTolva->EdtSeccional)));
        gVaWordDoc.Fields().Update();
        gVaWordApp->Visible(true);
        gVaCombinar->Destination(TWordMailMerge::wdSendToNewDocument);
        // False keeps Word from pausing at a merge error. The result is a new document, which
        // stays open for the user, while the typed main document is then marked as saved and
        // closed without saving.
        gVaCombinar->Execute(false);
        gVaWordPlan.Saved(true);
        gVaWordPlan.Close(false);
    } else {
        // No employee was written, so there is nothing to merge and Word is closed as well. The
        // global Word objects still refer to that ended session until the next ConexionWord
        // replaces them.
        gVaWordPlan.Close(false);
        gVaWordApp->Quit();
    }
    TDateTime lDtFin = Now();
    DtmGnLibre->CerrarLog(Now(), lDtFin);
    // Outside the branch above, so a batch that wrote no row can report its errors too.
    if (DtmGnLibre->gBoIndErro) {
        FrmNmTolva->BitBtnErrores->setEnabled(true);
        ShowMessage(QStringLiteral("Se Genero el Reporte con Errores. Por Favor Verifique"));
    }
}

// Types the document once, from top to bottom, so the order of the calls is the layout. What
// differs between employees must be a merge field; what is read from the form here is the same in
// every resolution of the batch.
void TDtmNmTolva::EscribirResolucionFinDeAno()
{
    // Converted before anything is typed: a text that is no date is refused here and the failure
    // goes up to the run's handler.
    const TDateTime lDtReso = FechaDigitada(cStFechaResolucion, FrmNmTolva->EdtFecreso->text());
    // T1, T2: title and preamble.
    InsertLines(1);
    Texto(QStringLiteral("RESOLUCIÓN Nº "));
    // The number comes from the data source: it starts at the one typed in the form and grows by
    // one per written employee. Starting at 150, the second written employee gets 151, and a
    // skipped one uses up no number.
    CampoComb("cons");
    Texto(QStringLiteral("  del ") + FechaLarga(lDtReso) + QStringLiteral("\r\r"));
    Texto(QStringLiteral("Por la cual se liquida un auxilio de cesantía anualizada \r\r")
          + MayusculasAscii(FrmNmTolva->EdtCargoR->text()) + QStringLiteral("\r")
          + QStringLiteral("En ejercicio de sus facultades legales estatutarias y en ")
          + QStringLiteral("especial de las conferidas por el artículo 31 del Estatuto de Ostreval \r\r")
          + QStringLiteral(" CONSIDERANDO: "));
    InsertLines(2);
    // T3 to T5: the considerations and the liquidation's days.
    Texto(QStringLiteral("Que "));
    CampoComb("NomEmple");
    Texto(QStringLiteral(" con cédula de ciudadanía número "));
    CampoComb("CodEmple");
    Texto(QStringLiteral(" quien desempeña en la actualidad el cargo de "));
    CampoComb("cargo");
    Texto(QStringLiteral(" del(la) "));
    CampoComb("nivel");
    Texto(QStringLiteral(" tiene derecho al auxilio de cesantías por el periodo comprendido entre el "));
    // The field already holds both dates joined by " y el ", so it completes "entre el " here and
    // also stands alone after "Tiempo de Servicio:" below.
    CampoComb("tserv");
    Texto(QStringLiteral(", de conformidad con lo previsto en el Decreto 3118 del 26 de Diciembre  de 1968 y demás "
                         "disposiciones legales vigentes. \r"));
    InsertLines(1);
    Texto(QStringLiteral("Que de acuerdo con la siguiente liquidación tiene derecho a: "));
    InsertLines(2);
    Tamano(9);
    Texto(QStringLiteral("Tiempo de Servicio:   "));
    CampoComb("tserv");
    InsertLines(1);
    Texto(QStringLiteral("Días de interrupción:  "));
    CampoComb("diai");
    InsertLines(1);
    Texto(QStringLiteral("Días laborados:          "));
    CampoComb("dial");
    InsertLines(1);
    Texto(QStringLiteral("Coeficiente:                "));
    // Days worked less days of interruption, over 360: with 360 and 18 it is 342 / 360 = 0.95.
    CampoComb("coef");
    InsertLines(2);
    // T6: bases, totals and the liquidated total of the type.
    TablasLiquidacion();
    // T7 to T12: the operative part.
    Tamano(11);
    FuenteArial();
    InsertLines(1);
    Texto(QStringLiteral("RESUELVE"));
    InsertLines(2);
    Texto(QStringLiteral("ARTICULO PRIMERO.- Reconocer a favor de "));
    CampoComb("NomEmple");
    Texto(QStringLiteral(" con la cédula de ciudadanía número "));
    CampoComb("CodEmple");
    Texto(QStringLiteral(" la suma de "));
    // The words and the figures of tliq are both formed from VAL_PCES + VAL_PINT, so the two must
    // keep the same source in ValoresFila.
    CampoComb("valletra");
    Texto(QStringLiteral("($ "));
    CampoComb("tliq");
    Texto(QStringLiteral(" ), por concepto "));
    Texto(QStringLiteral("de cesantía anualizada de conformidad con lo expuesto en la parte motiva del presente acto "
                         "administrativo."));
    InsertLines(2);
    Texto(QStringLiteral("ARTICULO SEGUNDO.- La suma reconocida en el artículo primero, es decir "));
    CampoComb("valletra");
    Texto(QStringLiteral("($ "));
    CampoComb("tliq");
    Texto(QStringLiteral("), será consignada a la cuenta individual de "));
    // Empty when no fund was found for the employee's contract; the sentence then goes on without
    // a name.
    CampoComb("fondo");
    // The else branch serves type 2. TablasLiquidacion tests the same global, so it must not
    // change while the document is being written.
    if (gInTipReso == 3)
        Texto(QStringLiteral(" de la cuenta global, de la Ostreval para los Fondos Privados. \r\r"));
    else
        Texto(QStringLiteral(" de la cuenta global, a la cual se giran doceavas anticipadas, advirtiendo que el aludido "
                             "fondo reconocerá y abonará  los intereses a las mismas según lo establecido en el "
                             "articulo 12 de la ley 432 de 1998.\r\r"));
    Texto(QStringLiteral("ARTICULO TERCERO.- La presente Resolución rige a partir de la fecha de su expedición y contra "
                         "ella, en caso de tratarse de actos expedidos por las Direcciones Seccionales de Ostreval "
                         "procede el recurso de reposición y en subsidio el de apelación y en caso de tratarse de actos "
                         "expedidos por la Dirección Ejecutiva de Ostreval procede el recurso de reposición, los cuales "
                         "podrán interponer dentro de los diez (10) días siguientes a su notificación, con el lleno de "
                         "los requisitos establecidos en el artículo 67 Ley 1437 de 2011."));
    InsertLines(3);
    Texto(QStringLiteral("NOTIFÍQUESE Y CUMPLASE"));
    InsertLines(1);
    // Uses the same date as the title. 5 March 2013 gives "05", the month's name after the
    // regional settings, and "2013".
    Texto(QStringLiteral("Dada en ") + FrmNmTolva->EdtCiudad->text() + QStringLiteral(", a los ")
          + FormatDateTime(QStringLiteral("dd"), lDtReso) + QStringLiteral("  días de ")
          + FormatDateTime(QStringLiteral("mmmm"), lDtReso) + QStringLiteral(" de ")
          + FormatDateTime(QStringLiteral("yyyy"), lDtReso));
    InsertLines(3);
    // T13 to T15: signature, signer and preparer.
    if (!gStRutaFirma.isEmpty()) {
        // This table goes at the document's last paragraph, not at the selection as the
        // liquidation tables do. Its outer columns of 100 points leave the picture in the middle
        // one.
        const TWordTable lFirma = gVaWordDoc.Tables().Add(gVaWordDoc.Paragraphs().Last().Range(), 1, 3);
        lFirma.Columns().Item(1).SetWidth(100, 0);
        lFirma.Columns().Item(2).SetWidth(270, 0);
        lFirma.Columns().Item(3).SetWidth(100, 0);
        // Not linked, and saved with the document, so the signature does not depend on the picture
        // file afterwards.
        gVaWordDoc.InlineShapes().AddPicture(gStRutaFirma, false, true, lFirma.Cell(1, 2).Range());
    }
    Texto(QString(42, QLatin1Char('_')));
    InsertLines(1);
    Texto(FrmNmTolva->EdtNomEmpl->text() + QStringLiteral(" ") + FrmNmTolva->EdtApeEmpl->text());
    InsertLines(1);
    FuenteArial();
    Tamano(8);
    Texto(QStringLiteral("RH/N ") + FrmNmTolva->EdtRealizo->text());
    InsertLines(3);
    // T16 to T18: the notification block.
    Tamano(11);
    Tamano(9);
    Texto(QStringLiteral("NOTIFICACIÓN"));
    InsertLines(2);
    Texto(QStringLiteral("EN LA FECHA______________DE ___________DEL AÑO__________________"));
    Texto(QStringLiteral("NOTIFIQUÉ PERSONALMENTE DEL CONTENIDO DE LA PRESENTE RESOLUCIÓN A "));
    CampoComb("NomEmple");
    Texto(QStringLiteral(", QUIEN SE IDENTIFICA CON CÉDULA DE CIUDADANÍA No. "));
    CampoComb("CodEmple");
    InsertLines(3);
    Texto(QStringLiteral("SE DEJA CONSTANCIA QUE EL INTERESADO HA RECIBIDO UNA COPIA INTEGRA, AUTENTICA Y GRATUITA DEL "
                         "PRESENTE ACTO ADMINISTRATIVO."));
    InsertLines(3);
    Texto(QStringLiteral("RENUNCIA A TERMINOS SI _____  NO _____ "));
    InsertLines(2);
    Texto(QStringLiteral("EL NOTIFICADO") + QString(52, QLatin1Char('_')));
    InsertLines(4);
    Texto(QStringLiteral("EL NOTIFICADOR") + QString(52, QLatin1Char('_')));
    InsertLines(1);
}

// One set of tables serves the whole batch, so the base table is sized for the employee with the
// most concepts, and the others leave its last rows empty.
void TDtmNmTolva::TablasLiquidacion()
{
    // The data source has 13 pairs: rows beyond them could only ever merge empty.
    const int lInFilas = std::min(gInMaxBases, cInParesBase);
    // A maximum of 9 gives 9 rows and one of 15 gives 13, the last being OTROS CONCEPTOS. It is
    // never 0 here, as the document is typed only when an employee with bases was written.
    const TWordTable lBases = TablaLiquidacion(lInFilas);
    for (int i = 1; i <= lInFilas; ++i) {
        // The row number is also the pair's number, counted from 1 as in EncabezadoDatos; both
        // sides must form these names alike.
        CeldaCampo(lBases, i, 1, QStringLiteral("con%1").arg(i));
        CeldaCampo(lBases, i, 2, QStringLiteral("bas%1").arg(i));
    }
    InsertLines(1);
    const TWordTable lTotales = TablaLiquidacion(2);
    CeldaTexto(lTotales, 1, 1, QStringLiteral("Total Salario Base de Liquidación "));
    // The total is BAS_LIQU of the selection's row, not a sum of the base rows above.
    CeldaCampo(lTotales, 1, 2, QStringLiteral("totb"));
    CeldaTexto(lTotales, 2, 1, QStringLiteral("Total Cesantía "));
    CeldaCampo(lTotales, 2, 2, QStringLiteral("totc"));
    InsertLines(1);
    const TWordTable lLiquidado = TablaLiquidacion(2);
    // Type 3 shows the interest in a row of its own: a totc of 1.000.000,00 and an int of
    // 120.000,00 give a tliq of 1.120.000,00.
    if (gInTipReso == 3) {
        CeldaTexto(lLiquidado, 1, 1, QStringLiteral("Intereses de Ley Proporcional (12%) "));
        CeldaCampo(lLiquidado, 1, 2, QStringLiteral("int"));
        CeldaTexto(lLiquidado, 2, 1, QStringLiteral("Total Cesantía Liquidada "));
        CeldaCampo(lLiquidado, 2, 2, QStringLiteral("tliq"));
    } else {
        CeldaTexto(lLiquidado, 1, 1, QStringLiteral("Total Cesantía Liquidada "));
        CeldaCampo(lLiquidado, 1, 2, QStringLiteral("tliq"));
        // The table has two rows for either type, so the one not needed here is filled with
        // blanks.
        CeldaTexto(lLiquidado, 2, 1, QStringLiteral(" "));
        CeldaTexto(lLiquidado, 2, 2, QStringLiteral(" "));
    }
    InsertLines(1);
}
