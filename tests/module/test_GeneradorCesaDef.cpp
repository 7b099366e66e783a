// The definitive severance resolution and its certificate of types 0 and 1,
// generated for demo employees and read back from the saved documents.
#include "test_Generador.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "MontoEscrito.h"
#include "OfficePdf.h"

#include <QTest>

namespace {

// The employees of the demo data: E01 paid by the public fund with its
// resolution number on record, E04 by a private fund with interest.
struct TEmpleado {
    // Resolution type handed to Seleccionar: 0 takes the public-fund wording and 1 the
    // private-fund wording with interest.
    int tipo;
    double cedula;
    const char* nombre;
    // The same number as cedula with dots between the thousands, as the documents print it.
    const char* cedulaTexto;
    const char* entidad;     // fund name as the second article prints it
    const char* cargo;       // position and level-4 unit
    // Severance, interest and base. For E04 the interest is 12% of the severance: 4335000 * 0.12 =
    // 520200.
    double pces, pint, base;
};

const TEmpleado kE01 = {0,      19345678,   "JOSE ALFREDO MARTINEZ RODRIGUEZ",
                        "19.345.678", "fondo nacional del ahorro",
                        "ESCRIBIENTE del(la) JURISDICCION ORDINARIA LABORAL DE BOGOTA",
                        3431875, 0, 3431875};
const TEmpleado kE04 = {1,      80234567,   "CARLOS EDUARDO RAMIREZ VELANDIA",
                        "80.234.567", "pensiones y cesantias porvenir s.a.",
                        "OFICIAL MAYOR del(la) JURISDICCION ORDINARIA LABORAL DE BOGOTA",
                        4335000, 520200, 4335000};

// Expected amounts in words come from MontoEnLetras itself, with the dataset of the form as its
// work area. The tests therefore fix which amount is written and where, not how the routine spells
// it.
QString Palabras(double valor)
{
    QString texto;
    MontoEnLetras(1, FrmNmTolva->CdsTemporal, texto, valor);
    return texto;
}

QString Hoy(const char* formato) { return FormatDateTime(QString::fromLatin1(formato), Date()); }

// The cells go through fromUtf8 because labels such as "Total Cesantía Liquidada " carry accents
// that a Latin-1 conversion would break.
QVector<QString> Fila(const char* a, const char* b) { return {QString::fromUtf8(a), QString::fromUtf8(b)}; }

} // namespace

// Preparar fills the form with the inputs of a run, Generar produces one document and reads it
// back, and the two Revisar helpers hold the checks that resolution and certificate share. Tests
// change form fields, globals or rows between these steps, so the order inside each test matters.
class GeneradorCesaDef : public Generador {
protected:
    void Preparar() override
    {
        DatosComunes();
        // The line break and the trailing blank are deliberate input: the Acuerdo variable is
        // expected with the break turned into a blank, giving two after "Sala", and with the end
        // trimmed.
        forma->MemAcuerdo->setPlainText(QStringLiteral("1742 de Octubre 14 de 2003, proferido por la Sala \n"
                                                       "Administrativa del Consejo Superior de Ostreval "));
        // Ends in blank lines, which the Expedida variable must not carry: it is expected to stop
        // at "Prestaciones Sociales".
        forma->MemExp->setPlainText(QStringLiteral("el Jefe de la Sección\nde Prestaciones Sociales\n \n "));
        // An empty concept memo means no deductions. Tests that want the deduction clause in the
        // second article fill it after this.
        forma->MemConcep->setPlainText(QString());
        forma->EdtFPazySalv->setText(QString());
        forma->EdtDecreto->setText(QStringLiteral("3118 del 26 de Diciembre de 1968"));
        forma->EdtCargoR->setText(QStringLiteral("Jefe de la Sección"));
        forma->EdtNomRespC->setText(QStringLiteral("PEDRO"));
        forma->EdtApeRespC->setText(QStringLiteral("GOMEZ"));
        gStSexRespC = QStringLiteral("M");
        // Preview is the default here; the print test switches it off before it generates.
        gBoVistaPrev = true;
    }

    // One document as the run makes it: the template fetched from the
    // server, opened, filled, and shown (or printed).
    TDocumento Generar(const char* plantilla, const QString& nombre, QChar certificado)
    {
        gStInfoSecc = dtm->BuscaInfosecc();
        // The folder that RecibeArchivo returns is where ConexionWord looks for the template, so
        // it must be set before the connection.
        gStRutaPlan = forma->RecibeArchivo(QString::fromLatin1(plantilla));
        dtm->ConexionWord(QString::fromLatin1(plantilla), nombre);
        // ConexionWord has opened the document and set its variables by now; this call writes the
        // body. 'N' produces the resolution and 'S' the certificate.
        dtm->ExportaWord(certificado);
        const QString ruta = gVaWordDoc.FullName();
        // Lets events queued by the run be handled before the saved file is read.
        QCoreApplication::processEvents();
        return generador::LeerDocx(ruta);
    }

    QStringList Abiertos() const
    {
        QFile f(RutaRaiz("abiertos.txt"));
        // No file counts as no document opened, so the print test gets an empty list instead of a
        // failure.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The three liquidation tables of a definitive document.
    void RevisarTablas(const QVector<TBloque>& b, const TEmpleado& e)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so callers check the
        // size again before they index blocks themselves. Tables are expected at 1, 3 and 5 with a
        // paragraph before each.
        ASSERT_GE(b.size(), 6);
        ASSERT_TRUE(b[1].tabla && b[3].tabla && b[5].tabla);
        EXPECT_TRUE(b[1].sinBordes);
        EXPECT_TRUE(b[3].sinBordes);
        EXPECT_FALSE(b[5].sinBordes);
        const QString asignacion = e.tipo == 0 ? "$ 2.850.000,00" : "$ 3.600.000,00";
        EXPECT_TRUE(b[1].celdas.contains(QVector<QString>{"Asignacion Basica", asignacion}));
        EXPECT_TRUE(b[1].celdas.contains(QVector<QString>{"Bonificacion por Servicios Prestados",
                                                          e.tipo == 0 ? "$ 83.125,00" : "$ 105.000,00"}));
        // Two of the five base rows are checked by value above; the other three are covered by
        // this count alone.
        EXPECT_EQ(b[1].celdas.size(), 5);
        EXPECT_EQ(b[3].celdas, (QVector<QVector<QString>>{
                                   {"Total Salario Base de Liquidación ", "$ " + FormatoMonto(e.base)},
                                   {"Total Cesantía ", "$ " + FormatoMonto(e.pces)}}));
        // A private fund lists the interest and then the sum, 4.335.000 + 520.200 = 4.855.200. A
        // public fund has the total in the first row and a row of blanks below it, so the bold
        // label moves from row 1 to row 0.
        if (e.tipo == 1) {
            EXPECT_EQ(b[5].celdas, (QVector<QVector<QString>>{
                                       Fila("Intereses de Ley Proporcional (12%) ", "$ 520.200,00"),
                                       Fila("Total Cesantía Liquidada ", "$ 4.855.200,00")}));
            EXPECT_EQ(b[5].negrilla, (QVector<QVector<bool>>{{false, false}, {true, false}}));
        } else {
            // The label ends in two blanks here and in one for the private fund; the comparison is
            // exact, so the two texts cannot be shared.
            EXPECT_EQ(b[5].celdas, (QVector<QVector<QString>>{Fila("Total Cesantía Liquidada  ", "$ 3.431.875,00"),
                                                              Fila(" ", " ")}));
            EXPECT_EQ(b[5].negrilla, (QVector<QVector<bool>>{{true, false}, {false, false}}));
        }
    }

    // Variables both documents carry.
    void RevisarComunes(const TDocumento& d, const TEmpleado& e)
    {
        // at() throws when a variable is missing, which ends the test with an error instead of
        // comparing against an empty text.
        const QString nombre = QString::fromUtf8(e.nombre);
        EXPECT_EQ(d.variables.at("Seccional"), "RAMA JUDICIAL\r\nSECCIONAL BOGOTA");
        EXPECT_EQ(d.variables.at("NomEmplec"), nombre);
        EXPECT_EQ(d.variables.at("NomEmpleCa"), nombre);
        EXPECT_EQ(d.variables.at("CodEmple"), QString::fromLatin1(e.cedulaTexto));
        EXPECT_EQ(d.variables.at("FecPeriodo"), "01 de enero de 2025 y el 31 de diciembre de 2025");
        EXPECT_EQ(d.variables.at("DiaInter"), "0");
        // 360 days with a coefficient of 1,00000 is a full commercial year, which agrees with pces
        // being equal to base for both employees.
        EXPECT_EQ(d.variables.at("DiaLabo"), "360");
        EXPECT_EQ(d.variables.at("coeficiente"), "1,00000");
        EXPECT_EQ(d.variables.at("infosec"), "Calle 72 No. 7-96 Piso 4 Conmutador -  6013817200");
    }
};

TEST_P(GeneradorCesaDef, ResolutionCarriesTheVariablesTablesArticlesAndNotification)
{
    // The order matters: E01 leaves its recorded date in the global gStFecReso, and E04, which has
    // none, must find it cleared.
    for (const TEmpleado* e : {&kE01, &kE04}) {
        SCOPED_TRACE(e->nombre);
        Seleccionar(e->tipo, e->cedula);
        // Filled for the private fund only, the case in which the second article names the
        // deductions. The line break in it comes out as two blanks in the expected clause.
        if (e->tipo == 1)
            forma->MemConcep->setPlainText(QStringLiteral("EMBARGO JUZGADO 3\nLIBRANZA"));
        const QString nombre = QString::fromUtf8(e->nombre);
        const TDocumento d = Generar("VRCesadef.doc", nombre, QLatin1Char('N'));
        RevisarComunes(d, *e);
        const bool conNumero = e->tipo == 0;   // E01 has its resolution on record
        // A number that is neither typed nor recorded appears as one blank, since Word holds no
        // empty variable.
        EXPECT_EQ(d.variables.at("numreso"), conNumero ? "0087" : " ");
        EXPECT_EQ(d.variables.at("fecreso"), conNumero ? "23 de enero de 2026" : " ");
        EXPECT_EQ(gStFecReso, conNumero ? "23/01/2026" : "");
        EXPECT_EQ(d.variables.at("NomEmple"), nombre);
        EXPECT_EQ(d.variables.at("NomCargN"), QString::fromUtf8(e->cargo));
        EXPECT_EQ(d.variables.at("Fecdej"), "31 de diciembre de 2025");
        // The typed "Jefe de la Sección" is put in capitals except for the accented letter, which
        // stays as it was typed.
        EXPECT_EQ(d.variables.at("CargoR"), "JEFE DE LA SECCIóN");
        EXPECT_EQ(d.variables.at("Decreto"), "3118 del 26 de Diciembre de 1968");
        EXPECT_EQ(d.variables.at("Acuerdo"),
                  "1742 de Octubre 14 de 2003, proferido por la Sala  Administrativa del Consejo Superior de Ostreval");
        EXPECT_EQ(d.variables.at("Expedida"), "el Jefe de la Sección de Prestaciones Sociales");
        EXPECT_EQ(d.variables.at("parrafo3"), " ");   // level 1 is not 0
        EXPECT_EQ(d.variables.at("Certifica"), "según ");
        // Cargo and valcesa belong to the certificate. count() is used because at() would throw
        // for a variable that is rightly absent.
        EXPECT_EQ(d.variables.count("Cargo"), 0u);
        EXPECT_EQ(d.variables.count("valcesa"), 0u);

        const QVector<TBloque> b = d.Despues(QStringLiteral("así:"));
        RevisarTablas(b, *e);
        const double reconocido = e->pces;   // type 1 adds the interest
        // For E04 this is 4335000 + 520200 = 4855200; for E01 it is the severance alone, 3431875.
        // Both the words and the figures of the first article use it.
        const double total = e->tipo == 1 ? e->pces + e->pint : reconocido;
        // The leading blank follows the one after "por el", so the private-fund sentence has two
        // blanks before "Fondo".
        const QString fondo = e->tipo == 1 ? " Fondo de " : "";
        const QString descuento = e->tipo == 1 ? ", Previo descuento de las obligaciones derivadas de los siguientes "
                                                 "Conceptos EMBARGO JUZGADO 3  LIBRANZA"
                                               : "";
        // Without a resolution date the sentence stops after "a los" and its blanks. With
        // 23/01/2026 it goes on with the day, the month name and the year.
        const QString dada = conNumero ? "Dada en Bogotá D.C., a los 23  dias de enero de 2026"
                                       : "Dada en Bogotá D.C., a los  ";
        const QString subrayado52(52, QLatin1Char('_'));
        const QStringList esperado = {
            "", "[tabla]", "", "[tabla]", "", "[tabla]", "", "RESUELVE", "",
            "ARTICULO PRIMERO.- Reconocer a favor de " + nombre
                + ", quien se identifica con la cédula de ciudadanía número " + e->cedulaTexto + ", la suma de "
                + Palabras(total) + " ($" + FormatoMonto(total) + "), por concepto de cesantía definitiva de "
                "conformidad con lo expuesto en la parte motiva del presente acto administrativo.",
            "",
            "ARTICULO SEGUNDO.- La suma reconocida en el artículo anterior, será cancelada por el " + fondo
                + e->entidad + " de la cuenta global, a la cual la entidad giran doceavas anticipadas" + descuento + ".",
            "",
            "ARTICULO TERCERO.-  La presente Resolución rige a partir de la fecha de su expedición y contra ella "
            "procede  el recurso de reposición y en subsidio el de apelación el cual deberá interponerse dentro de  "
            "los diez (10) días siguientes a la notificación con el lleno de los requisitos establecidos  en el "
            "artículo 67 Ley 1437 de 2011.",
            "",
            "NOTIFÍQUESE Y CUMPLASE",
            dada, "", "",
            "MARTA LUCIA ROJAS DIAZ", "",
            "RH/N JPR", "", "",
            "NOTIFICACIÓN", "",
            "EN LA FECHA______________DE ___________DEL AÑO__________________",
            "NOTIFIQUÉ PERSONALMENTE DEL CONTENIDO DE LA PRESENTE RESOLUCIÓN A " + nombre
                + ", QUIEN SE IDENTIFICA CON CÉDULA DE CIUDADANÍA No. " + e->cedulaTexto + ".",
            "",
            "SE DEJA CONSTANCIA QUE EL INTERESADO HA RECIBIDO UNA COPIA INTEGRA, AUTENTICA Y GRATUITA DEL PRESENTE "
            "ACTO ADMINISTRATIVO.",
            "", "",
            "RENUNCIA A TERMINOS SI _____  NO _____ ", "",
            "EL NOTIFICADO" + subrayado52, "", "", "",
            "EL NOTIFICADOR" + subrayado52, ""};
        EXPECT_EQ(d.Lineas(b), esperado);
        // Returns the size of the first paragraph outside a table that starts with the given text,
        // or -1 if there is none, so a missing paragraph fails the comparison. Word files store
        // sizes in half points: 22 is 11 points.
        auto tamano = [&](const QString& inicio) {
            for (const TBloque& x : b)
                if (!x.tabla && x.texto.startsWith(inicio))
                    return x.medios;
            return -1;
        };
        EXPECT_EQ(tamano("RESUELVE"), 22);
        EXPECT_EQ(tamano("Dada en"), 22);
        EXPECT_EQ(tamano("RH/N"), 16);
        EXPECT_EQ(tamano("NOTIFICACIÓN"), 18);
        // The run also leaves the recognised amount in this global, and it must be the same one
        // the first article prints.
        EXPECT_EQ(gDbTotCesa, total);
    }
    // A preview shows both documents (the viewer starts on its own) and prints nothing.
    QTest::qWaitFor([&] { return Abiertos().size() >= 2; }, 20000);
    EXPECT_EQ(Abiertos().size(), 2);
    EXPECT_TRUE(QDir(RutaRaiz("impresos")).isEmpty());
}

TEST_P(GeneradorCesaDef, CertificateCarriesTheVariablesTablesAndFooter)
{
    struct TCaso {
        const TEmpleado* e;
        const char* sexo;
        const char* cargo;
    };
    // The third case leaves the sex empty and expects the masculine form, so "F" is the one value
    // here that changes the heading.
    const TCaso casos[] = {{&kE01, "F", "LA SCRITA "}, {&kE04, "M", "EL SUSCRITO "}, {&kE01, "", "EL SUSCRITO "}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.e->nombre);
        Seleccionar(c.e->tipo, c.e->cedula);
        // Replaces the "M" set by Preparar and has to come before Generar, which fills the Cargo
        // variable from it.
        gStSexRespC = QString::fromLatin1(c.sexo);
        const TDocumento d = Generar("VCertifCesaDef.doc", QStringLiteral("Certificado... "), QLatin1Char('S'));
        RevisarComunes(d, *c.e);
        EXPECT_EQ(d.variables.at("Cargo"), QString::fromLatin1(c.cargo));
        // E01 has no interest and gives 3431875; E04 gives 4335000 + 520200 = 4855200.
        const double suma = c.e->pces + c.e->pint;   // always with the interest
        EXPECT_EQ(d.variables.at("valcesa"), Palabras(suma) + " ($" + FormatoMonto(suma) + "), ");
        // The mirror of the resolution test: these two variables belong to the resolution and must
        // not reach the certificate.
        EXPECT_EQ(d.variables.count("NomEmple"), 0u);
        EXPECT_EQ(d.variables.count("Acuerdo"), 0u);

        const QVector<TBloque> b = d.Despues(QStringLiteral("manera:"));
        RevisarTablas(b, *c.e);
        const QStringList esperado = {
            "", "[tabla]", "", "[tabla]", "", "[tabla]", "", "", "",
            "La presente certificación se expide en Bogotá D.C.a los " + Hoy("dd") + " días del mes de " + Hoy("mmmm")
                + " de " + Hoy("yyyy"),
            "", "", "PEDRO GOMEZ", " Jefe de prestaciones Sociales ", "", "JPR"};
        EXPECT_EQ(d.Lineas(b), esperado);
        // Guards the fixed positions below. Block 9 is the sentence with the date of issue, 13 the
        // position under the signature and 15 the initials at the foot.
        ASSERT_EQ(b.size(), esperado.size());
        EXPECT_EQ(b[9].medios, 22);
        EXPECT_EQ(b[13].medios, 16);
        EXPECT_EQ(b[15].medios, 16);
    }
}

TEST_P(GeneradorCesaDef, PazYSalvoParagraphOnlyForLevelZeroWithADate)
{
    struct TCaso {
        int nivel;
        const char* fecha;
        const char* parrafo;
    };
    // The paragraph needs both conditions. The second case has the level but no date and the third
    // has the date but another level; each expects one blank. The long text starts and ends with a
    // carriage return, Word's paragraph mark.
    const TCaso casos[] = {
        {0, "07/11/2025",
         "\rQue conforme a lo anterior, se allegaron los tres(3) paz y salvos de biblioteca, Seguridad del Palacio de "
         "Ostreval y AG07-318 del 07 de noviembre, expedidos por los servidores judiciales competentes para ello en "
         "cada uno de los casos y a nombre de JOSE ALFREDO MARTINEZ RODRIGUEZ.\r"},
        {0, "", " "},
        {1, "07/11/2025", " "},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.parrafo);
        // The level is changed in the database before Seleccionar so that the selection finds it.
        // Each case sets its own level, so none depends on what the case before it left.
        Base()->Execute(QStringLiteral("UPDATE NM_CONTR SET COD_NIV1 = :N WHERE COD_EMPL = 19345678"), {Variant(c.nivel)});
        Seleccionar(0, kE01.cedula);
        forma->EdtFPazySalv->setText(QString::fromLatin1(c.fecha));
        const TDocumento d = Generar("VRCesadef.doc", QStringLiteral("paz y salvo"), QLatin1Char('N'));
        EXPECT_EQ(d.variables.at("parrafo3"), QString::fromUtf8(c.parrafo));
        // Level 0 has the recourse of reposition alone.
        const QStringList lineas = d.Lineas(d.cuerpo);
        // The search text joins "reposición" directly to "el cual". At level 1 the words "y en
        // subsidio el de apelación" stand between them, so the phrase is not found and the count
        // is 0.
        const bool soloReposicion =
            lineas.filter(QStringLiteral("procede  el recurso de reposición el cual deberá")).size() == 1;
        EXPECT_EQ(soloReposicion, c.nivel == 0);
    }
}

TEST_P(GeneradorCesaDef, TypedNumberAndDateWinOverTheRecordedOnes)
{
    Seleccionar(0, kE01.cedula);
    // E01 has 0087 of 23 January 2026 on record, so a lookup that overrode the typed values would
    // show here.
    forma->Edtnumreso->setText(QStringLiteral("1234"));
    forma->EdtFecreso->setText(QStringLiteral("5/3/2026"));
    const TDocumento d = Generar("VRCesadef.doc", QStringLiteral("tecleado"), QLatin1Char('N'));
    EXPECT_EQ(d.variables.at("numreso"), "1234");
    EXPECT_EQ(d.variables.at("fecreso"), "05 de marzo de 2026");
    // The global keeps the text exactly as typed, while the variable and the closing sentence show
    // the day with two digits.
    EXPECT_EQ(gStFecReso, "5/3/2026");
    EXPECT_EQ(d.Lineas(d.cuerpo).filter("Dada en Bogotá D.C., a los 05  dias de marzo de 2026").size(), 1);
}

TEST_P(GeneradorCesaDef, ZeroValueAndDeceasedTypesLookUpNoResolutionNumber)
{
    // An employee with a recorded number is chosen on purpose: a blank result then shows that
    // types 7 and 8 skipped the lookup, not that there was nothing to find.
    Seleccionar(0, kE01.cedula);
    for (int tipo : {7, 8}) {
        gInTipReso = tipo;
        gStRutaPlan = forma->RecibeArchivo(QStringLiteral("VRCesadef.doc"));
        // The connection alone sets these variables, so the body does not have to be written for
        // this check.
        dtm->ConexionWord(QStringLiteral("VRCesadef.doc"), QStringLiteral("sin numero"));
        EXPECT_EQ(gVaWordDoc.Variables().Item(QStringLiteral("numreso")).Value(), " ");
        EXPECT_EQ(gVaWordDoc.Variables().Item(QStringLiteral("fecreso")).Value(), " ");
        EXPECT_EQ(gStFecReso, "");
    }
}

TEST_P(GeneradorCesaDef, NullDatesPrintEmptyAndNullDaysAsOneBlank)
{
    Base()->Execute(QStringLiteral("UPDATE NM_CESAN SET FEC_DESD = NULL, DIA_NOTR = NULL WHERE RMT_CESA = 1"));
    Seleccionar(0, kE01.cedula);
    const TDocumento d = Generar("VCertifCesaDef.doc", QStringLiteral("Certificado... "), QLatin1Char('S'));
    // The missing start date leaves an empty text before " y el", so the period begins with the
    // blank of the joining words.
    EXPECT_EQ(d.variables.at("FecPeriodo"), " y el 31 de diciembre de 2025");
    EXPECT_EQ(d.variables.at("DiaInter"), " ");   // Word holds no empty variable
    // The coefficient does not change when the day count is null.
    EXPECT_EQ(d.variables.at("coeficiente"), "1,00000");
}

TEST_P(GeneradorCesaDef, PrintRunPrintsEachCompleteDocumentOnceAndShowsNothing)
{
    gBoVistaPrev = false;
    Seleccionar(1, kE04.cedula);
    // Two documents in one session, printed in the order they are generated: 0.docx is the
    // resolution and 1.docx the certificate.
    Generar("VRCesadef.doc", QString::fromUtf8(kE04.nombre), QLatin1Char('N'));
    Generar("VCertifCesaDef.doc", QStringLiteral("Certificado... "), QLatin1Char('S'));
    const QStringList impresos = QDir(RutaRaiz("impresos")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(impresos, (QStringList{"0.docx", "1.docx"}));
    const TDocumento resolucion = generador::LeerDocx(RutaRaiz("impresos/0.docx"));
    const TDocumento certificado = generador::LeerDocx(RutaRaiz("impresos/1.docx"));
    // These texts stand at the end of each document, so they show that printing took place after
    // the last line had been written.
    EXPECT_EQ(resolucion.Lineas(resolucion.cuerpo).filter("EL NOTIFICADOR").size(), 1);
    EXPECT_EQ(certificado.Lineas(certificado.cuerpo).last(), "JPR");
    EXPECT_TRUE(Abiertos().isEmpty());
    EXPECT_FALSE(gVaWordApp->Visible());
}

TEST_P(GeneradorCesaDef, MissingTemplateClosesNothingAndNamesTheFolderOfTheTemplates)
{
    // A resolution already completed stays with the user.
    Seleccionar(0, kE01.cedula);
    Generar("VRCesadef.doc", QStringLiteral("completa"), QLatin1Char('N'));
    // Keeps a handle to the finished document, because gVaWordDoc is shared and a later
    // ConexionWord call may set it anew.
    const TWordDocument completa = gVaWordDoc;
    // Set directly instead of through RecibeArchivo, which would fetch the template and remove the
    // condition under test.
    gStRutaPlan = RutaRaiz("sin plantillas");
    try {
        dtm->ConexionWord(QStringLiteral("VRCesadef.doc"), QStringLiteral("nada"));
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The message joins the template name and "Verifique" without a blank, and shows the
        // folder with the separators of the platform.
        EXPECT_EQ(e.Message(), "No se Cargo el Archivo de Word VRCesadef.docVerifique que la plantilla este en la ruta "
                                   + QDir::toNativeSeparators(RutaRaiz("sin plantillas")));
    }
    // What the run's handler would close and quit is only this call's.
    EXPECT_FALSE(gVaWordPlan.IsAssigned());
    // Quitting the application must not take the finished resolution with it: its number is still
    // read through the kept handle on the next line.
    gVaWordApp->Quit();
    EXPECT_EQ(completa.Variables().Item(QStringLiteral("numreso")).Value(), "0087");
}

TEST_P(GeneradorCesaDef, EmptyCutOffDateFailsAfterTheDocumentIsSaved)
{
    Seleccionar(0, kE01.cedula);
    // ConexionWord needs the cut-off date as a real date, so an empty text raises EConvertError at
    // a point where the document already has its name.
    forma->Edtfecpago->setText(QString());
    gStRutaPlan = forma->RecibeArchivo(QStringLiteral("VRCesadef.doc"));
    EXPECT_THROW(dtm->ConexionWord(QStringLiteral("VRCesadef.doc"), QStringLiteral("sin corte")), EConvertError);
    // Saved under its name, but only aside until it is complete: closed
    // unsaved, the unfilled copy leaves nothing under the name.
    EXPECT_TRUE(gVaWordDoc.Saved());
    const QString lStArchivo = gVaWordDoc.FullName();
    EXPECT_EQ(QFileInfo(lStArchivo).fileName(), QStringLiteral("sin corte.docx"));
    EXPECT_FALSE(QFileInfo::exists(lStArchivo));
    gVaWordDoc.Close(false);
    EXPECT_FALSE(QFileInfo::exists(lStArchivo));
    // Looks for leftovers of the set-aside copy. QDir::Hidden is needed because names that start
    // with a dot are hidden on Unix and would be missing from the list, making the check pass
    // without testing anything.
    EXPECT_EQ(QDir(QFileInfo(lStArchivo).path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// What the user's word processor shows: the resolution converted by
// LibreOffice, read back as the text of its PDF.
TEST_P(GeneradorCesaDef, WordProcessorShowsTheFilledResolution)
{
    if (!office_pdf::Available())
        GTEST_SKIP() << "LibreOffice or poppler-utils missing";
    Seleccionar(0, kE01.cedula);
    Generar("VRCesadef.doc", QString::fromUtf8(kE01.nombre), QLatin1Char('N'));
    const QString docx = gVaWordDoc.FullName();
    // Convert returns an empty text on success, and otherwise what it returns is shown by the
    // failed assertion.
    ASSERT_EQ(office_pdf::Convert({docx}, RutaRaiz("pdf")), QString());
    // simplified() turns line breaks and runs of blanks into single blanks, so a phrase that the
    // page layout wraps can still be found.
    const QString texto = office_pdf::Text(office_pdf::PdfOf(docx, RutaRaiz("pdf"))).simplified();
    for (const char* parte : {"RESOLUCIÓN No. 0087", "(23 de enero de 2026)", "JEFE DE LA SECCIóN", "Asignacion Basica",
                              "$ 2.850.000,00", "Total Cesantía Liquidada", "$ 3.431.875,00", "RESUELVE",
                              "NOTIFÍQUESE Y CUMPLASE", "RH/N JPR", "CÉDULA DE CIUDADANÍA No. 19.345.678.",
                              "EL NOTIFICADOR"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte;
}

// Tests defined below this line run as well: googletest applies an instantiation to the whole
// suite, wherever its TEST_P bodies stand.
VNM_GENERADOR_MOTORES(GeneradorCesaDef);

// The operative part of the frozen private-fund resolution (type 4), whose
// employees are rows of QryNmCespa while QryNmTolva stays closed.
TEST_P(GeneradorCesaDef, FrozenFundArticlesRetainTheGarnishmentOfTheDocumentedEmployee)
{
    struct TCaso {
        double cedula;
        const char* nombre;
        const char* cedulaTexto;
        double monto;
        const char* valor;
        const char* fondo;
        const char* retencion;   // third article, or empty
    };
    const TCaso casos[] = {
        {43123789, "BEATRIZ ELENA URIBE CORREA", "43.123.789", 18500000, "18.500.000,00", "COLFONDOS S.A. PENSIONES Y CESANTIAS",
         "ARTICULO TERCERO: Sobre el valor autorizado en el artículo segundo de esta resolución, se deberá realizar la "
         "retención del porcentaje 25,00 de las cesantías parciales a las que tiene derecho BEATRIZ ELENA URIBE CORREA "
         "ordenado(a) por JUZGADO 15 CIVIL MUNICIPAL DE MEDELLIN, como garantia del Proceso Judicial."},
        {10234987, "RICARDO ALVAREZ PEÑA", "10.234.987", 7200000, "7.200.000,00", "PENSIONES Y CESANTIAS PORVENIR S.A.", ""},
    };
    // These globals are set by hand because Seleccionar is not used here; the employee comes from
    // the cursor of QryNmCespa instead.
    gInTipReso = 4;
    // The trailing blank is followed by the one of the sentence, which gives the two blanks in
    // "identifica  con" below.
    gStIdentif = QStringLiteral("quien se identifica ");
    forma->Edtfecpago->setText(QStringLiteral("31/12/2025"));
    // With the usual query closed, the text can be right only if it is read from QryNmCespa.
    dtm->QryNmTolva->Close();
    dtm->QryNmCespa->Open();
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Puts the cursor on the employee to be documented. If the row were not found, the
        // document would be about another employee, so the test stops here.
        ASSERT_TRUE(dtm->QryNmCespa->Locate(QStringLiteral("COD_EMPL"), Variant(c.cedula)));
        gStRutaPlan = forma->RecibeArchivo(QStringLiteral("VRCesadef.doc"));
        dtm->ConexionWord(QStringLiteral("VRCesadef.doc"), QStringLiteral("fondo congelado"));
        // Writes the operative part alone, without the tables that come before it in a definitive
        // resolution, so the expected lines go straight to RESUELVE.
        dtm->CuerpoResolucion(QLatin1Char('F'));
        // The document is saved explicitly because ExportaWord is not called here; each case
        // writes over the file of the one before.
        gVaWordDoc.SaveAs(RutaRaiz("congelado.docx"));
        const TDocumento d = generador::LeerDocx(RutaRaiz("congelado.docx"));
        const QString nombre = QString::fromUtf8(c.nombre);
        const QString valor = QString::fromUtf8(c.valor);
        QStringList esperado = {
            "", "RESUELVE", "",
            "ARTICULO PRIMERO: Aceptar la solicitud de Cesantía Parcial, presentada por " + nombre
                + ", quien se identifica  con la cédula de ciudadanía número. " + c.cedulaTexto
                + ", por cumplir con los requisitos señalados en los artículos 16 y 36 del Decreto 3118 del 26 de "
                  "diciembre 1968, la Ley 33 del 29 de enero de 1985 y la Ley 1071 del 31 julio de 2006.",
            "",
            "ARTICULO SEGUNDO: Autorizar a  " + nombre + ", quien se identifica  con la cédula de ciudadanía número "
                + c.cedulaTexto + ", para tramitar en el fondo de " + c.fondo
                + ", el retiro parcial de cesantías, hasta por el monto de "
                + Palabras(c.monto) + " ($" + valor
                + "), conforme a la solicitud efectuada por el mencionado servidor judicial.",
            ""};
        // An empty text means no garnishment. With one, the retention takes the third place and
        // the article on validity moves from TERCERO to CUARTO.
        if (*c.retencion)
            esperado << QString::fromUtf8(c.retencion) << "" << "";
        esperado << QString(*c.retencion ? "ARTICULO CUARTO:" : "ARTICULO TERCERO:")
                        + " La presente resolución rige a partir de la fecha de su expedición."
                 << "" << ""
                 << "COMUNÍQUESE Y CUMPLASE"
                 << "Dada en Bogotá D.C., a los  " << "" << ""
                 << "MARTA LUCIA ROJAS DIAZ" << ""
                 << "RH/N JPR" << "" << "" << "";
        EXPECT_EQ(d.Lineas(d.Despues(QStringLiteral("así:"))), esperado);
    }
    // Frozen accounts have no severance row in the selection: nothing is recorded.
    EXPECT_EQ(Base()->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN WHERE VAL_CUOT <> 0")).rows[0][0].toInt(), 0);
    EXPECT_EQ(gDbNitBene, 0.0);   // the last one has no garnishment
}

TEST_P(GeneradorCesaDef, WithoutBasesTheTotalsAreTheFirstTables)
{
    Base()->Execute(QStringLiteral("DELETE FROM NM_BASES WHERE COD_EMPL = 19345678"));
    Seleccionar(0, kE01.cedula);
    const TDocumento d = Generar("VCertifCesaDef.doc", QStringLiteral("Certificado... "), QLatin1Char('S'));
    const QVector<TBloque> b = d.Despues(QStringLiteral("manera:"));
    ASSERT_GE(b.size(), 5);
    // The blank paragraph of the missing bases table remains, so the totals move from block 3 to 2
    // and the liquidated total from block 5 to 4.
    EXPECT_EQ(d.Lineas(b).mid(0, 6), (QStringList{"", "", "[tabla]", "", "[tabla]", ""}));
    EXPECT_TRUE(b[2].sinBordes);
    EXPECT_EQ(b[2].celdas[0][0], "Total Salario Base de Liquidación ");
    EXPECT_FALSE(b[4].sinBordes);
    EXPECT_EQ(b[4].celdas[0], Fila("Total Cesantía Liquidada  ", "$ 3.431.875,00"));
}

// A public-fund resolution of a row with interest: the table shows the
// liquidated total, the articles recognise the severance alone.
TEST_P(GeneradorCesaDef, PublicFundRecognisesTheSeveranceWithoutTheInterest)
{
    // Combines type 0 with the row of E04, which has interest, so the type and not the row must
    // decide what the articles recognise.
    Seleccionar(0, kE04.cedula);
    const TDocumento d = Generar("VRCesadef.doc", QString::fromUtf8(kE04.nombre), QLatin1Char('N'));
    const QVector<TBloque> b = d.Despues(QStringLiteral("así:"));
    ASSERT_GE(b.size(), 10);
    // The table adds 4.335.000 and 520.200 to 4.855.200, while the first article, block 9,
    // recognises 4.335.000.
    EXPECT_EQ(b[5].celdas[0], Fila("Total Cesantía Liquidada  ", "$ 4.855.200,00"));
    EXPECT_TRUE(b[9].texto.contains(", la suma de " + Palabras(4335000) + " ($4.335.000,00), por concepto"))
        << b[9].texto.toStdString();
    // The fund name follows "por el" directly, because "Fondo de" is added for the private-fund
    // type alone.
    EXPECT_TRUE(b[11].texto.contains("será cancelada por el pensiones y cesantias porvenir s.a. de la cuenta global"));
    EXPECT_EQ(gDbTotCesa, 4335000.0);
}

TEST_P(GeneradorCesaDef, PrivateFundWithoutConceptsNamesTheFundWithoutDeductions)
{
    Seleccionar(1, kE04.cedula);
    const TDocumento d = Generar("VRCesadef.doc", QString::fromUtf8(kE04.nombre), QLatin1Char('N'));
    const QVector<TBloque> b = d.Despues(QStringLiteral("así:"));
    ASSERT_GE(b.size(), 12);
    // The concept memo is still empty from Preparar, so the sentence ends right after
    // "anticipadas" without the clause on deductions.
    EXPECT_EQ(b[11].texto, "ARTICULO SEGUNDO.- La suma reconocida en el artículo anterior, será cancelada por el  Fondo "
                           "de pensiones y cesantias porvenir s.a. de la cuenta global, a la cual la entidad giran "
                           "doceavas anticipadas.");
}
