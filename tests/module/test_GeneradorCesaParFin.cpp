// The year-end merge of types 2 and 3 on the demo data: the run started from
// the preview button, the data source it builds, the merged document the user
// is shown, and what the error log and the work folder hold afterwards.
#include "test_Generador.h"

#include "Dialogs.h"
#include "MontoEscrito.h"
#include "OfficePdf.h"
#include "SysUtils.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <utility>

// Texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kSinBase =
    QStringLiteral("El Empleado no Tiene Base para la Fecha de Liquidación y/o Tiene Errado el Prototipo Seleccionado");

const QString kOtros = QStringLiteral(
    "El Empleado Tiene 15 Conceptos de Base; los Conceptos del 13 en Adelante se Suman en OTROS CONCEPTOS");

// An amount of the document's format as a number: 1.234.567,50.
double Monto(const QString& pStTexto)
{
    QString t = pStTexto;
    return t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// One resolution of the merged document: its blocks from its title paragraph
// to the block before the next title.
struct TResolucion {
    QVector<TBloque> bloques;
    QStringList Lineas() const
    {
        QStringList l;
        for (const TBloque& b : bloques)
            l << (b.tabla ? QStringLiteral("[tabla]") : b.texto);
        // The empty paragraphs that end a copy and open the next one.
        while (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    QVector<TBloque> Tablas() const
    {
        QVector<TBloque> t;
        for (const TBloque& b : bloques)
            if (b.tabla)
                t << b;
        return t;
    }
};

// Each copy opens with the empty paragraph of T1 and then its title.
QVector<TResolucion> Resoluciones(const TDocumento& d)
{
    QVector<TResolucion> r;
    for (const TBloque& b : d.cuerpo) {
        if (!b.tabla && b.texto.startsWith(QStringLiteral("RESOLUCIÓN Nº ")))
            r.append(TResolucion());
        if (!r.isEmpty())
            r.last().bloques << b;
    }
    return r;
}

// The first line that starts with `inicio`, or -1.
int Indice(const QStringList& lineas, const QString& inicio)
{
    for (int i = 0; i < lineas.size(); ++i)
        if (lineas[i].startsWith(inicio))
            return i;
    return -1;
}

QString Palabras(double valor)
{
    QString texto;
    MontoEnLetras(1, FrmNmTolva->CdsTemporal, texto, valor);
    return texto;
}

// A section of the merged document: the relationships of its default header
// and footer, and the number its pages start from.
struct TSeccion {
    QString encabezado, pie, inicio;
};

QVector<TSeccion> Secciones(const QByteArray& pXml)
{
    QVector<TSeccion> secciones;
    QXmlStreamReader x(pXml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = x.attributes();
        if (x.qualifiedName() == u"w:sectPr")
            secciones.append(TSeccion());
        else if (x.qualifiedName() == u"w:headerReference")
            secciones.last().encabezado = a.value(QStringLiteral("r:id")).toString();
        else if (x.qualifiedName() == u"w:footerReference")
            secciones.last().pie = a.value(QStringLiteral("r:id")).toString();
        else if (x.qualifiedName() == u"w:pgNumType")
            secciones.last().inicio = a.value(QStringLiteral("w:start")).toString();
    }
    return secciones;
}

struct TRelacion {
    QString tipo, destino;
};

std::map<QString, TRelacion> Relaciones(const QByteArray& pXml)
{
    std::map<QString, TRelacion> relaciones;
    QXmlStreamReader x(pXml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
            relaciones[x.attributes().value(QStringLiteral("Id")).toString()] = {
                x.attributes().value(QStringLiteral("Type")).toString(), x.attributes().value(QStringLiteral("Target")).toString()};
    return relaciones;
}

struct TEmpleadoSel {
    double cedula;
    QString nombre;
};

} // namespace

class GeneradorCesaParFin : public Generador {
protected:
    void Preparar() override
    {
        DatosComunes();
        forma->EdtDecreto->setText(QStringLiteral("3118 del 26 de Diciembre de 1968"));
        forma->Edtproto->setText(QStringLiteral("1"));
        forma->EdtIdentEmpl->setText(QStringLiteral("51789234"));
        forma->EdtCodRespc->setText(QStringLiteral("79456123"));
        forma->EdtCargoR->setText(QStringLiteral("Directora de la Unidad de Recursos Humanos ñ"));
        forma->Edtnumreso->setText(QStringLiteral("25"));
        forma->EdtFecreso->setText(QStringLiteral("15/01/2026"));
        gStRutaFirma.clear();
        gInCodProt = 1;
        gInMaxBases = 0;
        QDir().mkpath(MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk")));
        SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
            mensajes << r.Text;
            return int(mrOk);
        });
    }

    void TearDown() override
    {
        SetMessageBoxHandler(nullptr);
        gStRutaFirma.clear();
        gInCodProt = 0;
        Generador::TearDown();
    }

    // Every row of the type's selection on the cut-off date, in its order.
    QVector<TEmpleadoSel> AbrirTipo(int pInTipo, const QString& pStCorte = QStringLiteral("31/12/2025"))
    {
        gInTipReso = pInTipo;
        forma->Edtfecpago->setText(pStCorte);
        SClientDataSet* q = dtm->QryNmTolva;
        q->Close();
        q->SQL().Clear();
        for (const QString& linea : seleccion)
            q->SQL().Add(linea);
        q->SQL().Add(QStringLiteral(" AND A.COD_EMPR = :PCODEMPR"));
        q->ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(1);
        q->Open();
        QVector<TEmpleadoSel> filas;
        for (q->First(); !q->Eof(); q->Next())
            filas.append({q->FieldByName(QStringLiteral("Cod_empl"))->AsFloat(),
                          q->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString() + QLatin1Char(' ')
                              + q->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString()});
        q->First();
        return filas;
    }

    // The preview button, then the event loop that shows what the run left visible.
    void Correr()
    {
        forma->BitBtnPreliminClick(nullptr);
        QCoreApplication::processEvents();
    }

    QStringList Abiertos() const
    {
        QFile f(RutaRaiz("abiertos.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The document the run showed, once the viewer has recorded it.
    QString Mostrado() const
    {
        (void)QTest::qWaitFor([&] { return !Abiertos().isEmpty(); }, 20000);
        const QStringList a = Abiertos();
        EXPECT_EQ(a.size(), 1) << "only the merged document is shown";
        return a.isEmpty() ? QString() : a.last();
    }

    // Merged documents written for showing, whether or not a viewer has started.
    static QStringList Combinados()
    {
        return QDir(PersonalDocumentsFolder()).entryList({QStringLiteral("Documento*.docx")});
    }

    QStringList LineasLog() const
    {
        QStringList l;
        SClientDataSet* c = libre.CdsRptErrores;
        for (c->First(); !c->Eof(); c->Next())
            l << c->FieldByName(QStringLiteral("TXT_ERRO"))->AsString();
        return l;
    }

    static QString LineaLog(const char* id, const QString& mensaje)
    {
        return QStringLiteral("<b>") + QLatin1String(id) + QStringLiteral("</b>  ") + mensaje;
    }

    QString RutaDatos() const { return MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk\\DataDocADMIN.doc")); }

    QStringList mensajes;
};

// Type 2 on the demo data: E11 has bases only under the private prototype and
// is skipped; the other employees get one resolution each, numbered from 25;
// E93's fifteen concepts are more than the data source holds, which the log says.
TEST_P(GeneradorCesaParFin, PublicFundRunMergesOneResolutionPerEmployeeWithBases)
{
    const QVector<TEmpleadoSel> filas = AbrirTipo(2);
    ASSERT_GE(filas.size(), 3);
    Correr();

    const TDocumento d = generador::LeerDocx(Mostrado());
    const QVector<TResolucion> res = Resoluciones(d);
    QVector<TEmpleadoSel> escritos;
    for (const TEmpleadoSel& e : filas)
        if (e.cedula != 39876543)
            escritos << e;
    ASSERT_EQ(res.size(), escritos.size());
    for (int i = 0; i < res.size(); ++i) {
        SCOPED_TRACE(escritos[i].nombre.toStdString());
        EXPECT_EQ(res[i].bloques.first().texto, QStringLiteral("RESOLUCIÓN Nº %1  del 15 de enero de 2026").arg(25 + i));
        EXPECT_TRUE(res[i].Lineas().join('|').contains(QStringLiteral("Que ") + escritos[i].nombre
                                                           + QStringLiteral(" con cédula de ciudadanía número ")));
    }
    EXPECT_FALSE(d.Lineas(d.cuerpo).join('|').contains(QStringLiteral("39.876.543")));
    EXPECT_EQ(LineasLog(), (QStringList{LineaLog("39876543", kSinBase), LineaLog("93000001", kOtros)}));
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("Se Genero el Reporte con Errores. Por Favor Verifique")});
    EXPECT_TRUE(forma->BitBtnErrores->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(RutaDatos())) << "the data source is deleted after the run";
}

TEST_P(GeneradorCesaParFin, AWorkFolderNotYetMadeIsMadeForTheDataSource)
{
    const QString lStTrabajo = QFileInfo(RutaDatos()).absolutePath();
    ASSERT_TRUE(QDir(lStTrabajo).removeRecursively());
    const QVector<TEmpleadoSel> filas = AbrirTipo(2);
    Correr();
    const auto lConBases = std::count_if(filas.begin(), filas.end(), [](const TEmpleadoSel& e) { return e.cedula != 39876543; });
    ASSERT_GT(lConBases, 0);
    EXPECT_EQ(Resoluciones(generador::LeerDocx(Mostrado())).size(), lConBases) << mensajes.join('|').toStdString();
    EXPECT_TRUE(QFileInfo(lStTrabajo).isDir());
    EXPECT_FALSE(QFileInfo::exists(RutaDatos()));
}

// The same employees merged as type 2 and as type 3: the two documents
// differ only in table 3 and in the end of the second article. The lines of
// the first resolution are the typed texts, character for character.
TEST_P(GeneradorCesaParFin, PublicAndPrivateFundDifferOnlyInTableThreeAndSecondArticle)
{
    // E06's resolution, wherever the engine puts her among the written employees.
    int lugar = 0;
    for (const TEmpleadoSel& e : AbrirTipo(2)) {
        if (e.cedula == 52345678)
            break;
        lugar += e.cedula != 39876543;
    }
    std::map<int, TResolucion> primera;
    for (int tipo : {2, 3}) {
        gInTipReso = tipo;   // the type-2 selection stays open
        QFile::remove(RutaRaiz("abiertos.txt"));
        try { Correr(); } catch (const Exception& e) { ADD_FAILURE() << e.Message().toStdString(); }
        const QVector<TResolucion> res = Resoluciones(generador::LeerDocx(Mostrado()));
        ASSERT_GT(res.size(), lugar);
        primera[tipo] = res[lugar];
    }
    const QString nombre = QStringLiteral("ADRIANA PATRICIA MORENO QUINTERO");
    const QString letras = Palabras(3431875);
    const QString segundo = QStringLiteral("ARTICULO SEGUNDO.- La suma reconocida en el artículo primero, es decir ") + letras
        + QStringLiteral("($ 3.431.875,00), será consignada a la cuenta individual de Fondo Nacional del Ahorro de la cuenta global, ");
    QStringList esperado = {
        QStringLiteral("RESOLUCIÓN Nº %1  del 15 de enero de 2026").arg(25 + lugar), "",
        "Por la cual se liquida un auxilio de cesantía anualizada ", "",
        "DIRECTORA DE LA UNIDAD DE RECURSOS HUMANOS ñ",
        "En ejercicio de sus facultades legales estatutarias y en especial de las conferidas por el artículo 31 del "
        "Estatuto de Ostreval ", "", " CONSIDERANDO: ", "",
        "Que " + nombre + " con cédula de ciudadanía número 52.345.678 quien desempeña en la actualidad el cargo de "
        "ESCRIBIENTE del(la) JURISDICCION ORDINARIA LABORAL DE BOGOTA tiene derecho al auxilio de cesantías por el "
        "periodo comprendido entre el 01 de enero de 2025 y el 31 de diciembre de 2025, de conformidad con lo previsto "
        "en el Decreto 3118 del 26 de Diciembre  de 1968 y demás disposiciones legales vigentes. ", "",
        "Que de acuerdo con la siguiente liquidación tiene derecho a: ", "",
        "Tiempo de Servicio:   01 de enero de 2025 y el 31 de diciembre de 2025", "Días de interrupción:  0",
        "Días laborados:          360", "Coeficiente:                1", "",
        "[tabla]", "", "[tabla]", "", "[tabla]", "", "", "RESUELVE", "",
        "ARTICULO PRIMERO.- Reconocer a favor de " + nombre + " con la cédula de ciudadanía número 52.345.678 la suma de "
            + letras + "($ 3.431.875,00 ), por concepto de cesantía anualizada de conformidad con lo expuesto en la parte "
            "motiva del presente acto administrativo.", "",
        segundo + "a la cual se giran doceavas anticipadas, advirtiendo que el aludido fondo reconocerá y abonará  los "
            "intereses a las mismas según lo establecido en el articulo 12 de la ley 432 de 1998.", "",
        "ARTICULO TERCERO.- La presente Resolución rige a partir de la fecha de su expedición y contra ella, en caso de "
        "tratarse de actos expedidos por las Direcciones Seccionales de Ostreval procede el recurso de reposición y en "
        "subsidio el de apelación y en caso de tratarse de actos expedidos por la Dirección Ejecutiva de Ostreval procede "
        "el recurso de reposición, los cuales podrán interponer dentro de los diez (10) días siguientes a su "
        "notificación, con el lleno de los requisitos establecidos en el artículo 67 Ley 1437 de 2011.", "", "",
        "NOTIFÍQUESE Y CUMPLASE", "Dada en Bogotá D.C., a los 15  días de enero de 2026", "", "",
        QString(42, QLatin1Char('_')), "MARTA LUCIA ROJAS DIAZ", "RH/N JPR", "", "", "NOTIFICACIÓN", "",
        "EN LA FECHA______________DE ___________DEL AÑO__________________NOTIFIQUÉ PERSONALMENTE DEL CONTENIDO DE LA "
        "PRESENTE RESOLUCIÓN A " + nombre + ", QUIEN SE IDENTIFICA CON CÉDULA DE CIUDADANÍA No. 52.345.678", "", "",
        "SE DEJA CONSTANCIA QUE EL INTERESADO HA RECIBIDO UNA COPIA INTEGRA, AUTENTICA Y GRATUITA DEL PRESENTE ACTO "
        "ADMINISTRATIVO.", "", "", "RENUNCIA A TERMINOS SI _____  NO _____ ", "",
        "EL NOTIFICADO" + QString(52, QLatin1Char('_')), "", "", "", "EL NOTIFICADOR" + QString(52, QLatin1Char('_'))};
    EXPECT_EQ(primera[2].Lineas(), esperado);
    const int iSegundo = Indice(esperado, QStringLiteral("ARTICULO SEGUNDO"));
    ASSERT_GE(iSegundo, 0);
    esperado[iSegundo] = segundo + "de la Ostreval para los Fondos Privados. ";
    EXPECT_EQ(primera[3].Lineas(), esperado);

    const QVector<TBloque> t2 = primera[2].Tablas(), t3 = primera[3].Tablas();
    ASSERT_EQ(t2.size(), 3);
    ASSERT_EQ(t3.size(), 3);
    QVector<QVector<QString>> bases = {{"Asignacion Basica", "2.850.000,00"},
                                       {"Bonificacion por Servicios Prestados", "83.125,00"},
                                       {"Prima de Servicios", "118.750,00"},
                                       {"Prima de Vacaciones", "118.750,00"},
                                       {"Prima de Navidad", "261.250,00"}};
    while (bases.size() < 13)   // E93's fifteen concepts make the table 13 rows, the data source's pairs
        bases.append({QString(), QString()});
    for (const auto* t : {&t2, &t3}) {
        EXPECT_EQ((*t)[0].celdas, bases);
        EXPECT_EQ((*t)[1].celdas, (QVector<QVector<QString>>{{"Total Salario Base de Liquidación ", "3.431.875,00"},
                                                              {"Total Cesantía ", "3.431.875,00"}}));
    }
    EXPECT_EQ(t2[2].celdas, (QVector<QVector<QString>>{{"Total Cesantía Liquidada ", "3.431.875,00"}, {" ", " "}}));
    EXPECT_EQ(t3[2].celdas, (QVector<QVector<QString>>{{"Intereses de Ley Proporcional (12%) ", "0,00"},
                                                        {"Total Cesantía Liquidada ", "3.431.875,00"}}));
}

// The data source as the pass leaves it, read before the run would delete
// it: the header of 42 names, one row per written employee in selection
// order with its consecutive number, every column in its format.
TEST_P(GeneradorCesaParFin, DataSourceRowsCarryTheFormattedColumnsOfEachWrittenEmployee)
{
    AbrirTipo(3);
    gInCodProt = 2;
    forma->Edtnumreso->setText(QStringLiteral("7"));
    gStInfoSecc = dtm->BuscaInfosecc();
    gStRutaPlan = forma->RecibeArchivo(QStringLiteral("VRCesapar.doc"));
    dtm->ConexionWord(QStringLiteral("VRCesapar.doc"), QStringLiteral("fin de año"));
    libre.InicLog();
    dtm->QryNmBases->SQL().Add(QStringLiteral(" and a.cod_prot = 2"));
    dtm->QryNmBases->SQL().Add(QStringLiteral(" order by a.cod_conc"));
    dtm->CrearCombCorrespondencia();

    const TDocumento fuente = generador::LeerDocx(RutaDatos());
    ASSERT_EQ(fuente.cuerpo.size(), 2);
    const QVector<QVector<QString>>& filas = fuente.cuerpo[0].celdas;
    ASSERT_GE(filas.size(), 2);
    QStringList encabezado(filas[0].begin(), filas[0].end());
    EXPECT_EQ(encabezado.size(), 42);
    EXPECT_EQ(encabezado.mid(0, 16).join(','), "NomEmple,CodEmple,Seccional,cargo,nivel,tserv,diai,dial,coef,totc,int,tliq,totb,cons,valletra,fondo");
    EXPECT_EQ(encabezado.mid(16, 4).join(','), "con1,bas1,con2,bas2");
    EXPECT_EQ(encabezado.last(), "bas13");

    // E15 (94512378) has no bases: no row, no number, one log line.
    QStringList cedulas;
    for (int r = 1; r < filas.size(); ++r) {
        cedulas << filas[r][1];
        EXPECT_EQ(filas[r][13], QString::number(6 + r)) << r;
    }
    EXPECT_FALSE(cedulas.contains(QStringLiteral("94.512.378")));
    EXPECT_EQ(LineasLog(), QStringList{LineaLog("94512378", kSinBase)});
    EXPECT_TRUE(gBoHayDatos);
    EXPECT_EQ(gInMaxBases, 7);

    const int fila = int(cedulas.indexOf(QStringLiteral("1.019.087.654"))) + 1;
    ASSERT_GT(fila, 0);
    const QVector<QString>& e = filas[fila];
    const QStringList esperado16 = {
        "NATALIA RINCON BOHORQUEZ", "1.019.087.654", "RAMA JUDICIAL\rSECCIONAL BOGOTA", "PROFESIONAL UNIVERSITARIO GRADO 11",
        "DIRECCION EJECUTIVA - NIVEL CENTRAL", "01 de enero de 2025 y el 31 de diciembre de 2025", "0", "360", "1",
        "6.382.083,32", "765.850,00", "7.147.933,32", "6.382.083,32", QString::number(6 + fila),
        Palabras(7147933.32), "Pensiones y Cesantias Porvenir S.a."};
    const QStringList fila16(e.begin(), e.begin() + 16);
    EXPECT_EQ(fila16.join(QLatin1Char(0x7c)).toStdString(), esperado16.join(QLatin1Char(0x7c)).toStdString());
    EXPECT_EQ(QStringList(e.begin() + 16, e.begin() + 20).join('|'),
              "Asignacion Basica|5.300.000,00|Bonificacion por Servicios Prestados|154.583,33");
    EXPECT_EQ(QStringList(e.begin() + 26, e.end()).join(QString()), QString()) << "pairs beyond the employee's five stay empty";
}

// Where a lookup finds several rows the data source takes the one the
// employee's own statement gives first: the first AFC account by its number
// whose fund is there, the first unit name of the contract's level-4 code by
// name; a base whose concept is not there is no pair. A user of a seccional
// gets the unit of the employee's active contract instead of the level-4 one.
TEST_P(GeneradorCesaParFin, DataSourceTakesTheFirstRowOfEachLookupAsTheEmployeesStatementGivesIt)
{
    struct Caso {
        const char* nombre;
        QString cambio, deshacer;
        int columna;
        QString esperado;
    };
    const QString cuenta = QStringLiteral(
        "INSERT INTO NM_CUENT (COD_EMPR, RMT_CUEN, COD_EMPL, NRO_CONT, TIP_ENTI, COD_ENTI, COD_SUCU, NRO_CUEN)"
        " VALUES (1, 0, 1019087654, '1', 'AFC', %1, 0, '1')");
    const QString sinCuenta = QStringLiteral("DELETE FROM NM_CUENT WHERE COD_EMPR = 1 AND RMT_CUEN = 0");
    const Caso casos[] = {
        {"an earlier account of a fund that is not there", cuenta.arg(9), sinCuenta, 15,
         QStringLiteral("Pensiones y Cesantias Porvenir S.a.")},
        {"an earlier account of another fund", cuenta.arg(3), sinCuenta, 15, dtm->DescompCadena1era_Muyu("PROTECCION S.A.")},
        {"a second name of the level-4 code, first by name",
         QStringLiteral("INSERT INTO GN_NIVEL (COD_EMPR, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE)"
                        " VALUES (1, 'ZZ', 4, 21, '1100121', 'AREA DE PRUEBA')"),
         QStringLiteral("DELETE FROM GN_NIVEL WHERE COD_EMPR = 1 AND IDE_ARBO = 'ZZ'"), 4, QStringLiteral("AREA DE PRUEBA")},
        {"a user of a seccional: the unit of the employee's active contract",
         QStringLiteral("UPDATE GN_REUSC SET COD_SECC = '1' WHERE COD_EMPR = 1 AND COD_USUA = 'ADMIN'"),
         QStringLiteral("UPDATE GN_REUSC SET COD_SECC = '0' WHERE COD_EMPR = 1 AND COD_USUA = 'ADMIN'"), 4,
         QStringLiteral("UNIDAD DE RECURSOS HUMANOS")},
        {"a base whose concept is not there",
         QStringLiteral("UPDATE NM_CONCE SET COD_CONC = 999 WHERE COD_EMPR = 1 AND COD_CONC = 1"),
         QStringLiteral("UPDATE NM_CONCE SET COD_CONC = 1 WHERE COD_EMPR = 1 AND COD_CONC = 999"), 16,
         QStringLiteral("Bonificacion por Servicios Prestados")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Base()->Execute(c.cambio);
        AbrirTipo(3);
        gInCodProt = 2;
        gStInfoSecc = dtm->BuscaInfosecc();
        gStRutaPlan = forma->RecibeArchivo(QStringLiteral("VRCesapar.doc"));
        dtm->ConexionWord(QStringLiteral("VRCesapar.doc"), QStringLiteral("fin de año"));
        libre.InicLog();
        try { dtm->CrearCombCorrespondencia(); } catch (const Exception& e) { ADD_FAILURE() << e.Message().toStdString(); }
        Base()->Execute(c.deshacer);
        const TDocumento fuente = generador::LeerDocx(RutaDatos());
        gVaWordApp->Quit();
        gVaWordApp.reset();
        QFile::remove(RutaDatos());
        ASSERT_EQ(fuente.cuerpo.size(), 2);
        const QVector<QVector<QString>>& filas = fuente.cuerpo[0].celdas;
        const auto fila = std::find_if(filas.begin(), filas.end(),
                                       [](const QVector<QString>& f) { return f.value(1) == u"1.019.087.654"; });
        ASSERT_NE(fila, filas.end());
        EXPECT_EQ(fila->value(c.columna).toStdString(), c.esperado.toStdString());
    }
}

// The data source and the merged document of runs over the demo data, byte
// for byte as the employee-by-employee reading made them: employees without
// bases for the prototype, one with fifteen concepts, one with two
// contracts, three prototypes. The data source is kept as written, the
// merged document's main part by its digest.
TEST_P(GeneradorCesaParFin, DataSourceAndMergedDocumentKeepEveryByte)
{
    struct Caso {
        int tipo, prototipo;
    };
    QStringList bases;
    for (int i = 0; i < dtm->QryNmBases->SQL().Count(); ++i)
        bases << dtm->QryNmBases->SQL()[i];
    for (const Caso c : {Caso{2, 1}, Caso{3, 2}, Caso{2, 2}}) {
        // The selection has no order of its own: each engine has its fixture.
        const QString nombre = QStringLiteral(VNM_MODULE_FIXTURES "/fin_de_ano_t%1_p%2%3")
                                   .arg(c.tipo)
                                   .arg(c.prototipo)
                                   .arg(GetParam() == TMotor::SQLite ? "" : "_pg");
        SCOPED_TRACE(nombre.toStdString());
        AbrirTipo(c.tipo);
        forma->Edtproto->setText(QString::number(c.prototipo));
        gInCodProt = c.prototipo;
        // The bases of the prototype, as the run narrows them.
        dtm->QryNmBases->Close();
        dtm->QryNmBases->SQL().Clear();
        for (const QString& linea : bases)
            dtm->QryNmBases->SQL().Add(linea);
        dtm->QryNmBases->SQL().Add(QStringLiteral(" and a.cod_prot = %1").arg(c.prototipo));
        dtm->QryNmBases->SQL().Add(QStringLiteral(" order by a.cod_conc"));
        gStInfoSecc = dtm->BuscaInfosecc();
        gStRutaPlan = forma->RecibeArchivo(QStringLiteral("VRCesapar.doc"));
        dtm->ConexionWord(QStringLiteral("VRCesapar.doc"), QStringLiteral("fin de año"));
        libre.InicLog();
        gInMaxBases = 0;
        dtm->CrearCombCorrespondencia();
        DocxPackage fuente;
        ASSERT_TRUE(fuente.Read(RutaDatos()));
        gVaWordApp->Quit();
        QFile::remove(RutaDatos());

        AbrirTipo(c.tipo);
        Correr();
        DocxPackage combinado;
        ASSERT_TRUE(combinado.Read(Mostrado())) << mensajes.join('|').toStdString();
        const QByteArray resumen = QCryptographicHash::hash(combinado.Part("word/document.xml"), QCryptographicHash::Sha256).toHex();

        QFile esperadoFuente(nombre + QStringLiteral(".xml")), esperadoResumen(nombre + QStringLiteral(".sha256"));
        ASSERT_TRUE(esperadoFuente.open(QIODevice::ReadOnly));
        ASSERT_TRUE(esperadoResumen.open(QIODevice::ReadOnly));
        EXPECT_TRUE(fuente.Part("word/document.xml") == esperadoFuente.readAll()) << "the data source changed";
        EXPECT_EQ(resumen.toStdString(), esperadoResumen.readAll().trimmed().toStdString());
        QFile::remove(RutaRaiz("abiertos.txt"));
        gVaWordApp.reset();
    }
}

// One employee whose texts cannot be formed, first, in the middle or last of
// the written ones: he is in the error log with his identification and the
// reason and in no resolution; everyone else gets one, numbered on from 25
// without a gap, and the data source is gone.
TEST_P(GeneradorCesaParFin, AnEmployeeWhoseTextsCannotBeFormedIsReportedAndTheBatchGoesOn)
{
    const QVector<TEmpleadoSel> filas = AbrirTipo(2);
    QVector<TEmpleadoSel> conBases;
    for (const TEmpleadoSel& e : filas)
        if (e.cedula != 39876543)
            conBases << e;
    ASSERT_GE(conBases.size(), 3);
    const std::pair<const char*, qsizetype> casos[] = {{"first", 0}, {"middle", conBases.size() / 2},
                                                       {"last", conBases.size() - 1}};
    for (const auto& [caso, lugar] : casos) {
        SCOPED_TRACE(caso);
        const TEmpleadoSel malo = conBases[lugar];
        const QString cedula = QString::number(qint64(malo.cedula));
        Base()->Execute(QStringLiteral("UPDATE NM_CESAN SET VAL_PCES = VAL_PCES + 1e15 WHERE COD_EMPR = 1 AND "
                                       "COD_EMPL = %1 AND FEC_CESA = '2025-12-31'").arg(cedula));
        AbrirTipo(2);
        QFile::remove(RutaRaiz("abiertos.txt"));
        mensajes.clear();
        try { Correr(); } catch (const Exception& e) { ADD_FAILURE() << e.Message().toStdString(); }
        Base()->Execute(QStringLiteral("UPDATE NM_CESAN SET VAL_PCES = VAL_PCES - 1e15 WHERE COD_EMPR = 1 AND "
                                       "COD_EMPL = %1 AND FEC_CESA = '2025-12-31'").arg(cedula));

        const QVector<TResolucion> res = Resoluciones(generador::LeerDocx(Mostrado()));
        QVector<TEmpleadoSel> buenos = conBases;
        buenos.remove(lugar);
        ASSERT_EQ(res.size(), buenos.size());
        for (int i = 0; i < res.size(); ++i) {
            EXPECT_EQ(res[i].bloques.first().texto, QStringLiteral("RESOLUCIÓN Nº %1  del 15 de enero de 2026").arg(25 + i));
            EXPECT_TRUE(res[i].Lineas().join('|').contains(QStringLiteral("Que ") + buenos[i].nombre + QLatin1Char(' ')))
                << buenos[i].nombre.toStdString();
            EXPECT_FALSE(res[i].Lineas().join('|').contains(malo.nombre));
        }
        // The log in selection order: who has no base, the bad employee, and
        // the one with fifteen concepts unless he is the bad one.
        QStringList log;
        for (const TEmpleadoSel& e : filas) {
            if (e.cedula == 39876543)
                log << LineaLog("39876543", kSinBase);
            else if (e.cedula == malo.cedula)
                log << LineaLog(qPrintable(cedula), QStringLiteral("El monto es demasiado grande para escribirlo en letras"));
            else if (e.cedula == 93000001)
                log << LineaLog("93000001", kOtros);
        }
        EXPECT_EQ(LineasLog(), log);
        EXPECT_EQ(mensajes, QStringList{QStringLiteral("Se Genero el Reporte con Errores. Por Favor Verifique")});
        EXPECT_TRUE(forma->BitBtnErrores->isEnabled());
        EXPECT_FALSE(QFileInfo::exists(RutaDatos()));
    }
}

// More concepts than the data source's 13 pairs: the 13th pair carries the
// sum of the 13th and all later concepts under "OTROS CONCEPTOS", so that the
// base rows of every written employee add up to his total base.
TEST_P(GeneradorCesaParFin, ConceptsBeyondThePairsAreSummedInTheLastPair)
{
    AbrirTipo(2);
    gStInfoSecc = dtm->BuscaInfosecc();
    gStRutaPlan = forma->RecibeArchivo(QStringLiteral("VRCesapar.doc"));
    dtm->ConexionWord(QStringLiteral("VRCesapar.doc"), QStringLiteral("fin de año"));
    libre.InicLog();
    dtm->QryNmBases->SQL().Add(QStringLiteral(" and a.cod_prot = 1"));
    dtm->QryNmBases->SQL().Add(QStringLiteral(" order by a.cod_conc"));
    dtm->CrearCombCorrespondencia();

    const TDocumento fuente = generador::LeerDocx(RutaDatos());
    ASSERT_FALSE(fuente.cuerpo.isEmpty());
    const QVector<QVector<QString>>& filas = fuente.cuerpo[0].celdas;
    ASSERT_GE(filas.size(), 3);
    bool visto = false;
    for (int r = 1; r < filas.size(); ++r) {
        SCOPED_TRACE(filas[r][1].toStdString());
        double suma = 0;
        for (int n = 1; n <= 13; ++n)
            suma += Monto(filas[r][15 + 2 * n]);
        EXPECT_NEAR(suma, Monto(filas[r][12]), 0.005);
        if (filas[r][1] != QStringLiteral("93.000.001"))
            continue;
        visto = true;
        // Pair 12 is the 12th concept as it stands; pair 13 the sum of concepts 13 to 15.
        EXPECT_EQ(filas[r][39], QStringLiteral("61.000,00"));
        EXPECT_EQ(filas[r][40], QStringLiteral("OTROS CONCEPTOS"));
        EXPECT_EQ(filas[r][41], QStringLiteral("241.875,00"));
    }
    EXPECT_TRUE(visto);
}

// Type 3 with the public prototype: nobody has bases. Word is quit without a
// merge, every employee is in the log, the message is shown, nothing is
// shown as a document and the data source is gone.
TEST_P(GeneradorCesaParFin, RunWithoutAnyBasesShowsNoDocumentAndReportsEveryEmployee)
{
    const QVector<TEmpleadoSel> filas = AbrirTipo(3);
    ASSERT_FALSE(filas.isEmpty());
    Correr();
    EXPECT_TRUE(Combinados().isEmpty());
    QStringList esperado;
    for (const TEmpleadoSel& e : filas)
        esperado << LineaLog(qPrintable(QString::number(qint64(e.cedula))), kSinBase);
    EXPECT_EQ(LineasLog(), esperado);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("Se Genero el Reporte con Errores. Por Favor Verifique")});
    EXPECT_TRUE(forma->BitBtnErrores->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(RutaDatos()));
    EXPECT_EQ(gVaWordApp->Documents().Count(), 0) << "Word was quit";
}

// Another type's rows pass the form's employee check, but the merge has
// nobody to document: the run stops before anything is fetched or opened.
TEST_P(GeneradorCesaParFin, EmptySelectionStopsBeforeTheTemplateIsFetched)
{
    forma->Edtfecpago->setText(QStringLiteral("31/12/2025"));
    dtm->QryNmCespa->Open();
    ASSERT_FALSE(dtm->QryNmCespa->IsEmpty());
    AbrirTipo(2, QStringLiteral("31/12/2030"));
    ASSERT_TRUE(dtm->QryNmTolva->IsEmpty());
    try {
        Correr();
        ADD_FAILURE() << "the run went on without employees";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Debe selecionar un empleado");
    }
    EXPECT_FALSE(QFileInfo::exists(forma->RutaTrabajoLocal() + QStringLiteral("VRCesapar.doc")));
    EXPECT_FALSE(QFileInfo::exists(RutaDatos()));
    EXPECT_TRUE(Combinados().isEmpty());
}

// What the user typed for the run is checked before anything is fetched,
// read or written: the resolution date, and a starting number that is a
// whole number from 1 whose last number still fits. A start that ends on
// the largest number passes, and every number stays positive.
TEST_P(GeneradorCesaParFin, TypedDateAndStartingNumberAreCheckedBeforeAnythingIsWritten)
{
    const qsizetype seleccionados = AbrirTipo(2).size();
    const QString ultimo = QString::number(2147483646LL + seleccionados);
    const struct { const char* fecha; const char* inicio; QString mensaje; } casos[] = {
        {"", "25", "Fecha de Resolución: '' no es una fecha válida"},
        {"31/02/2025", "25", "Fecha de Resolución: '31/02/2025' no es una fecha válida"},
        {"15/01/2026", "1a", "Número de Resolución: '1a' debe ser un número entero desde 1"},
        {"15/01/2026", "", "Número de Resolución: '' debe ser un número entero desde 1"},
        {"15/01/2026", "0", "Número de Resolución: '0' debe ser un número entero desde 1"},
        {"15/01/2026", "-3", "Número de Resolución: '-3' debe ser un número entero desde 1"},
        {"15/01/2026", "+5", "Número de Resolución: '+5' debe ser un número entero desde 1"},
        {"15/01/2026", "$19", "Número de Resolución: '$19' debe ser un número entero desde 1"},
        {"15/01/2026", "2147483647", "Número de Resolución: el último número, " + ultimo + ", pasa de 2147483647"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio);
        forma->EdtFecreso->setText(QString::fromLatin1(c.fecha));
        forma->Edtnumreso->setText(QString::fromLatin1(c.inicio));
        try {
            Correr();
            ADD_FAILURE() << "the run went on";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.mensaje);
        }
        EXPECT_FALSE(QFileInfo::exists(forma->RutaTrabajoLocal() + QStringLiteral("VRCesapar.doc")));
        EXPECT_FALSE(QFileInfo::exists(RutaDatos()));
        EXPECT_TRUE(Combinados().isEmpty());
    }
    forma->EdtFecreso->setText(QStringLiteral("15/01/2026"));
    forma->Edtnumreso->setText(QString::number(2147483648LL - seleccionados));
    Correr();
    const QVector<TResolucion> res = Resoluciones(generador::LeerDocx(Mostrado()));
    ASSERT_EQ(res.size(), seleccionados - 1);   // E11 has no base and takes no number
    for (int i = 0; i < res.size(); ++i)
        EXPECT_EQ(res[i].bloques.first().texto,
                  QStringLiteral("RESOLUCIÓN Nº %1  del 15 de enero de 2026").arg(2147483648LL - seleccionados + i));
}

// A failure midway reaches the run's handler: its message goes to the user,
// the template copy is closed, Word is quit, no merged document is shown and
// the data source is gone.
TEST_P(GeneradorCesaParFin, FailureMidwayEndsTheRunWithoutADocument)
{
    struct TCaso {
        const char* caso;
        std::function<void(TDtmNmTolva&, TFrmNmTolva&)> preparar;
        const char* mensaje;   // start of the message the user sees
    };
    bool fuera = false;  // the fund accounts' table renamed away
    const TCaso casos[] = {
        {"server error while the data source reads the selection",
         [this, &fuera](TDtmNmTolva&, TFrmNmTolva&) {
             Base()->ExecuteScript(QStringLiteral("ALTER TABLE NM_CUENT RENAME TO NM_CUENT_FUERA"));
             fuera = true;
         },
         ""},
        {"signature picture that cannot be read, after the data source pass",
         [this](TDtmNmTolva&, TFrmNmTolva&) { gStRutaFirma = RutaRaiz("no-existe.png"); }, ""},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        AbrirTipo(2);
        forma->Edtnumreso->setText(QStringLiteral("25"));
        forma->EdtFecreso->setText(QStringLiteral("15/01/2026"));
        const QString sentencia = dtm->QryNmEnti->SQL().Text();
        c.preparar(*dtm, *forma);
        try {
            Correr();
            ADD_FAILURE() << "the run did not fail";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.mensaje))) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_TRUE(Combinados().isEmpty());
        EXPECT_EQ(gVaWordApp->Documents().Count(), 0) << "Word was quit";
        EXPECT_FALSE(QFileInfo::exists(RutaDatos())) << "the data source goes on a failed run too";
        gStRutaFirma.clear();
        dtm->QryNmEnti->Close();
        dtm->QryNmEnti->SQL().SetText(sentencia);
        if (std::exchange(fuera, false))
            Base()->ExecuteScript(QStringLiteral("ALTER TABLE NM_CUENT_FUERA RENAME TO NM_CUENT"));
    }
}

// The signature picture goes in the middle cell of a table of its own in
// every resolution; without a picture path there is no fourth table.
TEST_P(GeneradorCesaParFin, SignaturePictureTableOnlyWithAPicturePath)
{
    QImage firma(60, 30, QImage::Format_RGB32);
    firma.fill(Qt::darkBlue);
    ASSERT_TRUE(firma.save(RutaRaiz("firma.png")));
    for (const bool conFirma : {false, true}) {
        SCOPED_TRACE(conFirma);
        gStRutaFirma = conFirma ? RutaRaiz("firma.png") : QString();
        AbrirTipo(2);
        QFile::remove(RutaRaiz("abiertos.txt"));
        Correr();
        const QString ruta = Mostrado();
        const QVector<TResolucion> res = Resoluciones(generador::LeerDocx(ruta));
        ASSERT_FALSE(res.isEmpty());
        for (const TResolucion& r : res) {
            const QStringList l = r.Lineas();
            const int dada = Indice(l, QStringLiteral("Dada en "));
            ASSERT_GE(dada, 0);
            EXPECT_EQ(l.mid(dada + 1, 4), conFirma ? (QStringList{"", "", "[tabla]", QString(42, QLatin1Char('_'))})
                                                   : (QStringList{"", "", QString(42, QLatin1Char('_')), "MARTA LUCIA ROJAS DIAZ"}));
            EXPECT_EQ(r.Tablas().size(), conFirma ? 4 : 3);
        }
        DocxPackage paquete;
        ASSERT_TRUE(paquete.Read(ruta));
        const QByteArray xml = paquete.Part("word/document.xml");
        EXPECT_EQ(xml.count("<wp:docPr "), conFirma ? res.size() : 0);
    }
}

// Every resolution of the merge is a section of its own that shows the
// template's header and footer and numbers its pages from 1.
TEST_P(GeneradorCesaParFin, EveryResolutionShowsTheHeaderAndFooterFromPageOne)
{
    AbrirTipo(2);
    Correr();
    const QString ruta = Mostrado();
    const qsizetype resoluciones = Resoluciones(generador::LeerDocx(ruta)).size();
    ASSERT_GE(resoluciones, 3);
    DocxPackage paquete;
    ASSERT_TRUE(paquete.Read(ruta));
    const std::map<QString, TRelacion> relaciones = Relaciones(paquete.Part("word/_rels/document.xml.rels"));
    const QVector<TSeccion> secciones = Secciones(paquete.Part("word/document.xml"));
    ASSERT_EQ(secciones.size(), resoluciones);
    const QString tipo = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    for (const TSeccion& s : secciones) {
        ASSERT_EQ(relaciones.count(s.encabezado), 1u) << s.encabezado.toStdString();
        ASSERT_EQ(relaciones.count(s.pie), 1u) << s.pie.toStdString();
        EXPECT_EQ(relaciones.at(s.encabezado).tipo, tipo + QStringLiteral("header"));
        EXPECT_EQ(relaciones.at(s.pie).tipo, tipo + QStringLiteral("footer"));
        EXPECT_EQ(s.inicio, QStringLiteral("1"));
    }
    const std::string encabezado = "word/" + relaciones.at(secciones[0].encabezado).destino.toStdString();
    const std::string pie = "word/" + relaciones.at(secciones[0].pie).destino.toStdString();
    ASSERT_TRUE(paquete.Has(encabezado));
    ASSERT_TRUE(paquete.Has(pie));
    // The header names the office that issues the run, the seccional typed
    // for it: never a fixed directorate that the appeal route could contradict.
    const QString cabeza = QString::fromUtf8(paquete.Part(encabezado));
    EXPECT_TRUE(cabeza.contains(QStringLiteral(">RAMA JUDICIAL")) && cabeza.contains(QStringLiteral("SECCIONAL BOGOTA<")))
        << cabeza.toStdString();
    EXPECT_FALSE(cabeza.contains(QStringLiteral("DIRECCIÓN EJECUTIVA")));
    EXPECT_TRUE(paquete.Part(pie).contains("> PAGE </w:instrText>"));
}

// What the user's word processor shows: the merged document of two
// employees converted by LibreOffice, each resolution starting a page under
// the template's header, its pages numbered from 1 in the footer.
TEST_P(GeneradorCesaParFin, WordProcessorShowsEachResolutionFromANewPage)
{
    if (!office_pdf::Available())
        GTEST_SKIP() << "LibreOffice or poppler-utils missing";
    AbrirTipo(2);
    dtm->QryNmTolva->SetFilter(QStringLiteral("Cod_empl < 60000000"));
    dtm->QryNmTolva->SetFiltered(true);
    dtm->QryNmTolva->First();
    ASSERT_GE(dtm->QryNmTolva->RecordCount(), 2);
    Correr();
    const QString docx = Mostrado();
    ASSERT_EQ(office_pdf::Convert({docx}, RutaRaiz("pdf")), QString());
    const QStringList paginas = office_pdf::Text(office_pdf::PdfOf(docx, RutaRaiz("pdf")), false)
                                    .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    const QStringList encabezado = {QStringLiteral("RAMA JUDICIAL"), QStringLiteral("SECCIONAL BOGOTA")};
    QStringList inicios, pies, numeros;
    int pagina = 0;
    for (const QString& p : paginas) {
        const QStringList lineas = p.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lineas.size(), 4);
        EXPECT_EQ(lineas.mid(0, 2), encabezado);
        const bool inicia = lineas[2].startsWith(QStringLiteral("RESOLUCIÓN Nº "));
        if (inicia)
            inicios << lineas[2];
        pies << lineas.last();
        pagina = inicia ? 1 : pagina + 1;
        numeros << QStringLiteral("Página %1").arg(pagina);
    }
    EXPECT_EQ(inicios, (QStringList{"RESOLUCIÓN Nº 25 del 15 de enero de 2026", "RESOLUCIÓN Nº 26 del 15 de enero de 2026"}));
    EXPECT_EQ(pies, numeros);
    const QString todo = paginas.join(QLatin1Char(' ')).simplified();
    for (const char* parte : {"ADRIANA PATRICIA MORENO QUINTERO", "Asignacion Basica", "Total Cesantía Liquidada",
                              "RESUELVE", "EL NOTIFICADOR"})
        EXPECT_TRUE(todo.contains(QString::fromUtf8(parte))) << parte;
}

VNM_GENERADOR_MOTORES(GeneradorCesaParFin);
