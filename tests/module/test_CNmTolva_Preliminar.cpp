// A definitive resolution run through the loaded library, as a user makes
// it on the main form: the widgets found by name, the selection loaded, the
// preview and print buttons clicked. The saved .docx files are read back
// with libzip, loaded by name as nothing of it is linked here.
#include "VOpModule.h"
#include "VOpParams.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QLibrary>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

const char kClave[] = "clave-demo-entrada";

QLibrary& Modulo()
{
    static QLibrary lLibreria(QStringLiteral(VNM_MODULE_LIBRARY));
    if (!lLibreria.isLoaded())
        EXPECT_TRUE(lLibreria.load()) << lLibreria.errorString().toStdString();
    return lLibreria;
}

const char16_t* U(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

// One part of a zip package, empty when it is no zip or lacks the part.
QByteArray Parte(const QString& pStRuta, const char* pStParte)
{
    static QLibrary lZip(QStringLiteral("zip"), 4);
    auto abrir = reinterpret_cast<decltype(&zip_open)>(lZip.resolve("zip_open"));
    auto stat = reinterpret_cast<decltype(&zip_stat)>(lZip.resolve("zip_stat"));
    auto fopen = reinterpret_cast<decltype(&zip_fopen)>(lZip.resolve("zip_fopen"));
    auto fread = reinterpret_cast<decltype(&zip_fread)>(lZip.resolve("zip_fread"));
    auto fclose = reinterpret_cast<decltype(&zip_fclose)>(lZip.resolve("zip_fclose"));
    auto cerrar = reinterpret_cast<decltype(&zip_discard)>(lZip.resolve("zip_discard"));
    EXPECT_TRUE(abrir && stat && fopen && fread && fclose && cerrar) << lZip.errorString().toStdString();
    if (!(abrir && stat && fopen && fread && fclose && cerrar))
        return {};
    int lInError = 0;
    zip_t* z = abrir(QFile::encodeName(pStRuta).constData(), ZIP_RDONLY, &lInError);
    if (!z)
        return {};
    QByteArray lTexto;
    zip_stat_t st;
    zip_file_t* f = stat(z, pStParte, 0, &st) == 0 ? fopen(z, pStParte, 0) : nullptr;
    if (f) {
        lTexto.resize(qsizetype(st.size));
        if (fread(f, lTexto.data(), st.size) != zip_int64_t(st.size))
            lTexto.clear();
        fclose(f);
    }
    cerrar(z);
    return lTexto;
}

void Escribir(const QString& pStRuta, const QByteArray& pTexto)
{
    QFile f(pStRuta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pTexto);
}

template <class T>
T* Hijo(QWidget* pForma, const char* pStNombre)
{
    T* w = pForma->findChild<T*>(QString::fromLatin1(pStNombre));
    EXPECT_NE(w, nullptr) << pStNombre;
    return w;
}

// The run's own suite folder, documents folder and templates, and a print
// command that keeps a copy of each document it is given.
class Preliminar : public testing::Test {
protected:
    void SetUp() override
    {
        const QString r = m_dir.path();
        for (const char* n : {"VARNEL_HOME", "HOME", "XDG_CONFIG_HOME", "VNM_TEMPLATES_DIR", "VNM_OPEN_COMMAND",
                              "VNM_PDF_COMMAND", "VNM_PRINT_COMMAND", "VNM_MESSAGEBOX_LOG", "VNM_VOPERROR_LOG"})
            m_guardados.emplace_back(n, qgetenv(n));
        // What the user is told lands in files, answered at once.
        qputenv("VNM_MESSAGEBOX_LOG", (r + "/cajas.jsonl").toUtf8());
        qputenv("VNM_VOPERROR_LOG", (r + "/errores.jsonl").toUtf8());
        qputenv("VARNEL_HOME", (r + "/Varnel").toUtf8());
        qputenv("HOME", r.toUtf8());
        qputenv("XDG_CONFIG_HOME", (r + "/.config").toUtf8());
        qputenv("VNM_TEMPLATES_DIR",
                QDir(QCoreApplication::applicationDirPath() + "/../../templates").absolutePath().toUtf8());
        QDir().mkpath(r + "/impresos");
        Escribir(r + "/copiar.sh", "d=\"$(dirname \"$0\")/$2\"; cp \"$1\" \"$d/$(ls \"$d\" | wc -l).docx\"\n");
        Escribir(r + "/pdf.sh", "cp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n");
        qputenv("VNM_OPEN_COMMAND", "/bin/true {file}");
        qputenv("VNM_PDF_COMMAND", ("/bin/sh " + r + "/pdf.sh {file} {outdir}").toUtf8());
        qputenv("VNM_PRINT_COMMAND", ("/bin/sh " + r + "/copiar.sh {file} impresos").toUtf8());
        auto lSet = reinterpret_cast<TSetParams>(QLibrary(QStringLiteral("VOpParams")).resolve("SetParams"));
        ASSERT_NE(lSet, nullptr);
        lSet(u"");
        const QStringList a = {QString(), QStringLiteral("DCOM"), QString(), QString(), QStringLiteral("ADMIN"),
                               QString::fromLatin1(kClave), QStringLiteral("1A"), QString(),
                               QStringLiteral("2.5;27/12/2026")};
        auto lCargar = reinterpret_cast<TVOpLoadDllW>(Modulo().resolve("VOpLoadDllW"));
        ASSERT_NE(lCargar, nullptr);
        f = QWidget::find(WId(lCargar(U(a[0]), U(a[1]), U(a[2]), U(a[3]), U(a[4]), U(a[5]), U(a[6]), U(a[7]), U(a[8]))));
        ASSERT_NE(f, nullptr);
    }

    void TearDown() override
    {
        if (auto lDescargar = reinterpret_cast<TVOpUnLoadDll>(Modulo().resolve("VOpUnLoadDll")))
            lDescargar();
        QCoreApplication::processEvents();
        for (const auto& [n, v] : m_guardados)
            v.isNull() ? qunsetenv(n.c_str()) : qputenv(n.c_str(), v);
    }

    // A type (0 unless told) with every field it asks for, and its selection
    // loaded through its button, narrowed by a condition when one is given.
    void Completar(int pInTipo = 0, const char* pStBoton = "DBQbe1", const char* pStCondicion = "")
    {
        QComboBox* lTipo = Hijo<QComboBox>(f, "CmbTipRepor");
        ASSERT_NE(lTipo, nullptr);
        lTipo->setCurrentIndex(pInTipo);
        emit lTipo->activated(pInTipo);
        const std::pair<const char*, const char*> lCampos[] = {
            {"Edtfecpago", "31/12/2025"}, {"Edtproto", "1"}, {"EdtIdentEmpl", "51789234"}, {"EdtCodRespc", "79456123"},
            {"EdtFecFall", "14/09/2025"}};
        for (const auto& [n, v] : lCampos) {
            QLineEdit* e = Hijo<QLineEdit>(f, n);
            ASSERT_NE(e, nullptr);
            e->setText(QString::fromLatin1(v));
        }
        // The selection button's query with no condition of the user's, as
        // its dialog's acceptance runs it; the member is the library's own.
        using TVquery = void (*)(QWidget*, const QString&);
        auto lVquery = reinterpret_cast<TVquery>(Modulo().resolve("_ZN8TVLDBQbe6VqueryERK7QString"));
        ASSERT_NE(lVquery, nullptr);
        QWidget* lBoton = Hijo<QWidget>(f, pStBoton);
        ASSERT_NE(lBoton, nullptr);
        lVquery(lBoton, QString::fromLatin1(pStCondicion));
    }

    QString Documentos(const char* n) const { return m_dir.path() + "/Documents/" + QLatin1String(n); }

    // The texts of a log of what the user was told.
    QStringList Dicho(const char* pStLog) const
    {
        QFile lLog(m_dir.path() + QLatin1Char('/') + QLatin1String(pStLog));
        QStringList lTextos;
        if (lLog.open(QIODevice::ReadOnly))
            for (const QByteArray& lLinea : lLog.readAll().split('\n'))
                if (!lLinea.isEmpty()) {
                    const QJsonObject o = QJsonDocument::fromJson(lLinea).object();
                    lTextos << (o.contains("message") ? o["message"] : o["text"]).toString();
                }
        return lTextos;
    }

    QTemporaryDir m_dir;
    std::vector<std::pair<std::string, QByteArray>> m_guardados;
    QWidget* f = nullptr;
};

const char kResolucion[] = "JOSE ALFREDO MARTINEZ RODRIGUEZ.docx";
const char kCertificado[] = "Certificado... .docx";
const char kCedula[] = "19.345.678";

TEST_F(Preliminar, ThePreviewSavesTheResolutionAndTheCertificateAndPrintsNothing)
{
    Completar();
    Hijo<QAbstractButton>(f, "BitBtnPrelimin")->click();
    // The documents are written as shown, once the event loop runs.
    QCoreApplication::processEvents();
    for (const char* n : {kResolucion, kCertificado}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(QFile::exists(Documentos(n))) << QDir(m_dir.path() + "/Documents").entryList().join(", ").toStdString();
        // Each document shown is the filled one, the resolution too although the certificate's run came after it.
        EXPECT_TRUE(Parte(Documentos(n), "word/document.xml").contains(kCedula));
    }
    EXPECT_TRUE(Parte(Documentos(kResolucion), "word/document.xml").contains("EL NOTIFICADOR"));
    EXPECT_TRUE(QDir(m_dir.path() + "/impresos").isEmpty());
}

TEST_F(Preliminar, ThePrintRunSendsBothDocumentsToThePrintCommand)
{
    Completar();
    Hijo<QAbstractButton>(f, "BitBtnImprimir")->click();
    const QStringList lImpresos = QDir(m_dir.path() + "/impresos").entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(lImpresos, (QStringList{"0.docx", "1.docx"}));
    for (const QString& n : lImpresos) {
        SCOPED_TRACE(n.toStdString());
        const QByteArray lXml = Parte(m_dir.path() + "/impresos/" + n, "word/document.xml");
        EXPECT_TRUE(lXml.contains(kCedula));
    }
    // The resolution first, then the certificate, whose text ends with its footer.
    EXPECT_TRUE(Parte(m_dir.path() + "/impresos/0.docx", "word/document.xml").contains("EL NOTIFICADOR"));
}

// A print run of each of the other types with documents sends them, once
// complete, to the print command in the run's order.
TEST_F(Preliminar, ThePrintRunOfTheOtherTypesSendsTheirDocumentsInOrder)
{
    struct TCaso {
        int tipo;
        const char* boton;
        const char* condicion;
        std::vector<const char*> textos;   // a text of each printed document, in order
    };
    const TCaso lCasos[] = {
        {4, "DBQbe2", " AND A.COD_EMPL = 43123789 ", {"COMUNÍQUESE Y CUMPLASE", "CERTIFICA:"}},
        {7, "VLDBQbe1", " AND A.COD_EMPL = 32456789 ", {"CERO PESOS CON CERO CVS"}},
        {8, "VLDBQbe1", " AND A.COD_EMPL = 8765432 ", {"(Q.E.P.D)"}},
    };
    const QDir lImpresos(m_dir.path() + "/impresos");
    for (const TCaso& c : lCasos) {
        SCOPED_TRACE(c.tipo);
        for (const QString& n : lImpresos.entryList(QDir::Files))
            QFile::remove(lImpresos.filePath(n));
        Completar(c.tipo, c.boton, c.condicion);
        Hijo<QAbstractButton>(f, "BitBtnImprimir")->click();
        const QStringList lArchivos = lImpresos.entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(lArchivos.size(), qsizetype(c.textos.size()));
        for (size_t i = 0; i < c.textos.size(); ++i)
            EXPECT_TRUE(Parte(lImpresos.filePath(lArchivos[int(i)]), "word/document.xml").contains(c.textos[i])) << i;
    }
}

// The files named after the employee hold what was printed, also when the
// printer refuses: the filled documents, never the bare templates.
TEST_F(Preliminar, APrintRunLeavesTheFilledDocumentsInTheirFiles)
{
    Completar();
    Hijo<QAbstractButton>(f, "BitBtnImprimir")->click();
    for (const char* n : {kResolucion, kCertificado}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Parte(Documentos(n), "word/document.xml").contains(kCedula));
    }
    EXPECT_TRUE(Dicho("errores.jsonl").isEmpty()) << Dicho("errores.jsonl").join(" | ").toStdString();

    QFile::remove(Documentos(kResolucion));
    QFile::remove(Documentos(kCertificado));
    qputenv("VNM_PRINT_COMMAND", "/bin/false {file}");
    Hijo<QAbstractButton>(f, "BitBtnImprimir")->click();
    ASSERT_EQ(Dicho("errores.jsonl").size(), 1);
    EXPECT_TRUE(Dicho("errores.jsonl")[0].startsWith("No se pudo imprimir el documento")) << Dicho("errores.jsonl")[0].toStdString();
    EXPECT_TRUE(Parte(Documentos(kResolucion), "word/document.xml").contains("EL NOTIFICADOR"));
    EXPECT_FALSE(QFile::exists(Documentos(kCertificado))) << "the run stopped at the resolution";
}

// The machine's own converter and printing program, the printer missing (a
// destination that does not exist, so that no machine prints a page): the
// user is told where the document is saved and what the printing program said.
TEST_F(Preliminar, APrintRunWithoutThePrinterSaysWhereTheDocumentIsAndWhy)
{
    const QStringList lOrden = {QStringLiteral("lp"), QStringLiteral("-d"), QStringLiteral("vnm-impresora-que-no-existe")};
    qunsetenv("VNM_PDF_COMMAND");
    qputenv("VNM_PRINT_COMMAND", (lOrden.join(QLatin1Char(' ')) + " -n {copies} {file}").toUtf8());
    QProcess lLp;
    lLp.setProcessChannelMode(QProcess::MergedChannels);
    lLp.start(lOrden[0], lOrden.mid(1) << QStringLiteral("/dev/null"));
    const QString lStRazon = lLp.waitForStarted() && lLp.waitForFinished(60000)
                                 ? QString::fromLocal8Bit(lLp.readAll()).trimmed()
                                 : QStringLiteral("no se encontró el programa lp");
    ASSERT_FALSE(lStRazon.isEmpty());
    Completar();
    Hijo<QAbstractButton>(f, "BitBtnImprimir")->click();
    ASSERT_EQ(Dicho("errores.jsonl").size(), 1);
    EXPECT_EQ(Dicho("errores.jsonl")[0], QString::fromUtf8("No se pudo imprimir el documento; quedó guardado en ")
                                              + QDir::toNativeSeparators(Documentos(kResolucion)) + QStringLiteral("\n\n") + lStRazon);
    EXPECT_TRUE(Parte(Documentos(kResolucion), "word/document.xml").contains("EL NOTIFICADOR"));
}

// A viewer that cannot show the document: the user is told where it was saved.
TEST_F(Preliminar, AViewerThatFailsTellsTheUserWhereTheDocumentsAre)
{
    qputenv("VNM_OPEN_COMMAND", "/bin/false {file}");
    Completar();
    Hijo<QAbstractButton>(f, "BitBtnPrelimin")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Dicho("cajas.jsonl").size() == 2; }, 60000))
        << Dicho("cajas.jsonl").join(" | ").toStdString();
    const QString lStDicho = Dicho("cajas.jsonl").join(QLatin1Char('\n'));
    for (const char* n : {kResolucion, kCertificado})
        EXPECT_TRUE(lStDicho.contains(Documentos(n))) << lStDicho.toStdString();
}

} // namespace
