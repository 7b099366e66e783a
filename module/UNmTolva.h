/*
 * Declares the form where a user picks a resolution type, fills in the tabs and starts a run over
 * a list of employees. The type chosen in CmbTipRepor settles which selection list is shown and
 * run on. Private Construir methods divide the set-up by area of the window, and public handlers
 * take the events with the sender as argument. Beside the widgets, the form shares state through
 * the extern globals at the end, which hold one value for the whole process and not one per form.
 */
#pragma once
// The module's main form: resolution type, dates, responsible persons and
// the employee selection, over the session start-up of the report form.
#include "UPARAREP.h"

#include <QString>
#include <functional>

// Forward declarations are enough for pointer members; a source file that uses one of these
// objects must include its header itself. QPushButton, TVLDBQbe, TVarnelDBgrid and TVlCmbCodigo
// are not listed, so their declarations have to arrive through UPARAREP.h.
class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class SClientDataSet;
class TDataSource;
class TVInfoAyuda;
class TVPField;
class TVlFecha;

// Resolution types: the item index of CmbTipRepor.
enum TTipoResolucion : int {
    // The values must keep the order of the combo's items. If an item were added at position 2,
    // the former item 2 would get index 3 and be taken for rsCesaParPrivados.
    rsCesaDefPublicos = 0,
    rsCesaDefPrivados = 1,
    rsCesaParPublicos = 2,
    rsCesaParPrivados = 3,
    rsFonPrivCongelados = 4,
    rsRetroDefinitivo = 5,
    rsRetroParcial = 6,
    rsCerosCongelados = 7,
    rsExFallecido = 8,
};

// The handlers are ordinary public methods and not declared as slots, so they are connected by
// member pointer or lambda; a string-based SLOT() connection would not find them.
class TFrmNmTolva : public TfrmFormaReporte {
    Q_OBJECT
public:
    explicit TFrmNmTolva(QWidget* parent = nullptr);
    ~TFrmNmTolva() override;

    // Top row
    QLabel* Label29;
    TVlCmbCodigo* VlCmbProIng;
    QLabel* Label18;
    // QComboBox reports index -1 while nothing is selected, a value that no TTipoResolucion name
    // covers, so code that converts the index has to expect it.
    QComboBox* CmbTipRepor;

    QTabWidget* PgcLiqDef;

    // Tab "Liquidación Definitiva"
    QWidget* TbsLiqdef;
    QLabel* Label3;
    QPlainTextEdit* MemAcuerdo;
    QLabel* Label4;
    QPlainTextEdit* MemExp;
    QLabel* Label5;
    // A date is kept by two widgets, a line edit for the text and a TVlFecha button for the
    // calendar. EdtFPazySalv with VlFPazSalvo is the first such pair; Edtfecpago, EdtFecFall and
    // EdtFecreso have theirs on the next tab, and each button has its own Click handler.
    QLineEdit* EdtFPazySalv;
    TVlFecha* VlFPazSalvo;
    QLabel* Label31;
    QPlainTextEdit* MemConcep;

    // Tab "Datos Adicionales"
    QWidget* TabsDatosA;
    QLabel* Label23;
    QLineEdit* Edtfecpago;
    TVlFecha* VlFecpago;
    QLabel* Label2;
    QLineEdit* EdtDecreto;
    QLabel* Label6;
    QLineEdit* EdtCiudad;
    QLabel* Label34;
    QLineEdit* EdtFecFall;
    TVlFecha* VlFecFall;
    QGroupBox* GroupBox4;
    QLabel* Label25;
    QLineEdit* Edtnumreso;
    QLabel* Label24;
    QLineEdit* EdtFecreso;
    TVlFecha* VlFecreso;
    QLabel* Label30;
    QLineEdit* EdtRealizo;
    QLabel* Label12;
    QPlainTextEdit* EdtSeccional;
    QLabel* Label32;
    QPlainTextEdit* MemDiv;
    QLabel* Label33;
    QPlainTextEdit* MemConEmbar;
    QLabel* Label36;
    QLineEdit* Edtproto;
    QLineEdit* Edtnomprot;
    TVPField* VpfProto;
    QLineEdit* DBEdit1;
    QLabel* Lblconsecutivo;
    QLineEdit* EdtConsecutivo;
    QLabel* Label21;
    QLineEdit* EdtResol;
    QLabel* Label22;
    QLineEdit* EdCertif;

    // Tab "Responsables"
    QWidget* TabSheet1;
    QGroupBox* GroupBox1;
    QLabel* Label10;
    QLineEdit* EdtIdentEmpl;
    QLabel* Label8;
    QLineEdit* EdtNomEmpl;
    QLabel* Label9;
    QLineEdit* EdtApeEmpl;
    TVPField* VPFRespon;
    QLabel* Label11;
    QLineEdit* EdtCodCar;
    QLineEdit* EdtCargoR;
    QLabel* Label35;
    QLineEdit* EdtDirImagen;
    QToolButton* SpeedButton1;
    QLineEdit* DBEdit3;
    QGroupBox* GroupBox2;
    QLabel* Label13;
    QLineEdit* EdtCodRespc;
    QLabel* Label14;
    QLineEdit* EdtNomRespC;
    QLabel* Label15;
    QLineEdit* EdtApeRespC;
    TVPField* VpfResponsableC;
    QLabel* Label16;
    QLineEdit* EdtCodCargC;
    QLineEdit* EdtNomCargC;
    QLineEdit* DBEdit2;

    // Tab "Retroactivos"
    QWidget* TabRetroAct;
    QLabel* Label26;
    QLineEdit* EdtExped;
    QGroupBox* Grbpagaoter;
    QCheckBox* ChkPago;
    QLabel* Label17;
    QLineEdit* EdtIdTerce;
    QLabel* Label20;
    QLineEdit* EdtNomTerce;
    QLabel* Label19;
    QLineEdit* EdtApeTerce;
    QLabel* Label7;
    QPlainTextEdit* MemConcepto;

    // Below the tabs
    QLabel* LblCantidadRegistros;
    QCheckBox* ChbDespacho;
    TVarnelDBgrid* VDgNmcespa;
    TVarnelDBgrid* VDgNmcontr;
    TVLDBQbe* DBQbe2;
    TVLDBQbe* VLDBQbe1;
    QPushButton* BitBtnErrores;
    QAction* PlantillasWord1;

    // Non-visual
    SClientDataSet* CdsTemporal;
    SClientDataSet* QryPermiso;
    SClientDataSet* QryError;
    TVInfoAyuda* vnfyd1;
    TDataSource* DataSource1;
    TDataSource* DataSource2;
    QFileDialog* OpenPictureDialog1;

    // Handlers: type, dates, payee, signature
    void FormCreate(QObject* Sender) override;
    void CmbTipReporChange(QObject* Sender);
    void ChkPagoClick(QObject* Sender);
    void VlFecpagoClick(QObject* Sender);
    void VlFecresoClick(QObject* Sender);
    void VlFPazSalvoClick(QObject* Sender);
    void VlFecFallClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void PlantillasWord1Click(QObject* Sender);

    // Handlers: responsible persons, prototype, company and seccional
    void VPFResponClick(QObject* Sender);
    void EdtIdentEmplExit(QObject* Sender);
    void VpfResponsableCClick(QObject* Sender);
    void EdtCodRespcExit(QObject* Sender);
    void cmbEmpresaChange(QObject* Sender) override;
    void VlCmbProIngChange(QObject* Sender);
    void VpfProtoClick(QObject* Sender);
    void EdtprotoExit(QObject* Sender);

    // Handlers: selection
    void DBQbe1Click(QObject* Sender);
    void DBQbe2Click(QObject* Sender);
    void VLDBQbe1Click(QObject* Sender);
    void DBQbe1SetupParametros(QObject* Sender);
    void DBQbe2SetupParametros(QObject* Sender);
    void VLDBQbe1SetupParametros(QObject* Sender);
    void DBQbe23Click(QObject* Sender);
    void DBQbe23SetupParametros(QObject* Sender);

    // Handlers: the run
    void BitBtnPreliminClick(QObject* Sender);
    void BitBtnImprimirClick(QObject* Sender);
    void BitBtnErroresClick(QObject* Sender);

    void FiltrosxDespacho();
    void BuscarDespachoNivel(int pstindex);
    void ParamFiltroDespacho(SClientDataSet* qrycesantia);
    QString CodiUsua() const;

    // Fetches a template from the server into the work folder; returns the folder.
    QString RecibeArchivo(const QString& gStNomArchivo);
    QString RutaTrabajoLocal();

protected:
    // Qt sends this for many kinds of change, such as font, style or window state, so the event
    // type has to be tested and the event handed on to the base class.
    void changeEvent(QEvent* event) override;
    // A window can be shown more than once, and each time brings a show event; work meant for the
    // first showing needs a flag kept in the form.
    void showEvent(QShowEvent* event) override;

private:
    void GenerarResolucion();
    void ConfigurarGrillas(bool pBoGeneral);
    void MostrarSegunTipo();
    void AjustarAlturas();
    // The selection list the current type shows (and runs on).
    SClientDataSet* SeleccionDelTipo() const;

    void ConstruirSuperior();
    void ConstruirLiquidacion();
    void ConstruirDatosAdicionales();
    void ConstruirResponsables();
    void ConstruirRetroactivos();
    void ConstruirInferior();
    void ConstruirNoVisuales();
    void ConectarManejadores();

    void ValidarResolucion();
    void ValidarFinDeAno();
    void AsignarBases();
    void Despachar();
    void AbrirPlantilla(const QString& pStPlantilla, const QString& pStNombre);
    void CerrarWordFallido();
    void AsignarTextosSeccional(const QString& pStNombre);
    void CargarSeccionales();
    void AsignarEnlaces();
    // pStSexo is a non-const reference, so the method can write its answer straight into the
    // caller's string. The edits arrive as a plain list of one type, and only their position tells
    // them apart; callers must keep the order that the definition expects.
    void ElegirResponsable(TVPField* pBoton, const QList<QLineEdit*>& pEdits, QString& pStSexo,
                           SClientDataSet* pQryEnlace, QLineEdit* pDBEdit);
    void ValidarResponsable(const QString& pStGrupo, QLineEdit* pEdtCodigo, const QList<QLineEdit*>& pEdits,
                            QString& pStSexo);
    void AbrirPrototipo(int pInCodigo, TDateTime pDtFecha);
    void RefrescarEnlace(SClientDataSet* pQry, const QString& pStCampo, QLineEdit* pDBEdit);
    void CopiarFecha(TVlFecha* pBoton, QLineEdit* pEdit);
    // The calendar of a date button opens on the date typed in its edit.
    void EnlazarFecha(TVlFecha* pBoton, QLineEdit* pEdit);
    void Ejecutar(bool pBoVistaPrev);

    bool m_mostrada = false;
    bool m_reubicada = false;
    QString FRutaTrabajoLocal;
    // The module's Word objects belong to the step of the run now under way:
    // a failure closes them. Documents of finished steps and earlier runs stay.
    bool m_boWordDelPaso = false;
};

// Runs a handler for Qt, which cannot carry exceptions: they go to the
// application's exception display.
void EjecutarManejador(const std::function<void()>& pManejador);

// These are only declared here and need exactly one definition in a source file. Two open forms
// would read and overwrite the same values.
extern TFrmNmTolva* FrmNmTolva;
extern QString gStRutaFirma;
extern int gInCodProt;
extern QString gStSexResp;
extern QString gStSexRespC;
extern QString gStDespacho;
extern QString gStNiv2;
extern QString gStNiv3;
extern QString gStNiv4;
extern QString gStNiv5;
extern QString gStNiv6;
extern bool gBoVistaPrev;
extern QString gStRutaPlan;
