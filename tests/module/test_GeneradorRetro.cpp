// The retroactive resolutions of types 5 and 6: the service-time arithmetic
// as tables of cases, then whole documents generated for demo employees and
// read back from the saved files.
#include "test_Generador.h"

#include "DNmTolvaRetro.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "MontoEscrito.h"
#include "OfficePdf.h"

#include <QCheckBox>
#include <QRegularExpression>

namespace {

// The expected parts are text, not numbers, because the months can come out as "00" as well as
// "0", and a numeric field could not tell the two apart.
struct TCasoTotal {
    double anterior, periodo, noTrabajado;
    const char* anios;
    const char* meses;
    const char* dias;
};

// Joins the three parts as they come, so a case is compared in one string and signs or double
// zeros stay visible in a failure.
QString Texto(const TTiempo& t) { return t.anios + QLatin1Char('/') + t.meses + QLatin1Char('/') + t.dias; }

} // namespace

TEST(TiempoRetro, ADayCountSplitsIntoYearsMonthsAndDays)
{
    // A year counts 360 days and a month 30: 359 gives 11 months (330) and 29 days. Negative
    // counts are cut toward zero and each remainder keeps the sign, so -400 is -1 year, then -40
    // is -1 month and -10 days.
    const std::pair<double, const char*> casos[] = {
        {375, "1/0/15"}, {0, "0/0/0"}, {359, "0/11/29"}, {360, "1/0/0"}, {10950, "30/5/0"},
        {-15, "0/0/-15"}, {-400, "-1/-1/-10"},
    };
    for (const auto& [dias, esperado] : casos)
        EXPECT_EQ(Texto(DividirDias(dias)), esperado) << dias;
}

TEST(TiempoRetro, AFractionalDayCountStopsWithTheConversionError)
{
    try {
        // The half day is neither rounded nor dropped: DividirDias throws, and FAIL on the next
        // line reports a call that returns instead.
        DividirDias(360.5);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The decimal comma shows that the number is written with the local separators before it
        // is read as an integer, so this text also depends on the format settings in force.
        EXPECT_EQ(e.Message(), "'360,5' no es un número entero válido");
    }
}

TEST(TiempoRetro, TheTotalCarriesOnceNeverBorrowsAndWritesTwelveMonthsAsDoubleZero)
{
    // Years, months and days are added and subtracted column by column, then 30 days become a
    // month and 12 months a year. For 330 + 30 the months are 11 + 1 = 12, which gives one year
    // and "00". For 400 + 60 - 20 the days are 10 + 0 - 20 = -10, and no month is opened to cover
    // them.
    const TCasoTotal casos[] = {
        {375, 375, 0, "2", "1", "0"},
        {330, 30, 0, "1", "00", "0"},
        {400, 60, 20, "1", "3", "-10"},        // days stay negative
        {350, 75, 0, "1", "2", "5"},           // 20 + 15 days carry a month, 14 months a year
        {10950, 540, 20, "31", "11", "-20"},
        {720, 0, 360, "1", "0", "0"},
        {0, 10, 40, "0", "-1", "0"},           // months stay negative too
    };
    for (const TCasoTotal& c : casos) {
        SCOPED_TRACE(testing::Message() << c.anterior << " + " << c.periodo << " - " << c.noTrabajado);
        const TTiempo t = TotalTiempo(DividirDias(c.anterior), DividirDias(c.periodo), DividirDias(c.noTrabajado));
        // Text against text: comparing numbers would accept "0" where the code writes "00".
        EXPECT_EQ(t.anios, c.anios);
        EXPECT_EQ(t.meses, c.meses);
        EXPECT_EQ(t.dias, c.dias);
        // Whatever the signs, the parts add up to the days worked.
        EXPECT_EQ(360 * t.anios.toInt() + 30 * t.meses.toInt() + t.dias.toInt(),
                  c.anterior + c.periodo - c.noTrabajado);
    }
}

TEST(TiempoRetro, ThePeriodStartsOnTheNextDayOfTheThirtyDayMonth)
{
    struct TCaso {
        int anio, mes, dia;
        int desfase;
        const char* inicio;
    };
    // The offset is 2 when a period ends on day 30 of a month that has 31, so that day 31 is
    // skipped: 30/07/2024 + 2 is 01/08/2024. June ends on its 30th, so 1 is enough there, and the
    // ends of February and day 31 also take 1.
    const TCaso casos[] = {
        {2024, 6, 30, 1, "01/07/2024"}, {2024, 7, 30, 2, "01/08/2024"}, {2024, 7, 31, 1, "01/08/2024"},
        {2025, 2, 28, 1, "01/03/2025"}, {2024, 2, 29, 1, "01/03/2024"}, {2025, 12, 30, 2, "01/01/2026"},
        {2025, 1, 15, 1, "16/01/2025"},
    };
    for (const TCaso& c : casos) {
        const TDateTime fin = EncodeDate(c.anio, c.mes, c.dia);
        EXPECT_EQ(DesfaseInicio(fin), c.desfase) << DateToStr(fin).toStdString();
        // Adding an integer to a TDateTime moves it by calendar days, so the offset alone must
        // carry the date over the end of the month or year.
        EXPECT_EQ(DateToStr(fin + DesfaseInicio(fin)), c.inicio);
    }
}

TEST(TiempoRetro, ArticleOrdinalsFromOneToTen)
{
    TDtmNmTolva dtm;
    // The index is the number asked for. The empty texts at 0 and 11 mark both sides of the range:
    // a number outside 1 to 10 gives an empty ordinal, not an error.
    const char* const palabras[] = {"", "PRIMERO", "SEGUNDO", "TERCERO", "CUARTO", "QUINTO", "SEXTO",
                                    "SEPTIMO", "OCTAVO", "NOVENO", "DECIMO", ""};
    for (int n = 0; n <= 11; ++n)
        EXPECT_EQ(dtm.NumeroAletras(n), palabras[n]) << n;
    // Checked apart from the loop because -1 cannot index the table.
    EXPECT_EQ(dtm.NumeroAletras(-1), "");
}

namespace {

// Gets the words from MontoEnLetras itself, so the document tests check which amount lands in
// which article, not how an amount is spelled. It borrows the form's CdsTemporal, so FrmNmTolva
// must exist when it is called.
QString Palabras(double valor)
{
    QString texto;
    MontoEnLetras(1, FrmNmTolva->CdsTemporal, texto, valor);
    return texto;
}

// Taken from the clock at run time, because the resolutions name the current year as the fiscal
// term; a fixed year here would stop matching after December.
QString Vigencia() { return FormatDateTime(QStringLiteral("yyyy"), Date()); }

using TCeldas = QVector<QVector<QString>>;

} // namespace

// Fixture for the generated resolutions. Preparar fills the form with defaults that the tests then
// change, Generar produces one document and reads it back from disk, and Cuota looks up the
// garnishment stored in the database. The document, the paths and the preview switch are globals,
// so a second Generar in the same test starts from the state the first one left.
class GeneradorRetro : public Generador {
protected:
    void Preparar() override
    {
        // Comes first so that the assignments below have the last word on the fields they set.
        DatosComunes();
        forma->EdtCargoR->setText(QStringLiteral("Director Seccional"));
        // The trailing space matters: the text is placed directly before "del presupuesto", so
        // without it the number and the next word would run together.
        forma->EdtResol->setText(QStringLiteral("CDP 118 "));
        // An empty concept leaves out the article that describes the garnishment in a definitive
        // resolution, which moves the later articles up by one.
        forma->MemConEmbar->setPlainText(QString());
        // The payee fields below are filled in, but with this box unchecked the partial resolution
        // has no article in favour of the payee. Tests that need that article check the box.
        forma->ChkPago->setChecked(false);
        forma->EdtIdTerce->setText(QStringLiteral("79123456"));
        forma->EdtNomTerce->setText(QStringLiteral("BANCO AGRARIO"));
        forma->EdtApeTerce->setText(QStringLiteral("DE COLOMBIA"));
        forma->MemConcepto->setPlainText(QStringLiteral("por concepto de crédito hipotecario."));
        forma->MemDiv->setPlainText(QStringLiteral("la División de Tesorería"));
        // Preview is the default here; the print test switches it off before it calls Generar.
        gBoVistaPrev = true;
    }

    // Runs the steps of a resolution directly on the data module, without the button handler, and
    // returns the saved document. Type 5 takes the definitive template and any other value the
    // partial one. The employee must be selected first, since the later steps work on the selected
    // data.
    TDocumento Generar(int tipo, double cedula)
    {
        Seleccionar(tipo, cedula);
        const QString plantilla = tipo == 5 ? QStringLiteral("VRetroDef.doc") : QStringLiteral("VRetroPar.doc");
        gStInfoSecc = dtm->BuscaInfosecc();
        gStRutaPlan = forma->RecibeArchivo(plantilla);
        // The 'f' format with no decimals keeps the identification as plain digits in the
        // document's name; the default format of arg could turn a number of eight digits into an
        // exponent.
        dtm->ConexionWord(plantilla, QStringLiteral("retroactivo %1").arg(cedula, 0, 'f', 0));
        dtm->ExportaWordRetro();
        // The path is taken from the open document, and the pending events must run before
        // LeerDocx, which would otherwise look for a file that the preview has not written yet.
        const QString ruta = gVaWordDoc.FullName();
        QCoreApplication::processEvents();   // a preview writes what it shows from the event loop
        return generador::LeerDocx(ruta);
    }

    // Reads the instalment stored for one liquidation of company 1. The first row is taken without
    // a check, so the liquidation must exist.
    double Cuota(int rmt)
    {
        return Base()->Query(QStringLiteral("SELECT VAL_CUOT FROM NM_CESAN WHERE COD_EMPR = 1 AND RMT_CESA = :R"),
                             {Variant(rmt)}).rows[0][0].toDouble();
    }

    // From the closing formula to the end of the notification block.
    static QStringList Cierre(const QString& nombre, const QString& cedula)
    {
        // The line is glued to the label with no space between, 52 underscores for each of the two
        // signatures.
        const QString raya(52, QLatin1Char('_'));
        // Both types end with this same block, and just the name and the identification vary. Each
        // empty text is an empty paragraph of the document, so a blank line added or removed by
        // the generator breaks the full comparisons of both resolutions.
        return {"", "", "", "NOTIFÍQUESE Y CUMPLASE", "", "Dada en Bogotá D.C., a los   ", "", "",
                "MARTA LUCIA ROJAS DIAZ", "RH/N JPR", "", "", "NOTIFICACIÓN", "",
                "EN LA FECHA______________DE ___________DEL AÑO__________________",
                "NOTIFIQUÉ PERSONALMENTE DEL CONTENIDO DE LA PRESENTE RESOLUCIÓN A " + nombre
                    + ", QUIEN SE IDENTIFICA CON CÉDULA DE CIUDADANÍA No. " + cedula + ".",
                "",
                "SE DEJA CONSTANCIA QUE EL INTERESADO HA RECIBIDO UNA COPIA INTEGRA, AUTENTICA Y GRATUITA DEL PRESENTE "
                "ACTO ADMINISTRATIVO.",
                "", "", "RENUNCIA A TERMINOS SI _____  NO _____ ", "", "EL NOTIFICADO" + raya, "", "", "",
                "EL NOTIFICADOR" + raya, ""};
    }

    // Returns the size of the first paragraph that begins with the given text and skips tables.
    // Document files measure text in half-points, so 22 means 11 points. A text that is not found
    // gives -1, which fails the comparison without stopping the test.
    static int Tamano(const QVector<TBloque>& b, const QString& inicio)
    {
        for (const TBloque& x : b)
            if (!x.tabla && x.texto.startsWith(inicio))
                return x.medios;
        return -1;
    }
};

// E06: the partial liquidation of 2024 on the same contract, a garnishment of
// 30 % with its beneficiary, twenty non-worked days.
TEST_P(GeneradorRetro, DefinitiveResolutionSettlesThePreviousLiquidationOfTheContract)
{
    // The line break must come out as one space in the article, and the text being there at all is
    // what adds ARTICULO TERCERO.
    forma->MemConEmbar->setPlainText(QStringLiteral("EMBARGO JUZGADO 5\nDE FAMILIA"));
    const TDocumento d = Generar(5, 17123456);
    const QString nombre = QStringLiteral("LUIS FERNANDO OSORIO BETANCUR");

    EXPECT_EQ(d.variables.at("Seccional"), "RAMA JUDICIAL\r\nSECCIONAL BOGOTA");
    // The form holds "Director Seccional"; the capitals are put in by the generator.
    EXPECT_EQ(d.variables.at("CargoR"), "DIRECTOR SECCIONAL");
    EXPECT_EQ(d.variables.at("NomEmplec"), nombre);
    EXPECT_EQ(d.variables.at("NomEmpleCa"), nombre);
    EXPECT_EQ(d.variables.at("Identi"), "quien se identifica ");
    EXPECT_EQ(d.variables.at("CodEmple"), "17.123.456");
    EXPECT_EQ(d.variables.at("NomCargN"), "MAGISTRADO AUXILIAR del (la) JUZGADO 40 LABORAL DEL CIRCUITO DE BOGOTA");
    EXPECT_EQ(d.variables.at("Fecdej"), "31 de diciembre de 2025");
    EXPECT_EQ(d.variables.at("FecPeriodo"), "01 de febrero de 1994 y el 31 de diciembre de 2025");
    EXPECT_EQ(d.variables.at("FecSoli"), "15/05/2024");
    // A blank value is held as one space. Word drops a document variable that is given an empty
    // text, and the field that shows it then prints an error.
    EXPECT_EQ(d.variables.at("numreso"), " ");
    // The template's fields show them.
    const QStringList plantilla = d.Lineas(d.cuerpo);
    // Whole paragraphs are compared, so the fields must show their values inside the sentence,
    // with the spaces around them right: the variable "quien se identifica " brings its own
    // trailing space.
    for (const QString& parrafo :
         QStringList{"EL(LA) DIRECTOR SECCIONAL, en uso de sus facultades legales y reglamentarias, y",
          "Que " + nombre + ", quien se identifica con la cédula de ciudadanía número 17.123.456, prestó sus servicios "
              "en el cargo de MAGISTRADO AUXILIAR del (la) JUZGADO 40 LABORAL DEL CIRCUITO DE BOGOTA, durante el "
              "período comprendido entre el 01 de febrero de 1994 y el 31 de diciembre de 2025, y se retiró del "
              "servicio el 31 de diciembre de 2025.",
          QStringLiteral("Que el(la) servidor(a) pertenece al régimen de cesantías con retroactividad y mediante "
                         "solicitud radicada el 15/05/2024 pidió el reconocimiento y pago de la cesantía definitiva "
                         "causada por todo el tiempo servido.")})
        EXPECT_TRUE(plantilla.contains(parrafo)) << parrafo.toStdString();
    // Counting one match, not just finding it, also catches a paragraph written twice.
    EXPECT_EQ(plantilla.filter("la cesantía definitiva retroactiva de " + nombre + " se liquida").size(), 1);

    const QVector<TBloque> b = d.Despues(QStringLiteral("así:"));
    // The 30 % is taken from the recognised total less the partial payments, before the earlier
    // balance is added: (407.211.550,50 - 45.000.000,00) * 0.30 = 108.663.465,15. The earlier
    // balance of 12.500.000 is not part of that base. More decimals are kept than are printed,
    // because the words are made from the full value.
    const double garnish = 108663465.15033333;
    // The subtotal does include the earlier balance: 407.211.550,50 + 12.500.000,00 -
    // 45.000.000,00 = 374.711.550,50, and less the garnishment of 108.663.465,15 this remains.
    const QString neto = "266.048.085,35";
    // One entry for each block after the heading, with "[tabla]" in the place of a table. The
    // position in this list is therefore also the index into b used further down: the second entry
    // is b[1], the time table.
    QStringList esperado = {
        "", "[tabla]", "", "", "FACTORES DE SALARIO", "[tabla]", "", "[tabla]", "", "COEFICIENTE    31,86111", "",
        "[tabla]", "", "DEDUCCIONES   ", "[tabla]", "", "", "RESUELVE:", "", "",
        "ARTICULO PRIMERO: Reconocer a favor de " + nombre + ", la suma de " + Palabras(419711550.5011111)
            + "($419.711.550,50), por concepto de cesantía definitiva retroactiva, de conformidad con lo expuesto en "
              "la parte motiva del presente acto administrativo.",
        "",
        "ARTICULO SEGUNDO: Descontar del valor reconocido en el articulo primero, la suma de " + Palabras(45000000)
            + "($45.000.000,00).por concepto de pagos de cesantías parciales retroactivas, mediante Resolución número "
              "3187.",
        "",
        "ARTICULO TERCERO: Descontar el Valor reconocido en el artículo primero, la suma de " + Palabras(garnish)
            + " ($108.663.465), por concepto de EMBARGO JUZGADO 5 DE FAMILIA",
        "",
        "ARTICULO CUARTO: Efectuada la deducción señalada en el artículo segundo de la presente resolución, pagar la "
        "suma de " + Palabras(266048085.35077775) + " ($" + neto + ") a favor de " + nombre
            + " quien se identifica  con la cédula de ciudadanía número 17.123.456, por concepto de pago de cesantía "
              "definitiva retroactiva.",
        "",
        "ARTICULO QUINTO: La suma de " + Palabras(266048085.35077775) + " ($" + neto
            + "), se pagará por intermedio de la división de Tesorería de la Dirección Ejecutiva de Ostreval, con cargo a "
              "la Unidad 07 rubro 4715, recurso 12 certificado de disponibilidad número CDP 118 del presupuesto  de la "
              "Ostreval, para la vigencia fiscal de " + Vigencia() + ".",
        "",
        "ARTICULO SEXTO: NOTIFIQUESE a " + nombre + ", haciéndole saber que contra la presente Resolución procede el "
        "Recurso de Reposición, el cual deberá interponerse dentro de los (5) cinco días siguientes a la notificación "
        "con el lleno de los requisitos establecidos en el articulo 52 del Decreto 01 de 1984.",
        "",
        "ARTICULO SEPTIMO: Se pagara la suma de " + Palabras(108663465)
            + "($108.663.465,00), a favor de LUZ MARINA OSPINA DE RESTREPO, identificado(a) con cédula de ciudadanía "
              "número 52.876.543, por concepto de Embargo. "};
    esperado << Cierre(nombre, "17.123.456");
    EXPECT_EQ(d.Lineas(b), esperado);
    // Stops here on a different count, because the checks below index b by fixed positions.
    ASSERT_EQ(b.size(), esperado.size());

    EXPECT_TRUE(b[1].sinBordes);
    EXPECT_EQ(b[1].anchos, (QVector<int>{240, 70, 70, 70}));
    // The same figures as the fifth case of the TotalTiempo table: 30/5/0 plus 1/6/0 less 20 days
    // gives 31/11/-20, and the negative days are printed as they are. That is 11470 days, and
    // 11470 / 360 is the coefficient 31,86111.
    EXPECT_EQ(b[1].celdas, (TCeldas{{"TIEMPO BASE DE COMPUTO", " AÑOS  ", " MESES ", " DIAS  "},
                                    {"Resol 3187", "", "", ""},
                                    {"01/02/1994 al  30/06/2024", "30", "5", "0"},
                                    {"01/07/2024 al  31/12/2025", "1", "6", "0"},
                                    {"Días No Trabajados ", "0", "0", "20"},
                                    {"TOTAL TIEMPO ", "31", "11", "-20"}}));
    // One table grown row by row; the twelfths of prototype 3 carry the prefix.
    EXPECT_TRUE(b[5].sinBordes);
    ASSERT_EQ(b[5].celdas.size(), 6);
    // Looks each factor up anywhere in the table, so the order of the rows is left open; the count
    // above rules out extra ones.
    for (const QVector<QString>& fila : TCeldas{{"Asignacion Basica", "$ 9.800.000,00"},
                                                {"Prima de Antiguedad", "$ 980.000,00"},
                                                {"1/12 Bonificacion por Servicios Prestados", "$ 285.833,33"},
                                                {"1/12 Prima de Servicios", "$ 408.333,33"},
                                                {"1/12 Prima de Vacaciones", "$ 408.333,33"},
                                                {"1/12 Prima de Navidad", "$ 898.333,33"}})
        EXPECT_TRUE(b[5].celdas.contains(fila)) << fila[0].toStdString();
    // The total adds the twelfths already rounded to cents: four times ,33 gives the ,32 at the
    // end.
    EXPECT_EQ(b[7].celdas, (TCeldas{{"TOTAL SALARIO BASE ", "12.780.833,32"}}));
    EXPECT_EQ(b[11].celdas, (TCeldas{{"Total a Reconocer ", "$ 407.211.550,50"},
                                     {"Saldo Anterior Acumulado Res. 3187", "$ 12.500.000,00"}}));
    // Reads downwards as a calculation: the deductions add up to TOTAL DEDUCIBLE, SUB-TOTAL takes
    // them from the recognised amount plus the earlier balance, and the garnishment then leaves
    // SUMA A PAGAR. A definitive settlement pays everything out, so the new balance is zero.
    EXPECT_EQ(b[14].celdas, (TCeldas{{"Cesantias Parciales Res. 3187", "$ 45.000.000,00"},
                                     {"TOTAL DEDUCIBLE ", "$ 45.000.000,00"},
                                     {"SUB-TOTAL ", "$ 374.711.550,50"},
                                     {"MENOS EMBARGO ", "$ 108.663.465,15"},
                                     {"MENOS PRESTAMO ", "$ 0.00"},
                                     {"SUMA A PAGAR ", "$ " + neto},
                                     {"NUEVO SALDO ACUMULABLE ", "$ 0,00"}}));
    EXPECT_EQ(Tamano(b, "FACTORES"), 22);
    EXPECT_EQ(Tamano(b, "COEFICIENTE"), 20);
    EXPECT_EQ(Tamano(b, "RESUELVE"), 22);
    EXPECT_EQ(Tamano(b, "RH/N"), 16);
    EXPECT_EQ(Tamano(b, "NOTIFICACIÓN"), 18);
    // The garnishment is on record for the severance row documented.
    EXPECT_NEAR(Cuota(18), 108663465.15, 0.005);   // the column keeps cents
    // The global keeps the beneficiary's identification after the run, the same number that the
    // last article prints with dots.
    EXPECT_EQ(gDbNitBene, 52876543.0);
}

// E18: the partial liquidation that ended on 30 July 2024, the current one
// from its gross amount with cents, a fixed garnishment, a named payee.
TEST_P(GeneradorRetro, PartialResolutionPaysTheSubtotalInWholePesos)
{
    // Turns on the payee, so article four pays a third party and not the employee.
    forma->ChkPago->setChecked(true);
    // The line break becomes two spaces in article five, unlike the one in the garnishment
    // concept, and the trailing space separates the text from "con cargo".
    forma->MemDiv->setPlainText(QStringLiteral("la División de Tesorería\nde la Seccional "));
    const TDocumento d = Generar(6, 19876123);
    const QString nombre = QStringLiteral("ALVARO SANDOVAL MENDOZA");
    EXPECT_EQ(d.variables.at("NomCargN"), "JUEZ DEL CIRCUITO del (la) JUZGADO 40 LABORAL DEL CIRCUITO DE BOGOTA");
    EXPECT_EQ(d.variables.at("FecSoli"), "14/10/2025");
    EXPECT_EQ(d.variables.at("CodEmple"), "19.876.123");
    EXPECT_EQ(d.Lineas(d.cuerpo).filter("Que mediante solicitud radicada el 14/10/2025, " + nombre + " pidió el retiro "
                                        "parcial de su cesantía retroactiva y allegó los siguientes documentos:").size(),
              1);

    const QVector<TBloque> b = d.Despues(QStringLiteral("documentos:"));
    // Article four states the subtotal of 61.215.273, not the 30.000.000 of SUMA A PAGAR in the
    // deductions table. What remains after the payment and the garnishment is accumulated in
    // article six: 61.215.273 - 1.200.000 - 30.000.000 = 30.015.273.
    QStringList esperado = {
        "", "Solicitud escrita de retiro parcial de cesantías retroactivas",
        "Presupuesto de obra firmado por ingeniero civil con matrícula profesional",
        "Licencia de construcción expedida por la Curaduría Urbana No. 2 de Bogotá",
        "Certificado de tradición y libertad del inmueble", "",
        "Que una vez revisados los documentos soportes presentados  por " + nombre
            + ", se constató que éstos cumplen con los requisitos señalados en el Decreto 1726 del 17 agosto de 1973 y "
              "demás disposiciones vigentes, tal como lo certifica la jefe de Presentaciones Sociales de la Unidad de "
              "Recursos Humanos de la Dirección Ejecutiva de Ostreval, mediante constancia del 14 de octubre de 2025.",
        "", "Que para su liquidación se tuvo en cuenta el siguiente procedimiento: ", "", "", "[tabla]", "", "[tabla]",
        "", "COEFICIENTE    32,83333", "", "[tabla]", "", "DEDUCCIONES   ", "[tabla]", "", "", "RESUELVE:", "", "",
        "ARTICULO PRIMERO- Aceptar la solicitud de retiro de cesantías retroactiva parcial, presentada por " + nombre
            + ", quien se identifica con la cédula de ciudadanía número 19.876.123, por cumplir con los requisitos "
              "señalados en el decreto 1726 de 1973 y demás disposiciones legales.",
        "",
        "ARTICULO SEGUNDO- Reconocer a favor de " + nombre + " la suma de " + Palabras(479585556)
            + "($479.585.556,00), por concepto de cesantía parcial retroactiva, de conformidad con lo expuesto en la "
              "parte motiva del presente acto administrativo. ",
        "",
        "ARTICULO TERCERO- Descontar del valor total reconocido, la suma " + Palabras(426770283)
            + "($426.770.283,00), por concepto de pagos parciales retroactivas, reconocidas en la resolución No 5291 "
              "del 24 de marzo de 2008.",
        "",
        "ARTICULO CUARTO- Efectuada la deducción señalada en el articulo tercero de la presente resolución, pagar la "
        "suma de " + Palabras(61215273) + "($61.215.273,00), a favor de BANCO AGRARIO DE COLOMBIA, identificado(a) con "
        "cédula de ciudadanía número 79.123.456, por concepto de crédito hipotecario.",
        "",
        "ARTICULO QUINTO- La suma señalada en el artículo anterior, se pagará por intermedio de la División de Tesorería "
        " de la Seccional con cargo a la unidad 06, rubro 47310, recurso 12, Certificado de Disponibilidad Presupuestal "
        "número 06 - 342 del 9 de noviembre de 2010 del Presupuesto de la Ostreval, Para la Vigencia Fiscal de "
            + Vigencia() + ".",
        "",
        "ARTICULO SEXTO- Acumulese a favor de " + nombre + ", la suma de " + Palabras(30015273)
            + "($30.015.273,00),por concepto de cesantia parcial reconocida en la presente resolución",
        "",
        "ARTICULO SEPTIMO- NOTIFIQUESE  a " + nombre + ", haciéndole saber que contra la presente Resolución procede el "
        "Recurso de Reposición, el cual deberá interponerse dentro de los cinco (5) dias siguientes a la notificación "
        "con el lleno de los requisitos establecidos en el artículo 52 del decreto 01 de 1984.",
        "",
        "ARTICULO OCTAVO-  se pagara la suma de " + Palabras(1200000)
            + "($1.200.000,00), a favor de SANDRA MILENA ARANGO ZAPATA, identificado(a) con cédula de ciudadanía número "
              "43.512.987, por concepto de Embargo. "};
    esperado << Cierre(nombre, "19.876.123");
    EXPECT_EQ(d.Lineas(b), esperado);
    ASSERT_EQ(b.size(), esperado.size());

    // The partial resolution draws its time table with borders and its own column widths, where
    // the definitive one has none.
    EXPECT_FALSE(b[11].sinBordes);
    EXPECT_EQ(b[11].anchos, (QVector<int>{312, 40, 50, 40}));
    // The earlier period ends on 30 July, a month of 31 days, so the current one starts two days
    // later, on 01/08/2024. The times add up to 31/5/0 + 1/5/0 = 32/10/0, and 32 years and 10
    // months is the coefficient 32,83333.
    EXPECT_EQ(b[11].celdas, (TCeldas{{"TIEMPO BASE DE COMPUTO ", " AÑOS ", " MESES ", " DIAS "},
                                     {"Resol 2976", "", "", ""},
                                     {"01/03/1993 al  30/07/2024", "31", "5", "0"},
                                     {"01/08/2024 al  31/12/2025", "1", "5", "0"},
                                     {"Días No Trabajados ", "0", "0", "0"},
                                     {"TOTAL TIEMPO ", "32", "10", "0"}}));
    // Factors without prefix nor "$ ", then the rule and the total joined below them.
    const TCeldas& factores = b[13].celdas;
    // Six factors, the rule and the total: here the last two are rows of the factor table itself,
    // while the definitive resolution gives the total a table of its own.
    ASSERT_EQ(factores.size(), 8);
    for (const QVector<QString>& fila : TCeldas{{"Asignacion Basica", "11.200.000,00"},
                                                {"Prima de Antiguedad", "1.120.000,00"},
                                                {"Bonificacion por Servicios Prestados", "326.666,67"},
                                                {"Prima de Servicios", "466.666,67"},
                                                {"Prima de Vacaciones", "466.666,67"},
                                                {"Prima de Navidad", "1.026.666,67"}})
        EXPECT_TRUE(factores.mid(0, 6).contains(fila)) << fila[0].toStdString();
    EXPECT_EQ(factores[6], (QVector<QString>{"", "_____________"}));
    // Again the sum of rounded parts: four times ,67 leaves ,68.
    EXPECT_EQ(factores[7], (QVector<QString>{"TOTAL SALARIO BASE ", "14.606.666,68"}));
    EXPECT_EQ(b[17].celdas, (TCeldas{{"TOTAL CESANTIAS A RECONOCER ", "479.585.556,00"},
                                     {"Saldo Anterior Acumulado Resolución 2976", "8.400.000,00"},
                                     {"TOTAL LIQUIDADO ", "487.985.556,00"}}));
    // The worked chain is 479.585.556 + 8.400.000 = 487.985.556, less 426.770.283 gives the
    // subtotal 61.215.273. The garnishment and the payment are then taken off to leave the new
    // balance.
    EXPECT_EQ(b[20].celdas, (TCeldas{{"Cesantías Parciales Resolución 2976", "426.770.283,00"},
                                     {"", "_____________"},
                                     {"TOTAL DEDUCIBLE ", "426.770.283,00"},
                                     {"SUBTOTAL ", "61.215.273,00"},
                                     {"EMBARGO ", "1.200.000,00"},
                                     {"SUMA A PAGAR ", "30.000.000,00"},
                                     {"NUEVO SALDO ACUMULABLE ", "30.015.273,00"}}));
    EXPECT_EQ(Tamano(b, "Solicitud escrita"), 22);
    EXPECT_EQ(Tamano(b, "COEFICIENTE"), 20);
    EXPECT_EQ(Tamano(b, "RESUELVE"), 22);
    // A fixed garnishment is stored as it stands, so an exact comparison holds.
    EXPECT_EQ(Cuota(23), 1200000.0);
}

// A percentage garnishment is taken from the subtotal of the deductions, and
// printed with its cents; only the beneficiary's article cuts them.
TEST_P(GeneradorRetro, PartialGarnishmentIsAShareOfTheSubtotal)
{
    // Turns the fixed garnishment into a percentage: the rate is set and the fixed value cleared,
    // so the amount can come from the rate alone.
    Base()->Execute(QStringLiteral("UPDATE NM_CONEM SET POR_CONC = 10, VAL_CONC = 0 WHERE COD_EMPR = 1 AND RMT_EMBA = 3"));
    const TDocumento d = Generar(6, 19876123);
    const QVector<TBloque> b = d.Despues(QStringLiteral("DEDUCCIONES   "));
    ASSERT_FALSE(b.isEmpty());
    // 10 % of the subtotal 61.215.273 is 6.121.527,30. Reading with value() gives an empty row if
    // the table is shorter, so the check fails instead of going out of range.
    EXPECT_EQ(b[0].celdas.value(4), (QVector<QString>{"EMBARGO ", "6.121.527,30"}));
    // The cents carry through to the balance: 61.215.273 - 6.121.527,30 - 30.000.000 =
    // 25.093.745,70.
    EXPECT_EQ(b[0].celdas.value(6), (QVector<QString>{"NUEVO SALDO ACUMULABLE ", "25.093.745,70"}));
    // No concept was typed and no payee is checked, so the beneficiary's article is the seventh
    // here and not the eighth as in the previous test.
    EXPECT_EQ(d.Lineas(b).filter("ARTICULO SEPTIMO-  se pagara la suma de " + Palabras(6121527) + "($6.121.527,00)").size(), 1);
    EXPECT_NEAR(Cuota(23), 6121527.30, 0.005);
}

// E07 has no earlier period on contract 2: the same period of contract 1 at
// its last sequence stands in. The run after it reads a previous period again.
TEST_P(GeneradorRetro, WithoutAnEarlierPeriodTheEmployeesEarlierContractIsSettled)
{
    const TDocumento d = Generar(5, 70123987);
    const QVector<TBloque> b = d.Despues(QStringLiteral("así:"));
    // The last table read below is b[14], so at least 15 blocks are needed.
    ASSERT_GE(b.size(), 15);
    // The earlier period ends on 31/03/2025, so the current one starts the next day: 30 years and
    // 9 months in total.
    EXPECT_EQ(b[1].celdas, (TCeldas{{"TIEMPO BASE DE COMPUTO", " AÑOS  ", " MESES ", " DIAS  "},
                                    {"Resol 1204", "", "", ""},
                                    {"01/04/1995 al  31/03/2025", "30", "0", "0"},
                                    {"01/04/2025 al  31/12/2025", "0", "9", "0"},
                                    {"Días No Trabajados ", "0", "0", "0"},
                                    {"TOTAL TIEMPO ", "30", "9", "0"}}));
    EXPECT_EQ(b[11].celdas, (TCeldas{{"Total a Reconocer ", "$ 164.422.812,09"},
                                     {"Saldo Anterior Acumulado Res. 1204", "$ 3.500.000,00"}}));
    EXPECT_EQ(b[14].celdas.value(0), (QVector<QString>{"Cesantias Parciales Res. 1204", "$ 160.412.499,60"}));
    EXPECT_EQ(b[14].celdas.value(3), (QVector<QString>{"MENOS EMBARGO ", "$ 0,00"}));
    // 164.422.812,09 + 3.500.000,00 - 160.412.499,60 = 7.510.312,49, with nothing garnished.
    EXPECT_EQ(b[14].celdas.value(5), (QVector<QString>{"SUMA A PAGAR ", "$ 7.510.312,49"}));
    // No garnishment and no concept: five articles, the notice the last one.
    const QStringList articulos = d.Lineas(b).filter(QRegularExpression(QStringLiteral("^ARTICULO")));
    ASSERT_EQ(articulos.size(), 5);
    // Articles are numbered as they are written: without the garnishment article, the payment
    // moves from fourth to third.
    EXPECT_TRUE(articulos[2].startsWith("ARTICULO TERCERO: Efectuada la deducción")) << articulos[2].toStdString();
    EXPECT_TRUE(articulos[4].startsWith("ARTICULO QUINTO: NOTIFIQUESE a GUSTAVO ADOLFO RESTREPO ARANGO"));
    // Zero, not a number left from an earlier run, since the global outlives a single document.
    EXPECT_EQ(gDbNitBene, 0.0);
    EXPECT_EQ(Cuota(21), 0.0);

    // A second document in the same test, with nothing reset between them. The lookup on another
    // contract must not stick: this employee's previous period has to be found on the contract
    // itself, with its own resolution number.
    const TDocumento siguiente = Generar(5, 17123456);
    const QVector<TBloque> s = siguiente.Despues(QStringLiteral("así:"));
    ASSERT_GE(s.size(), 2);
    EXPECT_EQ(s[1].celdas.value(1).value(0), "Resol 3187");
}

// The previous row of E07 without its end date: its period and the start of
// the current one print empty, as the other dates not on record.
TEST_P(GeneradorRetro, APreviousRowWithoutEndDateLeavesTheCurrentStartEmpty)
{
    // Row 20 is the earlier liquidation that the current period takes its start from, so this one
    // missing date empties two cells.
    Base()->Execute(QStringLiteral("UPDATE NM_CESAN SET FEC_HAST = NULL WHERE COD_EMPR = 1 AND RMT_CESA = 20"));
    const TDocumento d = Generar(5, 70123987);
    const QVector<TBloque> b = d.Despues(QStringLiteral("así:"));
    ASSERT_GE(b.size(), 2);
    // Only the dates go blank; the years, months and days of both periods stay, so they do not
    // depend on the end date.
    EXPECT_EQ(b[1].celdas.mid(2, 2), (TCeldas{{"01/04/1995 al  ", "30", "0", "0"}, {" al  31/12/2025", "0", "9", "0"}}));
}

// E92A has no earlier liquidation at all: its own period from its first
// day, no previous resolution, nothing deducted, no partial payment.
TEST_P(GeneradorRetro, DefinitiveResolutionWithoutAnyEarlierLiquidation)
{
    // Empties the availability number, to see the sentence close up around it.
    forma->EdtResol->setText(QString());
    const TDocumento d = Generar(5, 92345678);
    // Held as one space, like the blank resolution number of the first definitive test.
    EXPECT_EQ(d.variables.at("FecSoli"), " ") << "no request: no date";
    const QVector<TBloque> b = d.Despues(QStringLiteral("así:"));
    ASSERT_GE(b.size(), 15);
    // The table keeps its six rows. With no earlier liquidation the employee's own period takes
    // the row of the earlier one, and the resolution row and the second period stay as empty
    // cells. The 15 days not worked bring 2/11/15 down to 2/11/0.
    EXPECT_EQ(b[1].celdas, (TCeldas{{"TIEMPO BASE DE COMPUTO", " AÑOS  ", " MESES ", " DIAS  "},
                                    {"", "", "", ""},
                                    {"01/02/2023 al  31/12/2025", "2", "11", "15"},
                                    {"", "", "", ""},
                                    {"Días No Trabajados ", "0", "0", "15"},
                                    {"TOTAL TIEMPO ", "2", "11", "0"}}));
    EXPECT_EQ(b[11].celdas, (TCeldas{{"Total a Reconocer ", "$ 10.500.000,00"}, {"Saldo Anterior Acumulado Res. ", "$ 0,00"}}));
    // The captions that end in a resolution number keep their text and trailing space, and the
    // amounts are written as zeros, not left out.
    EXPECT_EQ(b[14].celdas, (TCeldas{{"Cesantias Parciales Res. ", "$ 0,00"},
                                     {"TOTAL DEDUCIBLE ", "$ 0,00"},
                                     {"SUB-TOTAL ", "$ 10.500.000,00"},
                                     {"MENOS EMBARGO ", "$ 0,00"},
                                     {"MENOS PRESTAMO ", "$ 0.00"},
                                     {"SUMA A PAGAR ", "$ 10.500.000,00"},
                                     {"NUEVO SALDO ACUMULABLE ", "$ 0,00"}}));
    const QStringList lineas = d.Lineas(b);
    // The discount article is still written without an earlier resolution, with nothing between
    // "número" and the full stop.
    EXPECT_EQ(lineas.filter(QStringLiteral("mediante Resolución número .")).size(), 1);
    // One space between "número" and "del", because the second one would have come with the number
    // typed in the form.
    EXPECT_EQ(lineas.filter(QStringLiteral("disponibilidad número del presupuesto  de la Ostreval")).size(), 1);
    EXPECT_EQ(lineas.filter(QRegularExpression(QStringLiteral("^ARTICULO"))).size(), 5);
}

// The "1/12 " prefix comes from the prototype of the employee's group; with
// no group row no factor has it. Without factors neither the factor rows
// nor the base total are written, and the later tables move up.
TEST_P(GeneradorRetro, TwelfthsFollowThePrototypeAndNoFactorsLeaveOutTheirTables)
{
    struct TCaso {
        const char* grupo;
        const char* navidad;
    };
    // The same employee is generated twice, first with a group that has a prototype and then with
    // one that has no row, so the group is the one thing that changes between the runs.
    for (const TCaso& c : {TCaso{"3", "1/12 Prima de Navidad"}, TCaso{"9", "Prima de Navidad"}}) {
        Base()->Execute(QStringLiteral("UPDATE NM_CONTR SET COD_GPRO = %1 WHERE COD_EMPL = 92345678").arg(c.grupo));
        const QVector<TBloque> b = Generar(5, 92345678).Despues(QStringLiteral("FACTORES DE SALARIO"));
        ASSERT_FALSE(b.isEmpty());
        EXPECT_EQ(b[0].celdas.size(), 2);
        // The basic salary has no prefix in either run; the prototype decides factor by factor.
        EXPECT_TRUE(b[0].celdas.contains(QVector<QString>{"Asignacion Basica", "$ 3.000.000,00"}));
        // The amount is the same in both runs, so the prefix is a matter of the caption and the
        // value is not divided again.
        EXPECT_TRUE(b[0].celdas.contains(QVector<QString>{c.navidad, "$ 600.000,00"})) << c.grupo;
    }
    Base()->Execute(QStringLiteral("DELETE FROM NM_BASES WHERE COD_EMPL = 92345678"));
    dtm->QryNmBases->Close();   // a re-query with the same values keeps the rows it read
    const TDocumento d = Generar(5, 92345678);
    const QVector<TBloque> b = d.Despues(QStringLiteral("FACTORES DE SALARIO"));
    ASSERT_GE(b.size(), 6);
    // The coefficient follows the heading at once: both tables and the empty paragraphs that go
    // with them are gone. Its value is the 1050 days worked over 360, 2,91667.
    EXPECT_EQ(d.Lineas(b).mid(0, 6),
              (QStringList{"COEFICIENTE    2,91667", "", "[tabla]", "", "DEDUCCIONES   ", "[tabla]"}));
    // The amounts do not come from the factor rows: with those deleted, the total to recognise is
    // still 10.500.000.
    EXPECT_EQ(b[2].celdas.value(0), (QVector<QString>{"Total a Reconocer ", "$ 10.500.000,00"}));
    EXPECT_EQ(b[5].celdas.value(2), (QVector<QString>{"SUB-TOTAL ", "$ 10.500.000,00"}));
}

TEST_P(GeneradorRetro, TheEarlierContractIsTheHighestNumberBelowTheCurrentOne)
{
    struct TCaso {
        std::vector<std::pair<const char*, int>> contratos;   // number and sequence
        const char* actual;
        int maximo;
        int secuencia;   // 0: no sequence found
    };
    // The rows below the current contract are picked as text, but the highest among them is chosen
    // as a number. Against "8", the texts "3", "12" and "7" all come before it, and 12 is the
    // highest, with its last sequence 4. With no candidate the result is 0.
    const TCaso casos[] = {
        {{{"3", 1}, {"12", 1}, {"12", 4}, {"7", 2}}, "8", 12, 4},
        {{{"7", 2}, {"12", 3}, {"3", 1}}, "8", 12, 3},
        {{{"0003", 5}}, "1", 3, 0},    // found as text, looked up as 3
        {{}, "0", 0, 0},
    };
    Seleccionar(5, 92345678);
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.actual);
        // Numbers from 9900 up mark the rows added here, so the DELETE at the end of each case
        // removes them and leaves the employee's own liquidations in place.
        int rmt = 9900;
        for (const auto& [numero, secuencia] : c.contratos)
            Base()->Execute(QStringLiteral("INSERT INTO NM_CESAN (COD_EMPR, RMT_CESA, COD_EMPL, NRO_CONT, SEC_EMPL, "
                                           "PER_LIQU, FEC_CESA, TIP_CESA) VALUES (1, :R, 92345678, :N, :S, 2025, "
                                           "'2025-12-31', 'D')"),
                            {Variant(rmt++), Variant(QString::fromLatin1(numero)), Variant(secuencia)});
        // The call also leaves the sequence query open on the contract it found, which is why the
        // sequence is read from QrMaxSecCesan afterwards.
        EXPECT_EQ(dtm->MAximoContrato(92345678, QString::fromLatin1(c.actual)), c.maximo);
        const TField* sec = dtm->QrMaxSecCesan->FieldByName(QStringLiteral("SEC_EMPL"));
        // No row and a null maximum both count as no sequence, and 0 stands for either.
        EXPECT_EQ(dtm->QrMaxSecCesan->IsEmpty() || sec->IsNull() ? 0 : sec->AsInteger(), c.secuencia);
        Base()->Execute(QStringLiteral("DELETE FROM NM_CESAN WHERE RMT_CESA >= 9900"));
    }
    // "1B" comes before "5" as text, so it is picked as a candidate and then cannot be turned into
    // a number.
    Base()->Execute(QStringLiteral("INSERT INTO NM_CESAN (COD_EMPR, RMT_CESA, COD_EMPL, NRO_CONT, SEC_EMPL, PER_LIQU, "
                                   "FEC_CESA, TIP_CESA) VALUES (1, 9900, 92345678, '1B', 1, 2025, '2025-12-31', 'D')"));
    EXPECT_THROW(dtm->MAximoContrato(92345678, QStringLiteral("5")), EConvertError);
}

// E92B: no earlier liquidation, its base for the days worked, the payment
// in whole pesos, an empty document of the request kept as a paragraph.
TEST_P(GeneradorRetro, PartialResolutionWithoutAnyEarlierLiquidation)
{
    const TDocumento d = Generar(6, 92456789);
    const QVector<TBloque> b = d.Despues(QStringLiteral("documentos:"));
    const QStringList lineas = d.Lineas(b);
    ASSERT_GE(lineas.size(), 21);
    // The sixth line is compared with itself, because it is long and just its end matters here;
    // that end is checked next. The third line is the empty document of the request.
    EXPECT_EQ(lineas.mid(0, 6), (QStringList{"", "Solicitud escrita de retiro parcial de cesantías retroactivas", "",
                                             "Recibo de matrícula del programa de posgrado", "",
                                             lineas[5]}));
    EXPECT_TRUE(lineas[5].endsWith("mediante constancia del .")) << "no request: no date; " << lineas[5].toStdString();
    // One block earlier than in the other partial resolution, because this request lists three
    // documents and that one four.
    EXPECT_EQ(b[10].celdas, (TCeldas{{"TIEMPO BASE DE COMPUTO ", " AÑOS ", " MESES ", " DIAS "},
                                     {"", "", "", ""},
                                     {"01/03/2024 al  31/12/2025", "1", "10", "0"},
                                     {"", "", "", ""},
                                     {"Días No Trabajados ", "0", "0", "0"},
                                     {"TOTAL TIEMPO ", "1", "10", "0"}}));
    // Two factors, then the rule and the total.
    EXPECT_EQ(b[12].celdas.size(), 4);
    EXPECT_EQ(b[16].celdas, (TCeldas{{"TOTAL CESANTIAS A RECONOCER ", "13.200.000,00"},
                                     {"Saldo Anterior Acumulado Resolución ", "0,00"},
                                     {"TOTAL LIQUIDADO ", "13.200.000,00"}}));
    // The payment is limited to 5.000.000 of the 13.200.000 subtotal, and the other 8.200.000
    // become the new balance.
    EXPECT_EQ(b[19].celdas, (TCeldas{{"Cesantías Parciales Resolución ", "0,00"},
                                     {"", "_____________"},
                                     {"TOTAL DEDUCIBLE ", "0,00"},
                                     {"SUBTOTAL ", "13.200.000,00"},
                                     {"EMBARGO ", "0,00"},
                                     {"SUMA A PAGAR ", "5.000.000,00"},
                                     {"NUEVO SALDO ACUMULABLE ", "8.200.000,00"}}));
    // No payee, no balance to accumulate, no garnishment: five articles.
    const QStringList articulos = lineas.filter(QRegularExpression(QStringLiteral("^ARTICULO")));
    ASSERT_EQ(articulos.size(), 5);
    // The division is joined exactly as it stands in the form: the default text has no trailing
    // space, so "con cargo" follows it directly.
    EXPECT_TRUE(articulos[3].startsWith("ARTICULO CUARTO- La suma señalada en el artículo anterior, se pagará por "
                                        "intermedio de la División de Tesoreríacon cargo"));
    EXPECT_TRUE(articulos[4].startsWith("ARTICULO QUINTO- NOTIFIQUESE  a JULIAN ANDRES MORENO PAEZ"));
    EXPECT_EQ(Cuota(9202), 0.0);

    // Without factors the rule and the total are table 2 by themselves.
    Base()->Execute(QStringLiteral("DELETE FROM NM_BASES WHERE COD_EMPL = 92456789"));
    // Closed so that the next run reads the factors again and sees them deleted.
    dtm->QryNmBases->Close();
    const QVector<TBloque> s = Generar(6, 92456789).Despues(QStringLiteral("documentos:"));
    ASSERT_GE(s.size(), 13);
    // The total is still the full base with no factor rows to add up, so it comes from elsewhere
    // than those rows.
    EXPECT_EQ(s[12].celdas, (TCeldas{{"", "_____________"}, {"TOTAL SALARIO BASE ", "7.200.000,00"}}));
}

// The payee's identification is checked with the other payee fields, before
// the garnishment goes on record: digits only, at most 2147483647. A refused
// run fetches no template and writes no instalment; the largest number passes.
TEST_P(GeneradorRetro, APayeeIdThatIsNoPlainNumberIsRefusedBeforeTheGarnishmentIsWritten)
{
    // This test goes through the button handler and not through Generar, because the payee check
    // and its order against the other steps belong to the handler.
    forma->ChkPago->setChecked(true);
    forma->EdtDecreto->setText(QStringLiteral("1045 de 1978"));
    forma->EdtIdentEmpl->setText(QStringLiteral("51789234"));
    forma->EdtCodRespc->setText(QStringLiteral("79456123"));
    Seleccionar(6, 19876123);
    // The filter text does nothing by itself; SetFiltered applies it, and the run is then for this
    // one employee.
    dtm->QryNmTolva->SetFilter(QStringLiteral("Cod_empl = 19876123"));
    dtm->QryNmTolva->SetFiltered(true);
    // Where the template lands when it is fetched, so a missing file shows that the run stopped
    // before that step.
    const QString plantilla = forma->RutaTrabajoLocal() + QStringLiteral("VRetroPar.doc");
    // Dots, signs, a leading space and the two hexadecimal forms are refused even where a lenient
    // conversion might read them as numbers. 2147483648 is one above the largest signed 32-bit
    // integer.
    for (const char* id : {"79.123.456", "+5", " -899999284", "$35A4E834", "0x1F", "2147483648", "X"}) {
        SCOPED_TRACE(id);
        forma->EdtIdTerce->setText(QString::fromLatin1(id));
        try {
            forma->BitBtnPreliminClick(nullptr);
            // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Identificación del Tercero: '") + QString::fromLatin1(id)
                                       + QStringLiteral("' debe tener solo dígitos y no pasar de 2147483647"));
        }
        // The instalment must still be zero after each refusal; this holds only if the check comes
        // before the write.
        EXPECT_EQ(Cuota(23), 0.0);
        EXPECT_FALSE(QFileInfo::exists(plantilla)) << "nothing was fetched";
    }
    // The limit itself is accepted. Nothing else changes from the refused runs, so the
    // identification alone was what stopped them, and the garnishment is now stored.
    forma->EdtIdTerce->setText(QStringLiteral("2147483647"));
    forma->BitBtnPreliminClick(nullptr);
    EXPECT_EQ(Cuota(23), 1200000.0);
}

// A liquidation numbered beyond the small-integer range still finds its
// detail: the gross amount, not the base for the days worked.
TEST_P(GeneradorRetro, ALiquidationNumberAboveTheSmallIntegerRangeFindsItsGrossAmount)
{
    // A small integer ends at 32767, so 40023 does not fit in one. The liquidation and its detail
    // are renumbered together, because the detail is found by this number.
    Base()->Execute(QStringLiteral("UPDATE NM_CESAN SET RMT_CESA = 40023 WHERE COD_EMPR = 1 AND RMT_CESA = 23"));
    Base()->Execute(QStringLiteral("UPDATE NM_DCESA SET RMT_CESA = 40023 WHERE COD_EMPR = 1 AND RMT_CESA = 23"));
    const QVector<TBloque> b = Generar(6, 19876123).Despues(QStringLiteral("COEFICIENTE    32,83333"));
    ASSERT_GE(b.size(), 2);
    // The same amount as under the old number 23: the detail row was found. The stored garnishment
    // below shows that the write also reaches the new number.
    EXPECT_EQ(b[1].celdas.value(0), (QVector<QString>{"TOTAL CESANTIAS A RECONOCER ", "479.585.556,00"}));
    EXPECT_EQ(Cuota(40023), 1200000.0);
}

// Day counts with a fraction and earlier contracts that are no number stop
// the gathering with the conversion error, before any body is written.
TEST_P(GeneradorRetro, DataThatIsNoWholeNumberStopsTheRun)
{
    struct TCaso {
        const char* cambio;
        double cedula;
        const char* mensaje;
    };
    // The first message names 10950,5 and not 20,5: the half day has already been added into the
    // earlier period of 10950 days when the conversion refuses it. The second case uses the
    // employee whose previous period is looked up on an earlier contract, where the contract must
    // be a number.
    const TCaso casos[] = {
        {"UPDATE NM_CESAN SET DIA_NOTR = 20.5 WHERE RMT_CESA = 17", 17123456, "'10950,5' no es un número entero válido"},
        {"UPDATE NM_CESAN SET NRO_CONT = '1B' WHERE RMT_CESA IN (19, 20)", 70123987, "'1B' no es un número entero válido"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.cambio);
        // The changes are not undone between cases; each one touches the rows of a different
        // employee.
        Base()->Execute(QString::fromLatin1(c.cambio));
        try {
            Generar(5, c.cedula);
            FAIL() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.mensaje);
        }
        // The error must leave the open document without tables, so the data is gathered
        // completely before the body is begun.
        EXPECT_EQ(gVaWordDoc.Tables().Count(), 0);
    }
}

TEST_P(GeneradorRetro, APrintRunPrintsTheResolutionOnceAndShowsNothing)
{
    // Set after Preparar, which turns the preview on.
    gBoVistaPrev = false;
    Generar(5, 92345678);
    const QStringList impresos = QDir(RutaRaiz("impresos")).entryList(QDir::Files);
    // Exactly one file in the print folder means one print job; the count of the closing signature
    // below shows that the text is not repeated inside it either.
    ASSERT_EQ(impresos, QStringList{"0.docx"});
    const TDocumento d = generador::LeerDocx(RutaRaiz("impresos/0.docx"));
    EXPECT_EQ(d.Lineas(d.cuerpo).filter("EL NOTIFICADOR").size(), 1);
    EXPECT_FALSE(gVaWordApp->Visible());
    // The file that records opened documents must not exist, since a print run opens none for the
    // user.
    EXPECT_FALSE(QFile::exists(RutaRaiz("abiertos.txt")));
}

// What the user's word processor shows: both resolutions converted by
// LibreOffice, read back as the text of their PDFs.
TEST_P(GeneradorRetro, WordProcessorShowsBothResolutions)
{
    // The conversion needs external programs, so on a machine without them the test is skipped and
    // not failed.
    if (!office_pdf::Available())
        GTEST_SKIP() << "LibreOffice or poppler-utils missing";
    struct TCaso {
        int tipo;
        double cedula;
        std::vector<const char*> partes;
    };
    // Needed for the payee's name in the partial resolution; it is set once, before both
    // documents.
    forma->ChkPago->setChecked(true);
    // The beneficiary's article is the sixth here and the seventh in the full comparison of the
    // definitive resolution, because no garnishment concept is typed in this test.
    const TCaso casos[] = {
        {5, 17123456, {"cesantía definitiva retroactiva", "quien se identifica con la cédula", "TIEMPO BASE DE COMPUTO",
                       "1/12 Prima de Navidad", "$ 407.211.550,50", "MENOS EMBARGO", "ARTICULO SEXTO: Se pagara",
                       "NOTIFÍQUESE Y CUMPLASE", "RH/N JPR", "EL NOTIFICADOR"}},
        {6, 19876123, {"cesantía parcial retroactiva", "Certificado de tradición y libertad del inmueble",
                       "TOTAL SALARIO BASE", "479.585.556,00", "NUEVO SALDO ACUMULABLE", "ARTICULO OCTAVO-",
                       "BANCO AGRARIO DE COLOMBIA", "CÉDULA DE CIUDADANÍA No. 19.876.123."}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.tipo);
        Generar(c.tipo, c.cedula);
        const QString docx = gVaWordDoc.FullName();
        // An empty text means that the conversion went well; otherwise it appears in the failure
        // as the reason.
        ASSERT_EQ(office_pdf::Convert({docx}, RutaRaiz("pdf")), QString());
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase that
        // the page layout splits over two lines is still found.
        const QString texto = office_pdf::Text(office_pdf::PdfOf(docx, RutaRaiz("pdf"))).simplified();
        for (const char* parte : c.partes)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte;
    }
}

// Tests written with TEST_P run just for the parameters of an instantiation, which this line
// supplies for the fixture. The TiempoRetro tests are plain ones and do not depend on it.
VNM_GENERADOR_MOTORES(GeneradorRetro);
