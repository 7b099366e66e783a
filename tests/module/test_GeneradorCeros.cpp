// The zero-value resolution of a frozen account, generated for the demo
// employee whose account was frozen at the 2019 year end.
#include "test_GeneradorContrato.h"

#include "DateUtils.h"
#include "FormatSettings.h"

#include <QDate>

namespace {

const double kE19 = 32456789;
const QString kNombre = QStringLiteral("ROSA ELVIRA CANO DE VILLA");

// Both the expected period and the notification date are taken from the current date in long form,
// so the expectations move with the day of the run.
QString Hoy() { return FechaLarga(Date()); }

// Commercial days from 31 December 2019 to today: 30-day months, the 31st
// counted as the 30th and the last day of February as the 30th.
int DiasComercialesDesdeCorte()
{
    // Both ends count, hence the final + 1. On 31 December 2019 the sum is 0 + 0 + 0 + 1 = 1; on 5
    // March 2026 it is 2520 - 270 - 25 + 1 = 2226.
    const QDate hoy = QDate::currentDate();
    int dia = hoy.day();
    // daysInMonth makes this follow leap years: 28 February becomes day 30 in 2026 but stays 28 in
    // 2028, where the 29th does.
    if (dia == 31 || (hoy.month() == 2 && dia == hoy.daysInMonth()))
        dia = 30;
    return 360 * (hoy.year() - 2019) + 30 * (hoy.month() - 12) + (dia - 30) + 1;
}

} // namespace

class GeneradorCeros : public GeneradorContrato {
protected:
    // Hides the two-argument Generar of the base fixture and binds it to this template and export
    // call. A contract must be selected first, as the tests do with SeleccionarContrato.
    TDocumento Generar() { return GeneradorContrato::Generar("VRCesaCero.doc", [this] { dtm->ExportaWordCeros(); }); }
};

TEST_P(GeneradorCeros, ResolutionCarriesTheVariablesTablesArticlesAndNotification)
{
    SeleccionarContrato(7, kE19);
    const TDocumento d = Generar();
    const QString periodo = "31 de diciembre de 2019 y el " + Hoy();
    const QString dias = QString::number(DiasComercialesDesdeCorte());
    // The map is compared as a whole, so a variable too many fails the test just as a missing one
    // does. Number and date appear twice: fecreso holds the long form, Fecres the text as typed.
    const std::map<QString, QString> variables = {
        {"infosec", "Calle 72 No. 7-96 Piso 4 Conmutador -  6013817200"},
        {"numreso", "0456"}, {"fecreso", "05 de marzo de 2026"},
        {"NomEmple", kNombre}, {"CodEmple", "32.456.789"}, {"Periodo", periodo},
        {"Encabezado", "RAMA JUDICIAL\r\nSECCIONAL BOGOTA"}, {"CodCargo", "ESCRIBIENTE"},
        {"NumRes", "0456"}, {"Fecres", "5/3/2026"},   // as typed
        {"TieServ", periodo}, {"DiaInter", dias}, {"DiaLabo", dias}, {"coeficiente", "0"}};
    EXPECT_EQ(d.variables, variables);

    const QVector<TBloque> b = d.Despues(QStringLiteral("son los siguientes:"));
    // Stops the test before b[2] and b[4] are indexed. The blocks run blank, blank, bases table,
    // blank, totals table.
    ASSERT_GE(b.size(), 5);
    EXPECT_TRUE(b[2].sinBordes);
    // The expected rows stand in alphabetical order and are compared through Ordenadas, so this
    // check does not fix the order in which the document lists the bases.
    EXPECT_EQ(Ordenadas(b[2].celdas), (QVector<QVector<QString>>{{"Asignacion Basica", "$ 2.223.000,00"},
                                                                 {"Bonificacion por Servicios Prestados", "$ 64.837,50"},
                                                                 {"Prima de Navidad", "$ 203.775,00"},
                                                                 {"Prima de Servicios", "$ 92.625,00"},
                                                                 {"Prima de Vacaciones", "$ 92.625,00"}}));
    EXPECT_TRUE(b[4].sinBordes);
    // The total base is this employee's, the sum of the rows above.
    EXPECT_EQ(b[4].celdas, (QVector<QVector<QString>>{{"Total Salario Base de Liquidación ", "$ 2.676.862,50"},
                                                      {"Total Cesantía ", "$ 0,00"}}));
    // Lines are matched character by character, tables standing as "[tabla]", so blanks such as
    // the one in "($0.00 )" count. The first article prints the identity number without dots,
    // while the notification below has 32.456.789.
    QStringList esperado = {
        "", "", "[tabla]", "", "[tabla]", "", "RESUELVE", "",
        "ARTICULO PRIMERO. Reconocer a favor de " + kNombre
            + ", identificado(a) con la cédula de ciudadanía número 32456789 , la suma de CERO PESOS CON CERO CVS M/CTE "
              "($0.00 ), por concepto de cesantía  de conformidad con lo expuesto en la parte motiva del presente acto "
              "administrativo.",
        "",
        "ARTICULO SEGUNDO. La suma reconocida en el artículo primero, es decir CERO PESOS CON CERO CVS M/CTE ($0.00), "
        "será consignada a la cuenta individual de " + kNombre
            + ", por el Fondo de Nacional de Ahorro de la cuenta global, a la cual se giran doceavas anticipadas.",
        "",
        "ARTICULO TERCERO. La presente Resolución rige a partir de la fecha de su expedición y contra el procede el "
        "recurso de reposición el cual deberá interponerse ante esta Dirección Ejecutiva Seccional dentro de los cinco "
        "(5) días siguientes a la notificación con el lleno de los requisitos establecidos en el artículo 52 del Decreto "
        "01 de 1984.",
        "", "",
        "NOTIFÍQUESE Y CUMPLASE",
        "Dada en Bogotá D.C. a " + Hoy(), "",
        "MARTA LUCIA ROJAS DIAZ",
        "RH/N JPR", ""};
    esperado << Notificacion(kNombre, "32.456.789");
    EXPECT_EQ(d.Lineas(b), esperado);
    EXPECT_EQ(Tamano(b, "RESUELVE"), 22);
    EXPECT_EQ(Tamano(b, "Dada en"), 22);
    EXPECT_EQ(Tamano(b, "RH/N"), 16);
    EXPECT_EQ(Tamano(b, "NOTIFICACIÓN"), 18);
    EXPECT_EQ(Tamano(b, "EL NOTIFICADOR"), 18);
}

// Without a typed number or date nothing is looked up for this type, also
// after a run of a type that found a recorded number.
TEST_P(GeneradorCeros, UntypedNumberAndDateAreOneBlank)
{
    // The first run uses type 0 and an employee with a recorded resolution, so that gStFecReso, a
    // global, holds a date that the second run has to clear.
    Seleccionar(0, 19345678);
    forma->Edtnumreso->setText(QString());
    forma->EdtFecreso->setText(QString());
    Abrir("VRCesadef.doc");
    // Without this precondition the last check would prove nothing, because the global might have
    // been empty from the start.
    ASSERT_EQ(gStFecReso, "23/01/2026");
    SeleccionarContrato(7, kE19);
    const TDocumento d = Generar();
    EXPECT_EQ(d.variables.at("numreso"), " ");
    EXPECT_EQ(d.variables.at("fecreso"), " ");
    EXPECT_EQ(d.variables.at("NumRes"), " ");
    EXPECT_EQ(d.variables.at("Fecres"), " ");
    EXPECT_EQ(gStFecReso, "");
}

TEST_P(GeneradorCeros, WithoutBasesTheTotalsAreTheFirstTable)
{
    // The rows go before the contract is selected, so selection and export both work on an
    // employee without bases.
    Base()->Execute(QStringLiteral("DELETE FROM NM_BASES WHERE COD_EMPL = 32456789"));
    SeleccionarContrato(7, kE19);
    const TDocumento d = Generar();
    const QVector<TBloque> b = d.Despues(QStringLiteral("son los siguientes:"));
    ASSERT_GE(b.size(), 6);
    EXPECT_EQ(d.Lineas(b).mid(0, 6), (QStringList{"", "", "", "[tabla]", "", "RESUELVE"}));
    EXPECT_TRUE(b[3].sinBordes);
    EXPECT_EQ(b[3].celdas, (QVector<QVector<QString>>{{"Total Salario Base de Liquidación ", "$ 0,00"},
                                                      {"Total Cesantía ", "$ 0,00"}}));
}

// A contract without its last cut-off has no period: the run stops with a
// message before anything is written.
TEST_P(GeneradorCeros, AContractWithoutCutOffStopsBeforeWriting)
{
    Base()->Execute(QStringLiteral("UPDATE NM_CONTR SET FEC_CESA = NULL WHERE COD_EMPL = 32456789"));
    SeleccionarContrato(7, kE19);
    // The document is opened and exported in two separate steps instead of through Generar, so
    // that the exception can be caught here and the open document examined afterwards.
    Abrir("VRCesaCero.doc");
    try {
        dtm->ExportaWordCeros();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "El contrato no tiene fecha de corte de cesantías");
    }
    EXPECT_EQ(gVaWordDoc.Variables().Count(), 3);   // those of the word session only
}

TEST_P(GeneradorCeros, PrintRunPrintsTheCompleteResolutionAndShowsNothing)
{
    // With the preview flag off the run prints. It is set before Generar because the export
    // decides between showing and printing.
    gBoVistaPrev = false;
    SeleccionarContrato(7, kE19);
    Generar();
    const QStringList impresos = QDir(RutaRaiz("impresos")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(impresos, QStringList{"0.docx"});
    const TDocumento impreso = generador::LeerDocx(RutaRaiz("impresos/0.docx"));
    // This heading belongs to the end of the notification, so finding it once shows that the
    // printed copy was taken after the text was complete and that the text was not written twice.
    EXPECT_EQ(impreso.Lineas(impreso.cuerpo).filter("EL NOTIFICADOR").size(), 1);
    EXPECT_EQ(impreso.variables.at("CodEmple"), "32.456.789");
    EXPECT_FALSE(gVaWordApp->Visible());
}

// TEST_P bodies need an instantiation of their suite before they can run; this macro provides it
// for the fixture.
VNM_GENERADOR_MOTORES(GeneradorCeros);
