// The body of the definitive retroactive resolution (type 5): service time,
// salary factors, amounts recognised and deducted, and its articles.
#include "DNmTolvaRetro.h"
#include "DNmTolva.h"
#include "UNmTolva.h"

#include "Field.h"
#include "FormatSettings.h"
#include "SClientDataSet.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Writes the definitive body from top to bottom into the open Word document, so the order of calls
// is the order of the text. CuerpoRetroDef reads the current amounts from QryNmTolva and the
// earlier ones from QryNmCesaAnt, then passes the same three figures to DeduccionesRetroDef and
// ArticulosRetroDef. The deductions step must run first, because it obtains the garnishment and
// returns it by reference for the articles. Cells are addressed by the table's position in the
// document, so adding or dropping a table shifts the numbers of those after it.
QString TablaMonto(double pDbValor) { return QStringLiteral("$ ") + FormatoMonto(pDbValor); }

// Line feeds go, carriage returns become blanks: a line break is one blank.
QString ConceptoEmbargo(const QString& pStTexto)
{
    QString lStTexto = pStTexto;
    lStTexto.remove(QLatin1Char('\n'));
    lStTexto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return lStTexto;
}

} // namespace

// The struct r serves the time table and the fiscal year in the articles; the money is read from
// the datasets here, which must already be open on the right rows.
void TDtmNmTolva::CuerpoRetroDef(const TDatosRetro& r)
{
    Agregar(QStringLiteral("\r"));
    Tamano(10);
    TablaTiempoRetro(r, {QStringLiteral("TIEMPO BASE DE COMPUTO"), QStringLiteral(" AÑOS  "), QStringLiteral(" MESES "),
                         QStringLiteral(" DIAS  ")},
                     {240, 70, 70, 70}, true);
    Agregar(QStringLiteral("\r"));
    Tamano(11);
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("FACTORES DE SALARIO\r"));
    Tamano(10);

    // Each factor appends a one-row table that Word joins to the one above it, so the nth factor
    // is row n of table 2 and not a table of its own.
    int lInFila = 1;
    // Position of the amounts table: 2 when there are no salary factors, 4 when the factor rows
    // (2) and the total (3) come before it. The deductions table follows at 3 or 5.
    int lInTabla = 2;
    for (QryNmBases->First(); !QryNmBases->Eof(); QryNmBases->Next()) {
        AgregarTabla(1, 2);
        gVaWordDoc.Tables().Item(2).Borders().Enable(false);
        Celda(2, lInFila, 1, VerificaDoceaba() + DescompCadena1era_Muyu(TextoCampo(QryNmBases, "nom_conc")));
        Celda(2, lInFila, 2, TablaMonto(NumeroCampo(QryNmBases, "val_base")));
        ++lInFila;
    }
    if (!QryNmBases->IsEmpty()) {
        // This paragraph keeps the total apart from the factor rows. Without it the new row would
        // join table 2 and the cells addressed to table 3 would miss it.
        Agregar(QStringLiteral("\r"));
        AgregarTabla(1, 2);
        Celda(3, 1, 1, QStringLiteral("TOTAL SALARIO BASE "));
        Celda(3, 1, 2, FormatoMonto(NumeroCampo(QryNmTolva, "BAS_LIQU")));
        Agregar(QStringLiteral("\r"));
        lInTabla = 4;
    }
    // Days worked over the 360-day year: 540 days give 1.5. NumeroCampo returns a double, so the
    // fraction survives the division.
    Agregar(QStringLiteral("COEFICIENTE    ") + FormatoCoeficiente(NumeroCampo(QryNmTolva, "DIA_TRAB") / 360) + QStringLiteral("\r"));

    const double lDbActual = LiquidacionRetro(QryNmTolva, false);
    const double lDbAnterior = LiquidacionRetro(QryNmCesaAnt, false);
    // With no previous row this is 0 and the resolution number below is blank, so the balance line
    // is still printed, with a zero amount.
    const double lDbSaldo = NumeroCampo(QryNmCesaAnt, "val_sces");
    Agregar(QStringLiteral("\r"));
    AgregarTabla(2, 2);
    Celda(lInTabla, 1, 1, QStringLiteral("Total a Reconocer "));
    Celda(lInTabla, 2, 1, QStringLiteral("Saldo Anterior Acumulado Res. ") + TextoCampo(QryNmCesaAnt, "nro_reso"));
    Celda(lInTabla, 1, 2, TablaMonto(lDbActual));
    Celda(lInTabla, 2, 2, TablaMonto(lDbSaldo));

    double lDbEmbargo = 0;
    // Fills lDbEmbargo, which the articles need; calling them earlier would leave the garnishment
    // at 0 in the net payment.
    DeduccionesRetroDef(lInTabla + 1, lDbActual, lDbAnterior, lDbSaldo, lDbEmbargo);
    Tamano(11);
    ArticulosRetroDef(r, lDbActual, lDbAnterior, lDbSaldo, lDbEmbargo);
}

// With 5000 current, 2000 paid before, an old balance of 300 and a garnishment of 400, the
// subtotal is 300 + 5000 - 2000 = 3300 and the sum to pay 2900. The garnishment is calculated on
// 5000 - 2000 = 3000, without the old balance.
void TDtmNmTolva::DeduccionesRetroDef(int pInTabla, double pDbActual, double pDbAnterior, double pDbSaldo,
                                      double& pDbEmbargo)
{
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("DEDUCCIONES   \r"));
    AgregarTabla(7, 2);
    const QString lStConceptos[] = {QStringLiteral("Cesantias Parciales Res. ") + TextoCampo(QryNmCesaAnt, "nro_reso"),
                                    QStringLiteral("TOTAL DEDUCIBLE "), QStringLiteral("SUB-TOTAL "),
                                    QStringLiteral("MENOS EMBARGO "), QStringLiteral("MENOS PRESTAMO "),
                                    QStringLiteral("SUMA A PAGAR "), QStringLiteral("NUEVO SALDO ACUMULABLE ")};
    // Rows count from 1 and the array from 0. The 7 has to agree with the rows of AgregarTabla and
    // with the number of labels.
    for (int f = 1; f <= 7; ++f)
        Celda(pInTabla, f, 1, lStConceptos[f - 1]);
    // The earlier partial payments are the one deduction listed, so the same amount fills its own
    // row and the total.
    Celda(pInTabla, 1, 2, TablaMonto(pDbAnterior));
    Celda(pInTabla, 2, 2, TablaMonto(pDbAnterior));
    Celda(pInTabla, 3, 2, TablaMonto(pDbSaldo + pDbActual - pDbAnterior));
    // The garnishment is recorded on the server here, before the rest is written.
    pDbEmbargo = CalculaEmbargos(pDbActual - pDbAnterior);
    Celda(pInTabla, 4, 2, TablaMonto(pDbEmbargo));
    Celda(pInTabla, 5, 2, QStringLiteral("$ 0.00"));
    Celda(pInTabla, 6, 2, TablaMonto(pDbSaldo + pDbActual - pDbAnterior - pDbEmbargo));
    // The new balance is the one stored in the current row; it is not worked out from the rows
    // above.
    Celda(pInTabla, 7, 2, TablaMonto(NumeroCampo(QryNmTolva, "VAL_SCES")));
}

void TDtmNmTolva::ArticulosRetroDef(const TDatosRetro& r, double pDbActual, double pDbAnterior, double pDbSaldo,
                                    double pDbEmbargo)
{
    const QString lStNombre = NombreCompleto(QryNmTolva);
    const double lDbReconocido = pDbSaldo + pDbActual;
    // Same sum as the "SUMA A PAGAR" row of the deductions table, taken in another order: 5300 -
    // 2000 - 400 = 2900. A change to either formula must be made in both, or the articles will
    // contradict the table.
    const double lDbNeto = lDbReconocido - pDbAnterior - pDbEmbargo;
    Agregar(QStringLiteral("\r\r"));
    Agregar(QStringLiteral("RESUELVE:\r"));
    Agregar(QStringLiteral("\r\r"));
    Agregar(QStringLiteral("ARTICULO PRIMERO: Reconocer a favor de ") + lStNombre + QStringLiteral(", la suma de ")
            + SumaEnLetras(lDbReconocido)
            + QStringLiteral(", por concepto de cesantía definitiva retroactiva, de conformidad con lo expuesto en la "
                             "parte motiva del presente acto administrativo.")
            + QStringLiteral("\r"));
    // The earlier partial payments were recognised by the previous row's
    // resolution, the one the deduction table names as well.
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO SEGUNDO: Descontar del valor reconocido en el articulo primero, la suma de ")
            + SumaEnLetras(pDbAnterior) + QStringLiteral(".")
            + QStringLiteral("por concepto de pagos de cesantías parciales retroactivas, mediante Resolución número ")
            + TextoCampo(QryNmCesaAnt, "nro_reso") + QStringLiteral(".") + QStringLiteral("\r"));

    // The first two articles have their numbers in the text; from here on they are counted,
    // because the garnishment article is optional.
    int lInArticulo = 3;
    // The text of the memo decides whether the article appears, not the amount of the garnishment.
    const QString lStConcepto = TextoMemo(FrmNmTolva->MemConEmbar);
    if (!lStConcepto.isEmpty()) {
        Agregar(QStringLiteral("\r"));
        Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(lInArticulo)
                + QStringLiteral(": Descontar el Valor reconocido en el artículo primero, la suma de ") + EnLetras(pDbEmbargo)
                + QStringLiteral(" ($") + FormatoCedula(pDbEmbargo) + QStringLiteral("), por concepto de ")
                + ConceptoEmbargo(lStConcepto) + QStringLiteral("\r"));
        lInArticulo = 4;
    }
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(lInArticulo++)
            + QStringLiteral(": Efectuada la deducción señalada en el artículo segundo de ")
            + QStringLiteral("la presente resolución, pagar la suma de ") + MontoEnFrase(lDbNeto)
            + QStringLiteral(" a favor de ") + lStNombre + QStringLiteral(" ") + gStIdenti
            + QStringLiteral(" con la cédula de ciudadanía número ") + FormatoCedula(NumeroCampo(QryNmTolva, "Cod_empl"))
            + QStringLiteral(", por concepto de pago de cesantía definitiva retroactiva.") + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r"));
    // The text of EdtResol is printed as the number of the budget certificate, while the unit,
    // rubro and recurso are fixed in the wording.
    Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(lInArticulo++) + QStringLiteral(": La suma de ")
            + MontoEnFrase(lDbNeto)
            + QStringLiteral(", se pagará por intermedio de la división de Tesorería de la Dirección Ejecutiva de "
                             "Ostreval, ")
            + QStringLiteral("con cargo a la Unidad 07 rubro 4715, recurso 12 certificado de disponibilidad número ")
            + FrmNmTolva->EdtResol->text()
            + QStringLiteral("del presupuesto  de la Ostreval, para la vigencia fiscal de ") + IntToStr(r.vigencia)
            + QStringLiteral(".") + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(lInArticulo++) + QStringLiteral(": NOTIFIQUESE a ") + lStNombre
            + QStringLiteral(", haciéndole saber que contra la presente Resolución procede el Recurso de Reposición, el "
                             "cual deberá interponerse dentro de los (5) cinco ")
            + QStringLiteral("días siguientes a la notificación con el lleno de los requisitos establecidos en el "
                             "articulo 52 del Decreto 01 de 1984.")
            + QStringLiteral("\r"));
    // lInArticulo is already the next free number: 6 without the garnishment article, 7 with it.
    ArticuloBeneficiario(lInArticulo, QStringLiteral(": Se pagara la suma de "), pDbEmbargo);
}
