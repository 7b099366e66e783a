// The body of the partial retroactive resolution (type 6): the documents of
// the request, service time, salary factors, amounts liquidated and
// deducted in whole pesos, and its articles.
#include "DNmTolvaRetro.h"
#include "DNmTolva.h"
#include "UNmTolva.h"

#include "Field.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "SClientDataSet.h"
#include "UGnLibre.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>

namespace {

// Builds the partial body as a chain: CuerpoRetroPar writes the documents, time, factors and
// liquidated amounts, then calls DeduccionesRetroPar, which works out the remaining figures and
// itself calls ArticulosRetroPar. The figures travel down as parameters, so the articles repeat
// what the tables show without reading those amounts again. Table positions are fixed here: 1 for
// time, 2 for factors with their total, 3 for the liquidation and 4 for the deductions. A table
// inserted among them would send the later cells to the wrong place.
const QString kRaya = QStringLiteral("_____________");

} // namespace

// DocumentosRetroPar adds paragraphs but no table, which lets the time table be the first and the
// factors the second.
void TDtmNmTolva::CuerpoRetroPar(const TDatosRetro& r)
{
    Tamano(11);
    FuenteArial();
    DocumentosRetroPar(r);
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("Que para su liquidación se tuvo en cuenta el siguiente procedimiento: \r"));
    Agregar(QStringLiteral("\r\r"));
    Tamano(10);
    TablaTiempoRetro(r, {QStringLiteral("TIEMPO BASE DE COMPUTO "), QStringLiteral(" AÑOS "), QStringLiteral(" MESES "),
                         QStringLiteral(" DIAS ")},
                     {312, 40, 50, 40}, false);
    Agregar(QStringLiteral("\r"));

    // Row inside table 2, where Word joins the one-row tables appended by the loop. After the loop
    // it points to the row following the last factor.
    int lInFila = 1;
    for (QryNmBases->First(); !QryNmBases->Eof(); QryNmBases->Next()) {
        AgregarTabla(1, 2);
        gVaWordDoc.Tables().Item(2).Borders().Enable(false);
        Celda(2, lInFila, 1, DescompCadena1era_Muyu(TextoCampo(QryNmBases, "nom_conc")));
        Celda(2, lInFila, 2, FormatoMonto(NumeroCampo(QryNmBases, "val_base")));
        ++lInFila;
    }
    // Joined to the factor rows: a rule under the amounts, then the total.
    AgregarTabla(2, 2);
    // With three factors the rule falls on row 4 and the total on row 5. With none, these two rows
    // make up table 2 by themselves, so the tables that follow keep positions 3 and 4.
    Celda(2, lInFila, 2, kRaya);
    Celda(2, lInFila + 1, 1, QStringLiteral("TOTAL SALARIO BASE "));
    Celda(2, lInFila + 1, 2, FormatoMonto(NumeroCampo(QryNmTolva, "BAS_LIQU")));
    // Text after the total closes table 2; without a paragraph between them the liquidation table
    // would join it and table 3 would not exist.
    Agregar(QStringLiteral("\r"));
    // The 360-day year again: 900 days give 2.5.
    Agregar(QStringLiteral("COEFICIENTE    ") + FormatoCoeficiente(NumeroCampo(QryNmTolva, "DIA_TRAB") / 360) + QStringLiteral("\r"));

    Agregar(QStringLiteral("\r"));
    AgregarTabla(3, 2);
    Celda(3, 1, 1, QStringLiteral("TOTAL CESANTIAS A RECONOCER "));
    Celda(3, 2, 1, QStringLiteral("Saldo Anterior Acumulado Resolución ") + TextoCampo(QryNmCesaAnt, "nro_reso"));
    Celda(3, 3, 1, QStringLiteral("TOTAL LIQUIDADO "));
    const double lDbActual = LiquidacionRetro(QryNmTolva, true);
    // Cents are dropped before the addition, not after it, so a balance of 300.75 enters both its
    // own row and the total as 300. With no previous row it is 0.
    const double lDbSaldo = std::trunc(NumeroCampo(QryNmCesaAnt, "val_sces"));
    Celda(3, 1, 2, FormatoMonto(lDbActual));
    Celda(3, 2, 2, FormatoMonto(lDbSaldo));
    Celda(3, 3, 2, FormatoMonto(lDbActual + lDbSaldo));
    DeduccionesRetroPar(r, lDbActual, lDbSaldo);
}

void TDtmNmTolva::DocumentosRetroPar(const TDatosRetro& r)
{
    DtmGnLibre->ReConsultar(QryUsRedoc, {Variant(Application->Tag()), Variant(NumeroCampo(QryNmTolva, "Cod_empl")),
                                         Variant(TextoCampo(QryNmTolva, "nro_cont"))});
    Agregar(QStringLiteral("\r"));
    for (int i = 1; i <= 8 && !QryUsRedoc->IsEmpty(); ++i) {
        const TField* lDocumento = QryUsRedoc->FieldByName(QStringLiteral("DOC_MEN") + QString::number(i));
        if (!lDocumento->IsNull())
            Agregar(lDocumento->AsString() + QStringLiteral("\r"));
    }
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("Que una vez revisados los documentos soportes presentados  por ") + NombreCompleto(QryNmTolva)
            + QStringLiteral(", se constató que éstos cumplen con los requisitos señalados en el Decreto 1726 del 17 "
                             "agosto de 1973 y ")
            + QStringLiteral("demás disposiciones vigentes, tal como lo certifica la jefe de Presentaciones Sociales de la "
                             "Unidad de ")
            + QStringLiteral("Recursos Humanos de la Dirección Ejecutiva de Ostreval, mediante constancia del ")
            + (r.fechaSolicitud == 0 ? QString() : FechaLarga(r.fechaSolicitud)) + QStringLiteral(".\r"));
}

// With 5000 current, an old balance of 300 and 2000 paid before, the subtotal is 3300. If the
// garnishment is 400 and the payment 2500, the new balance is 3300 - 2500 - 400 = 400. Here the
// garnishment is calculated on the whole subtotal, old balance included.
void TDtmNmTolva::DeduccionesRetroPar(const TDatosRetro& r, double pDbActual, double pDbSaldo)
{
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("DEDUCCIONES   \r"));
    AgregarTabla(7, 2);
    // The second label is empty on purpose of layout: that row holds just the rule drawn between
    // the earlier payments and their total. Labels and amounts are matched by row number, so
    // moving one means moving the other.
    const QString lStConceptos[] = {QStringLiteral("Cesantías Parciales Resolución ") + TextoCampo(QryNmCesaAnt, "nro_reso"),
                                    QString(), QStringLiteral("TOTAL DEDUCIBLE "), QStringLiteral("SUBTOTAL "),
                                    QStringLiteral("EMBARGO "), QStringLiteral("SUMA A PAGAR "),
                                    QStringLiteral("NUEVO SALDO ACUMULABLE ")};
    for (int f = 1; f <= 7; ++f)
        Celda(4, f, 1, lStConceptos[f - 1]);
    Celda(4, 2, 2, kRaya);
    const double lDbAnterior = LiquidacionRetro(QryNmCesaAnt, true);
    Celda(4, 1, 2, FormatoMonto(lDbAnterior));
    Celda(4, 3, 2, FormatoMonto(lDbAnterior));
    const double lDbSubtotal = pDbActual + pDbSaldo - lDbAnterior;
    Celda(4, 4, 2, FormatoMonto(lDbSubtotal));
    // The garnishment is recorded on the server here, before the rest is written.
    const double lDbEmbargo = CalculaEmbargos(lDbSubtotal);
    Celda(4, 5, 2, FormatoMonto(lDbEmbargo));
    // The payment is the amount stored in the current row, cut to whole pesos; it is not derived
    // from the subtotal.
    const double lDbPago = std::trunc(NumeroCampo(QryNmTolva, "VAL_PCES"));
    Celda(4, 6, 2, FormatoMonto(lDbPago));
    // What is left of the subtotal after the payment and the garnishment. It is calculated here,
    // not read from the row's stored balance, and turns negative if those two exceed the subtotal.
    const double lDbSaldoNuevo = lDbSubtotal - lDbPago - lDbEmbargo;
    Celda(4, 7, 2, FormatoMonto(lDbSaldoNuevo));
    Tamano(11);
    // Called from here because the subtotal, the garnishment and the new balance are local to this
    // method.
    ArticulosRetroPar(r, pDbActual, lDbAnterior, lDbSubtotal, lDbSaldoNuevo, lDbEmbargo);
}

void TDtmNmTolva::ArticulosRetroPar(const TDatosRetro& r, double pDbActual, double pDbAnterior, double pDbSubtotal, double pDbSaldoNuevo,
                                    double pDbEmbargo)
{
    const QString lStNombre = NombreCompleto(QryNmTolva);
    Agregar(QStringLiteral("\r\r"));
    Agregar(QStringLiteral("RESUELVE:\r"));
    Agregar(QStringLiteral("\r\r"));
    Agregar(QStringLiteral("ARTICULO PRIMERO- Aceptar la solicitud de retiro de cesantías retroactiva parcial, presentada "
                           "por ")
            + lStNombre + QStringLiteral(", quien se identifica con la cédula de ciudadanía número ")
            + FormatoCedula(NumeroCampo(QryNmTolva, "Cod_empl")) + QStringLiteral(", por ")
            + QStringLiteral("cumplir con los requisitos señalados en el decreto 1726 de 1973 y demás disposiciones "
                             "legales.")
            + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO SEGUNDO- Reconocer a favor de ") + lStNombre + QStringLiteral(" la suma de ")
            + SumaEnLetras(pDbActual) + QStringLiteral(", por concepto de ")
            + QStringLiteral("cesantía parcial retroactiva, de conformidad con lo expuesto en la parte motiva del "
                             "presente acto administrativo. ")
            + QStringLiteral("\r"));
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO TERCERO- Descontar del valor total reconocido, la suma ") + SumaEnLetras(pDbAnterior)
            + QStringLiteral(", por ")
            + QStringLiteral("concepto de pagos parciales retroactivas, reconocidas en la resolución No 5291 del 24 de "
                             "marzo de 2008.")
            + QStringLiteral("\r"));

    // Articles one to three carry their number in the text. The count starts at 4 because the
    // payment to a third party and the accumulated balance are both optional.
    int lInArticulo = 4;
    if (FrmNmTolva->ChkPago->isChecked()) {
        // Converted before any of this article is written, and only when the box is ticked. Text
        // that is not a whole number stops the run at this point, after CalculaEmbargos has
        // already been called.
        const int lInTercero = StrToInt(FrmNmTolva->EdtIdTerce->text());
        Agregar(QStringLiteral("\r"));
        Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(lInArticulo)
                + QStringLiteral("- Efectuada la deducción señalada en el articulo tercero de la presente resolución, "
                                 "pagar la suma de ")
                + SumaEnLetras(pDbSubtotal) + QStringLiteral(", ") + QStringLiteral("a favor de ")
                + FrmNmTolva->EdtNomTerce->text() + QStringLiteral(" ") + FrmNmTolva->EdtApeTerce->text()
                + QStringLiteral(", identificado(a) con cédula de ") + QStringLiteral("ciudadanía número ")
                + FormatoCedula(lInTercero) + QStringLiteral(", ") + TextoMemo(FrmNmTolva->MemConcepto)
                + QStringLiteral("\r"));
        lInArticulo = 5;
    }
    // Kept in a global, so the value outlives this method and is replaced on the next partial run.
    gStDivPago = TextoMemo(FrmNmTolva->MemDiv);
    // Both characters become blanks, so a carriage return plus line feed leaves two blanks, and
    // lines ended by either one alone do not run together.
    gStDivPago.replace(QLatin1Char('\n'), QLatin1Char(' '));
    gStDivPago.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(lInArticulo++)
            + QStringLiteral("- La suma señalada en el artículo anterior, se pagará por intermedio de ") + gStDivPago
            + QStringLiteral("con cargo a la unidad 06, rubro 47310, recurso 12, Certificado de Disponibilidad "
                             "Presupuestal ")
            + QStringLiteral("número 06 - 342 del 9 de noviembre de 2010 del Presupuesto de la Ostreval, Para la "
                             "Vigencia Fiscal de ")
            + IntToStr(r.vigencia) + QStringLiteral(".") + QStringLiteral("\r"));
    // The previous balance decides whether the article appears, but the sum it prints is the new
    // one. With no previous row the field reads 0 and the article is left out.
    if (NumeroCampo(QryNmCesaAnt, "val_sces") > 0) {
        Agregar(QStringLiteral("\r"));
        Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(lInArticulo++) + QStringLiteral("- Acumulese a favor de ")
                + lStNombre + QStringLiteral(", la suma de ") + SumaEnLetras(pDbSaldoNuevo) + QStringLiteral(",")
                + QStringLiteral("por concepto de cesantia parcial ") + QStringLiteral("reconocida en la presente resolución")
                + QStringLiteral("\r"));
    }
    Agregar(QStringLiteral("\r"));
    Agregar(QStringLiteral("ARTICULO ") + NumeroAletras(lInArticulo++) + QStringLiteral("- NOTIFIQUESE  a ") + lStNombre
            + QStringLiteral(", haciéndole saber que contra la presente Resolución procede el Recurso de Reposición, el "
                             "cual deberá interponerse dentro de los cinco (5) ")
            + QStringLiteral("dias siguientes a la notificación con el lleno de los requisitos establecidos en el "
                             "artículo 52 del decreto 01 de 1984.")
            + QStringLiteral("\r"));
    // Receives the next free number: 6 when both optional articles are absent, 7 with one of them
    // and 8 with both.
    ArticuloBeneficiario(lInArticulo, QStringLiteral("-  se pagara la suma de "), pDbEmbargo);
}
