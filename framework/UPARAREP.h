#pragma once
// The ancestor of the suite's report and process forms: session start-up and
// login, company selection, status bar and the common user-interface
// services. A module's main form derives from it, overrides FormCreate (binds
// its selection dataset, sets gStCodPrograma, then calls this FormCreate) and
// is shown once its data modules exist; each non-spontaneous show runs the
// start-up.
#include "Variant.h"

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <exception>

class QAction;
class QColorDialog;
class QFileDialog;
class QFrame;
class QLabel;
class QLibrary;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class SClientDataSet;
class SDCOMConnection;
class TDataSource;
class TField;
class TStringList;
class TVLDBQbe;
class TVNotas;
class TVarnelDBgrid;
class TVlCmbCodigo;

// Session globals: written by the module's load and by the start-up, read by
// the whole module.
extern QString gStProtocolo;
extern QString gStParamLogin;
extern QString gStServidor;
extern QString gStUsuario;
extern QString gStClave;
extern QString gStEmpresaTipo;
extern QString gStFiltro;
extern QString gStVersionCliente;
extern QString gStFechaCliente;
extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStTokenPublico;
extern QString gStCodPrograma;
extern QString gStUsuarioWindows;
extern QString gStUsuarioActivo;
extern QString gStClaveActiva;
extern QString gStEmpresa;
extern QString gStEmpresaInicial;
extern int16_t gSmPosTipo;
extern QString gStTipoUsuario;
extern bool gBoAdministrador;
extern QString gStDireccionIP;
extern QString gStMotor;
extern QString gStServidorBD;
extern QString gStBaseDatos;
extern int32_t gInSesion;
extern WId gHwAdmonTareas;
extern bool gBoColoresCambiados;

class TfrmFormaReporte : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFormaReporte(QWidget* parent = nullptr);
    ~TfrmFormaReporte() override;

    bool TrazaActiva() const { return gBoTraza; }

    void CambiarAltura(int Alto);
    void CambiarTamano(int Alto, int Ancho);
    int32_t ExecRemoteFunction(const QString& FunctionName, const Variant& pDataIn, Variant& pDataOut,
                               QString& pStError);
    // Every report each component owns previews through HvRptPreview.
    void HvAsignarRptPreview(const QList<QObject*>& pComponentes);

    // An error raised by the exception display itself while the show event
    // ran the start-up (the error library could not be loaded). Qt events
    // cannot carry it out, so whoever showed the form rethrows it here.
    void RethrowShowError();

    // Components
    QFrame* GridPanel1;
    QFrame* PnlMenu;
    TVNotas* NotasVarnel;
    TVlCmbCodigo* cmbEmpresa;
    QFrame* PnlVarnel;
    QLabel* ImgVarnel;
    QFrame* PnlFrmPrncpal;
    QFrame* Panel2;
    QScrollArea* ScBFrm;
    QLabel* Label1;
    QLineEdit* EdtTitulo;
    QFrame* PnlOkCancel;
    TVLDBQbe* DBQbe1;
    QPushButton* BitBtnPrelimin;
    QPushButton* BitBtnImprimir;
    QPushButton* BitBtnCancelar;
    QPushButton* BitBtnAyuda;
    TVarnelDBgrid* DBGFrm;
    QFrame* PnlStatus;
    QLabel* PnlHint;
    QLabel* pnlEmpresa;
    QLabel* dbtEmpresa;
    QLabel* pnlUsuario;
    QLabel* pnlPrograma;
    QFrame* pnlMotor;
    TDataSource* DtsFrm;
    QMenuBar* MnPrincipal;
    QMenu* Archivo1;
    QAction* PresentacinPreliminar1;
    QAction* PrepararPgina1;
    QAction* Imprimir1;
    QMenu* Exportar1;
    QAction* Texto1;
    QAction* Dbase1;
    QAction* Paradox1;
    QAction* Vacio01;
    QAction* InfoBde;
    QMenu* PpMGrilla;
    QAction* ColorFoco1;
    QAction* DesactivarColores1;
    QAction* ColoresDefault1;
    QAction* ColorFilaA1;
    QAction* ColorFilaB1;
    QColorDialog* ColorGrilla;
    QFileDialog* Exportar;
    SClientDataSet* QryGnUempr;
    SDCOMConnection* DCOMCnction;
    SClientDataSet* CdsGnEmpre;
    TDataSource* DtsGnEmpre;

    // Handlers
    virtual void FormCreate(QObject* Sender);
    virtual void cmbEmpresaChange(QObject* Sender);
    void FormKeyPress(QObject* Sender, QKeyEvent* Key);
    void MostrarAyuda();
    void ObjectMouseEnter(QObject* Sender);
    void ObjectMouseLeave(QObject* Sender);
    void ImgVarnelClick(QObject* Sender);
    void NotasVarnelClick(QObject* Sender);
    void AppException(const std::exception* E);
    void ApplicationEventsModalBegin();
    void ApplicationEventsModalEnd();
    void FormClose();
    void BitBtnCancelarClick(QObject* Sender);
    void BitBtnAyudaClick(QObject* Sender);
    void MostrarAdmonTareas(QObject* Sender);
    void ActivarQBE(QObject* Sender);
    void QBE1Click(QObject* Sender);
    void Texto1Click(QObject* Sender);
    void ColorFoco1Click(QObject* Sender);
    void ColorFilaA1Click(QObject* Sender);
    void ColorFilaB1Click(QObject* Sender);
    void ColoresDefault1Click(QObject* Sender);
    void DesactivarColores1Click(QObject* Sender);
    void CustomColor(QObject* Sender);
    void HvRptPreview(QObject* Sender);

protected:
    // Session start-up
    void LeerParametrosSesion();
    bool ValidarAccesoSesion(const QString& pStMensaje, bool pBoBloqueado, bool pBoTercero);
    void ValidarPermisoPrograma();
    TStringList ObtenerDireccionesIP();
    void ObtenerNombreMaquina();
    void LlenarComboEmpresas(const TStringList& pCodigos, const TStringList& pNombres);
    void SeleccionarEmpresaInicial();
    void AplicarFormatoFecha(const QString& pStFormato);
    // Every termination request of the start-up goes through here.
    virtual void TerminarAplicacion();

    // Company and session display
    void ColorearPanelesEstado(const QColor& pColor);
    void MostrarInfoConexion(const QString& pStMotor, const QString& pStBase, const QString& pStServidor);
    void InicializarQbe();
    void ConfigurarCursorYMenu();
    void ActualizarIconoNotas();

    // User-interface services
    void RestaurarHint();
    void MostrarHintControl(QWidget* pControl);
    void AsignarEventosAplicacion();
    void DecorarComponentes();
    void AsignarServidorComponentes();
    void AbrirGrilla();
    bool CampoExportable(const TField* pCampo) const;
    void ExportarDatos(int pInTipo, const QString& pStArchivo);
    void GuardarColoresGrilla();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Set by the start-up
    bool gBoTraza = false;
    QString gStSvrVersion;
    QString gStSvrDate;
    int16_t gSmCantHilos = 0;
    QString gStMaquina;

private:
    // Contents disabled while a modal window is open, to be enabled again at its end.
    QList<QPointer<QWidget>> gLsDeshabilitados;

    void ConstruirEncabezado();
    void ConstruirAreaTrabajo();
    void ConstruirBarraEstado();
    void ConstruirMenus();
    void ConstruirDatos();
    void LeerEntregaLanzamiento(int pInResultado);
    void EnganchaHint(QWidget* pControl);

    QLibrary* gHVOpError = nullptr;
    QLibrary* gHVOpGnFunci = nullptr;   // another library of the suite; nothing loads it
    QSet<QObject*> m_conHint;
    std::exception_ptr m_errorAlMostrar;
};

// The module's glyph bitmaps by resource name ("QBE", "NOTAS", "NOTASB", ...).
QIcon GlyphRecurso(const QString& pStNombre);
// The module's cursor by resource name ("AYUDA"), and the screen slot the start-up puts it in.
QCursor CursorRecurso(const QString& pStNombre);
constexpr int crAyuda = 5;
// The framework's colour name: a named colour constant, else "$00BBGGRR".
QString ColorToString(const QColor& pColor);
