// The files a run leaves in the user's documents folder: a document already
// there is never replaced, the new one goes beside it and is the one shown
// or printed; and an employee's name names a file, it never places one.
#include "test_UNmTolva_Entorno.h"

#include "DbConnection.h"
#include "LocalAppServer.h"
#include "SClientDataSet.h"
#include "VLDBQbe.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>

namespace {

using TArchivos = QMap<QString, QByteArray>;

SClientDataSet* ListaDelTipo(int pInTipo)
{
    return pInTipo == 4 ? DtmNmTolva->QryNmCespa
                        : (pInTipo == 7 || pInTipo == 8) ? DtmNmTolva->QryNmcontr : DtmNmTolva->QryNmTolva;
}

QString CampoEmpleado(int pInTipo)
{
    return pInTipo == 4 || pInTipo == 7 || pInTipo == 8 ? QStringLiteral("COD_EMPL") : QStringLiteral("Cod_empl");
}

class Documentos : public TEntornoPrincipal {
protected:
    void SetUp() override
    {
        TEntornoPrincipal::SetUp();
        if (HasFatalFailure())
            return;
        // Showing and printing only say which file they were given.
        const QString lStAbrir = Guion(QStringLiteral("abrir.sh"), "echo \"$1\" >> \"$(dirname \"$0\")/abiertos.txt\"\n");
        const QString lStPdf = Guion(QStringLiteral("pdf.sh"), "echo \"$1\" >> \"$(dirname \"$0\")/impresos.txt\"\n"
                                                                "cp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n");
        Guardar("VNM_OPEN_COMMAND", ("/bin/sh " + lStAbrir + " {file}").toUtf8());
        Guardar("VNM_PDF_COMMAND", ("/bin/sh " + lStPdf + " {file} {outdir}").toUtf8());
    }

    QString Guion(const QString& pStNombre, const char* pStTexto)
    {
        const QString lStRuta = RaizPruebas().filePath(pStNombre);
        QFile lGuion(lStRuta);
        EXPECT_TRUE(lGuion.open(QIODevice::WriteOnly));
        lGuion.write(pStTexto);
        return lStRuta;
    }

    QString Carpeta() const { return RaizPruebas().path() + QStringLiteral("/Documents"); }

    TArchivos Guardados() const
    {
        TArchivos lArchivos;
        for (const QString& lStArchivo : QDir(Carpeta()).entryList({QStringLiteral("*.docx")}, QDir::Files)) {
            QFile f(Carpeta() + QLatin1Char('/') + lStArchivo);
            if (f.open(QIODevice::ReadOnly))
                lArchivos.insert(lStArchivo, f.readAll());
        }
        return lArchivos;
    }

    static QStringList Lineas(const QString& pStArchivo)
    {
        QFile f(RaizPruebas().filePath(pStArchivo));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The type chosen, every field its run asks for filled, all its rows selected.
    void Preparar(int pInTipo)
    {
        LlenarCampos(pInTipo);
        f->ChkPago->setChecked(false);
        TVLDBQbe* lBoton = pInTipo == 4 ? f->DBQbe2 : (pInTipo == 7 || pInTipo == 8) ? f->VLDBQbe1 : f->DBQbe1;
        lBoton->Dataset()->SetFiltered(false);
        lBoton->Vquery(QString());
        ASSERT_FALSE(lBoton->Dataset()->IsEmpty()) << "type " << pInTipo;
    }

    void SoloEmpleado(int pInTipo, const QString& pStEmpleado)
    {
        SClientDataSet* q = ListaDelTipo(pInTipo);
        q->SetFilter(CampoEmpleado(pInTipo) + QStringLiteral(" = ") + pStEmpleado);
        q->SetFiltered(true);
        ASSERT_FALSE(q->IsEmpty());
    }

    // A run by its button; returns the files it added. Each earlier file is
    // as it was, and the added ones are those shown, or printed.
    QStringList Ejecutar(bool pBoPreliminar)
    {
        const TArchivos lAntes = Guardados();
        const QString lStDestino = pBoPreliminar ? QStringLiteral("abiertos.txt") : QStringLiteral("impresos.txt");
        const int lInDados = Lineas(lStDestino).size();
        m_cajas.clear();
        QFile::remove(m_logErrores);
        QTest::mouseClick(pBoPreliminar ? f->BitBtnPrelimin : f->BitBtnImprimir, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
        const TArchivos lDespues = Guardados();
        QStringList lNuevos;
        for (auto it = lDespues.begin(); it != lDespues.end(); ++it) {
            if (!lAntes.contains(it.key()))
                lNuevos << it.key();
            else
                EXPECT_EQ(it.value(), lAntes.value(it.key())) << it.key().toStdString() << " was replaced";
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return Lineas(lStDestino).size() >= lInDados + lNuevos.size(); }, 60000));
        QStringList lDados;
        for (const QString& lStRuta : Lineas(lStDestino).mid(lInDados))
            lDados << QFileInfo(lStRuta).fileName();
        lDados.sort();
        EXPECT_EQ(lDados, lNuevos) << (pBoPreliminar ? "shown" : "printed");
        return lNuevos;
    }
};

struct TCasoRepeticion {
    int primero;
    int segundo;          // run on the first run's employee
    bool preliminar;      // of the second run; the first is a preview
};

void PrintTo(const TCasoRepeticion& c, std::ostream* os)
{
    *os << c.primero << " then " << c.segundo << (c.preliminar ? " shown" : " printed");
}

class Repeticion : public Documentos, public testing::WithParamInterface<TCasoRepeticion> {};

} // namespace

TEST_P(Repeticion, ASecondRunOfTheSameEmployeeLeavesBothDocuments)
{
    const TCasoRepeticion& c = GetParam();
    Preparar(c.primero);
    SClientDataSet* lLista = ListaDelTipo(c.primero);
    lLista->First();
    const QString lStEmpleado = lLista->FieldByName(CampoEmpleado(c.primero))->AsString();
    const QStringList lPrimeros = Ejecutar(true);
    ASSERT_FALSE(lPrimeros.isEmpty());

    Preparar(c.segundo);
    SoloEmpleado(c.segundo, lStEmpleado);
    const QStringList lSegundos = Ejecutar(c.preliminar);
    EXPECT_EQ(lSegundos.size(), c.primero == c.segundo || (c.primero >= 7 && c.segundo >= 7) ? lPrimeros.size() : 1)
        << lSegundos.join(QStringLiteral(", ")).toStdString();
    const TArchivos lAhora = Guardados();
    for (const QString& lStArchivo : lPrimeros)
        EXPECT_TRUE(lAhora.contains(lStArchivo)) << lStArchivo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(UNmTolva, Repeticion,
                         testing::Values(TCasoRepeticion{4, 8, true}, TCasoRepeticion{0, 0, true},
                                         TCasoRepeticion{1, 1, false}, TCasoRepeticion{4, 4, false},
                                         TCasoRepeticion{5, 5, true}, TCasoRepeticion{6, 6, true},
                                         TCasoRepeticion{7, 7, false}, TCasoRepeticion{8, 8, true},
                                         TCasoRepeticion{7, 8, true}));

namespace {

struct TCasoNombre {
    const char* nombre;    // NOM_EMPL as another user writes it; <fuera> a folder outside the test's
    int tipo;
    const char* archivo;   // a document's file: <fuera_> that folder with "_" for "/", <ape> the surnames
};

void PrintTo(const TCasoNombre& c, std::ostream* os) { *os << c.nombre << " type " << c.tipo; }

class NombreHostil : public Documentos, public testing::WithParamInterface<TCasoNombre> {};

// A folder outside the test's own, with a path short enough for a name column.
QString CarpetaFuera()
{
    return QStringLiteral("/tmp/vnm%1").arg(QCoreApplication::applicationPid());
}

QString Sustituir(const char* pStPatron, const QString& pStApellidos)
{
    QString lStPlana = CarpetaFuera();
    lStPlana.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QString::fromUtf8(pStPatron)
        .replace(QStringLiteral("<fuera_>"), lStPlana)
        .replace(QStringLiteral("<fuera>"), CarpetaFuera())
        .replace(QStringLiteral("<ape>"), pStApellidos);
}

// The documents and their temporaries below the test's folder, outside the documents folder.
QSet<QString> Fuera()
{
    QSet<QString> l;
    QDirIterator it(RaizPruebas().path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString lStRuta = it.next();
        if (!lStRuta.startsWith(RaizPruebas().path() + QStringLiteral("/Documents/")) && lStRuta.contains(QStringLiteral(".docx")))
            l << lStRuta;
    }
    return l;
}

// NOM_EMPL of every employee of the first company as another user of the
// database leaves it, and as it was afterwards.
class TNombresCambiados {
public:
    explicit TNombresCambiados(const QString& pStNombre)
    {
        m_filas = TDbConnection::OpenSQLite(EmbeddedDatabasePath())
                      ->Query(QStringLiteral("SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1"))
                      .rows;
        TDbConnection::OpenSQLite(EmbeddedDatabasePath())
            ->Execute(QStringLiteral("UPDATE BI_EMPLE SET NOM_EMPL = :N WHERE COD_EMPR = 1"), {Variant(pStNombre)});
    }
    ~TNombresCambiados()
    {
        auto lBase = TDbConnection::OpenSQLite(EmbeddedDatabasePath());
        for (const QVector<Variant>& lFila : m_filas)
            lBase->Execute(QStringLiteral("UPDATE BI_EMPLE SET NOM_EMPL = :N WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
                           {lFila.value(1), lFila.value(0)});
    }

private:
    QVector<QVector<Variant>> m_filas;
};

} // namespace

// Another user of the same database renames the employees; the next run of
// this desk writes its documents in the documents folder only.
TEST_P(NombreHostil, AnEmployeeNameNeverPlacesTheDocument)
{
    const TCasoNombre& c = GetParam();
    const QString lStFuera = CarpetaFuera();
    ASSERT_TRUE(QDir().mkpath(lStFuera));
    const QSet<QString> lFueraAntes = Fuera();
    QStringList lNuevos;
    QString lStApellidos;
    {
        const TNombresCambiados lHostil(Sustituir(c.nombre, QString()));
        Preparar(c.tipo);
        SClientDataSet* lLista = ListaDelTipo(c.tipo);
        lLista->First();
        ASSERT_EQ(lLista->FieldByName(c.tipo >= 7 ? QStringLiteral("NOM_EMPL") : QStringLiteral("DtfNomEmpl"))->AsString(),
                  Sustituir(c.nombre, QString()));
        lStApellidos = lLista->FieldByName(c.tipo >= 7 ? QStringLiteral("APE_EMPL") : QStringLiteral("DtfApeEmpl"))->AsString();
        lNuevos = Ejecutar(true);
    }
    EXPECT_TRUE(lNuevos.contains(Sustituir(c.archivo, lStApellidos) + QStringLiteral(".docx")))
        << lNuevos.join(QStringLiteral(", ")).toStdString();
    for (const QString& lStArchivo : lNuevos)
        EXPECT_FALSE(lStArchivo.startsWith(QLatin1Char('.'))) << lStArchivo.toStdString();
    const QSet<QString> lFueraNuevos = Fuera() - lFueraAntes;
    EXPECT_EQ(QStringList(lFueraNuevos.begin(), lFueraNuevos.end()), QStringList());
    EXPECT_EQ(QDir(lStFuera).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QDir(lStFuera).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(
    UNmTolva, NombreHostil,
    testing::Values(TCasoNombre{"<fuera>/x", 7, "<fuera_>_x <ape>"},
                    TCasoNombre{"../../fuera/x", 8, "____fuera_x <ape>"},
                    TCasoNombre{".oculto", 7, "_oculto <ape>"},
                    TCasoNombre{"x\ty\x7fz", 7, "x_y_z <ape>"},
                    TCasoNombre{"C:\\Varnel\\Version\\x", 7, "C:_Varnel_Version_x <ape>"},
                    TCasoNombre{"<fuera>/x", 0, "<fuera_>_x <ape>"},
                    TCasoNombre{"../../fuera/x", 4, "Certificado... ..___fuera_x <ape>"}));
