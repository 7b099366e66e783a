// The shared text routines of the resolutions: title case, the office name
// of a contract, the non-worked days and the notification block; and the
// garnishment lookup with the instalment it records on the server.
#include "test_Generador.h"

#include "DateUtils.h"

namespace {

// The casts narrow each int to 16 bits unsigned, so a negative or oversized argument would wrap
// before EncodeDate sees it.
Variant Fecha(int y, int m, int d) { return Variant::Date(EncodeDate(uint16_t(y), uint16_t(m), uint16_t(d))); }

} // namespace

TEST(GeneradorMayusculas, TitleCaseKeepsShortJoiningWordsInLowerCase)
{
    TDtmNmTolva dtm;
    // Words of up to three letters stay lower case only between separators: the first and last
    // words are capitalised, so "PRIMA DE" gives "Prima De", while a leading space already makes
    // DE an inner word. A tab separates like a space, and repeated spaces survive. Only the first
    // character of a word is raised, hence "(prima", and Ñ is not lowered.
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {"PRIMA DE SERVICIOS", "Prima de Servicios"},
        {"BONIFICACION POR SERVICIOS PRESTADOS", "Bonificacion por Servicios Prestados"},
        {"DIA DEL SERVIDOR", "Dia del Servidor"},
        {"PRIMA DE", "Prima De"},
        {"A B C D", "A b c D"},
        {" DE LA", " de La"},
        {"SUELDO  BASICO", "Sueldo  Basico"},
        {"horas extras y recargos", "Horas Extras y Recargos"},
        {"(PRIMA", "(prima"},
        {"PEQUEÑA CAJA", "PequeÑa Caja"},
        {"AUXILIO\tDE TRANSPORTE", "Auxilio\tde Transporte"},
        {"SUBSIDIO DE  ALIMENTACION", "Subsidio de  Alimentacion"},
    };
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(dtm.DescompCadena1era_Muyu(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
}

TEST(GeneradorFormatos, AmountsIdentityNumbersCoefficientsAndDatesFollowTheRegionalSettings)
{
    EXPECT_EQ(FormatoMonto(1234567.5), "1.234.567,50");
    EXPECT_EQ(FormatoMonto(0), "0,00");
    EXPECT_EQ(FormatoCedula(79123456), "79.123.456");
    EXPECT_EQ(FormatoCedula(1032456789), "1.032.456.789");
    // The 355.0 forces floating division; integers would give 0. The quotient 0.986111... is cut
    // to five decimals.
    EXPECT_EQ(FormatoCoeficiente(355.0 / 360), "0,98611");
    EXPECT_EQ(TextoNumero(15), "15");
    // Decimals appear only when there is a fraction: 15 prints bare, 2.5 with a decimal comma.
    EXPECT_EQ(TextoNumero(2.5), "2,5");
    EXPECT_EQ(FechaLarga(EncodeDate(2013, 3, 5)), "05 de marzo de 2013");
    EXPECT_EQ(FechaLarga(EncodeDate(2025, 12, 31)), "31 de diciembre de 2025");
}

TEST_P(Generador, OfficeNameComesFromTheContractLevels)
{
    struct TCaso {
        double empleado;
        const char* contrato;
        const char* actualizacion;  // applied to the contract first, when given
        const char* despacho;
    };
    // The levels are zero-padded and joined into a twelve-digit code: 11, 1, 31, 5, 40 becomes 11
    // 001 31 05 040. The row with an update must stay last, because it blanks a level of the same
    // contract that the second row reads.
    const TCaso casos[] = {
        {19345678, "1", nullptr, "JUZGADO 40 LABORAL DEL CIRCUITO DE BOGOTA"},   // 11 1 31 5 40
        {80234567, "1", nullptr, "JUZGADO 12 LABORAL DEL CIRCUITO DE BOGOTA"},   // 11 1 31 5 12
        {19345678, "9", nullptr, ""},                                             // no contract: 000000000000
        {80234567, "1", "UPDATE NM_CONTR SET COD_NIV6 = NULL WHERE COD_EMPL = 80234567", ""},  // 110013105000
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.despacho);
        if (c.actualizacion)
            Base()->Execute(QString::fromLatin1(c.actualizacion));
        EXPECT_EQ(dtm->NombreDespacho(c.empleado, QString::fromLatin1(c.contrato)), QString::fromUtf8(c.despacho));
        // An empty name alone would not show how the NULL level was handled. The parameter left by
        // the call proves that it became 000 and that the other levels were kept.
        if (c.actualizacion)
            EXPECT_EQ(dtm->QryUsdespa->ParamByName("PCODDESP")->Value().toString(), "110013105000");
    }
}

TEST_P(Generador, NonWorkedDaysCountOnlyAbsencesInsideTheRange)
{
    struct TCaso {
        double empleado;
        Variant desde, hasta;
        double dias;
    };
    // An absence counts only when it lies wholly within the range. Those crossing either limit
    // give 0 rather than a clipped number of days.
    const TCaso casos[] = {
        {41678902, Fecha(2025, 1, 1), Fecha(2025, 12, 31), 5},
        {79888123, Fecha(2025, 1, 1), Fecha(2025, 12, 31), 10},
        {41678902, Fecha(2025, 6, 11), Fecha(2025, 12, 31), 0},   // starts before the range
        {41678902, Fecha(2025, 1, 1), Fecha(2025, 6, 13), 0},     // ends after it
        {19345678, Fecha(2025, 1, 1), Fecha(2025, 12, 31), 0},    // no absences
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(dtm->DiasNoTrabajados(c.empleado, c.desde.toDate(), c.hasta.toDate()), c.dias) << c.empleado;
}

TEST_P(Generador, NotificationBlockIsWrittenInNinePoints)
{
    gStRutaPlan = forma->RecibeArchivo(QStringLiteral("VRCesadef.doc"));
    TWordApplication word;
    // Notificacion takes no document argument and writes to this global, so it has to be assigned
    // before the call.
    gVaWordDoc = word.Documents().Add(QDir(gStRutaPlan).filePath(QStringLiteral("VRCesadef.doc")));
    dtm->Notificacion(QStringLiteral("ANA MARÍA PÉREZ"), 52123456);
    gVaWordDoc.SaveAs(RutaRaiz("notificacion.docx"));
    const TDocumento doc = generador::LeerDocx(RutaRaiz("notificacion.docx"));
    // Only the blocks after this marker are compared, which keeps the template's earlier text out
    // of the expected list.
    const QVector<TBloque> bloque = doc.Despues(QStringLiteral("así:"));
    const QString subrayado52(52, QLatin1Char('_'));
    const QStringList esperado = {
        "NOTIFICACIÓN", "",
        "EN LA FECHA______________DE ___________DEL AÑO__________________",
        "NOTIFIQUÉ PERSONALMENTE DEL CONTENIDO DE LA PRESENTE RESOLUCIÓN A ANA MARÍA PÉREZ, QUIEN SE IDENTIFICA "
        "CON CÉDULA DE CIUDADANÍA No. 52.123.456.",
        "",
        "SE DEJA CONSTANCIA QUE EL INTERESADO HA RECIBIDO UNA COPIA INTEGRA, AUTENTICA Y GRATUITA DEL PRESENTE "
        "ACTO ADMINISTRATIVO.",
        "", "",
        "RENUNCIA A TERMINOS SI _____  NO _____ ", "",
        "EL NOTIFICADO" + subrayado52, "", "", "",
        "EL NOTIFICADOR" + subrayado52, ""};
    EXPECT_EQ(doc.Lineas(bloque), esperado);
    // Sizes are in half-points, so 18 means nine points. Empty paragraphs are skipped.
    for (const TBloque& b : bloque)
        if (!b.texto.isEmpty())
            EXPECT_EQ(b.medios, 18) << b.texto.toStdString();
}

TEST_P(Generador, GarnishmentOfTheLatestSeveranceConceptIsRecordedAsTheInstalment)
{
    struct TCaso {
        double empleado;
        int rmtCesa;     // the severance row of the selection
        double pagado;
        double retenido;
        double nit;
        double porcentaje;
    };
    // An impossible percentage, so the first case passes only if the call really assigns the
    // global.
    gDbPorDesc = -1;
    // Order matters: the last row expects the 25 left by the row before it. A fixed value wins
    // over the percentage (15% of 4335000 would be 650250) and is not capped by the amount paid,
    // as 1200000 against 500000 shows. Otherwise the percentage applies: 1000000 at 30% gives
    // 300000.
    const TCaso casos[] = {
        {80234567, 4, 4335000, 2500000, 52876543, 15},   // fixed value
        {17123456, 0, 1000000, 300000, 52876543, 30},    // two garnishments: the later, by percentage
        {19876123, 0, 500000, 1200000, 43512987, 0},     // fixed value, no percentage
        {43123789, 24, 3999037.5, 999759.375, 43512987, 25},  // NULL value: the percentage, not rounded
        {19345678, 1, 3431875, 0, 0, 25},                // none: the percentage stays
    };
    Seleccionar(6, 80234567, QString());
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.empleado);
        // CalculaEmbargos receives only the amount, so the employee comes from the row made
        // current here.
        ASSERT_TRUE(dtm->QryNmTolva->Locate(QStringLiteral("Cod_empl"), Variant(c.empleado)));
        const int rmt = dtm->QryNmTolva->FieldByName("RMT_CESA")->AsInteger();
        // The 7 is a marker that tells an untouched instalment from one overwritten with 0.
        Base()->Execute(QStringLiteral("UPDATE NM_CESAN SET VAL_CUOT = 7 WHERE COD_EMPR = 1 AND RMT_CESA = :P"), {Variant(rmt)});
        EXPECT_DOUBLE_EQ(dtm->CalculaEmbargos(c.pagado), c.retenido);
        EXPECT_EQ(gDbNitBene, c.nit);
        EXPECT_EQ(gDbPorDesc, c.porcentaje);
        const TDataPacket cuota =
            Base()->Query(QStringLiteral("SELECT VAL_CUOT FROM NM_CESAN WHERE COD_EMPR = 1 AND RMT_CESA = :P"), {Variant(rmt)});
        // No garnishment leaves the instalment alone; the column keeps cents.
        EXPECT_NEAR(cuota.rows.at(0).at(0).toDouble(), c.nit == 0 ? 7 : c.retenido, 0.0051);
    }
}

TEST_P(Generador, RefusedInstalmentUpdateRaisesTheServersMessage)
{
    // With the column renamed, the server itself rejects the update.
    Base()->Execute(QStringLiteral("ALTER TABLE NM_CESAN RENAME COLUMN VAL_CUOT TO VAL_CUOTA"));
    Seleccionar(0, 80234567);
    try {
        dtm->ActualizaCesan(1500);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // Case is ignored because engines may fold identifiers differently in their messages.
        EXPECT_TRUE(e.Message().contains("val_cuot", Qt::CaseInsensitive)) << e.Message().toStdString();
    }
}

TEST_P(Generador, InstalmentTravelsAsABoundValueWhateverTheContractText)
{
    // A contract number with quote marks reaches the row as a value.
    Base()->Execute(QStringLiteral("UPDATE NM_CONTR SET NRO_CONT = '1'' OR ''1''=''1' WHERE COD_EMPL = 80234567"));
    // The doubled quotes store 1' OR '1'='1. Both tables get the same text so that contract and
    // severance row still match, and this happens before the selection reads them.
    Base()->Execute(QStringLiteral("UPDATE NM_CESAN SET NRO_CONT = '1'' OR ''1''=''1' WHERE COD_EMPL = 80234567"));
    Seleccionar(0, 80234567);
    dtm->ActualizaCesan(1234.5);
    // Were the text spliced into the SQL, its condition could hold for other rows too; exactly one
    // changed row shows that it was compared as data.
    const TDataPacket filas = Base()->Query(QStringLiteral("SELECT COD_EMPL, VAL_CUOT FROM NM_CESAN WHERE VAL_CUOT <> 0"));
    ASSERT_EQ(filas.rows.size(), 1);
    EXPECT_EQ(filas.rows[0][0].toDouble(), 80234567.0);
    EXPECT_EQ(filas.rows[0][1].toDouble(), 1234.5);
}

// The TEST_P cases run only for parameters instantiated for this fixture; the plain TEST cases do
// not depend on it.
VNM_GENERADOR_MOTORES(Generador);
