// The resolution for a deceased former employee, generated for the demo
// employee whose latest severance row ends on the day of death.
#include "test_GeneradorContrato.h"

#include "DateUtils.h"
#include "FormatSettings.h"

namespace {

// COD_EMPL of the demo employee, a double because SeleccionarContrato takes one. The SQL
// statements further down repeat 8765432, and the updates on RMT_CESA = 28 aim at the same
// employee's latest row, so these values change together.
const double kE20 = 8765432;
const QString kNombre = QStringLiteral("OMAR DE JESUS GIRALDO HENAO");

} // namespace

class GeneradorExFallecido : public GeneradorContrato {
protected:
    void Preparar() override
    {
        GeneradorContrato::Preparar();
        forma->EdtFecFall->setText(QStringLiteral("15/03/2012"));
    }

    // Hides the two-argument Generar of the base, hence the qualified call. The row has to be
    // selected beforehand with SeleccionarContrato; the lambda runs after the template is opened
    // and before the file is read back.
    TDocumento Generar()
    {
        return GeneradorContrato::Generar("VRCesaExfalle.doc", [this] { dtm->ExportaWordExFallecido(); });
    }
};

TEST_P(GeneradorExFallecido, ResolutionCarriesTheVariablesTablesArticleAndNotification)
{
    SeleccionarContrato(8, kE20);
    const TDocumento d = Generar();
    // The whole map is compared, so an extra variable fails as much as a missing one. 1 January to
    // 14 September counts 254 days in 30-day months (8 x 30 + 14), and 254 / 360 gives the
    // coefficient 0,70556.
    const std::map<QString, QString> variables = {
        {"infosec", "Calle 72 No. 7-96 Piso 4 Conmutador -  6013817200"},
        {"numreso", "0456"}, {"fecreso", "05 de marzo de 2026"},
        {"NomEmple", kNombre}, {"CodEmple", "8.765.432"}, {"FecFalle", "15 de marzo de 2012"},
        {"NomDesp", "JUZGADO 15 CIVIL MUNICIPAL DE MEDELLIN"},   // office 05 001 42 03 015
        {"Encabezado", "RAMA JUDICIAL\r\nSECCIONAL BOGOTA"}, {"CodCargo", "CITADOR"},
        {"NumRes", "0456"}, {"Fecres", "5/3/2026"},
        // The latest row (second sequence), not the 2024 year end.
        {"TieServ", "01 de enero de 2025 hasta 14 de septiembre de 2025"},
        {"DiaInter", "0"}, {"DiaLabo", "254"}, {"coeficiente", "0,70556"}};
    EXPECT_EQ(d.variables, variables);

    const QVector<TBloque> b = d.Despues(QStringLiteral("siguientes factores salariales:"));
    ASSERT_GE(b.size(), 5);
    EXPECT_TRUE(b[2].sinBordes);
    // Only the rows read are sorted, so the expected ones have to be listed in ascending order.
    // They add up to 2.798.100, the salary base in the next table.
    EXPECT_EQ(Ordenadas(b[2].celdas), (QVector<QVector<QString>>{{"Asignacion Basica", "$ 2.100.000,00"},
                                                                 {"Auxilio de Transporte", "$ 200.000,00"},
                                                                 {"Bonificacion por Servicios Prestados", "$ 61.250,00"},
                                                                 {"Prima de Navidad", "$ 192.500,00"},
                                                                 {"Prima de Servicios", "$ 87.500,00"},
                                                                 {"Prima de Vacaciones", "$ 87.500,00"},
                                                                 {"Subsidio de Alimentacion", "$ 69.350,00"}}));
    EXPECT_TRUE(b[4].sinBordes);
    // The two totals have a fixed order and are compared unsorted: 2.798.100 x 254 / 360 =
    // 1.974.215.
    EXPECT_EQ(b[4].celdas, (QVector<QVector<QString>>{{"Total Salario Base de Liquidación ", "$ 2.798.100,00"},
                                                      {"Total Cesantía ", "$ 1.974.215,00"}}));
    QStringList esperado = {
        "", "", "[tabla]", "", "[tabla]", "", "", "RESUELVE", "", "",
        "ARTICULO PRIMERO: Reconocer a favor de " + kNombre + "(Q.E.P.D), la suma de " + Palabras(1974215)
            + " ($1.974.215,00) , por concepto de cesantía definitiva de conformidad con lo expuesto en la parte motiva "
              "del presente acto administrativo.",
        "", "",
        "NOTIFÍQUESE Y CUMPLASE",
        "Dada en Bogotá D.C. a " + FechaLarga(Date()), "",
        "MARTA LUCIA ROJAS DIAZ",
        "RH/N JPR", ""};
    esperado << Notificacion(kNombre, "8.765.432");
    EXPECT_EQ(d.Lineas(b), esperado);
    // The expected article takes its words from MontoEnLetras itself, so the closing asterisks are
    // checked separately here.
    EXPECT_TRUE(Palabras(1974215).endsWith(" *****"));
    // Tamano gives -1 when no paragraph starts with the text, so a missing paragraph fails as
    // well.
    EXPECT_EQ(Tamano(b, "RESUELVE"), 22);
    EXPECT_EQ(Tamano(b, "ARTICULO PRIMERO"), 22);
    EXPECT_EQ(Tamano(b, "RH/N"), 16);
    EXPECT_EQ(Tamano(b, "NOTIFICACIÓN"), 18);
}

// The latest row's days and amount as they reach the variables and the
// article.
TEST_P(GeneradorExFallecido, DaysCoefficientAndAmountOfTheLatestRow)
{
    struct TCaso {
        const char* cambio;   // statement applied to the demo rows
        const char* periodo, *noTrabajados, *trabajados, *coeficiente;
        double base, cesantia;
    };
    // The updates accumulate: the second leaves VAL_PCES alone, so the amount is still the 1000000
    // set by the first. Days are rounded only where they are shown: 12.5 gives 12 and 13.5 gives
    // 14, while 359.5 shows as 360 but is divided unrounded, 359.5 / 360 = 0,99861, where 360
    // would give 1,00000.
    const TCaso casos[] = {
        {"UPDATE NM_CESAN SET DIA_TRAB = 720, DIA_NOTR = 12.5, VAL_PCES = 1000000 WHERE RMT_CESA = 28",
         "01 de enero de 2025 hasta 14 de septiembre de 2025", "12", "720", "2,00000", 2798100, 1000000},
        {"UPDATE NM_CESAN SET DIA_TRAB = 359.5, DIA_NOTR = 13.5 WHERE RMT_CESA = 28",
         "01 de enero de 2025 hasta 14 de septiembre de 2025", "14", "360", "0,99861", 2798100, 1000000},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.cambio);
        Base()->Execute(QString::fromLatin1(c.cambio));
        SeleccionarContrato(8, kE20);
        const TDocumento d = Generar();
        EXPECT_EQ(d.variables.at("TieServ"), QString::fromUtf8(c.periodo));
        EXPECT_EQ(d.variables.at("DiaInter"), c.noTrabajados);   // whole numbers, ties to even
        EXPECT_EQ(d.variables.at("DiaLabo"), c.trabajados);
        EXPECT_EQ(d.variables.at("coeficiente"), c.coeficiente);
        const QStringList lineas = d.Lineas(d.cuerpo);
        EXPECT_EQ(lineas.filter("la suma de " + Palabras(c.cesantia) + " ($" + FormatoMonto(c.cesantia) + ") , por").size(),
                  1);
        // The tables of the whole body in document order; the totals come after the bases table,
        // so they are the last one.
        const QVector<TBloque> tablas = [&] {
            QVector<TBloque> t;
            for (const TBloque& x : d.cuerpo)
                if (x.tabla)
                    t << x;
            return t;
        }();
        ASSERT_FALSE(tablas.isEmpty());
        EXPECT_EQ(tablas.last().celdas[0][1], "$ " + FormatoMonto(c.base));
        EXPECT_EQ(tablas.last().celdas[1][1], "$ " + FormatoMonto(c.cesantia));
    }
}

TEST_P(GeneradorExFallecido, WithoutBasesTheTotalsAreTheFirstTable)
{
    // Removes the bases of the latest liquidation but keeps its NM_CESAN row, so the severance
    // total is still 1.974.215.
    Base()->Execute(QStringLiteral("DELETE FROM NM_BASES WHERE COD_EMPL = 8765432 AND FEC_LIQU > '2025-01-01'"));
    SeleccionarContrato(8, kE20);
    const TDocumento d = Generar();
    const QVector<TBloque> b = d.Despues(QStringLiteral("siguientes factores salariales:"));
    ASSERT_GE(b.size(), 7);
    // The bases table goes but the blank paragraphs around it stay, so the totals stand at block 3
    // and not at block 2, where the bases table would be.
    EXPECT_EQ(d.Lineas(b).mid(0, 7), (QStringList{"", "", "", "[tabla]", "", "", "RESUELVE"}));
    EXPECT_EQ(b[3].celdas[1], (QVector<QString>{"Total Cesantía ", "$ 1.974.215,00"}));
}

// The resolution number and date left empty on the form: their variables
// hold one blank each, as Word can hold no empty variable.
TEST_P(GeneradorExFallecido, EmptyTypedValuesBecomeVariablesOfOneBlank)
{
    forma->Edtnumreso->clear();
    forma->EdtFecreso->clear();
    SeleccionarContrato(8, kE20);
    const TDocumento d = Generar();
    // The typed number and date feed two variables each: NumRes and Fecres carry them as typed,
    // while fecreso writes the date out in long form.
    for (const char* nombre : {"NumRes", "Fecres", "numreso", "fecreso"})
        EXPECT_EQ(d.variables.at(QString::fromLatin1(nombre)), QStringLiteral(" ")) << nombre;
}

// A contract without a severance liquidation has nothing to recognise: the
// run refuses it with its message, and no document is saved or shown.
TEST_P(GeneradorExFallecido, AContractWithoutSeveranceLiquidationIsRefusedWithoutADocument)
{
    Base()->Execute(QStringLiteral("DELETE FROM NM_CESAN WHERE COD_EMPL = 8765432"));
    SeleccionarContrato(8, kE20);
    dtm->QryNmcontr->SetFilter(QStringLiteral("COD_EMPL = 8765432"));   // the run documents the first row
    dtm->QryNmcontr->SetFiltered(true);
    forma->EdtIdentEmpl->setText(QStringLiteral("51789234"));
    // Caught by hand and not with EXPECT_THROW because the message is compared too. ADD_FAILURE
    // does not end the test, so the file checks below run in either case.
    try {
        forma->BitBtnPreliminClick(nullptr);
        ADD_FAILURE() << "the run went on";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("El contrato no tiene liquidación de cesantías"));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir(PersonalDocumentsFolder()).entryList({QStringLiteral("*.docx")}), QStringList());
    EXPECT_FALSE(QFileInfo::exists(RutaRaiz("abiertos.txt"))) << "nothing was shown";
}

// A date of death that does not convert stops the routine before it writes
// anything into the document.
TEST_P(GeneradorExFallecido, ADateOfDeathThatIsNoDateStopsBeforeWriting)
{
    // A day the calendar lacks, a date in another form, and no text at all.
    for (const char* fecha : {"31/02/2012", "15-mar-2012", ""}) {
        SCOPED_TRACE(fecha);
        forma->EdtFecFall->setText(QString::fromLatin1(fecha));
        SeleccionarContrato(8, kE20);
        // Abrir is called directly so that EXPECT_THROW wraps the generator alone, and each pass
        // starts from a newly opened template.
        Abrir("VRCesaExfalle.doc");
        EXPECT_THROW(dtm->ExportaWordExFallecido(), EConvertError);
        // The three variables are already there once the template is open; ExportaWordExFallecido
        // adds none before it throws.
        EXPECT_EQ(gVaWordDoc.Variables().Count(), 3);
        EXPECT_EQ(gVaWordDoc.Tables().Count(), 0);
    }
}

VNM_GENERADOR_MOTORES(GeneradorExFallecido);
