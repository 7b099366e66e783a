/*
 * Gives each test surroundings in which a report form can start without touching the user's own
 * settings. TEntornoForma::SetUp redirects environment variables and settings into one temporary
 * folder, registers the server and installs the box handler; a test then calls GlobalesDeCarga,
 * builds a TFrmPrueba and shows it. Results are read back from the form, from the error log
 * through ErroresMostrados and from the boxes kept in m_cajas. Files under RaizPruebas outlive a
 * test, except the error log, which SetUp deletes.
 */
#pragma once
// The report form's tests: a suite folder, runtime folder and registry store
// of their own, the local application server on the demo database, the
// suite's two sibling libraries, message boxes answered and recorded, and the
// error display's calls recorded in a log.
#include "DataSource.h"
#include "Dialogs.h"
#include "Forms.h"
#include "LocalAppServer.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "UPARAREP.h"
#include "VLDBQbe.h"
#include "VNotas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Goes both into VNM_DEMO_PASSWORD and, through GlobalesDeCarga, into the session's password. The
// two must agree for the login to succeed; a test that wants a failed login passes another value.
inline const QByteArray kClaveDemo = "clave-demo-formas";

// Filled by position in the handler that SetUp installs, so the order of the members must stay
// text, caption, type, buttons.
struct TCajaVista {
    QString texto, titulo;
    TMsgDlgType tipo;
    TMsgDlgButtons botones;
};

// The folders of the whole run.
inline QTemporaryDir& RaizPruebas()
{
    // Created on first use and removed when the process ends, so a child process gets a folder of
    // its own.
    static QTemporaryDir lRaiz;
    return lRaiz;
}

// The build's lib folder holds the sibling libraries. Loaded once by their
// path, a later load by bare name finds them, as a host's search would.
inline bool CargarLibreriasHermanas()
{
    const QString lStLib = QCoreApplication::applicationDirPath() + QStringLiteral("/../../lib/");
    bool lBoTodas = true;
    for (const char* lNombre : {"libVOpParams.so", "libVOpError.so"}) {
        QLibrary lLib(lStLib + QString::fromLatin1(lNombre));
        // load() stands on the left of && so that the second library is still tried after the
        // first fails. QLibrary's destructor does not unload, so the libraries stay in the process
        // after lLib is gone.
        lBoTodas = lLib.load() && lBoTodas;
    }
    return lBoTodas;
}

// The session globals as a module's load leaves them.
inline void GlobalesDeCarga(const QString& pStUsuario, const QString& pStClave, const QString& pStEmpresaTipo)
{
    gStProtocolo = QStringLiteral("DCOM");
    gStParamLogin = QStringLiteral("VARNEL");
    gStServidor.clear();
    gStUsuario = pStUsuario;
    gStClave = pStClave;
    gStEmpresaTipo = pStEmpresaTipo;
    gStFiltro.clear();
    gStVersionCliente = QStringLiteral("7.1.0");
    gStFechaCliente = QStringLiteral("27/12/2026");
    gStServerGUID = QStringLiteral("{6B1E2F7A-3C4D-4E5F-8A9B-0C1D2E3F4A5B}");
    gStServerName = QStringLiteral("VNmTolva.VNmTolvaDmr");
    gStServerGUIDNet = QStringLiteral("{9A8B7C6D-5E4F-4A3B-2C1D-0E9F8A7B6C5D}");
    gStServerNameNet = QStringLiteral("VNmTolvaBD.VNmTolva");
    gStTokenPublico = QStringLiteral("b77a5c561934e089");
    // From here on the values are emptied so that nothing of an earlier test's session shows
    // through. The form fills in the ones it needs; the program code, for example, comes from
    // TFrmPrueba::FormCreate.
    gStCodPrograma.clear();
    gStUsuarioWindows.clear();
    gStUsuarioActivo.clear();
    gStClaveActiva.clear();
    gStEmpresa.clear();
    gStEmpresaInicial.clear();
    gSmPosTipo = 0;
    gStTipoUsuario.clear();
    gBoAdministrador = false;
    gStDireccionIP.clear();
    gStMotor.clear();
    gStServidorBD.clear();
    gStBaseDatos.clear();
    gInSesion = 0;
    gBoColoresCambiados = false;
}

// A module's main form in small: its selection dataset lists the companies.
class TFrmPrueba : public TfrmFormaReporte {
public:
    TFrmPrueba()
    {
        // The start-up uses this name as the key of the form's notes, so it has to be set before
        // the form is shown.
        setObjectName(QStringLiteral("FrmPrueba"));
        NotasVarnel->TituloForma = QStringLiteral("Formas de Prueba");
        QryPrueba = new SClientDataSet(this);
        QryPrueba->SetName(QStringLiteral("QryPrueba"));
        QryPrueba->ProviderName = QStringLiteral("DtsPPrueba");
        QryPrueba->RemoteServer = DCOMCnction;
        QryPrueba->SQL().Add(QStringLiteral("SELECT E.COD_EMPR, E.INI_EMPR, E.NOM_EMPR, E.ACT_USUA, E.ACT_HORA, E.ACT_ESTA"));
        QryPrueba->SQL().Add(QStringLiteral("FROM GN_EMPRE E WHERE E.COD_EMPR > 0"));
        DBQbe1->Tag = 1;
        // The audit fields are hidden until an administrator's start-up shows them.
        QryPrueba->AddField(QStringLiteral("COD_EMPR"), TFieldType::ftSmallint);
        QryPrueba->AddField(QStringLiteral("INI_EMPR"), TFieldType::ftString, 10);
        QryPrueba->AddField(QStringLiteral("NOM_EMPR"), TFieldType::ftString, 80);
        QryPrueba->AddField(QStringLiteral("ACT_USUA"), TFieldType::ftString, 10)->SetVisible(false);
        QryPrueba->AddField(QStringLiteral("ACT_HORA"), TFieldType::ftDateTime)->SetVisible(false);
        QryPrueba->AddField(QStringLiteral("ACT_ESTA"), TFieldType::ftString, 1)->SetVisible(false);
    }

    // The dataset and program code are in place before the base handler runs. As a virtual
    // override it cannot be reached from the base constructor, so QryPrueba already exists here.
    void FormCreate(QObject* Sender) override
    {
        DBQbe1->SetDataset(QryPrueba);
        DtsFrm->SetDataSet(QryPrueba);
        gStCodPrograma = QStringLiteral("VNmTolva");
        TfrmFormaReporte::FormCreate(Sender);
    }

    void TerminarAplicacion() override
    {
        // Counts the request before passing it on, so a test can tell that the form asked to end
        // the application.
        ++m_terminaciones;
        TfrmFormaReporte::TerminarAplicacion();
    }

    using TfrmFormaReporte::AbrirGrilla;
    using TfrmFormaReporte::AplicarFormatoFecha;
    using TfrmFormaReporte::CampoExportable;
    using TfrmFormaReporte::ExportarDatos;
    using TfrmFormaReporte::LeerParametrosSesion;
    using TfrmFormaReporte::MostrarInfoConexion;
    using TfrmFormaReporte::ValidarAccesoSesion;
    using TfrmFormaReporte::ValidarPermisoPrograma;
    using TfrmFormaReporte::gBoTraza;
    using TfrmFormaReporte::gSmCantHilos;
    using TfrmFormaReporte::gStSvrVersion;

    SClientDataSet* QryPrueba;
    int m_terminaciones = 0;
};

class TEntornoForma : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs; it then finds
        // m_entorno empty and restores nothing.
        if (m_cargarLibrerias) {
            ASSERT_TRUE(CargarLibreriasHermanas()) << "build the VOpParams and VOpError targets";
        }
        const QString lStRaiz = RaizPruebas().path();
        QDir(lStRaiz).mkpath(QStringLiteral("runtime"));
        // A runtime directory named by XDG_RUNTIME_DIR has to be accessible to its owner alone; Qt
        // complains about wider permissions.
        QFile::setPermissions(lStRaiz + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(lStRaiz).mkpath(QStringLiteral("registro"));
        m_suite = lStRaiz + QStringLiteral("/suite");
        m_logErrores = lStRaiz + QStringLiteral("/voperror.log");
        QFile::remove(m_logErrores);
        Guardar("VARNEL_HOME", m_suite.toUtf8());
        Guardar("VNM_DEMO_PASSWORD", kClaveDemo);
        Guardar("XDG_RUNTIME_DIR", (lStRaiz + QStringLiteral("/runtime")).toUtf8());
        Guardar("VNM_VOPERROR_LOG", m_logErrores.toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, lStRaiz + QStringLiteral("/registro"));
        RegisterLocalAppServer();
        // The lambda holds this, so TearDown must remove it before the fixture dies. It reads
        // m_respuesta at each call, so a test can change the answer midway.
        SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
            m_cajas.append({r.Text, r.Caption, r.Type, r.Buttons});
            return m_respuesta;
        });
    }

    void TearDown() override
    {
        // A test may have put a scripted server in its place.
        RegisterLocalAppServer();
        SetMessageBoxHandler(nullptr);
        FormatSettings.ShortDateFormat = m_formatoPrevio;
        // Restoring backwards lets the oldest saved value win when a variable was saved twice.
        // With X unset, Guardar("X", "1") and Guardar("X", "2") store null and "1"; the loop puts
        // back "1" and then unsets X.
        for (auto it = m_entorno.rbegin(); it != m_entorno.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
    }

    // The error display's calls, oldest first.
    QList<QJsonObject> ErroresMostrados() const
    {
        // The log is read afresh at each call and holds one JSON object per line. A missing file
        // gives an empty list, and the empty piece after the last newline is skipped.
        QList<QJsonObject> lLineas;
        QFile lLog(m_logErrores);
        if (lLog.open(QIODevice::ReadOnly))
            for (const QByteArray& lLinea : lLog.readAll().split('\n'))
                if (!lLinea.isEmpty())
                    lLineas << QJsonDocument::fromJson(lLinea).object();
        return lLineas;
    }

    // For failure messages.
    std::string Mostrados() const
    {
        QStringList lTextos;
        for (const QJsonObject& lError : ErroresMostrados())
            lTextos << lError["kind"].toString() + ": " + lError["message"].toString();
        return lTextos.join(" | ").toStdString();
    }

    QStringList TextosDeCajas() const
    {
        QStringList lTextos;
        for (const TCajaVista& lCaja : m_cajas)
            lTextos << lCaja.texto;
        return lTextos;
    }

    void Guardar(const char* pNombre, const QByteArray& pValor)
    {
        // A null value records that the variable was not set, which TearDown needs to unset it
        // instead of leaving it empty. The name is kept as a pointer, so it must outlive the test,
        // as a literal does.
        m_entorno.append({pNombre, qEnvironmentVariableIsSet(pNombre) ? qgetenv(pNombre) : QByteArray()});
        qputenv(pNombre, pValor);
    }

    // Has to be changed before TEntornoForma::SetUp runs, as SinLibreriaDeErrores does.
    bool m_cargarLibrerias = true;
    QString m_suite;
    QString m_logErrores;
    QList<TCajaVista> m_cajas;
    int m_respuesta = mrOk;
    QString m_formatoPrevio = FormatSettings.ShortDateFormat;
    QList<QPair<const char*, QByteArray>> m_entorno;
};
