/*
 * Checks ObtenerArchivoServidor against two kinds of server. The first tests use the shared local
 * server and its template table, for content, overwriting, refused names and raised errors. The
 * RespuestasRaras tests register a factory that maps a connection's ComputerName to a server with
 * a canned reply, so the factory must be in place before Open, and the local one is put back
 * afterwards. What the stub was asked is read back from a static.
 */
#include "test_Archivos.h"
#include "test_FileTransferServer.h"

#include "SysUtils.h"
#include "uThvDCOMFileTransfer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace archivos_prueba;
using namespace servidor_prueba;

TEST(ObtenerArchivoServidor, FetchesEachTemplateByteForByte)
{
    SDCOMConnection& lConexion = ConexionServidorLocal();
    QTemporaryDir lDir;
    for (auto it = PlantillasDePrueba().begin(); it != PlantillasDePrueba().end(); ++it) {
        const QString lStLocal = lDir.filePath(it.key());
        // Starts non-empty so that the check below shows that a successful fetch clears the text.
        QString lStError = QStringLiteral("previo");
        EXPECT_TRUE(ObtenerArchivoServidor(it.key(), lStLocal, &lConexion, lStError)) << lStError.toStdString();
        EXPECT_EQ(lStError, QString());
        // Compared inside EXPECT_TRUE so that a mismatch prints the name and not 3 MB of bytes.
        EXPECT_TRUE(Contenido(lStLocal) == it.value()) << it.key().toStdString();
    }
}

TEST(ObtenerArchivoServidor, LocalCopyIsOverwritten)
{
    SDCOMConnection& lConexion = ConexionServidorLocal();
    QTemporaryDir lDir;
    const QString lStLocal = lDir.filePath("VRCesadef.doc");
    // 5000 bytes against the template's 11: writing over the start without truncating would leave
    // a tail of 'v'.
    Escribir(lStLocal, QByteArray(5000, 'v'));
    QString lStError;
    ASSERT_TRUE(ObtenerArchivoServidor(QStringLiteral("VRCesadef.doc"), lStLocal, &lConexion, lStError));
    EXPECT_EQ(Contenido(lStLocal), PlantillasDePrueba().value("VRCesadef.doc"));
}

TEST(ObtenerArchivoServidor, RefusedNamesReturnTheServersText)
{
    SDCOMConnection& lConexion = ConexionServidorLocal();
    QTemporaryDir lDir;
    const QString lStLocal = lDir.filePath("destino.doc");
    Escribir(lStLocal, "copia anterior");
    // An absent name, names with a path in either separator style, and an empty one. For the empty
    // name the contains check below holds whatever the text, so there the non-empty check is the
    // one that counts.
    const QString casos[] = {QStringLiteral("NoExiste.doc"), QStringLiteral("../suite/Nubo/nm/datos/varnel.db"),
                             QStringLiteral("..\\VRCesadef.doc"), QStringLiteral("sub/VRCesadef.doc"), QString()};
    for (const QString& lStRemoto : casos) {
        QString lStError;
        EXPECT_FALSE(ObtenerArchivoServidor(lStRemoto, lStLocal, &lConexion, lStError)) << lStRemoto.toStdString();
        EXPECT_FALSE(lStError.isEmpty());
        EXPECT_TRUE(lStError.contains(lStRemoto)) << lStError.toStdString();
        EXPECT_EQ(Contenido(lStLocal), QByteArray("copia anterior"));
    }
}

TEST(ObtenerArchivoServidor, LocalFileThatCannotBeCreatedRaises)
{
    SDCOMConnection& lConexion = ConexionServidorLocal();
    QTemporaryDir lDir;
    QString lStError;
    // The folder "falta" is not created, so the local file cannot be either. That is an exception,
    // not a false result with a text as for a refused name.
    EXPECT_THROW(ObtenerArchivoServidor(QStringLiteral("VRCesadef.doc"), lDir.filePath("falta/VRCesadef.doc"),
                                        &lConexion, lStError),
                 EFCreateError);
}

TEST(ObtenerArchivoServidor, ClosedConnectionRaises)
{
    SDCOMConnection lConexion;
    QString lStError;
    QTemporaryDir lDir;
    EXPECT_THROW(ObtenerArchivoServidor(QStringLiteral("VRCesadef.doc"), lDir.filePath("x.doc"), &lConexion, lStError),
                 EDatabaseError);
}

// Replies the local server never gives, from a server that answers Generic as told.
class ServidorRespuestaFija : public IAppServer {
public:
    ServidorRespuestaFija(int pInEstado, Variant pVaRespuesta) : m_estado(pInEstado), m_respuesta(std::move(pVaRespuesta)) {}
    // Static because the factory gives the server away as a unique_ptr and a test keeps no handle
    // on it. It holds just the last request, so it must be read before the next call.
    static inline Variant s_solicitud;

    Variant Invoke(const QString& method, const QVector<Variant*>& args) override
    {
        // args[0] is the request and args[1] the reply to fill in; the state is the return value.
        if (method != QLatin1String("Generic") || args.size() != 2)
            throw EVariantError(QStringLiteral("Método desconocido: ") + method);
        s_solicitud = *args[0];
        *args[1] = m_respuesta;
        return m_estado;
    }
    TDataPacket AS_GetRecords(const QString&, const QString&, const QVector<Variant>&) override
    {
        throw EDatabaseError(QStringLiteral("sin proveedores"));
    }
    void AS_ApplyUpdates(const QString&, const QString&, const TDataPacket&) override
    {
        throw EDatabaseError(QStringLiteral("sin proveedores"));
    }

private:
    int m_estado;
    Variant m_respuesta;
};

// nombre is both the ComputerName that selects the reply and the label in failure messages; error
// is the text expected in lStError.
struct CasoRespuesta {
    const char* nombre;
    int estado;
    Variant respuesta;
    const char* error;
};

// State 0 still fails when the reply has no second element, and the first element is then not
// reported. A non-zero state fails even with a payload: "error-con-texto" carries bytes, yet its
// "Sin permiso" is the error returned. Without such a text the fixed message is used.
const CasoRespuesta kCasos[] = {
    {"un-elemento", 0, Variant(QVector<Variant>{Variant("Archivo recuperado")}), "Error: Archivo no recuperado"},
    {"vacia", 0, Variant(), "Error: Archivo no recuperado"},
    {"nula", 0, Variant::Null(), "Error: Archivo no recuperado"},
    {"arreglo-vacio", 0, Variant(QVector<Variant>{}), "Error: Archivo no recuperado"},
    {"error-con-texto", 2, Variant(QVector<Variant>{Variant("Sin permiso"), Variant(QByteArray("x"))}), "Sin permiso"},
    {"error-sin-texto", 1, Variant(), "Error: Archivo no recuperado"},
};

class RespuestasRaras : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterAppServerFactory([](const TAppServerAddress& pDireccion) -> std::unique_ptr<IAppServer> {
            for (const CasoRespuesta& c : kCasos)
                if (pDireccion.computerName == QLatin1String(c.nombre))
                    return std::make_unique<ServidorRespuestaFija>(c.estado, c.respuesta);
            if (pDireccion.computerName == QLatin1String("sin-bytes"))
                return std::make_unique<ServidorRespuestaFija>(0, Variant(QVector<Variant>{Variant("ok"), Variant("texto")}));
            return CreateLocalAppServer(pDireccion);
        });
    }
    // The registered factory is shared by the process, so leaving the stub's in place would affect
    // later tests.
    void TearDown() override { RegisterLocalAppServer(); }
};

TEST_F(RespuestasRaras, RepliesWithoutPayloadAreFailures)
{
    QTemporaryDir lDir;
    const QString lStLocal = lDir.filePath("VRCesadef.doc");
    for (const CasoRespuesta& c : kCasos) {
        // A new connection per case, since the name has to be set before Open for the factory to
        // see it.
        SDCOMConnection lConexion;
        lConexion.ComputerName = QLatin1String(c.nombre);
        lConexion.Open();
        QString lStError = QStringLiteral("previo");
        EXPECT_FALSE(ObtenerArchivoServidor(QStringLiteral("VRCesadef.doc"), lStLocal, &lConexion, lStError)) << c.nombre;
        EXPECT_EQ(lStError, QString::fromUtf8(c.error)) << c.nombre;
        EXPECT_FALSE(QFile::exists(lStLocal)) << c.nombre;
        const Variant& lVaSolicitud = ServidorRespuestaFija::s_solicitud;
        ASSERT_EQ(lVaSolicitud.arrayCount(), 2);
        EXPECT_EQ(lVaSolicitud[0].type(), VarType::String);
        EXPECT_EQ(lVaSolicitud[0].toString(), QStringLiteral("GetFile"));
        EXPECT_EQ(lVaSolicitud[1].type(), VarType::String);
        EXPECT_EQ(lVaSolicitud[1].toString(), QStringLiteral("VRCesadef.doc"));
    }
}

TEST_F(RespuestasRaras, PayloadThatIsNoByteArrayRaisesAndWritesNothing)
{
    QTemporaryDir lDir;
    const QString lStLocal = lDir.filePath("VRCesadef.doc");
    SDCOMConnection lConexion;
    lConexion.ComputerName = QStringLiteral("sin-bytes");
    lConexion.Open();
    QString lStError;
    // State 0 and two elements look like a success until the second, a string, is taken as bytes;
    // the raise has to come before the file is created.
    EXPECT_THROW(ObtenerArchivoServidor(QStringLiteral("VRCesadef.doc"), lStLocal, &lConexion, lStError), EVariantError);
    EXPECT_FALSE(QFile::exists(lStLocal));
}

}  // namespace
