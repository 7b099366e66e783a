#include "UNmTolva.h"

#include "DLLUFORM.h"
#include "Dialogs.h"
#include "DNmTolva.h"
#include "DataSource.h"
#include "DocumentCommands.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "StrUtils.h"
#include "SysUtils.h"
#include "UGnLibre.h"
#include "UNmFdes.h"
#include "UNmFdesp.h"
#include "UNmFiles.h"
#include "UPathUtils.h"
#include "VInfoAyuda.h"
#include "VLDBQbe.h"
#include "VNotas.h"
#include "VPField.h"
#include "VarnelDBgrid.h"
#include "VlCmbCodigo.h"
#include "VlFecha.h"
#include "uThvDCOMFileTransfer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <optional>
#include <utility>

TFrmNmTolva* FrmNmTolva = nullptr;
// Path of the signature image, set together with EdtDirImagen by SpeedButton1Click.
QString gStRutaFirma;
// The chosen prototype, or 0 for none; AsignarBases adds its condition only above 0.
int gInCodProt = 0;
// Sex of the person responsible for the resolution; the next one is for the certificate. Both are
// set with the name, by pick or by typed code.
QString gStSexResp;
QString gStSexRespC;
// The office text accepted in TFrmFdespacho, used when no list of codes was built.
QString gStDespacho;
// Comma lists of the level parts of the chosen offices, one list per level. ParamFiltroDespacho
// builds them anew each time and reads them through kNiveles.
QString gStNiv2;
QString gStNiv3;
QString gStNiv4;
QString gStNiv5;
QString gStNiv6;
// Set by Ejecutar before the run, and read at the end of a document to decide between showing and
// printing it.
bool gBoVistaPrev = false;
// Local folder of the template just received. AbrirPlantilla sets it before ConexionWord reads it.
QString gStRutaPlan;

// Qt does not support exceptions that leave a slot, and many handlers here throw to refuse an
// input, so they are run through the application object.
void EjecutarManejador(const std::function<void()>& pManejador)
{
    Application->RunHandler(pManejador);
}

namespace {

// Ends in a blank, as do the two texts below, because AsignarTextosSeccional joins the name
// straight to it.
const QString kEncabezado = QStringLiteral("Dirección Ejecutiva de Ostreval ");
const QString kExpide = QStringLiteral(
    "el Jefe de la Sección de Prestaciones Sociales de la Unidad De Recursos Humanos de la Dirección Ejecutiva de "
    "Ostreval ");
const QString kDivision = QStringLiteral("la División de Tesorería de la Dirección  ");

// The position in this list, counted from 0, is what gInTipReso holds, so the entry numbered 1 is
// type 0 and the one numbered 9 is type 8. A changed order would give an entry the layout and
// template of another.
const QStringList kTipos = {
    QStringLiteral("1. Resolución Cesantías Definitivas Fondos Publicos"),
    QStringLiteral("2. Resolución Cesantías Definitivas Fondos Privados"),
    QStringLiteral("3. Resolución Cesantías Parciales   Fondos Publicos Fin de Año"),
    QStringLiteral("4. Resolución Cesantías Parciales   Fondos Privados Fin de Año"),
    QStringLiteral("5. Resolución Parciales Fondos Privados Congelados"),
    QStringLiteral("6. Resolución Retroactivos Definitivos"),
    QStringLiteral("7. Resolución Retroactivos Parciales"),
    QStringLiteral("8. Resolución en Ceros Congelados"),
    QStringLiteral("9. Resolución Exfuncionario Fallecido"),
    QString(),
};

// Ends inside its WHERE clause, so that further conditions can be added with AND. The contract
// table must keep the alias A, which the level columns of kNiveles are written with.
const QString kContr = QStringLiteral(
    "SELECT A.NRO_CONT,B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL,C.COD_CARG,C.NOM_CARG,A.FEC_CESA FROM NM_CONTR "
    "A,BI_EMPLE B,BI_CARGO C  WHERE A.COD_EMPR = B.COD_EMPR           AND  A.COD_EMPL = B.COD_EMPL           AND  "
    "A.COD_EMPR = C.COD_EMPR           AND  A.COD_CARG = C.COD_CARG          ");
// Like kContr it ends inside the WHERE clause and calls the contract table A, for the same office
// conditions.
const QString kCespa = QStringLiteral(
    " SELECT A.COD_EMPL,A.NRO_CONT,A.COD_CARG,  B.VAL_PCES,B.FEC_AUTO,B.VAL_PAGO,  B.COD_MCES,B.OBS_SEVA,A.COD_NIV1  "
    "FROM NM_CONTR  A, NM_CESPA B  WHERE A.COD_EMPR = B.COD_EMPR   AND A.COD_EMPL = B.COD_EMPL   AND A.NRO_CONT = "
    "B.NRO_CONT   AND A.IND_ACTI = 'A'");
// ElegirResponsable takes the columns by position: the first five fill its edits and the sixth is
// the sex. A column added in between would shift them all.
const QString kResponsables = QStringLiteral(
    "SELECT B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,C.COD_CARG,C.NOM_CARG,B.SEX_EMPL FROM NM_CONTR A,BI_EMPLE B,BI_CARGO C "
    "WHERE A.COD_EMPR = B.COD_EMPR  AND  A.COD_EMPL = B.COD_EMPL  AND  A.COD_EMPR = C.COD_EMPR  AND  A.COD_CARG = "
    "C.COD_CARG  AND  A.IND_ACTI = 'A'");
// A base counts when either its liquidation date or its base date is the given date, so p_fec_pago
// stands twice in the statement. The open WHERE clause lets AsignarBases add the prototype.
const QString kBases = QStringLiteral(
    " select distinct a.cod_conc, a.val_base, a.fec_liqu, c.nom_conc   from nm_bases a, nm_conce c        where "
    "a.cod_empr= c.cod_empr and         a.cod_conc= c.cod_conc and         a. pro_ceso= 'C' and             "
    "a.cod_empr=:p_cod_empr and         a.cod_empl=:p_cod_empl and         a.nro_cont=:p_nro_cont and         "
    "(a.fec_liqu=:p_fec_pago or a.fec_base=:p_fec_pago) and        a.con_liqu=1560 ");
// Filters by the same conditions as kBases; a change to one belongs in the other.
const QString kSumBase = QStringLiteral(
    " SELECT SUM(val_base) sum_base      FROM nm_bases                     WHERE  pro_ceso= 'C' and               "
    "cod_empr=:p_cod_empr and          cod_empl=:p_cod_empl and          nro_cont=:p_nro_cont and          "
    "(fec_liqu=:p_fec_pago or  fec_base=:p_fec_pago) and         con_liqu=1560 ");

// Level parts of an office code: first character (1-based) and length.
struct TNivel {
    // Inicio counts from 1, as Copy does.
    int Inicio, Largo;
    // Points at the global list of the level, so a loop over the table fills or clears the lists
    // themselves.
    QString* Lista;
    // The last character is the level's number, from which the parameter names are made.
    const char* Columna;
};
// The parts follow each other without gaps over 12 characters: 010020304005 is cut into 01, 002,
// 03, 04 and 005. NombreDespacho joins its codes with the same widths.
const TNivel kNiveles[] = {{1, 2, &gStNiv2, "A.COD_NIV2"}, {3, 3, &gStNiv3, "A.COD_NIV3"},
                           {6, 2, &gStNiv4, "A.COD_NIV4"}, {8, 2, &gStNiv5, "A.COD_NIV5"},
                           {10, 3, &gStNiv6, "A.COD_NIV6"}};

// Hands the control back, so that it can be created, named and placed in one expression.
template <class T>
T* Poner(T* pControl, const char* pNombre, int x, int y, int ancho, int alto)
{
    pControl->setObjectName(QString::fromLatin1(pNombre));
    pControl->setGeometry(x, y, ancho, alto);
    return pControl;
}

QLabel* Etiqueta(QWidget* pPadre, const char* pNombre, const QString& pStTexto, int x, int y)
{
    // The width of 0 is only a start; adjustSize takes it from the text.
    auto lLabel = Poner(new QLabel(pStTexto, pPadre), pNombre, x, y, 0, 16);
    lLabel->adjustSize();
    return lLabel;
}

QLineEdit* Edit(QWidget* pPadre, const char* pNombre, int x, int y, int ancho, bool pBoActivo = true)
{
    auto lEdit = Poner(new QLineEdit(pPadre), pNombre, x, y, ancho, 21);
    // An edit that is not active shows a value the form looks up, such as a name, and cannot be
    // typed in.
    lEdit->setEnabled(pBoActivo);
    // A value the form fills in (a looked-up name longer than its edit) reads
    // from its start, as a Windows edit shows it; typing keeps its cursor.
    QObject::connect(lEdit, &QLineEdit::textChanged, lEdit, [lEdit] {
        // Having the focus is taken as the sign that the user is typing.
        if (!lEdit->hasFocus())
            lEdit->setCursorPosition(0);
    });
    return lEdit;
}

QPlainTextEdit* Memo(QWidget* pPadre, const char* pNombre, int x, int y, int ancho, int alto,
                     const QStringList& pLineas = {})
{
    auto lMemo = Poner(new QPlainTextEdit(pPadre), pNombre, x, y, ancho, alto);
    lMemo->setPlainText(pLineas.join(QLatin1Char('\n')));
    return lMemo;
}

// The glyph buttons are 28 by 28 (the start-up gives them their pictures),
// centred on the edit at y beside them.
TVlFecha* BotonFecha(QWidget* pPadre, const char* pNombre, int x, int y)
{
    // Half the difference between the button's 28 and the edit's 21 pixels is 3.5, hence the 3 it
    // is raised by.
    auto lBoton = Poner(new TVlFecha(pPadre), pNombre, x, y - 3, 28, 28);
    lBoton->setText(QStringLiteral("..."));
    return lBoton;
}

TVPField* BotonPick(QWidget* pPadre, const char* pNombre, int x, int y, SDCOMConnection* pServidor)
{
    auto lBoton = Poner(new TVPField(pPadre), pNombre, x, y - 3, 28, 28);
    lBoton->setText(QStringLiteral("..."));
    // Each pick button runs its own query, so it needs the connection from the start.
    lBoton->SetServidor(pServidor);
    return lBoton;
}

void ConfigurarPickEmpleados(TVPField* pBoton)
{
    // Same order as the columns of kResponsables, and the titles below follow it too.
    pBoton->Variables = TStringList(
        {"cod_empl", "Nom_empl", "Ape_empl", "cod_carg", "nom_carg", "sex_empl"});
    pBoton->Titulos = TStringList({QStringLiteral("Identificación"), "Nombre", "Apellido", "Cargo", "Nombre", "Sexo"});
    pBoton->Titulo = QStringLiteral(" Lista de Empleados");
}

QWidget* NuevaPagina(QTabWidget* pPaginas, const char* pNombre, const QString& pStTitulo)
{
    auto lPagina = new QWidget(pPaginas);
    lPagina->setObjectName(QString::fromLatin1(pNombre));
    pPaginas->addTab(lPagina, pStTitulo);
    return lPagina;
}

void MostrarTab(QTabWidget* pPaginas, QWidget* pPagina, bool pBoVisible)
{
    // Only the tab is hidden. The page keeps its place and its inputs keep their values, so a page
    // can come back as it was left.
    pPaginas->setTabVisible(pPaginas->indexOf(pPagina), pBoVisible);
}

void Mostrar(std::initializer_list<QWidget*> pControles, bool pBoVisible)
{
    for (QWidget* lControl : pControles)
        lControl->setVisible(pBoVisible);
}

// Leaving an edit for another input of the form runs its exit handler, as a
// Windows form's exit event does: a switch to another window, or a dialog
// opening over the form (which disables its contents), is no exit. An error
// keeps the edit's text.
class TFiltroSalida : public QObject {
public:
    using QObject::QObject;
    // The exit handler of each watched edit. An object that is not a key passes through the filter
    // untouched.
    QHash<QObject*, std::function<void()>> Manejadores;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && Manejadores.contains(watched)) {
            // Qt has already moved the focus when it sends this event, so this is the widget that
            // gained it, or null when the focus left the application.
            const QWidget* lSiguiente = QApplication::focusWidget();
            const QWidget* lEdit = static_cast<QWidget*>(watched);
            // Each test rules out one false exit: no new focus, the edit itself, an edit disabled
            // under a dialog, and a widget of another window.
            if (lSiguiente && lSiguiente != lEdit && lEdit->isEnabled() && lSiguiente->window() == lEdit->window())
                EjecutarManejador(Manejadores.value(watched));
        }
        // The event goes on to the edit, which still has to take the loss of focus itself.
        return false;
    }
};

struct TCursorEspera {
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;
};

// The tag of the application holds the code of the current company, and the queries of this form
// take it from here.
int16_t Empresa() { return int16_t(Application->Tag()); }

bool Vacio(QPlainTextEdit* pMemo) { return pMemo->toPlainText().isEmpty(); }

// A closed dataset counts as 0 rows, so the counts of the three selections can be added whichever
// of them is open.
int Filas(SClientDataSet* pQry) { return pQry->Active() ? pQry->RecordCount() : 0; }

// A number as the user reads one: digits only, no sign, blank, separator or
// hexadecimal prefix; nothing for any other text or for more than 18 digits.
std::optional<qint64> NumeroDigitado(const QString& pStTexto)
{
    if (pStTexto.isEmpty() || pStTexto.size() > 18)
        return std::nullopt;
    for (const QChar lCh : pStTexto)
        if (lCh < u'0' || lCh > u'9')
            return std::nullopt;
    return pStTexto.toLongLong();
}

// Room for the titles, three records and the scroll bar before the form scrolls.
void AltoMinimo(TVarnelDBgrid* pGrilla) { pGrilla->setMinimumHeight(6 * pGrilla->verticalHeader()->defaultSectionSize()); }

} // namespace

// Builds the pages from the top down and connects the handlers only when all the controls exist.
// DtmNmTolva must have been created before, since its datasets and data sources are handed to the
// grids here.
TFrmNmTolva::TFrmNmTolva(QWidget* parent) : TfrmFormaReporte(parent)
{
    setObjectName(QStringLiteral("FrmNmTolva"));
    setWindowTitle(QStringLiteral("GESTION ADMON. DE RECURSOS HUMANOS - Nómina - Resolución de Cesantías"));
    resize(675, 600);
    NotasVarnel->TituloForma = QStringLiteral("Resolución de Cesantías");
    NotasVarnel->Forma = QStringLiteral("FrmNmTolva");
    DCOMCnction->ServerName = QStringLiteral("VNmTolva.VNmTolvaDmr");
    DCOMCnction->ServerGUID = gStServerGUID;
    DtmNmTolva->AsignarConexion(DCOMCnction);
    ConstruirSuperior();
    ConstruirLiquidacion();
    ConstruirDatosAdicionales();
    ConstruirResponsables();
    ConstruirRetroactivos();
    ConstruirInferior();
    ConstruirNoVisuales();
    ConectarManejadores();
    // Possible only now: the date edit and the count label are made by the building methods above.
    DtmNmTolva->AsignarControles(Edtfecpago, LblCantidadRegistros);
    DtmNmTolva->AsignarEmpresas(CdsGnEmpre);
    // The form starts in the layout of type 0.
    CmbTipRepor->setCurrentIndex(0);
    // Called by hand, because setting the index from code does not send the signal that reports a
    // choice by the user.
    CmbTipReporChange(CmbTipRepor);
    MostrarTab(PgcLiqDef, TabRetroAct, false);
    // A document the viewer cannot show is still on disk: say where.
    SetShowFailureHandler([](const QString& pStMensaje) { MessageBox(pStMensaje, QString(), MB_OK | MB_ICONWARNING); });
}

TFrmNmTolva::~TFrmNmTolva()
{
    // The handler is set for the whole program, so it is taken back when the form goes.
    SetShowFailureHandler(nullptr);
}

void TFrmNmTolva::ConstruirSuperior()
{
    auto lArea = static_cast<QVBoxLayout*>(ScBFrm->widget()->layout());
    Label1->setVisible(false);
    EdtTitulo->setVisible(false);
    auto lFila = new QWidget(ScBFrm->widget());
    Label29 = Etiqueta(lFila, "Label29", QStringLiteral("Seccional"), 8, 0);
    VlCmbProIng = Poner(new TVlCmbCodigo(lFila), "VlCmbProIng", 8, 15, 300, 22);
    Label18 = Etiqueta(lFila, "Label18", QStringLiteral("Tipo de Reporte "), 320, 0);
    CmbTipRepor = Poner(new QComboBox(lFila), "CmbTipRepor", 320, 15, 330, 22);
    CmbTipRepor->setEditable(true);
    CmbTipRepor->setInsertPolicy(QComboBox::NoInsert);
    CmbTipRepor->setCompleter(nullptr);
    CmbTipRepor->addItems(kTipos);
    // The list shows each type whole, wider than the combo where it must.
    QAbstractItemView* lLista = CmbTipRepor->view();
    lLista->setMinimumWidth(lLista->sizeHintForColumn(0) + 2 * lLista->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
                            + lLista->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    lFila->setMinimumSize(lFila->childrenRect().right() + 9, lFila->childrenRect().bottom() + 2);
    lArea->insertWidget(0, lFila);
    PgcLiqDef = new QTabWidget(ScBFrm->widget());
    PgcLiqDef->setObjectName(QStringLiteral("PgcLiqDef"));
    PgcLiqDef->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    lArea->insertWidget(1, PgcLiqDef);
}

void TFrmNmTolva::ConstruirLiquidacion()
{
    TbsLiqdef = NuevaPagina(PgcLiqDef, "TbsLiqdef", QStringLiteral("Liquidación Definitiva"));
    Label3 = Etiqueta(TbsLiqdef, "Label3", QStringLiteral("Acuerdo "), 15, 4);
    // Only a proposal that the user can change; ValidarResolucion refuses an empty text for the
    // definitive types.
    MemAcuerdo = Memo(TbsLiqdef, "MemAcuerdo", 15, 18, 610, 38,
                      {QStringLiteral("1742 de Octubre 14 de 2003, proferido por la Sala "),
                       QStringLiteral("Administrativa del Consejo Superior de Ostreval ")});
    Label4 = Etiqueta(TbsLiqdef, "Label4", QStringLiteral("Expedida por "), 15, 59);
    MemExp = Memo(TbsLiqdef, "MemExp", 15, 73, 610, 49,
                  {QStringLiteral("el Jefe de la Sección de Prestaciones Sociales de la "),
                   QStringLiteral("Unidad de Recursos Humanos de la Dirección "), QStringLiteral("Ejecutiva de Ostreval"),
                   QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")});
    // The concepts beside the date, not under it: the page stays as low as the others.
    Label5 = Etiqueta(TbsLiqdef, "Label5", QStringLiteral("Fecha  Paz y Salvo "), 15, 125);
    EdtFPazySalv = Edit(TbsLiqdef, "EdtFPazySalv", 15, 139, 100);
    VlFPazSalvo = BotonFecha(TbsLiqdef, "VlFPazSalvo", 117, 139);
    Label31 = Etiqueta(TbsLiqdef, "Label31", QStringLiteral("Conceptos Embargos/Librazas"), 160, 125);
    MemConcep = Memo(TbsLiqdef, "MemConcep", 160, 139, 465, 38);
}

void TFrmNmTolva::ConstruirDatosAdicionales()
{
    TabsDatosA = NuevaPagina(PgcLiqDef, "TabsDatosA", QStringLiteral("Datos Adicionales"));
    QWidget* p = TabsDatosA;
    Label23 = Etiqueta(p, "Label23", QStringLiteral("Fecha Corte Cesantía"), 15, 2);
    // Wide enough that the date button clears the caption above it.
    Edtfecpago = Edit(p, "Edtfecpago", 15, 16, 108);
    VlFecpago = BotonFecha(p, "VlFecpago", 125, 16);
    Label2 = Etiqueta(p, "Label2", QStringLiteral("Decreto"), 157, 2);
    EdtDecreto = Edit(p, "EdtDecreto", 157, 16, 233);
    EdtDecreto->setText(QStringLiteral("3118 del 26 de Diciembre de 1968"));
    Label6 = Etiqueta(p, "Label6", QStringLiteral("Ciudad Expedición"), 398, 2);
    EdtCiudad = Edit(p, "EdtCiudad", 399, 16, 200);
    // Shown beside the city, which moves to the left for type 8.
    Label34 = Etiqueta(p, "Label34", QStringLiteral("Fecha Fallecimiento"), 230, 2);
    EdtFecFall = Edit(p, "EdtFecFall", 230, 16, 100);
    VlFecFall = BotonFecha(p, "VlFecFall", 332, 16);

    // The height of 0 stands until AjustarAlturas measures the visible contents; the other groups
    // start the same way.
    GroupBox4 = Poner(new QGroupBox(p), "GroupBox4", 8, 42, 630, 0);
    QWidget* g = GroupBox4;
    Label25 = Etiqueta(g, "Label25", QStringLiteral("Num.  Resolución "), 7, 3);
    Edtnumreso = Edit(g, "Edtnumreso", 7, 17, 100);
    Label24 = Etiqueta(g, "Label24", QStringLiteral("Fecha  "), 115, 3);
    EdtFecreso = Edit(g, "EdtFecreso", 115, 17, 100);
    VlFecreso = BotonFecha(g, "VlFecreso", 217, 17);
    Label30 = Etiqueta(g, "Label30", QStringLiteral("Realizo"), 250, 3);
    EdtRealizo = Edit(g, "EdtRealizo", 250, 17, 370);
    Label12 = Etiqueta(g, "Label12", QStringLiteral("Encabezado  Seccional"), 7, 42);
    EdtSeccional = Memo(g, "EdtSeccional", 7, 56, 300, 38);
    Label32 = Etiqueta(g, "Label32", QStringLiteral("Division Articulo 5 "), 315, 42);
    // Takes the same place as MemConEmbar below. They can overlap because a type shows at most one
    // of the two.
    MemDiv = Memo(g, "MemDiv", 315, 56, 305, 38);
    Label33 = Etiqueta(g, "Label33", QStringLiteral("Concepto Embargos"), 315, 42);
    MemConEmbar = Memo(g, "MemConEmbar", 315, 56, 305, 38);
    Label36 = Etiqueta(g, "Label36", QStringLiteral("Prototipo"), 7, 96);
    Edtproto = Edit(g, "Edtproto", 7, 110, 60);
    Edtnomprot = Edit(g, "Edtnomprot", 69, 110, 300, false);
    VpfProto = BotonPick(g, "VpfProto", 371, 110, DCOMCnction);
    VpfProto->Variables = TStringList({"COD_PROT", "NOM_PROT"});
    VpfProto->Titulos = TStringList({"Codigo", "Nombre"});
    VpfProto->Titulo = QStringLiteral("Prototipos Cesantias");
    // A hidden edit with the code of the prototype record now open. RefrescarEnlace fills it, and
    // it is the buddy of Label36, one of the labels given to vnfyd1.
    DBEdit1 = Edit(g, "DBEdit1", 400, 110, 60, false);
    DBEdit1->setVisible(false);
    Lblconsecutivo = Etiqueta(g, "Lblconsecutivo", QStringLiteral("Consecutivo "), 7, 135);
    // Shares its row with EdtResol; MostrarSegunTipo hides this one and shows the other for the
    // retroactive types.
    EdtConsecutivo = Edit(g, "EdtConsecutivo", 7, 149, 100);
    Label21 = Etiqueta(g, "Label21", QStringLiteral("Resolución del Retroactivo"), 15, 135);
    EdtResol = Edit(g, "EdtResol", 13, 149, 300);
    Label22 = Etiqueta(g, "Label22", QStringLiteral("Certificado"), 335, 135);
    EdCertif = Edit(g, "EdCertif", 333, 149, 280);
}

void TFrmNmTolva::ConstruirResponsables()
{
    TabSheet1 = NuevaPagina(PgcLiqDef, "TabSheet1", QStringLiteral("Responsables"));
    GroupBox1 = Poner(new QGroupBox(QStringLiteral("Responsable de la Resolución"), TabSheet1), "GroupBox1", 8, 2, 630,
                      0);
    QWidget* g = GroupBox1;
    Label10 = Etiqueta(g, "Label10", QStringLiteral("Identificación"), 7, 16);
    EdtIdentEmpl = Edit(g, "EdtIdentEmpl", 7, 30, 100);
    VPFRespon = BotonPick(g, "VPFRespon", 109, 30, DCOMCnction);
    ConfigurarPickEmpleados(VPFRespon);
    Label8 = Etiqueta(g, "Label8", QStringLiteral("Nombres"), 140, 16);
    EdtNomEmpl = Edit(g, "EdtNomEmpl", 140, 30, 200, false);
    Label9 = Etiqueta(g, "Label9", QStringLiteral("Apellidos"), 345, 16);
    EdtApeEmpl = Edit(g, "EdtApeEmpl", 345, 30, 270, false);
    Label11 = Etiqueta(g, "Label11", QStringLiteral("Cargo"), 7, 55);
    EdtCodCar = Edit(g, "EdtCodCar", 7, 69, 60, false);
    EdtCargoR = Edit(g, "EdtCargoR", 69, 69, 430, false);
    // Lies over the right part of the position's name, which is made narrower for the types that
    // show the signature.
    Label35 = Etiqueta(g, "Label35", QStringLiteral("Firma"), 270, 55);
    EdtDirImagen = Edit(g, "EdtDirImagen", 270, 69, 320, false);
    SpeedButton1 = Poner(new QToolButton(g), "SpeedButton1", 592, 69, 23, 21);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Cargar Foto / Archivo"));
    // Hidden like DBEdit1, with the code of the person responsible for the resolution; DBEdit2
    // below does the same for the certificate.
    DBEdit3 = Edit(g, "DBEdit3", 7, 69, 60, false);
    DBEdit3->setVisible(false);

    GroupBox2 = Poner(new QGroupBox(QStringLiteral("Responsable de la Certificación"), TabSheet1), "GroupBox2", 8, 98,
                      630, 0);
    g = GroupBox2;
    Label13 = Etiqueta(g, "Label13", QStringLiteral("Identificación"), 7, 16);
    EdtCodRespc = Edit(g, "EdtCodRespc", 7, 30, 100);
    VpfResponsableC = BotonPick(g, "VpfResponsableC", 109, 30, DCOMCnction);
    ConfigurarPickEmpleados(VpfResponsableC);
    Label14 = Etiqueta(g, "Label14", QStringLiteral("Nombres"), 140, 16);
    EdtNomRespC = Edit(g, "EdtNomRespC", 140, 30, 200, false);
    Label15 = Etiqueta(g, "Label15", QStringLiteral("Apellidos"), 345, 16);
    EdtApeRespC = Edit(g, "EdtApeRespC", 345, 30, 270, false);
    Label16 = Etiqueta(g, "Label16", QStringLiteral("Cargo"), 7, 55);
    EdtCodCargC = Edit(g, "EdtCodCargC", 7, 69, 60, false);
    EdtNomCargC = Edit(g, "EdtNomCargC", 69, 69, 430, false);
    DBEdit2 = Edit(g, "DBEdit2", 7, 69, 60, false);
    DBEdit2->setVisible(false);
    // Each label is tied to the hidden edit that holds its record's code.
    Label10->setBuddy(DBEdit3);
    Label13->setBuddy(DBEdit2);
    Label36->setBuddy(DBEdit1);
}

void TFrmNmTolva::ConstruirRetroactivos()
{
    TabRetroAct = NuevaPagina(PgcLiqDef, "TabRetroAct", QStringLiteral("Retroactivos"));
    Label26 = Etiqueta(TabRetroAct, "Label26", QStringLiteral("Expedido por  "), 15, 2);
    EdtExped = Edit(TabRetroAct, "EdtExped", 15, 16, 610);
    EdtExped->setText(
        QStringLiteral("Expedido por el Director Administrativo de la división de Ejecución Presupuestal "));
    Grbpagaoter = Poner(new QGroupBox(TabRetroAct), "Grbpagaoter", 8, 42, 630, 0);
    QWidget* g = Grbpagaoter;
    ChkPago = Poner(new QCheckBox(QStringLiteral("Pago a Tercero"), g), "ChkPago", 7, 3, 150, 20);
    // Ticked from the start, so a partial retroactive asks for the third party's data unless the
    // user clears it.
    ChkPago->setChecked(true);
    Label17 = Etiqueta(g, "Label17", QStringLiteral("Identificación "), 7, 25);
    EdtIdTerce = Edit(g, "EdtIdTerce", 7, 39, 100);
    Label20 = Etiqueta(g, "Label20", QStringLiteral("Nombre "), 115, 25);
    EdtNomTerce = Edit(g, "EdtNomTerce", 115, 39, 220);
    Label19 = Etiqueta(g, "Label19", QStringLiteral("Apellidos  "), 340, 25);
    EdtApeTerce = Edit(g, "EdtApeTerce", 340, 39, 275);
    Label7 = Etiqueta(g, "Label7", QStringLiteral("Por Concepto "), 7, 63);
    MemConcepto = Memo(g, "MemConcepto", 7, 77, 608, 62);
}

void TFrmNmTolva::ConstruirInferior()
{
    auto lArea = static_cast<QVBoxLayout*>(ScBFrm->widget()->layout());
    auto lFila = new QHBoxLayout;
    LblCantidadRegistros = new QLabel(ScBFrm->widget());
    LblCantidadRegistros->setObjectName(QStringLiteral("LblCantidadRegistros"));
    ChbDespacho = new QCheckBox(QStringLiteral(" Filtrar por Despacho "), ScBFrm->widget());
    ChbDespacho->setObjectName(QStringLiteral("ChbDespacho"));
    lFila->addWidget(LblCantidadRegistros, 1);
    lFila->addWidget(ChbDespacho);
    // Positions 0 and 1 are the type row and the tabs put in before, so this row stands between
    // the tabs and the grid.
    lArea->insertLayout(2, lFila);

    for (auto [lStCampo, lInAncho] : {std::pair{"RMT_CESA", 0}, {"NRO_CONT", 60}, {"Cod_empl", 85},
                                      {"DtfNomEmpl", 185}, {"DtfApeEmpl", 204}, {"FEC_DESD", 0}, {"FEC_HAST", 0},
                                      {"DIA_TRAB", 0}, {"DIA_NOTR", 0}, {"FEC_CESA", 0}, {"VAL_PCES", 0},
                                      {"VAL_PINT", 0}})
        DBGFrm->AgregarColumna(QString::fromLatin1(lStCampo), lInAncho);
    AltoMinimo(DBGFrm);
    // Makes the two further selection grids alike. Both start hidden, and ConfigurarGrillas shows
    // the one that the type needs.
    auto lGrilla = [&](const char* pNombre, TDataSource* pFuente) {
        auto lDbg = new TVarnelDBgrid(ScBFrm->widget());
        lDbg->setObjectName(QString::fromLatin1(pNombre));
        lDbg->SetDataSource(pFuente);
        lDbg->ColorFilaA = Qt::white;
        lDbg->ColorFilaB = Qt::white;
        lDbg->ColorFoco = Qt::blue;
        lDbg->SetEdicion(true);
        QFont lFuente = lDbg->horizontalHeader()->font();
        lFuente.setFamily(QStringLiteral("Arial"));
        lDbg->horizontalHeader()->setFont(lFuente);
        lDbg->SoloColumnasPropias();
        lDbg->TitulosCompletos = true;
        lDbg->setVisible(false);
        AltoMinimo(lDbg);
        lArea->addWidget(lDbg, 1);
        return lDbg;
    };
    VDgNmcespa = lGrilla("VDgNmcespa", DtmNmTolva->DtsNmcespa);
    for (auto [lStCampo, lInAncho] : {std::pair{"NRO_CONT", 60}, {"COD_EMPL", 85}, {"DtfNomEmpl", 185},
                                      {"DtfApeEmpl", 204}, {"FEC_AUTO", 0}, {"VAL_PCES", 64}})
        VDgNmcespa->AgregarColumna(QString::fromLatin1(lStCampo), lInAncho);
    VDgNmcontr = lGrilla("VDgNmcontr", DtmNmTolva->DtsNmContr);
    for (auto [lStCampo, lInAncho] :
         {std::pair{"NRO_CONT", 67}, {"COD_EMPL", 85}, {"NOM_EMPL", 185}, {"APE_EMPL", 216}})
        VDgNmcontr->AgregarColumna(QString::fromLatin1(lStCampo), lInAncho);

    auto lBotones = static_cast<QHBoxLayout*>(PnlOkCancel->layout());
    // Makes a further selection button next to DBQbe1. Each grid has its own button, and they
    // share the place because only one is shown at a time.
    auto lSeleccion = [&](const char* pNombre) {
        auto lQbe = new TVLDBQbe(PnlOkCancel);
        lQbe->setObjectName(QString::fromLatin1(pNombre));
        lQbe->setText(QStringLiteral("&Selección"));
        lQbe->setToolTip(QStringLiteral("Selección y ordenamientos"));
        lQbe->setStatusTip(QStringLiteral("Selección y ordenamientos"));
        lQbe->PermiteFiltro = false;
        lQbe->Tag = 1;
        lQbe->ExcluirCampos = TStringList({"COD_MCES"});
        lQbe->setVisible(false);
        // Each goes in directly after DBQbe1, so the one made later stands before the one made
        // earlier.
        lBotones->insertWidget(lBotones->indexOf(DBQbe1) + 1, lQbe);
        return lQbe;
    };
    VLDBQbe1 = lSeleccion("VLDBQbe1");
    DBQbe2 = lSeleccion("DBQbe2");
    DBQbe1->Tag = 1;
    DBQbe1->ExcluirCampos = TStringList({"FEC_CESA", "VAL_PCES", "VAL_PINT"});
    BitBtnErrores = new QPushButton(QStringLiteral("&Errores"), PnlOkCancel);
    BitBtnErrores->setObjectName(QStringLiteral("BitBtnErrores"));
    BitBtnErrores->setEnabled(false);
    lBotones->insertWidget(lBotones->indexOf(BitBtnImprimir) + 1, BitBtnErrores);
}

void TFrmNmTolva::ConstruirNoVisuales()
{
    // The client datasets made here share the form's connection and differ only in name and
    // provider.
    auto lRemoto = [this](const char* pNombre, const char* pProveedor) {
        auto lCds = new SClientDataSet(this);
        lCds->SetName(QString::fromLatin1(pNombre));
        lCds->ProviderName = QString::fromLatin1(pProveedor);
        lCds->RemoteServer = DCOMCnction;
        return lCds;
    };
    CdsTemporal = lRemoto("CdsTemporal", "DtsPTemporal");
    QryPermiso = lRemoto("QryPermiso", "DtsPPermiso");
    QryError = lRemoto("QryError", "DtsPError");
    vnfyd1 = new TVInfoAyuda(this);
    vnfyd1->setObjectName(QStringLiteral("vnfyd1"));
    // The two sources give the records of the people responsible: first the certificate, then the
    // resolution.
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(DtmNmTolva->QryRcertificado);
    DataSource2 = new TDataSource(this);
    DataSource2->SetDataSet(DtmNmTolva->QryNmRResoluc);
    OpenPictureDialog1 = new QFileDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->setDefaultSuffix(QStringLiteral("jpg"));
    OpenPictureDialog1->setNameFilter(QStringLiteral("All (*.jpg *.jpeg)"));
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1->setOption(QFileDialog::DontUseNativeDialog);
    // The template table is offered in the File menu, the place of the
    // form's other auxiliary windows.
    PlantillasWord1 = Archivo1->addAction(QStringLiteral("Plantillas de &Word"));
    PlantillasWord1->setObjectName(QStringLiteral("PlantillasWord1"));
}

void TFrmNmTolva::ConectarManejadores()
{
    auto enlazar = [this](QAbstractButton* pBoton, void (TFrmNmTolva::*pManejador)(QObject*)) {
        connect(pBoton, &QAbstractButton::clicked, this,
                [this, pBoton, pManejador] { EjecutarManejador([=, this] { (this->*pManejador)(pBoton); }); });
    };
    connect(CmbTipRepor, &QComboBox::activated, this,
            [this] { EjecutarManejador([this] { CmbTipReporChange(CmbTipRepor); }); });
    // Return, Tab or a click elsewhere would have the combo look the typed
    // text up among its items and pick the one it reads as: typed text stays text.
    disconnect(CmbTipRepor->lineEdit(), &QLineEdit::returnPressed, CmbTipRepor, nullptr);
    disconnect(CmbTipRepor->lineEdit(), &QLineEdit::editingFinished, CmbTipRepor, nullptr);
    connect(CmbTipRepor->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& pStTexto) {
        // Typed text selects no item, even when it reads as one: the index goes, the text stays.
        const int lInCursor = CmbTipRepor->lineEdit()->cursorPosition();
        CmbTipRepor->setCurrentIndex(-1);
        CmbTipRepor->setEditText(pStTexto);
        CmbTipRepor->lineEdit()->setCursorPosition(lInCursor);
        EjecutarManejador([this] { CmbTipReporChange(CmbTipRepor); });
    });
    VlCmbProIng->OnChange = [this](QObject* s) { EjecutarManejador([this, s] { VlCmbProIngChange(s); }); };
    const std::pair<TVlFecha*, void (TFrmNmTolva::*)(QObject*)> lFechas[] = {
        {VlFecpago, &TFrmNmTolva::VlFecpagoClick}, {VlFecreso, &TFrmNmTolva::VlFecresoClick},
        {VlFPazSalvo, &TFrmNmTolva::VlFPazSalvoClick}, {VlFecFall, &TFrmNmTolva::VlFecFallClick}};
    for (auto [lBoton, lManejador] : lFechas)
        lBoton->OnClick = [this, lManejador](QObject* s) { (this->*lManejador)(s); };
    EnlazarFecha(VlFecpago, Edtfecpago);
    EnlazarFecha(VlFecreso, EdtFecreso);
    EnlazarFecha(VlFPazSalvo, EdtFPazySalv);
    EnlazarFecha(VlFecFall, EdtFecFall);
    enlazar(ChkPago, &TFrmNmTolva::ChkPagoClick);
    enlazar(SpeedButton1, &TFrmNmTolva::SpeedButton1Click);
    enlazar(VPFRespon, &TFrmNmTolva::VPFResponClick);
    enlazar(VpfResponsableC, &TFrmNmTolva::VpfResponsableCClick);
    enlazar(VpfProto, &TFrmNmTolva::VpfProtoClick);
    enlazar(BitBtnPrelimin, &TFrmNmTolva::BitBtnPreliminClick);
    enlazar(BitBtnImprimir, &TFrmNmTolva::BitBtnImprimirClick);
    enlazar(BitBtnErrores, &TFrmNmTolva::BitBtnErroresClick);
    connect(PlantillasWord1, &QAction::triggered, this, [this] { EjecutarManejador([this] { PlantillasWord1Click(this); }); });
    auto lSalida = new TFiltroSalida(this);
    lSalida->Manejadores = {{EdtIdentEmpl, [this] { EdtIdentEmplExit(EdtIdentEmpl); }},
                            {EdtCodRespc, [this] { EdtCodRespcExit(EdtCodRespc); }},
                            {Edtproto, [this] { EdtprotoExit(Edtproto); }}};
    for (QObject* lEdit : lSalida->Manejadores.keys())
        lEdit->installEventFilter(lSalida);
    DBQbe1->OnClick = [this](QObject* s) { DBQbe1Click(s); };
    DBQbe2->OnClick = [this](QObject* s) { DBQbe2Click(s); };
    VLDBQbe1->OnClick = [this](QObject* s) { VLDBQbe1Click(s); };
    DBQbe1->OnSetupParametros = [this](QObject* s) { DBQbe1SetupParametros(s); };
    DBQbe2->OnSetupParametros = [this](QObject* s) { DBQbe2SetupParametros(s); };
    VLDBQbe1->OnSetupParametros = [this](QObject* s) { VLDBQbe1SetupParametros(s); };
}

void TFrmNmTolva::FormCreate(QObject* Sender)
{
    // The selection button and the base form's source get their dataset before the base start-up
    // runs.
    DBQbe1->SetDataset(DtmNmTolva->QryNmTolva);
    DtsFrm->SetDataSet(DtmNmTolva->QryNmTolva);
    // The login asks for this program's permission: set before the start-up.
    gStCodPrograma = QStringLiteral("VNmTolva");
    TfrmFormaReporte::FormCreate(Sender);
    // The type, the tab and the prototype are set again, so that the form begins with type 0 after
    // the base start-up.
    CmbTipRepor->setCurrentIndex(0);
    gInTipReso = 0;
    MostrarTab(PgcLiqDef, TabRetroAct, false);
    gInCodProt = 0;
    for (TVLDBQbe* lQbe : {DBQbe2, VLDBQbe1}) {
        lQbe->setFixedWidth(90);
        lQbe->setFlat(true);
    }
}

void TFrmNmTolva::changeEvent(QEvent* event)
{
    // A parent given before the first show is no move to the host, hence the test of m_mostrada.
    if (event->type() == QEvent::ParentChange && m_mostrada)
        m_reubicada = true;
    TfrmFormaReporte::changeEvent(event);
}

void TFrmNmTolva::showEvent(QShowEvent* event)
{
    // The host embeds the form by giving it a new parent, which hides it; the
    // show that follows is the same window going on in the host's frame, not
    // a new show of the form, so the session is not started again.
    if (!event->spontaneous() && std::exchange(m_reubicada, false)) {
        // Goes past the base form on purpose, because its show handler is the one that starts the
        // session.
        QWidget::showEvent(event);
        return;
    }
    m_mostrada = true;
    TfrmFormaReporte::showEvent(event);
}

// ---------------------------------------------------------------- type and layout

void TFrmNmTolva::CmbTipReporChange(QObject*)
{
    // Typed text has no index, so the type becomes -1: the common layout is shown and Despachar
    // writes nothing.
    gInTipReso = CmbTipRepor->currentIndex();
    // A chosen type shows from its number on; typed text keeps its cursor.
    if (gInTipReso >= 0)
        CmbTipRepor->lineEdit()->setCursorPosition(0);
    // A prototype belongs to the type it was chosen under, so the code goes here and its two edits
    // are cleared below.
    gInCodProt = 0;
    ConfigurarGrillas(true);
    // From here on the layout goes back to its common state, and MostrarSegunTipo then applies
    // what the type changes. A control that a type hides, moves or resizes has to be put back
    // here, or it would stay so for the next type.
    Mostrar({Label23, Edtfecpago, VlFecpago, Label2, EdtDecreto, GroupBox2}, true);
    Label6->move(398, Label6->y());
    EdtCiudad->move(399, EdtCiudad->y());
    Mostrar({MemDiv, Label32, Label33, MemConEmbar, Label34, VlFecFall, EdtFecFall, EdtDirImagen, Label35,
             SpeedButton1},
            false);
    EdtCargoR->resize(430, EdtCargoR->height());
    Edtproto->clear();
    Edtnomprot->clear();
    // Typed text and the empty last entry fall outside and keep the common layout.
    if (gInTipReso >= 0 && gInTipReso <= rsExFallecido)
        MostrarSegunTipo();
    // Comes last, since the heights are measured from what is visible.
    AjustarAlturas();
}

void TFrmNmTolva::MostrarSegunTipo()
{
    Mostrar({Lblconsecutivo, EdtConsecutivo}, false);
    const bool lBoRetro = gInTipReso == rsRetroDefinitivo || gInTipReso == rsRetroParcial;
    // Relies on the two definitive types being the first values of the type constants.
    MostrarTab(PgcLiqDef, TbsLiqdef, gInTipReso <= rsCesaDefPrivados);
    MostrarTab(PgcLiqDef, TabRetroAct, lBoRetro);
    Mostrar({Label21, EdtResol, Label22, EdCertif}, lBoRetro);
    switch (gInTipReso) {
    case rsCesaParPublicos:
    case rsCesaParPrivados:
        Mostrar({Label35, EdtDirImagen, SpeedButton1}, true);
        // The edit starts at 69, so it now ends at 263, just before the signature edit at 270. The
        // full 430 would run under it.
        EdtCargoR->resize(194, EdtCargoR->height());
        Edtnumreso->setText(QStringLiteral("1"));
        break;
    case rsFonPrivCongelados:
        // The change of type has just set up the general grid. This second call replaces it with
        // the NM_CESPA selection.
        ConfigurarGrillas(false);
        Label23->setText(QStringLiteral("Fecha de corte"));
        break;
    case rsRetroDefinitivo:
    case rsRetroParcial:
        EdtResol->move(13, EdtResol->y());
        Label21->move(15, Label21->y());
        EdCertif->move(333, EdCertif->y());
        Label22->move(335, Label22->y());
        // Payment to a third party exists only for the partial retroactive; ValidarResolucion asks
        // for its data under the same condition.
        Grbpagaoter->setVisible(gInTipReso == rsRetroParcial);
        // This memo and the one of the next line lie in the same place, and the two conditions
        // exclude each other.
        Mostrar({Label33, MemConEmbar}, gInTipReso == rsRetroDefinitivo);
        Mostrar({MemDiv, Label32}, gInTipReso == rsRetroParcial);
        break;
    case rsCerosCongelados:
    case rsExFallecido:
        MostrarTab(PgcLiqDef, TabsDatosA, true);
        // These types take no cut-off date from the user; VpfProtoClick copies the resolution date
        // into the hidden edit when it needs one.
        Mostrar({Label23, Edtfecpago, VlFecpago, Label2, EdtDecreto, GroupBox2}, false);
        Label6->move(15, Label6->y());
        // At 14 with a width of 200 the city ends at 214, which leaves room for the date of death
        // at 230.
        EdtCiudad->move(14, EdtCiudad->y());
        Mostrar({Label34, VlFecFall, EdtFecFall}, gInTipReso == rsExFallecido);
        break;
    default:
        break;
    }
}

// The form's pixel rows are its own, tight for Qt's fonts, and hold the
// captions over their inputs in the order and at the left edges the type
// change sets. Groups and pages are as high as what the type shows, the tab
// control as high as its highest shown page: the selection grid takes the
// rest of the height and all that the window gains.
void TFrmNmTolva::AjustarAlturas()
{
    // The groups come first, because the pages below are measured with the groups inside them.
    // Hidden children do not count in childrenRect, so a group shrinks to what the type shows.
    for (QGroupBox* lGrupo : {GroupBox4, GroupBox1, GroupBox2, Grbpagaoter})
        lGrupo->resize(lGrupo->width(), lGrupo->childrenRect().bottom() + 5);
    QSize lTamano;
    for (int i = 0; i < PgcLiqDef->count(); ++i) {
        const QRect lContenido = PgcLiqDef->widget(i)->childrenRect();
        // The width is taken over all pages and the height over the shown ones, so a change of
        // type can alter the height of the tabs without making them jump in width.
        lTamano.setWidth(std::max(lTamano.width(), lContenido.right() + 9));
        if (PgcLiqDef->isTabVisible(i))
            lTamano.setHeight(std::max(lTamano.height(), lContenido.bottom() + 4));
    }
    for (int i = 0; i < PgcLiqDef->count(); ++i)
        PgcLiqDef->widget(i)->setMinimumSize(lTamano);
    // Read after the pages have their minimum size, which the tab control's own hint is made from.
    PgcLiqDef->setFixedHeight(PgcLiqDef->minimumSizeHint().height());
}

void TFrmNmTolva::ConfigurarGrillas(bool pBoGeneral)
{
    SClientDataSet* lContr = DtmNmTolva->QryNmcontr;
    if (pBoGeneral && (gInTipReso == rsCerosCongelados || gInTipReso == rsExFallecido)) {
        Mostrar({DBGFrm, VDgNmcespa, DBQbe1, DBQbe2}, false);
        VDgNmcontr->setVisible(true);
        // The lists this layout hides go too: no run may take an earlier type's rows.
        DtmNmTolva->QryNmCespa->Close();
        DtmNmTolva->QryNmTolva->Close();
        lContr->Close();
        lContr->SetCommandText(kContr);
        VLDBQbe1->SetDataset(lContr);
        VLDBQbe1->Inicializar(gBoAdministrador);
        VLDBQbe1->setVisible(true);
        return;
    }
    lContr->Close();
    Mostrar({VDgNmcontr, VLDBQbe1}, false);
    DtmNmTolva->QryNmCespa->Close();
    DtmNmTolva->QryNmTolva->Close();
    if (pBoGeneral) {
        DBGFrm->setVisible(true);
        VDgNmcespa->setVisible(false);
        DtsFrm->SetDataSet(DtmNmTolva->QryNmTolva);
        DBQbe1->setVisible(true);
        DBQbe2->setVisible(false);
        return;
    }
    Mostrar({DBQbe1, DBGFrm}, false);
    VDgNmcespa->setVisible(true);
    DtmNmTolva->QryNmCespa->SetCommandText(kCespa);
    DBQbe2->SetDataset(DtmNmTolva->QryNmCespa);
    DBQbe2->Inicializar(gBoAdministrador);
    DBQbe2->setVisible(true);
}

void TFrmNmTolva::EnlazarFecha(TVlFecha* pBoton, QLineEdit* pEdit)
{
    // The text is read when the button asks for it, so the calendar starts from what the edit
    // holds at that moment.
    pBoton->TextoInicial = [pEdit] { return pEdit->text(); };
}

void TFrmNmTolva::CopiarFecha(TVlFecha* pBoton, QLineEdit* pEdit)
{
    // The text Unknown means the button has no date to give, and the edit keeps what it had.
    if (pBoton->Text() != QLatin1String("Unknown"))
        pEdit->setText(pBoton->Text());
}

void TFrmNmTolva::VlFecpagoClick(QObject*) { CopiarFecha(VlFecpago, Edtfecpago); }
void TFrmNmTolva::VlFPazSalvoClick(QObject*) { CopiarFecha(VlFPazSalvo, EdtFPazySalv); }
void TFrmNmTolva::VlFecFallClick(QObject*) { CopiarFecha(VlFecFall, EdtFecFall); }
void TFrmNmTolva::VlFecresoClick(QObject*) { CopiarFecha(VlFecreso, EdtFecreso); }

void TFrmNmTolva::ChkPagoClick(QObject*)
{
    // The inputs are only disabled, not emptied, so ticking the box again brings back what was
    // typed.
    for (QWidget* lControl : std::initializer_list<QWidget*>{EdtIdTerce, EdtNomTerce, EdtApeTerce, MemConcepto})
        lControl->setEnabled(ChkPago->isChecked());
}

void TFrmNmTolva::SpeedButton1Click(QObject*)
{
    if (OpenPictureDialog1->exec() != QDialog::Accepted || OpenPictureDialog1->selectedFiles().isEmpty())
        return;
    const QString lStArchivo = QFileInfo(OpenPictureDialog1->selectedFiles().first()).absoluteFilePath();
    // The image is opened and read before its path is kept, so a file that cannot be opened raises
    // an error here and not in the middle of a document. The contents themselves are not used.
    QFile lFile(lStArchivo);
    if (!lFile.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(lStArchivo, lFile.errorString()));
    lFile.readAll();
    EdtDirImagen->setText(lStArchivo);
    gStRutaFirma = lStArchivo;
}

void TFrmNmTolva::PlantillasWord1Click(QObject*)
{
    // Created on first use and then kept. The form is its parent and deletes it.
    if (!FrmNmFiles)
        FrmNmFiles = new TFrmNmFiles(this);
    // The table as the server holds it now, for the dialog to show and edit.
    DtmNmTolva->QryNmrcert->Close();
    DtmNmTolva->QryNmrcert->Open();
    FrmNmFiles->exec();
}

QString TFrmNmTolva::CodiUsua() const { return gStUsuarioActivo; }

// ---------------------------------------------------------------- company, seccional, responsibles, prototype

SClientDataSet* TFrmNmTolva::SeleccionDelTipo() const
{
    if (gInTipReso == rsFonPrivCongelados)
        return DtmNmTolva->QryNmCespa;
    if (gInTipReso == rsCerosCongelados || gInTipReso == rsExFallecido)
        return DtmNmTolva->QryNmcontr;
    return DtmNmTolva->QryNmTolva;
}

void TFrmNmTolva::cmbEmpresaChange(QObject* Sender)
{
    // Every list holds the previous company's rows; the ancestor then opens
    // QryNmTolva empty for the new one, which stays only where the type shows it.
    for (SClientDataSet* lQry : {DtmNmTolva->QryNmTolva, DtmNmTolva->QryNmCespa, DtmNmTolva->QryNmcontr})
        lQry->Close();
    TfrmFormaReporte::cmbEmpresaChange(Sender);
    if (SeleccionDelTipo() != DtmNmTolva->QryNmTolva)
        DtmNmTolva->QryNmTolva->Close();
    DBQbe2->Empresa = gStEmpresa;
    VLDBQbe1->Empresa = gStEmpresa;
    AsignarEnlaces();
    SClientDataSet* lEmpre = DtmNmTolva->QryGnEmpre;
    lEmpre->Close();
    lEmpre->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(Empresa());
    lEmpre->Open();
    CargarSeccionales();

    SClientDataSet* lInfsc = DtmNmTolva->QryGnInfsc;
    lInfsc->Close();
    lInfsc->ParamByName(QStringLiteral("pcodempr"))->SetAsSmallInt(Empresa());
    lInfsc->ParamByName(QStringLiteral("pcodusua"))->SetAsString(CodiUsua());
    lInfsc->Open();
    const QString lStSeccional =
        lInfsc->IsEmpty() ? QString() : lInfsc->FieldByName(QStringLiteral("NOM_SECC"))->AsString();
    // A seccional outside the list's rows cannot be the text of a list that
    // takes no typing: it shows as the list's hint, and the texts below take
    // the name itself.
    VlCmbProIng->setCurrentIndex(VlCmbProIng->findText(lStSeccional, Qt::MatchExactly));
    VlCmbProIng->setPlaceholderText(lStSeccional);

    SClientDataSet* lCiudad = DtmNmTolva->QryCiudad;
    lCiudad->Close();
    lCiudad->Params()[0]->SetAsString(QString::number(Empresa()));
    lCiudad->Params()[1]->SetAsString(QString::number(Empresa()));
    lCiudad->Params()[2]->SetAsString(CodiUsua());
    lCiudad->Open();
    EdtCiudad->setText(lCiudad->IsEmpty() ? QString() : lCiudad->FieldByName(QStringLiteral("NOM_MPIO"))->AsString());

    if (!lInfsc->IsEmpty()) {
        if (StrToInt(Trim(lInfsc->FieldByName(QStringLiteral("COD_SECC"))->AsString())) != 0)
            AsignarTextosSeccional(lStSeccional);
        else
            EdtSeccional->setPlainText(kEncabezado);
    }
    SClientDataSet* lUsuar = DtmNmTolva->QryGnUsuar;
    lUsuar->Close();
    lUsuar->ParamByName(QStringLiteral("PCODUSUA"))->SetAsString(CodiUsua());
    lUsuar->Open();
    EdtRealizo->setText(lUsuar->IsEmpty() ? QString() : lUsuar->FieldByName(QStringLiteral("NOM_USUA"))->AsString());
}

void TFrmNmTolva::AsignarEnlaces()
{
    // One text with three quoted names, in the order of the labels further down. The first stands
    // twice because both responsible persons use it.
    Variant lVaProgramas(QVector<Variant>{QStringLiteral("\"VBiEmple\",\"VBiEmple\",\"VNmTprot\"")});
    Variant lVaCredencial(CodiUsua() + QLatin1Char(' ') + gStClaveActiva + QLatin1Char(' ') + gStEmpresa +
                          gStTipoUsuario);
    Variant lVaTipo(gStTipoUsuario);
    Variant lVaUsuario(CodiUsua());
    Variant lVaResultado;
    // The arguments go by address, and the last one receives the answer.
    DCOMCnction->AppServer()->Call(QStringLiteral("BuscarPathProgramaArreglo"),
                                   {&lVaProgramas, &lVaCredencial, &lVaTipo, &lVaUsuario, &lVaResultado});
    TStringList lRutas;
    // The answer may come as an array or as a single value; either way it is one comma list with a
    // path for each name.
    lRutas.SetCommaText(VarToStr(lVaResultado.isArray() ? lVaResultado[0] : lVaResultado));
    QVector<Variant> lVaRutas;
    for (const QString& lStRuta : lRutas.Lines())
        lVaRutas << Variant(lStRuta);
    // Paths and labels are matched by their order, so a name added above needs its label at the
    // same position.
    vnfyd1->AsignarEventosMouseDown({Label10, Label13, Label36}, Variant(lVaRutas));
    vnfyd1->CrearLlavesInformacion(QStringLiteral("cod_empl"), QStringLiteral("COD_EMPL"), Label10);
    vnfyd1->CrearLlavesInformacion(QStringLiteral("cod_empl"), QStringLiteral("COD_EMPL"), Label13);
    vnfyd1->CrearLlavesInformacion(QStringLiteral("cod_prot"), QStringLiteral("COD_PROT"), Label36);
}

void TFrmNmTolva::CargarSeccionales()
{
    SClientDataSet* lSecc = DtmNmTolva->Qryseccional;
    lSecc->Close();
    lSecc->ParamByName(QStringLiteral("pcodempr"))->SetAsSmallInt(Empresa());
    lSecc->Open();
    VlCmbProIng->Codigos.Clear();
    VlCmbProIng->clear();
    for (lSecc->First(); !lSecc->Eof(); lSecc->Next()) {
        // Codes and names are added in step, so that item i has code i; VlCmbProIngChange depends
        // on it. Passing through StrToInt drops blanks and leading zeros, so 007 is kept as 7, and
        // a code that is no number raises an error.
        VlCmbProIng->Codigos.Add(
            QString::number(StrToInt(Trim(lSecc->FieldByName(QStringLiteral("COD_SECC"))->AsString()))));
        VlCmbProIng->addItem(lSecc->FieldByName(QStringLiteral("NOM_SECC"))->AsString());
    }
}

void TFrmNmTolva::AsignarTextosSeccional(const QString& pStNombre)
{
    // Replaces whatever the user typed in the three texts. The name is in lower case and follows a
    // head that already ends in a blank.
    const QString lStNombre = AnsiLowerCase(pStNombre);
    EdtSeccional->setPlainText(kEncabezado + lStNombre);
    MemExp->setPlainText(kExpide + lStNombre);
    MemDiv->setPlainText(kDivision + lStNombre);
}

void TFrmNmTolva::VlCmbProIngChange(QObject*)
{
    // No item is selected, for example when the user's seccional is not in the list, so there is
    // no code to read.
    if (VlCmbProIng->ItemIndex() < 0)
        return;
    // As for the user's own seccional, code 0 sets the heading alone.
    if (StrToInt(VlCmbProIng->Codigos[VlCmbProIng->ItemIndex()]) == 0)
        EdtSeccional->setPlainText(kEncabezado);
    else
        AsignarTextosSeccional(VlCmbProIng->currentText());
}

void TFrmNmTolva::RefrescarEnlace(SClientDataSet* pQry, const QString& pStCampo, QLineEdit* pDBEdit)
{
    // Imitates an edit bound to a field: it shows the current record, or nothing when there is
    // none, and has to be called after each new query.
    pDBEdit->setText(pQry->IsEmpty() ? QString() : pQry->FieldByName(pStCampo)->AsString());
}

void TFrmNmTolva::ElegirResponsable(TVPField* pBoton, const QList<QLineEdit*>& pEdits, QString& pStSexo,
                                    SClientDataSet* pQryEnlace, QLineEdit* pDBEdit)
{
    pBoton->SQL.Clear();
    pBoton->SQL.Add(kResponsables);
    // Cancelling the list empties the person's edits, so the run then asks for a responsible
    // person again.
    if (!CapturarVPField(pBoton)) {
        for (QLineEdit* lEdit : pEdits)
            lEdit->clear();
        return;
    }
    // The edits must come in the order of the columns of kResponsables: identification, name,
    // surname, position code and position name. Entry 5 is the sex and has no edit.
    for (int i = 0; i < pEdits.size(); ++i)
        pEdits[i]->setText(pBoton->Valores[i]);
    pStSexo = pBoton->Valores[5];
    // Fetches the chosen person's record as well, so that the hidden edit of the label holds the
    // matching code.
    DtmGnLibre->ReConsultar(pQryEnlace, {Variant(Empresa()), Variant(StrToInt(pEdits[0]->text()))});
    RefrescarEnlace(pQryEnlace, QStringLiteral("COD_EMPL"), pDBEdit);
}

void TFrmNmTolva::VPFResponClick(QObject*)
{
    ElegirResponsable(VPFRespon, {EdtIdentEmpl, EdtNomEmpl, EdtApeEmpl, EdtCodCar, EdtCargoR}, gStSexResp,
                      DtmNmTolva->QryNmRResoluc, DBEdit3);
}

void TFrmNmTolva::VpfResponsableCClick(QObject*)
{
    ElegirResponsable(VpfResponsableC, {EdtCodRespc, EdtNomRespC, EdtApeRespC, EdtCodCargC, EdtNomCargC},
                      gStSexRespC, DtmNmTolva->QryRcertificado, DBEdit2);
}

void TFrmNmTolva::ValidarResponsable(const QString& pStGrupo, QLineEdit* pEdtCodigo, const QList<QLineEdit*>& pEdits,
                                     QString& pStSexo)
{
    if (pEdtCodigo->text().isEmpty())
        return;
    SClientDataSet* lEmple = DtmNmTolva->QryBiEmple;
    DtmGnLibre->ReConsultar(lEmple, {Variant(Empresa()), Variant(EnteroDigitado(pStGrupo, pEdtCodigo->text()))});
    if (lEmple->IsEmpty()) {
        for (QLineEdit* lEdit : pEdits)
            lEdit->clear();
        throw Exception(QStringLiteral("Codigo de Responsable no Existe"));
    }
    const char* lCampos[] = {"NOM_EMPL", "APE_EMPL", "COD_CARG", "NOM_CARG"};
    for (int i = 0; i < pEdits.size(); ++i)
        pEdits[i]->setText(lEmple->FieldByName(QString::fromLatin1(lCampos[i]))->AsString());
    pStSexo = lEmple->FieldByName(QStringLiteral("SEX_EMPL"))->AsString();
}

void TFrmNmTolva::EdtIdentEmplExit(QObject*)
{
    ValidarResponsable(GroupBox1->title(), EdtIdentEmpl, {EdtNomEmpl, EdtApeEmpl, EdtCodCar, EdtCargoR}, gStSexResp);
}

void TFrmNmTolva::EdtCodRespcExit(QObject*)
{
    ValidarResponsable(GroupBox2->title(), EdtCodRespc, {EdtNomRespC, EdtApeRespC, EdtCodCargC, EdtNomCargC},
                       gStSexRespC);
}

// The parameters go by position: company, prototype, company again and date. The dataset is left
// open, so that the caller can see from it whether the prototype exists.
void TFrmNmTolva::AbrirPrototipo(int pInCodigo, TDateTime pDtFecha)
{
    SClientDataSet* lProto = DtmNmTolva->QryNmProto;
    lProto->Close();
    lProto->Params()[0]->SetAsSmallInt(Empresa());
    lProto->Params()[1]->SetAsSmallInt(pInCodigo);
    lProto->Params()[2]->SetAsSmallInt(Empresa());
    lProto->Params()[3]->SetAsDateTime(pDtFecha);
    lProto->Open();
    RefrescarEnlace(lProto, QStringLiteral("COD_PROT"), DBEdit1);
}

void TFrmNmTolva::VpfProtoClick(QObject*)
{
    if (gInTipReso == rsCerosCongelados || gInTipReso == rsExFallecido)
        Edtfecpago->setText(EdtFecreso->text());
    const TDateTime lDtCorte = FechaDigitada(cStFechaCorte, Edtfecpago->text());
    const QString lStEmpresa = QString::number(Empresa());
    // The literal is written from the parsed date, so only digits and the
    // date separator ever reach the statement.
    VpfProto->SQL.Clear();
    VpfProto->SQL.Add(QStringLiteral("SELECT DISTINCT A.COD_PROT, B.NOM_PROT FROM NM_PROTO A, NM_TPROT B"));
    VpfProto->SQL.Add(QStringLiteral(" WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_PROT = B.COD_PROT"));
    VpfProto->SQL.Add(QStringLiteral("   AND A.COD_EMPR = ") + lStEmpresa);
    VpfProto->SQL.Add(QStringLiteral("   AND A.COD_PROT IN (SELECT COD_PROT FROM NM_BASES WHERE COD_EMPR = ") +
                      lStEmpresa);
    VpfProto->SQL.Add(QStringLiteral("        AND PRO_CESO = 'C' AND FEC_LIQU = ") + QuotedStr(DateToStr(lDtCorte)) +
                      QLatin1Char(')'));
    if (!CapturarVPField(VpfProto))
        return;
    Edtproto->setText(VpfProto->Valores[0]);
    Edtnomprot->setText(VpfProto->Valores[1]);
    gInCodProt = StrToInt(VpfProto->Valores[0]);
    AbrirPrototipo(gInCodProt, lDtCorte);
}

void TFrmNmTolva::EdtprotoExit(QObject*)
{
    if (Edtproto->text().isEmpty())
        return;
    if (Edtfecpago->text().isEmpty())
        throw Exception(QStringLiteral("Debe Digitar una Fecha de Corte de Cesantías"));
    const int lInCodigo = EnteroDigitado(QStringLiteral("Prototipo"), Edtproto->text());
    AbrirPrototipo(lInCodigo, FechaDigitada(cStFechaCorte, Edtfecpago->text()));
    if (DtmNmTolva->QryNmProto->IsEmpty())
        throw Exception(QStringLiteral("No Existe el Prototipo para la Fecha de Liquidación en Bases."));
    gInCodProt = lInCodigo;
    Edtnomprot->setText(DtmNmTolva->QryNmProto->FieldByName(QStringLiteral("NOM_PROT"))->AsString());
}

// ---------------------------------------------------------------- selection and office filter

void TFrmNmTolva::DBQbe1Click(QObject*)
{
    // The date is asked for before the selection, since the run later reads it to find the stored
    // resolution number.
    if (Edtfecpago->text().isEmpty())
        throw Exception(QStringLiteral("Debe escojer la fecha de pago de la Casantía "));
    if (ChbDespacho->isChecked())
        FiltrosxDespacho();
}

void TFrmNmTolva::DBQbe2Click(QObject*)
{
    if (Edtfecpago->text().isEmpty())
        throw Exception(QStringLiteral("Debe escojer la fecha de corte de la Casantía "));
    if (ChbDespacho->isChecked())
        FiltrosxDespacho();
}

void TFrmNmTolva::DBQbe23Click(QObject* Sender) { DBQbe2Click(Sender); }

void TFrmNmTolva::VLDBQbe1Click(QObject*)
{
    // The contract selection has no cut-off date; only a deceased employee needs a date, that of
    // the death.
    if (gInTipReso == rsExFallecido && EdtFecFall->text().isEmpty())
        throw Exception(QStringLiteral("Debe escojer la fecha de Fallecimiento."));
    if (ChbDespacho->isChecked())
        FiltrosxDespacho();
}

// Each selection button adds the office conditions to its own dataset, the one its grid shows.
void TFrmNmTolva::DBQbe1SetupParametros(QObject*) { ParamFiltroDespacho(DtmNmTolva->QryNmTolva); }
void TFrmNmTolva::DBQbe2SetupParametros(QObject*) { ParamFiltroDespacho(DtmNmTolva->QryNmCespa); }
void TFrmNmTolva::DBQbe23SetupParametros(QObject*) { ParamFiltroDespacho(DtmNmTolva->QryNmCespa); }
void TFrmNmTolva::VLDBQbe1SetupParametros(QObject*) { ParamFiltroDespacho(DtmNmTolva->QryNmcontr); }

void TFrmNmTolva::FiltrosxDespacho()
{
    // A list of codes has precedence over the typed text, so the old one must go, or it would hide
    // a code typed now.
    for (QString& lStSlot : gArDespachos)
        lStSlot.clear();
    delete FrmFdespacho;
    // A new dialog each time, so its edit starts empty.
    FrmFdespacho = new TFrmFdespacho;
    if (FrmFdespacho->exec() == mrOk)
        for (const TNivel& lNivel : kNiveles)
            lNivel.Lista->clear();
}

void TFrmNmTolva::BuscarDespachoNivel(int pstindex)
{
    // A negative index stands for the typed text, any other for a slot of the list.
    const QString lStCodigo = pstindex < 0 ? gStDespacho : gArDespachos[pstindex];
    for (const TNivel& lNivel : kNiveles)
        *lNivel.Lista += Copy(lStCodigo, lNivel.Inicio, lNivel.Largo) + QLatin1Char(',');
}

// Turns the chosen offices into one IN condition per level. The values go as parameters, so the
// statement has to be complete before they are set.
void TFrmNmTolva::ParamFiltroDespacho(SClientDataSet* qrycesantia)
{
    if (!ChbDespacho->isChecked())
        return;
    // The lists are added to below, so what the last selection left in them would join the new
    // one.
    for (const TNivel& lNivel : kNiveles)
        lNivel.Lista->clear();
    if (!gArDespachos[0].isEmpty()) {
        // Stops at the first empty slot: the codes stand without gaps from slot 0, and the second
        // test keeps the index inside the array when all slots are full.
        for (int i = 0; i <= cInMaxDespachos && !gArDespachos[i].isEmpty(); ++i)
            BuscarDespachoNivel(i);
    } else {
        BuscarDespachoNivel(-1);
    }
    // Takes off the comma after the last part: 01,05, becomes 01,05. A list that was a lone comma
    // becomes empty and is skipped below.
    for (const TNivel& lNivel : kNiveles)
        lNivel.Lista->chop(1);
    // A level without values adds no condition: a short or missing code
    // narrows by the levels it has, instead of sending an empty list.
    QVector<std::pair<QString, int>> lValores;
    for (const TNivel& lNivel : kNiveles) {
        if (lNivel.Lista->isEmpty())
            continue;
        QStringList lNombres;
        const QStringList lPartes = lNivel.Lista->split(QLatin1Char(','));
        for (const QString& lStValor : lPartes) {
            // Level and position make the name unique: the second value of level 2 is PDESP2_1.
            // Two values give AND A.COD_NIV2 IN (:PDESP2_0,:PDESP2_1).
            const QString lStNombre = QStringLiteral("PDESP%1_%2").arg(QString::fromLatin1(lNivel.Columna).right(1)).arg(lNombres.size());
            lNombres << QLatin1Char(':') + lStNombre;
            // A part that is no number raises an error here.
            lValores.append({lStNombre, StrToInt(Trim(lStValor))});
        }
        qrycesantia->SQL().Add(QStringLiteral(" AND ") + QLatin1String(lNivel.Columna) + QStringLiteral(" IN (") +
                               lNombres.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    // Done after the last condition was added, because a parameter exists only once the statement
    // names it.
    for (const auto& [lStNombre, lInValor] : lValores)
        qrycesantia->ParamByName(lStNombre)->SetAsInteger(lInValor);
}

// ---------------------------------------------------------------- the run

void TFrmNmTolva::Ejecutar(bool pBoVistaPrev)
{
    for (SClientDataSet* lQry : {DtmNmTolva->QryNmCespa, DtmNmTolva->QryNmTolva, DtmNmTolva->QryNmcontr})
        if (lQry->Active())
            lQry->First();
    gBoVistaPrev = pBoVistaPrev;
    // The run holds the window until it ends (a year-end merge, a conversion
    // for the printer): the wait cursor says so until its end or failure.
    const TCursorEspera lEspera;
    gStInfoSecc = DtmNmTolva->BuscaInfosecc();
    GenerarResolucion();
}

void TFrmNmTolva::BitBtnPreliminClick(QObject*) { Ejecutar(true); }
void TFrmNmTolva::BitBtnImprimirClick(QObject*) { Ejecutar(false); }

void TFrmNmTolva::ValidarResolucion()
{
    const int t = gInTipReso;
    const bool lBoDef = t == rsCesaDefPublicos || t == rsCesaDefPrivados;
    const bool lBoTercero = t == rsRetroParcial && ChkPago->isChecked();
    const QString lStTercero = EdtIdTerce->text();
    const std::pair<bool, QString> lChequeos[] = {
        {lBoDef && Vacio(MemAcuerdo), "Debe digitar el Acuerdo"},
        {lBoDef && Vacio(MemExp), "Debe digitar quien expide la certificación"},
        {EdtDecreto->text().isEmpty(), "Debe digitar el decreto para el reconocimiento de Pago"},
        {EdtCiudad->text().isEmpty(), "Debe digitar la ciudad  de expedición "},
        {Vacio(EdtSeccional), "Debe Digitar la seccional"},
        {(t == rsCesaParPublicos || t == rsCesaParPrivados) && Edtproto->text().isEmpty(),
         "Debe Digitar el Número de Prototipo"},
        {lBoTercero && lStTercero.isEmpty(), "Debe Digitar la Identificación del Tercero "},
        // Checked with the other payee fields, so a refused run writes no garnishment.
        {lBoTercero && !lStTercero.isEmpty() && NumeroDigitado(lStTercero).value_or(qint64(INT_MAX) + 1) > INT_MAX,
         QStringLiteral("Identificación del Tercero: '") + lStTercero
             + QStringLiteral("' debe tener solo dígitos y no pasar de 2147483647")},
        {lBoTercero && EdtNomTerce->text().isEmpty(), "Debe Digitar el Nombre del Tercero "},
        {lBoTercero && EdtApeTerce->text().isEmpty(), "Debe Digitar el Nombre del Tercero "},
        {lBoTercero && Vacio(MemConcepto), "Debe Digitar el cocepto "},
        {EdtIdentEmpl->text().isEmpty(), "Debe Escojer un Responsable para Resolución"},
        {t != rsCerosCongelados && t != rsExFallecido && EdtCodRespc->text().isEmpty(),
         "Debe Escojer un Responsable para la Certificación"},
        // Only the list the type shows: rows another type or the ancestor's QBE left open give no resolution.
        {Filas(SeleccionDelTipo()) == 0, "Debe selecionar un empleado"},
    };
    for (const auto& [lBoFalta, lStMensaje] : lChequeos)
        if (lBoFalta)
            throw Exception(lStMensaje);
    if (t == rsCesaParPublicos || t == rsCesaParPrivados)
        ValidarFinDeAno();
}

// The year-end run numbers its written employees on from the typed start:
// the date and the numbers are checked before the data source is built.
void TFrmNmTolva::ValidarFinDeAno()
{
    FechaDigitada(cStFechaResolucion, EdtFecreso->text());
    const QString lStInicio = Edtnumreso->text();
    const qint64 lInInicio = NumeroDigitado(lStInicio).value_or(0);
    if (lInInicio < 1)
        throw Exception(cStNumeroResolucion + QStringLiteral(": '") + lStInicio
                        + QStringLiteral("' debe ser un número entero desde 1"));
    // Skipped employees take no number: the selection bounds the last one.
    const qint64 lInUltimo = lInInicio + Filas(DtmNmTolva->QryNmTolva) - 1;
    if (lInUltimo > INT_MAX)
        throw Exception(cStNumeroResolucion + QStringLiteral(": el último número, %1, pasa de 2147483647").arg(lInUltimo));
}

void TFrmNmTolva::AsignarBases()
{
    SClientDataSet* lBases = DtmNmTolva->QryNmBases;
    SClientDataSet* lSuma = DtmNmTolva->QrySumBase;
    lBases->Close();
    lSuma->Close();
    // Both statements are written from the start at each run. Otherwise the prototype condition of
    // an earlier run would remain and a second one join it.
    lBases->SQL().Clear();
    lBases->SQL().Add(kBases);
    lSuma->SQL().Clear();
    lSuma->SQL().Add(kSumBase);
    // Without a prototype the plain statements stay, which take the bases of all prototypes on the
    // date.
    if (gInCodProt <= 0)
        return;
    lBases->SQL().Add(QStringLiteral(" and a.cod_prot = ") + QString::number(gInCodProt));
    // Added after the condition, since ORDER BY has to close the statement. The sum gives one row
    // and needs no order.
    lBases->SQL().Add(QStringLiteral(" order by a.cod_conc"));
    lSuma->SQL().Add(QStringLiteral(" and cod_prot = ") + QString::number(gInCodProt));
}

void TFrmNmTolva::GenerarResolucion()
{
    // The checks come before the log and Word are started, so a refused input leaves nothing to
    // clean up.
    ValidarResolucion();
    AsignarBases();
    DtmGnLibre->InicLog();
    BitBtnErrores->setEnabled(false);
    // Takes back the error mark of the run before, together with its button.
    DtmGnLibre->gBoIndErro = false;
    // Nothing of this run is open yet, so a failure before the first template must leave the
    // documents of earlier runs alone.
    m_boWordDelPaso = false;
    try {
        Despachar();
    } catch (const Exception& e) {
        // The log is closed first, then the failed step's Word, and the message is thrown again
        // for the user to see.
        TDateTime lDtFin = Now();
        DtmGnLibre->CerrarLog(Now(), lDtFin);
        CerrarWordFallido();
        throw Exception(e.Message());
    }
}

// A new step: what the module holds now is a finished document. From the
// connection on, the Word objects are this step's, also when the connection
// fails after starting Word.
void TFrmNmTolva::AbrirPlantilla(const QString& pStPlantilla, const QString& pStNombre)
{
    m_boWordDelPaso = false;
    // Fetches the template and notes its folder, which ConexionWord reads two lines below.
    gStRutaPlan = RecibeArchivo(pStPlantilla);
    m_boWordDelPaso = true;
    DtmNmTolva->ConexionWord(pStPlantilla, pStNombre);
}

// Only the document of the failed step is closed: the completed resolution
// of the same run and the ones an earlier run left open are the user's. A
// failure while closing must not hide the message of the run's own failure.
void TFrmNmTolva::CerrarWordFallido()
{
    // The step had not reached Word when it failed, so the module still holds a finished document.
    if (!m_boWordDelPaso)
        return;
    // Closing and quitting are tried separately, so that Word is still told to quit when its
    // document cannot be closed.
    try {
        if (gVaWordPlan.IsAssigned())
            gVaWordPlan.Close(false);
    } catch (const std::exception&) {
    }
    try {
        if (gVaWordApp)
            gVaWordApp->Quit();
    } catch (const std::exception&) {
    }
}

void TFrmNmTolva::Despachar()
{
    switch (gInTipReso) {
    case rsCesaDefPublicos:
    case rsCesaDefPrivados: {
        SClientDataSet* q = DtmNmTolva->QryNmTolva;
        AbrirPlantilla(QStringLiteral("VRCesadef.doc"), q->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString() +
                                                            QLatin1Char(' ') +
                                                            q->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString());
        DtmNmTolva->ExportaWord(QLatin1Char('N'));
        AbrirPlantilla(QStringLiteral("VCertifCesaDef.doc"), QStringLiteral("Certificado... "));
        DtmNmTolva->ExportaWord(QLatin1Char('S'));
        break;
    }
    case rsFonPrivCongelados: {
        SClientDataSet* q = DtmNmTolva->QryNmCespa;
        const QString lStNombre = q->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString() + QLatin1Char(' ') +
                                  q->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString();
        AbrirPlantilla(QStringLiteral("VRFonPriv.doc"), lStNombre);
        DtmNmTolva->ExportaWordFonPriv(QLatin1Char('N'));
        AbrirPlantilla(QStringLiteral("VCertifFondoP.doc"), QStringLiteral("Certificado... ") + lStNombre);
        DtmNmTolva->ExportaWordFonPriv(QLatin1Char('S'));
        break;
    }
    case rsCerosCongelados:
    case rsExFallecido: {
        SClientDataSet* q = DtmNmTolva->QryNmcontr;
        const QString lStNombre = q->FieldByName(QStringLiteral("NOM_EMPL"))->AsString() + QLatin1Char(' ') +
                                  q->FieldByName(QStringLiteral("APE_EMPL"))->AsString();
        if (gInTipReso == rsCerosCongelados) {
            AbrirPlantilla(QStringLiteral("VRCesaCero.doc"), lStNombre);
            DtmNmTolva->ExportaWordCeros();
        } else {
            AbrirPlantilla(QStringLiteral("VRCesaExfalle.doc"), lStNombre);
            DtmNmTolva->ExportaWordExFallecido();
        }
        break;
    }
    case rsRetroDefinitivo:
    case rsRetroParcial: {
        SClientDataSet* q = DtmNmTolva->QryNmTolva;
        AbrirPlantilla(gInTipReso == rsRetroDefinitivo ? QStringLiteral("VRetroDef.doc") : QStringLiteral("VRetroPar.doc"),
                       q->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString() + QLatin1Char(' ') +
                           q->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString());
        DtmNmTolva->ExportaWordRetro();
        break;
    }
    case rsCesaParPublicos:
    case rsCesaParPrivados: {
        SClientDataSet* q = DtmNmTolva->QryNmTolva;
        DtmGnLibre->InicLog();
        AbrirPlantilla(QStringLiteral("VRCesapar.doc"), q->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString() +
                                                            QLatin1Char(' ') +
                                                            q->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString());
        DtmNmTolva->ExportaWordCesaParFin();
        break;
    }
    default:
        break;
    }
}

QString TFrmNmTolva::RutaTrabajoLocal()
{
    // Worked out at the first call and then kept.
    if (FRutaTrabajoLocal.isEmpty()) {
        RutaDocumentosProducto(QStringLiteral("\\VNmTolva\\"), true, FRutaTrabajoLocal);
        // Callers join the file name directly to the folder, so it has to end in a slash.
        if (!FRutaTrabajoLocal.endsWith(QLatin1Char('/')))
            FRutaTrabajoLocal += QLatin1Char('/');
    }
    return FRutaTrabajoLocal;
}

QString TFrmNmTolva::RecibeArchivo(const QString& gStNomArchivo)
{
    QString lStError;
    // The template is asked for again at each step, not looked for on the local disk, and is put
    // in the work folder under the same name.
    if (!ObtenerArchivoServidor(gStNomArchivo, RutaTrabajoLocal() + gStNomArchivo, DCOMCnction, lStError))
        throw Exception(QStringLiteral("Error al recuperar el archivo: ") + lStError);
    // The folder alone, because ConexionWord adds the template's name itself.
    return RutaTrabajoLocal();
}

void TFrmNmTolva::BitBtnErroresClick(QObject*)
{
    // The report takes its program, user, company and title from these shared fields, so they are
    // set before it is generated.
    DtmGnLibre->gStCodProg = QStringLiteral("VNmTolva");
    DtmGnLibre->gStCodUsua = CodiUsua();
    DtmGnLibre->gSmCodigoEmpresa = Empresa();
    DtmGnLibre->gStTituloRpt = QStringLiteral("Reporte de Errores");
    DtmGnLibre->GenerarRptError(gInSesion, DtmNmTolva->QryGnEmpre, false);
}
