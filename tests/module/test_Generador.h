#pragma once
// The document generators against the real application server on the demo
// data, through a real main form: its connection, its inputs and its work
// dataset. Documents come from the templates the build made, fetched from
// the server's store as a run fetches them, and are read back from the
// saved .docx. Showing and printing go to small scripts that record what
// they were given.
#include "DNmTolva.h"
#include "DbConnection.h"
#include "DemoDatabase.h"
#include "DocxPackage.h"
#include "Forms.h"
#include "LocalAppServer.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SuitePaths.h"
#include "UGnLibre.h"
#include "UNmTolva.h"
#include "UPARAREP.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#define VNM_GENERADOR_MOTORES(Suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, testing::Values(TMotor::SQLite, TMotor::PostgreSQL),     \
                             [](const testing::TestParamInfo<TMotor>& info) {                         \
                                 return info.param == TMotor::SQLite ? "SQLite" : "PostgreSQL";       \
                             })

// One block of a document's body: a paragraph, or a table with its cells.
struct TBloque {
    bool tabla = false;
    QString texto;
    int medios = 0;   // font size of the paragraph's first run, in half points (0: none)
    QVector<QVector<QString>> celdas;
    QVector<QVector<bool>> negrilla;
    bool sinBordes = false;
    QVector<int> anchos;   // column widths of the table grid, in points
};

struct TDocumento {
    QVector<TBloque> cuerpo;
    std::map<QString, QString> variables;

    // The paragraphs and tables after the first paragraph whose text ends with `pStFin`.
    QVector<TBloque> Despues(const QString& pStFin) const
    {
        for (int i = 0; i < cuerpo.size(); ++i)
            if (!cuerpo[i].tabla && cuerpo[i].texto.endsWith(pStFin))
                return cuerpo.mid(i + 1);
        return {};
    }
    // The texts of the body's paragraphs, tables as "[tabla]".
    QStringList Lineas(const QVector<TBloque>& pBloques) const
    {
        QStringList lineas;
        for (const TBloque& b : pBloques)
            lineas << (b.tabla ? QStringLiteral("[tabla]") : b.texto);
        return lineas;
    }
};

namespace generador {

inline bool Activo(const QXmlStreamAttributes& a)
{
    const QStringView v = a.value(QStringLiteral("w:val"));
    return v.isEmpty() || (v != u"0" && v != u"false");
}

// Reads one w:p (the reader on its start) into text, first size and bold.
inline void LeerParrafo(QXmlStreamReader& x, QString& texto, int& medios, bool& negrilla)
{
    bool enPropRun = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.qualifiedName() == u"w:p")
            return;
        if (x.isEndElement() && x.qualifiedName() == u"w:rPr")
            enPropRun = false;
        if (!x.isStartElement())
            continue;
        const QStringView n = x.qualifiedName();
        if (n == u"w:rPr")
            enPropRun = true;
        else if (n == u"w:t")
            texto += x.readElementText();
        else if (n == u"w:tab")
            texto += QLatin1Char('\t');
        else if (n == u"w:br")
            texto += QLatin1Char('\n');
        else if (enPropRun && n == u"w:sz" && medios == 0)
            medios = x.attributes().value(QStringLiteral("w:val")).toInt();
        else if (enPropRun && n == u"w:b" && Activo(x.attributes()))
            negrilla = true;
    }
}

inline TBloque LeerTabla(QXmlStreamReader& x)
{
    TBloque t;
    t.tabla = true;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.qualifiedName() == u"w:tbl")
            break;
        if (!x.isStartElement())
            continue;
        const QStringView n = x.qualifiedName();
        if (n == u"w:tr") {
            t.celdas.append(QVector<QString>());
            t.negrilla.append(QVector<bool>());
        } else if (n == u"w:tc") {
            t.celdas.last().append(QString());
            t.negrilla.last().append(false);
        } else if (n == u"w:p") {
            QString texto;
            int medios = 0;
            bool negrilla = false;
            LeerParrafo(x, texto, medios, negrilla);
            QString& celda = t.celdas.last().last();
            celda += (celda.isEmpty() ? QString() : QStringLiteral("\r")) + texto;
            t.negrilla.last().last() = t.negrilla.last().last() || negrilla;
        } else if (n == u"w:gridCol") {
            t.anchos.append(x.attributes().value(QStringLiteral("w:w")).toInt() / 20);
        } else if (n == u"w:tblBorders") {
            t.sinBordes = true;
        } else if (t.sinBordes && x.attributes().value(QStringLiteral("w:val")) == u"single") {
            t.sinBordes = false;
        }
    }
    return t;
}

inline TDocumento LeerDocx(const QString& pStRuta)
{
    TDocumento doc;
    DocxPackage paquete;
    if (!paquete.Read(pStRuta)) {
        ADD_FAILURE() << "no se pudo leer " << pStRuta.toStdString();
        return doc;
    }
    QXmlStreamReader x(paquete.Part("word/document.xml"));
    int profundidad = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++profundidad;
            // Body children sit at depth 3: w:document / w:body / child.
            if (profundidad == 3 && x.qualifiedName() == u"w:p") {
                TBloque b;
                bool negrilla = false;
                LeerParrafo(x, b.texto, b.medios, negrilla);
                doc.cuerpo.append(b);
                --profundidad;
            } else if (profundidad == 3 && x.qualifiedName() == u"w:tbl") {
                doc.cuerpo.append(LeerTabla(x));
                --profundidad;
            }
        } else if (x.isEndElement()) {
            --profundidad;
        }
    }
    if (paquete.Has("word/settings.xml")) {
        QXmlStreamReader s(paquete.Part("word/settings.xml"));
        while (!s.atEnd())
            if (s.readNext() == QXmlStreamReader::StartElement && s.qualifiedName() == u"w:docVar")
                doc.variables[s.attributes().value(QStringLiteral("w:name")).toString()] =
                    s.attributes().value(QStringLiteral("w:val")).toString();
    }
    return doc;
}

inline void Escribir(const QString& ruta, const QByteArray& texto)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

} // namespace generador

enum class TMotor { SQLite, PostgreSQL };

// Each test has a database of its own: the embedded file of its suite
// folder, or a new database on the server VNM_PG_URI names.
class Generador : public testing::TestWithParam<TMotor> {
protected:
    static constexpr const char* kClave = "clave de los generadores";

    static void SetUpTestSuite() { RegisterLocalAppServer(); }

    void SetUp() override
    {
        const QString raiz = home.path();
        guardados = {{"VARNEL_HOME", qgetenv("VARNEL_HOME")}, {"HOME", qgetenv("HOME")},
                     {"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME")}, {"VNM_DEMO_PASSWORD", qgetenv("VNM_DEMO_PASSWORD")},
                     {"VNM_TEMPLATES_DIR", qgetenv("VNM_TEMPLATES_DIR")}, {"VNM_OPEN_COMMAND", qgetenv("VNM_OPEN_COMMAND")},
                     {"VNM_PDF_COMMAND", qgetenv("VNM_PDF_COMMAND")}, {"VNM_PRINT_COMMAND", qgetenv("VNM_PRINT_COMMAND")}};
        qputenv("VARNEL_HOME", (raiz + "/Varnel").toUtf8());
        qputenv("HOME", raiz.toUtf8());
        qputenv("XDG_CONFIG_HOME", (raiz + "/.config").toUtf8());
        qputenv("VNM_DEMO_PASSWORD", kClave);
        // The templates the build made, beside this test's folder.
        qputenv("VNM_TEMPLATES_DIR",
                QDir(QCoreApplication::applicationDirPath() + "/../../templates").absolutePath().toUtf8());
        QDir().mkpath(raiz + "/impresos");
        generador::Escribir(raiz + "/abrir.sh", "echo \"$1\" >> \"$(dirname \"$0\")/abiertos.txt\"\n");
        generador::Escribir(raiz + "/pdf.sh", "cp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n");
        generador::Escribir(raiz + "/imprimir.sh",
                            "d=\"$(dirname \"$0\")/impresos\"; cp \"$1\" \"$d/$(ls \"$d\" | wc -l).docx\"\n");
        qputenv("VNM_OPEN_COMMAND", ("/bin/sh " + raiz + "/abrir.sh {file}").toUtf8());
        qputenv("VNM_PDF_COMMAND", ("/bin/sh " + raiz + "/pdf.sh {file} {outdir}").toUtf8());
        qputenv("VNM_PRINT_COMMAND", ("/bin/sh " + raiz + "/imprimir.sh {file}").toUtf8());

        if (GetParam() == TMotor::PostgreSQL) {
            servidorPg = qEnvironmentVariable("VNM_PG_URI");
            if (servidorPg.isEmpty())
                GTEST_SKIP() << "VNM_PG_URI is not set";
            CrearBasePostgres();
        }
        Application->SetTag(1);
        DtmGnLibre = &libre;
        gInTipReso = 0;
        dtm = std::make_unique<TDtmNmTolva>();
        DtmNmTolva = dtm.get();
        for (int i = 0; i < dtm->QryNmTolva->SQL().Count(); ++i)
            seleccion << dtm->QryNmTolva->SQL()[i];
        forma = std::make_unique<TFrmNmTolva>();
        FrmNmTolva = forma.get();
        SDCOMConnection* conexion = forma->DCOMCnction;
        QUrl escritorio(uriPg);  // as a desk gives it: each login is the user's own role
        escritorio.setUserName(QString());
        conexion->ComputerName = uriPg.isEmpty() ? uriPg : escritorio.toString();
        conexion->SetConnected(true);
        Variant solicitud(QVector<Variant>{QString(), QStringLiteral("ADMIN"), QString::fromUtf8(kClave),
                                           QStringLiteral("A"), 1, QStringLiteral("VNmTolva"), QString(),
                                           QStringLiteral("DCOM")});
        Variant respuesta, error;
        const Variant estado = conexion->AppServer()->Call(QStringLiteral("ProgramLogin"), {&solicitud, &respuesta, &error});
        ASSERT_NE(estado.toInt(), 1) << VarToStr(error).toStdString();
        gStUsuarioActivo = QStringLiteral("ADMIN");
        Preparar();
    }

    // What a fixture sets up on the logged-in form; not reached when the
    // engine is skipped or the log-in failed.
    virtual void Preparar() {}

    void TearDown() override
    {
        gVaWordApp.reset();
        gVaWordPlan = TWordDocument();
        gVaWordDoc = TWordDocument();
        gVaSeleccion.reset();
        gVaCombinar.reset();
        FrmNmTolva = nullptr;
        forma.reset();
        DtmNmTolva = nullptr;
        dtm.reset();
        DtmGnLibre = nullptr;
        if (!basePg.isEmpty())
            TDbConnection::Open(servidorPg)->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(basePg));
        for (const auto& [nombre, valor] : guardados)
            valor.isNull() ? qunsetenv(nombre.c_str()) : qputenv(nombre.c_str(), valor);
    }

    void CrearBasePostgres()
    {
        static int contador = 0;
        basePg = QStringLiteral("vnm_generador_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
        std::unique_ptr<TDbConnection> admin = TDbConnection::Open(servidorPg);
        admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(basePg));
        admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(basePg));
        QUrl url(servidorPg);
        url.setPath(QLatin1Char('/') + basePg);
        uriPg = url.toString();
        CreateDemoDatabase(*TDbConnection::Open(uriPg), QString::fromUtf8(kClave),
                           qEnvironmentVariable("VNM_TEMPLATES_DIR"));
    }

    std::unique_ptr<TDbConnection> Base()
    {
        return uriPg.isEmpty() ? TDbConnection::OpenSQLite(EmbeddedDatabasePath()) : TDbConnection::Open(uriPg);
    }

    // The inputs every resolution reads, as an analyst of the Bogotá seccional
    // fills them; a fixture sets what its type reads besides.
    void DatosComunes()
    {
        forma->EdtSeccional->setPlainText(QStringLiteral("  RAMA JUDICIAL\nSECCIONAL BOGOTA \n"));
        forma->EdtCiudad->setText(QStringLiteral("Bogotá D.C."));
        forma->Edtnumreso->setText(QString());
        forma->EdtFecreso->setText(QString());
        forma->EdtNomEmpl->setText(QStringLiteral("MARTA LUCIA"));
        forma->EdtApeEmpl->setText(QStringLiteral("ROJAS DIAZ"));
        forma->EdtRealizo->setText(QStringLiteral("JPR"));
    }

    // The selection of a type on the cut-off date, on the row of one employee.
    void Seleccionar(int pInTipo, double pDbEmpleado, const QString& pStCorte = QStringLiteral("31/12/2025"))
    {
        gInTipReso = pInTipo;
        forma->Edtfecpago->setText(pStCorte);
        // Each opening adds the type and date lines to the declared statement.
        dtm->QryNmTolva->Close();
        dtm->QryNmTolva->SQL().Clear();
        for (const QString& linea : seleccion)
            dtm->QryNmTolva->SQL().Add(linea);
        dtm->QryNmTolva->Open();
        ASSERT_TRUE(dtm->QryNmTolva->Locate(QStringLiteral("Cod_empl"), Variant(pDbEmpleado)));
    }

    QString RutaRaiz(const char* pStNombre) const { return home.path() + QLatin1Char('/') + QLatin1String(pStNombre); }

    QTemporaryDir home;
    std::vector<std::pair<std::string, QByteArray>> guardados;
    QStringList seleccion;
    QString servidorPg, basePg, uriPg;
    TDtmGnLibre libre;
    std::unique_ptr<TDtmNmTolva> dtm;
    std::unique_ptr<TFrmNmTolva> forma;
};
