// The frozen private-fund resolution and its certificate, generated for the
// demo employees with a partial withdrawal at the 2025 cut-off: E21 with
// four supplied documents and a garnishment, E22 with neither.
#include "test_Generador.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "MontoEscrito.h"

namespace {

// What the documents should say of one demo employee. cedula is the COD_EMPL by which the
// selection is located and cedulaTexto the same number as printed, so the two must agree; nombre
// joins given names and surnames as the documents do.
struct TEmpleado {
    double cedula;
    const char* nombre;
    const char* cedulaTexto;
    const char* cargo;   // position and level-4 unit
    const char* fondo;
    double valor;
    const char* autorizado;
};

const TEmpleado kE21 = {43123789, "BEATRIZ ELENA URIBE CORREA", "43.123.789",
                        "SECRETARIO DE JUZGADO del(la) JURISDICCION ORDINARIA CIVIL DE MEDELLIN",
                        "COLFONDOS S.A. PENSIONES Y CESANTIAS", 18500000, "20 de noviembre de 2025"};
const TEmpleado kE22 = {10234987, "RICARDO ALVAREZ PEÑA", "10.234.987",
                        "OFICIAL MAYOR del(la) JURISDICCION ORDINARIA LABORAL DE BOGOTA",
                        "PENSIONES Y CESANTIAS PORVENIR S.A.", 7200000, "01 de diciembre de 2025"};

// In column order, starting at DOC_MEN1 of US_REDOC: kDocumentosE21[2] is what remains once
// DOC_MEN1, DOC_MEN2 and DOC_MEN4 are set to NULL.
const char* const kDocumentosE21[] = {"Solicitud escrita de retiro parcial de cesantías",
                                      "Promesa de compraventa del inmueble debidamente autenticada",
                                      "Certificado de tradición y libertad con vigencia no mayor a 30 días",
                                      "Fotocopia de la cédula de ciudadanía ampliada al 150%"};

// MontoEnLetras fills texto and is handed the form's CdsTemporal, so this can be called only while
// FrmNmTolva exists: from a test body, not from a constant at file level.
QString Palabras(double valor)
{
    QString texto;
    MontoEnLetras(1, FrmNmTolva->CdsTemporal, texto, valor);
    return texto;
}

QString Hoy() { return FechaLarga(Date()); }

} // namespace

class GeneradorFonPriv : public Generador {
protected:
    void Preparar() override
    {
        DatosComunes();
        // The statement is copied before the first selection, so SeleccionarCespa can put the same
        // text back each time.
        for (int i = 0; i < dtm->QryNmCespa->SQL().Count(); ++i)
            seleccionCespa << dtm->QryNmCespa->SQL()[i];
        forma->EdtCargoR->setText(QStringLiteral("Director Ejecutivo Seccional"));
        forma->EdtNomRespC->setText(QStringLiteral("PEDRO"));
        forma->EdtApeRespC->setText(QStringLiteral("GOMEZ"));
        forma->Edtfecpago->setText(QStringLiteral("31/12/2025"));
        // Both sexes start as M and the preview is on; a test that needs other values sets them
        // after this, before it generates.
        gStSexResp = QStringLiteral("M");
        gStSexRespC = QStringLiteral("M");
        gBoVistaPrev = true;
    }

    // The type's selection at the cut-off date, on the row of one employee;
    // the general selection stays closed, as the type's layout keeps it.
    void SeleccionarCespa(double pDbEmpleado)
    {
        gInTipReso = 4;
        dtm->QryNmTolva->Close();
        dtm->QryNmCespa->Close();
        // The text is rebuilt from the saved lines on each call, so a change made to it by an
        // earlier run does not carry over. The query is closed before its SQL is touched and
        // opened again afterwards.
        dtm->QryNmCespa->SQL().Clear();
        for (const QString& linea : seleccionCespa)
            dtm->QryNmCespa->SQL().Add(linea);
        dtm->QryNmCespa->Open();
        // Locate leaves the query on the employee's row, from which the document is generated, and
        // gives false when the selection at the cut-off date does not hold that employee.
        ASSERT_TRUE(dtm->QryNmCespa->Locate(QStringLiteral("COD_EMPL"), Variant(pDbEmpleado)));
    }

    // Opens the template, generates, and reads the file back; the row must be selected before.
    // certificado decides both the name given to ConexionWord and what ExportaWordFonPriv writes:
    // S for the certificate, N for the resolution.
    TDocumento Generar(const char* plantilla, QChar certificado)
    {
        gStInfoSecc = dtm->BuscaInfosecc();
        gStRutaPlan = forma->RecibeArchivo(QString::fromLatin1(plantilla));
        dtm->ConexionWord(QString::fromLatin1(plantilla), certificado == QLatin1Char('S') ? "Certificado... " : "fondo");
        dtm->ExportaWordFonPriv(certificado);
        const QString ruta = gVaWordDoc.FullName();
        QCoreApplication::processEvents();
        return generador::LeerDocx(ruta);
    }

    // Template and flag belong together as a pair; the tests call these two wrappers and not
    // Generar, so the pairs are kept in one place.
    TDocumento Resolucion() { return Generar("VRFonPriv.doc", QLatin1Char('N')); }
    TDocumento Certificado() { return Generar("VCertifFondoP.doc", QLatin1Char('S')); }

    QStringList seleccionCespa;
};

TEST_P(GeneradorFonPriv, ResolutionCarriesTheVariablesDocumentsAndArticles)
{
    SeleccionarCespa(kE21.cedula);
    const TDocumento d = Resolucion();
    const QString nombre = QString::fromUtf8(kE21.nombre);
    // Compared as a whole map, so a variable too many fails as well. Valpago holds the amount in
    // words followed by the figures in brackets.
    const std::map<QString, QString> variables = {
        {"infosec", "Calle 72 No. 7-96 Piso 4 Conmutador -  6013817200"},
        // The number lookup reads the general selection, closed for this type.
        {"numreso", " "}, {"fecreso", " "},
        {"Seccional", "RAMA JUDICIAL\r\nSECCIONAL BOGOTA"}, {"NomEmplec", nombre}, {"CodEmple", kE21.cedulaTexto},
        {"Identif", "quien se identifica "}, {"CargoR", "EL Director Ejecutivo Seccional"},
        {"NomCargN", kE21.cargo}, {"FecAuto", kE21.autorizado},
        {"Valpago", Palabras(kE21.valor) + " ($18.500.000,00)"},
        {"Observa", "Retiro parcial para compra de vivienda de interés social en Bello, Antioquia."}};
    EXPECT_EQ(d.variables, variables);

    // Compared paragraph by paragraph, blanks included. The double spaces, as in "Que  para",
    // belong to the expected text, and tidying them breaks the match.
    QStringList esperado = {"", "Que  para el efecto " + nombre + ", aportó la siguiente documentación:", ""};
    for (const char* documento : kDocumentosE21)
        esperado << QString::fromUtf8(documento) << "";
    // The garnishment of 25,00 per cent takes ARTICULO TERCERO for this employee, so the entry
    // into force is ARTICULO CUARTO. The finding is followed by a paragraph of one blank, which
    // SuppliedDocumentsListAndFinding uses as its landmark.
    esperado << ""
             << "Que una vez revisados los documentos soportes presentados  por " + nombre
                    + ", quien se identifica  con la cédula de ciudadanía número 43.123.789, se constato que éstos "
                      "cumplen con los requisitos señalados en los artículos 16 y 36 del decreto 3118 del 26 de diciembre "
                      "de 1968, la ley 33 del 29 de enero  de 1985 y la ley 1071 del 31 julio de 2006, tal como lo "
                      "certifica el servidor judicial encargado de la Sección de Prestaciones Sociales de la Unidad de  "
                      "Recursos Humanos de la Dirección Ejecutiva de Ostreval, mediante constancia del "
                    + Hoy() + " y la cual hace parte integral de este acto."
             << " " << "" << "En consecuencia," << "" << "" << "RESUELVE" << ""
             << "ARTICULO PRIMERO: Aceptar la solicitud de Cesantía Parcial, presentada por " + nombre
                    + ", quien se identifica  con la cédula de ciudadanía número. 43.123.789, por cumplir con los "
                      "requisitos señalados en los artículos 16 y 36 del Decreto 3118 del 26 de diciembre 1968, la Ley 33 "
                      "del 29 de enero de 1985 y la Ley 1071 del 31 julio de 2006."
             << ""
             << "ARTICULO SEGUNDO: Autorizar a  " + nombre
                    + ", quien se identifica  con la cédula de ciudadanía número 43.123.789, para tramitar en el fondo de "
                    + kE21.fondo + ", el retiro parcial de cesantías, hasta por el monto de " + Palabras(kE21.valor)
                    + " ($18.500.000,00), conforme a la solicitud efectuada por el mencionado servidor judicial."
             << ""
             << "ARTICULO TERCERO: Sobre el valor autorizado en el artículo segundo de esta resolución, se deberá realizar "
                "la retención del porcentaje 25,00 de las cesantías parciales a las que tiene derecho " + nombre
                    + " ordenado(a) por JUZGADO 15 CIVIL MUNICIPAL DE MEDELLIN, como garantia del Proceso Judicial."
             << "" << ""
             << "ARTICULO CUARTO: La presente resolución rige a partir de la fecha de su expedición." << "" << ""
             << "COMUNÍQUESE Y CUMPLASE"
             << "Dada en Bogotá D.C., a los  " << "" << ""
             << "MARTA LUCIA ROJAS DIAZ" << ""
             << "RH/N JPR" << "" << "" << "";
    EXPECT_EQ(d.Lineas(d.Despues(QStringLiteral("previa autorización del empleador."))), esperado);
    // No notification block and no table in this resolution.
    EXPECT_TRUE(d.Lineas(d.cuerpo).filter(QStringLiteral("NOTIFICACIÓN")).isEmpty());
    EXPECT_TRUE(d.Lineas(d.cuerpo).filter(QStringLiteral("[tabla]")).isEmpty());
    // Frozen accounts have no severance row in the selection: nothing is recorded.
    EXPECT_EQ(Base()->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN WHERE VAL_CUOT <> 0")).rows[0][0].toInt(), 0);
}

// The supplied documents: every one that is not NULL, in order, each with
// an empty paragraph after it; none gives neither list nor finding.
TEST_P(GeneradorFonPriv, SuppliedDocumentsListAndFinding)
{
    struct TCaso {
        double cedula;
        const char* cambio;   // applied to the demo rows first, or empty
        QStringList documentos;
    };
    // The cases run in order on the same database and their changes add up. The first leaves only
    // DOC_MEN3 and the second clears that too, so E21 ends with a row but no documents. E22 has to
    // be tried without a row before the last case inserts one.
    const TCaso casos[] = {
        {kE21.cedula, "UPDATE US_REDOC SET DOC_MEN1 = NULL, DOC_MEN2 = NULL, DOC_MEN4 = NULL WHERE COD_EMPL = 43123789",
         {QString::fromUtf8(kDocumentosE21[2])}},
        {kE21.cedula, "UPDATE US_REDOC SET DOC_MEN3 = NULL WHERE COD_EMPL = 43123789", {}},
        {kE22.cedula, "", {}},   // no row of supplied documents
        {kE22.cedula,
         "INSERT INTO US_REDOC (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, FEC_SOLI, DOC_MEN8) "
         "VALUES ('ADMIN', '2026-01-05 07:30:00', 'A', 1, 10234987, '1', '2025-12-01', 'Registro civil de nacimiento')",
         {QStringLiteral("Registro civil de nacimiento")}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.cambio);
        if (*c.cambio)
            Base()->Execute(QString::fromUtf8(c.cambio));
        // Consecutive cases share an employee, so without this the second would still list the
        // document its update has just removed.
        dtm->QryUsRedoc->Close();   // re-queried only when its keys change
        SeleccionarCespa(c.cedula);
        const TDocumento d = Resolucion();
        const QString nombre = dtm->QryNmCespa->FieldByName("DtfNomEmpl")->AsString() + " "
            + dtm->QryNmCespa->FieldByName("DtfApeEmpl")->AsString();
        // For the single document of the first case this builds six entries: blank, heading,
        // blank, document, blank, blank. Without documents the first blank is all that is
        // expected.
        QStringList esperado = {""};
        if (!c.documentos.isEmpty()) {
            esperado << "Que  para el efecto " + nombre + ", aportó la siguiente documentación:" << "";
            for (const QString& documento : c.documentos)
                esperado << documento << "";
            esperado << "";
        }
        const QStringList lineas = d.Lineas(d.Despues(QStringLiteral("previa autorización del empleador.")));
        // The first paragraph that is exactly one blank ends this part, with or without documents.
        // indexOf gives -1 when there is none, and the assertion then stops the test before the
        // list is cut.
        const qsizetype fin = lineas.indexOf(QStringLiteral(" "));
        ASSERT_GE(fin, 0);
        QStringList antes = lineas.mid(0, fin);
        if (!c.documentos.isEmpty()) {
            ASSERT_FALSE(antes.isEmpty());
            // The finding is the last paragraph before the blank. It is taken off so that the rest
            // can be compared exactly; its start is enough here, since the first test checks the
            // full text.
            EXPECT_TRUE(antes.takeLast().startsWith("Que una vez revisados los documentos soportes presentados  por "
                                                    + nombre + ", quien se identifica  con"));
        }
        EXPECT_EQ(antes, esperado);
        EXPECT_EQ(lineas.mid(fin, 5), (QStringList{" ", "", "En consecuencia,", "", ""}));
    }
}

// "CargoR" follows the resolution responsible, the certificate's "Cargo"
// the certification responsible.
TEST_P(GeneradorFonPriv, ResponsiblesSexGivesTheArticle)
{
    struct TCaso {
        const char* resolucion, *certificacion, *cargoR, *cargo;
    };
    // The first two cases set opposite sexes, so a document that followed the other responsible
    // would fail. F gives LA; the empty value gives EL, like M. Cargo holds just the article and a
    // blank, CargoR also the position typed on the form.
    const TCaso casos[] = {{"F", "M", "LA Director Ejecutivo Seccional", "EL "},
                           {"M", "F", "EL Director Ejecutivo Seccional", "LA "},
                           {"", "", "EL Director Ejecutivo Seccional", "EL "}};
    // One selection serves all six documents, as only the two global sexes change between cases.
    SeleccionarCespa(kE22.cedula);
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.cargoR);
        gStSexResp = QString::fromLatin1(c.resolucion);
        gStSexRespC = QString::fromLatin1(c.certificacion);
        EXPECT_EQ(Resolucion().variables.at("CargoR"), c.cargoR);
        EXPECT_EQ(Certificado().variables.at("Cargo"), c.cargo);
    }
}

// Word holds no empty variable: a null or empty observation is one blank.
TEST_P(GeneradorFonPriv, ObservationNullOrEmptyIsOneBlank)
{
    SeleccionarCespa(kE22.cedula);
    EXPECT_EQ(Resolucion().variables.at("Observa"), " ");
    Base()->Execute(QStringLiteral("UPDATE NM_CESPA SET OBS_SEVA = '' WHERE COD_EMPL = 10234987"));
    // Selected again so that the query is reopened and reads the updated row.
    SeleccionarCespa(kE22.cedula);
    EXPECT_EQ(Resolucion().variables.at("Observa"), " ");
}

TEST_P(GeneradorFonPriv, CertificateCarriesItsVariablesOnly)
{
    SeleccionarCespa(kE22.cedula);
    gStSexRespC = QStringLiteral("F");
    const TDocumento d = Certificado();
    // Taken once, so day, month and year come from the same date: 5 March 2026 would read "05 días
    // del mes de marzo de 2026".
    const TDateTime hoy = Date();
    const std::map<QString, QString> variables = {
        {"infosec", "Calle 72 No. 7-96 Piso 4 Conmutador -  6013817200"},
        {"numreso", " "}, {"fecreso", " "},
        {"Seccional", "RAMA JUDICIAL\r\nSECCIONAL BOGOTA"}, {"NomEmplec", QString::fromUtf8(kE22.nombre)},
        {"CodEmple", kE22.cedulaTexto},
        {"Fecha", FormatDateTime("dd", hoy) + " días del mes de " + FormatDateTime("mmmm", hoy) + " de "
                      + FormatDateTime("yyyy", hoy)},
        {"CiudadExp", "Bogotá D.C."}, {"Certifica", "PEDRO GOMEZ"}, {"Usuario", "JPR"}, {"Cargo", "LA "}};
    // Equality also shows that variables of the resolution, such as Valpago and CargoR, are absent
    // from the certificate.
    EXPECT_EQ(d.variables, variables);
    // Nothing is appended: the template's text ends the certificate.
    const QStringList lineas = d.Lineas(d.cuerpo);
    ASSERT_GE(lineas.size(), 2);
    EXPECT_EQ(lineas.mid(lineas.size() - 2), (QStringList{"Elaboró: JPR, Sección de Prestaciones Sociales", ""}));
}

TEST_P(GeneradorFonPriv, PrintRunPrintsTheResolutionThenTheCertificate)
{
    // Replaces the preview set in Preparar and must come before both runs, whose printed files are
    // then looked for in the impresos folder.
    gBoVistaPrev = false;
    SeleccionarCespa(kE21.cedula);
    Resolucion();
    Certificado();
    const QStringList impresos = QDir(RutaRaiz("impresos")).entryList(QDir::Files, QDir::Name);
    // The names are numbered from 0 and say only the order, so the contents below tell which
    // document was printed first.
    ASSERT_EQ(impresos, (QStringList{"0.docx", "1.docx"}));
    const TDocumento resolucion = generador::LeerDocx(RutaRaiz("impresos/0.docx"));
    const TDocumento certificado = generador::LeerDocx(RutaRaiz("impresos/1.docx"));
    EXPECT_EQ(resolucion.Lineas(resolucion.cuerpo).filter("COMUNÍQUESE Y CUMPLASE").size(), 1);
    // Usuario is a variable of the certificate that the resolution does not have, so it identifies
    // the second file.
    EXPECT_EQ(certificado.variables.count("Usuario"), 1u);
    EXPECT_FALSE(gVaWordApp->Visible());
}

// TEST_P cases run only for a suite that is instantiated, so the fixture has to be named here.
VNM_GENERADOR_MOTORES(GeneradorFonPriv);
