/*
 * Builds a frameless form in code and runs the server session behind it. The constructor only
 * creates objects; showing the form calls FormCreate, which reads the session globals, connects,
 * signs in and hands the connection to the components. A change of company then goes from the
 * combo to the server, the selection button and the company dataset, whose data change refreshes
 * the status bar. Handler errors pass through Proteger to AppException, which shows them with a
 * loaded library. One filter on the application serves hints, the logo and Tab. Closing offers to
 * save the grid's colours and notifies the server.
 */
#include "UPARAREP.h"
#include "FileWriting.h"

#include "Classes.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "Forms.h"
#include "IniFiles.h"
#include "Registry.h"
#include "Report.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "../platform/host/VOpError.h"
#include "../platform/host/VOpParams.h"

#include "VLDBQbe.h"
#include "VNavegador.h"
#include "VNivel.h"
#include "VNotas.h"
#include "VPField.h"
#include "VPQuery.h"
#include "VarnelDBgrid.h"
#include "VlCmbCodigo.h"
#include "VlDivPol.h"
#include "VlFecha.h"
#include "VlHora.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSysInfo>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <functional>
#include <typeinfo>

// LeerParametrosSesion expects the protocol, server, user and company values to be filled before
// the form is shown. An empty gStUsuario leaves no active user, and ValidarAccesoSesion then
// refuses the session.
QString gStProtocolo;
QString gStParamLogin;
QString gStServidor;
QString gStUsuario;
QString gStClave;
// Holds a company number, a kind letter (C, D or A) and flags in one string. The value found at
// the start locates the letter; FormCreate then replaces the string with the server's, which is
// read at that same position.
QString gStEmpresaTipo;
QString gStFiltro;
QString gStVersionCliente;
QString gStFechaCliente;
QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStTokenPublico;
QString gStCodPrograma;
QString gStUsuarioWindows;
// Emptied at every start and refilled from gStUsuario, so a user from an earlier start is not
// carried over. This is the name sent to the server and given to the notes and queries.
QString gStUsuarioActivo;
QString gStClaveActiva;
QString gStEmpresa;
// The company the session began with. It stays put while gStEmpresa follows the combo, and the
// status bar changes colour when the two differ.
QString gStEmpresaInicial;
// Counted from 1, as Pos and Copy do; 0 means that no kind letter has been located, and
// ValidarPermisoPrograma then reads no permission.
int16_t gSmPosTipo = 0;
QString gStTipoUsuario;
bool gBoAdministrador = false;
QString gStDireccionIP;
QString gStMotor;
QString gStServidorBD;
QString gStBaseDatos;
int32_t gInSesion = 0;
// Looked up with QWidget::find, so it only leads to a window of this same process; 0 finds none.
WId gHwAdmonTareas = 0;
// Set by the colour handlers and read on closing, where it decides whether to ask about saving.
bool gBoColoresCambiados = false;

namespace {

// Both are Windows paths that have to pass through MapSuitePath before a file is opened.
const QString kTextosIni = QStringLiteral("c:\\Varnel\\Version\\textos.ini");
const QString kHelpIni = QStringLiteral("c:\\Varnel\\Version\\help.ini");

// The forms that hold the application's hint and exception events, and its
// modal events.
TfrmFormaReporte* gFormaEventos = nullptr;
// There are two pointers because the events are taken at different times: modal ones in the
// constructor, hint and exception ones in FormCreate. The last form to take them holds them, and a
// form being destroyed releases only those it still holds.
TfrmFormaReporte* gFormaModal = nullptr;

// Runs an event handler for Qt, which cannot carry exceptions: they go to the
// application's exception display, and a display that fails (its library
// missing) still reaches the screen.
void Proteger(const std::function<void()>& pManejador)
{
    Application->RunHandler(pManejador);
}

// A hint shows as a tooltip and, through the application, in the status bar.
void PonerHint(QWidget* pControl, const QString& pStHint)
{
    // The status tip is also what MostrarHintControl copies to the hint panel, and
    // ObjectMouseEnter ignores a control without one. Setting the tooltip alone would leave the
    // panel empty.
    pControl->setToolTip(pStHint);
    pControl->setStatusTip(pStHint);
}

// Qt keeps override cursors in a stack, so the loop pops every level, including those that an
// outer caller pushed.
void RestaurarCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Shows the wait cursor for as long as the object lives. Its end clears the whole stack, so with
// two of them nested the inner one already brings the normal cursor back.
struct TCursorEspera {
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { RestaurarCursor(); }
};

// Runs the action on every way out of a block, exceptions included. The action must not throw: an
// exception leaving a destructor ends the program.
struct TAlSalir {
    std::function<void()> accion;
    ~TAlSalir() { accion(); }
};

// A view of the string's own memory, not a copy. The string must outlive the pointer, which is why
// AppException keeps its texts in named variables during the library call.
const char16_t* U16(const QString& pStTexto)
{
    return reinterpret_cast<const char16_t*>(pStTexto.utf16());
}

// The account of the effective user comes first. Without an entry for it the USER variable is
// used, and the result is empty if that is unset too.
QString NombreUsuarioSistema()
{
    if (const passwd* lPw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(lPw->pw_name);
    return qEnvironmentVariable("USER");
}

// The framework's exceptions know their class name. Others give the typeid name, whose form
// depends on the compiler and may not be readable.
QString ClaseDe(const std::exception& E)
{
    if (auto lOwn = dynamic_cast<const Exception*>(&E))
        return lOwn->ClassName();
    return QString::fromLatin1(typeid(E).name());
}

// The kind letter of the error display; empty for out-of-memory errors,
// which are passed on instead of shown.
QString TipoError(const std::exception* E)
{
    // A null pointer is a valid case: AppException then shows kind G with an empty class and
    // message.
    if (!E)
        return QStringLiteral("G");
    // Tested before EOutOfMemory, so an error that belongs to both classes is shown and not passed
    // on.
    if (dynamic_cast<const EOutOfResources*>(E))
        return QStringLiteral("R");
    if (dynamic_cast<const EOutOfMemory*>(E) || dynamic_cast<const std::bad_alloc*>(E))
        return QString();
    if (dynamic_cast<const EDatabaseError*>(E))
        return QStringLiteral("D");
    if (dynamic_cast<const EConvertError*>(E))
        return QStringLiteral("C");
    return QStringLiteral("X");
}

// Colours as QRgb holds them, red in the high byte, but without alpha; ColorToString strips the
// alpha before it compares.
const struct {
    QRgb rgb;
    const char* nombre;
} kColoresConNombre[] = {
    {0x000000, "clBlack"},  {0x800000, "clMaroon"}, {0x008000, "clGreen"},   {0x808000, "clOlive"},
    {0x000080, "clNavy"},   {0x800080, "clPurple"}, {0x008080, "clTeal"},    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"}, {0xFF0000, "clRed"},    {0x00FF00, "clLime"},    {0xFFFF00, "clYellow"},
    {0x0000FF, "clBlue"},   {0xFF00FF, "clFuchsia"}, {0x00FFFF, "clAqua"},   {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"}, {0xA6CAF0, "clSkyBlue"}, {0xFFFBF0, "clCream"}, {0xA4A0A0, "clMedGray"},
};

} // namespace

// Gives the text that is saved for a colour: a name when the table has one, otherwise a
// hexadecimal number. Alpha takes no part, so a translucent red is still clRed.
QString ColorToString(const QColor& pColor)
{
    const QRgb lRgb = pColor.rgb() & 0xFFFFFF;
    for (const auto& lColor : kColoresConNombre)
        if (lColor.rgb == lRgb)
            return QString::fromLatin1(lColor.nombre);
    // The framework's colour numbers are blue, green, red from the top byte down.
    const uint32_t lBgr = uint32_t(pColor.blue()) << 16 | uint32_t(pColor.green()) << 8 | uint32_t(pColor.red());
    // Red 0x12, green 0x34 and blue 0x56 become 0x563412 and, padded to eight digits, the text
    // $00563412.
    return QLatin1Char('$') + QStringLiteral("%1").arg(lBgr, 8, 16, QLatin1Char('0')).toUpper();
}

// Draws the picture instead of loading it: a short text inside a rounded frame, in the colour of
// its entry. A name that is not in the table gives a frame without text, not an error.
QIcon GlyphRecurso(const QString& pStNombre)
{
    static const QMap<QString, QPair<QString, QColor>> kGlifos = {
        {"VPFIELD", {"...", QColor(0, 0, 128)}},  {"NOTAS", {"N", QColor(128, 128, 128)}},
        {"NOTASB", {"N", QColor(200, 0, 0)}},     {"FECHA", {"31", QColor(0, 96, 0)}},
        {"VPQUERY", {"?", QColor(0, 0, 128)}},    {"VLDIVPOL", {"DP", QColor(0, 96, 96)}},
        {"VLHORA", {"h", QColor(96, 0, 96)}},     {"QBE", {"Q", QColor(0, 0, 160)}},
        {"VNIVEL", {"Nv", QColor(96, 96, 0)}},
    };
    const auto lGlifo = kGlifos.value(pStNombre);
    // Two images side by side, the second one for the disabled state.
    QIcon lIcono;
    for (QIcon::Mode lModo : {QIcon::Normal, QIcon::Disabled}) {
        // The same 28 pixels that DecorarComponentes gives the icon and its button, so the picture
        // is not scaled.
        QPixmap lImagen(28, 28);
        lImagen.fill(Qt::transparent);
        QPainter lPintor(&lImagen);
        const QColor lColor = lModo == QIcon::Normal ? lGlifo.second : QColor(160, 160, 160);
        lPintor.setPen(lColor);
        lPintor.drawRoundedRect(QRect(2, 2, 23, 23), 4, 4);
        QFont lFuente(QStringLiteral("Arial"), 9, QFont::Bold);
        lPintor.setFont(lFuente);
        lPintor.drawText(QRect(2, 2, 23, 23), Qt::AlignCenter, lGlifo.first);
        // The painter has to finish before the pixmap is handed to the icon, which shares its
        // data.
        lPintor.end();
        lIcono.addPixmap(lImagen, lModo);
    }
    return lIcono;
}

// Any other name returns a default cursor, so a caller gets no sign that the name was unknown.
QCursor CursorRecurso(const QString& pStNombre)
{
    // The module holds one cursor, the help arrow with its question mark.
    if (pStNombre != QLatin1String("AYUDA"))
        return QCursor();
    QPixmap lImagen(32, 32);
    lImagen.fill(Qt::transparent);
    QPainter lPintor(&lImagen);
    lPintor.setRenderHint(QPainter::Antialiasing);
    // A white outline around the black arrow keeps it visible on dark and light backgrounds alike.
    lPintor.setPen(QPen(Qt::white, 1));
    lPintor.setBrush(Qt::black);
    lPintor.drawPolygon(QPolygon({{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}}));
    QFont lFuente(QStringLiteral("Arial"), 12, QFont::Bold);
    lPintor.setFont(lFuente);
    lPintor.setPen(Qt::black);
    lPintor.drawText(QRect(13, 2, 16, 20), Qt::AlignCenter, QStringLiteral("?"));
    lPintor.end();
    // The hot spot is the arrow's tip, the polygon's first vertex, so a click lands where the
    // arrow points.
    return QCursor(lImagen, 0, 0);
}

// ---------------------------------------------------------------- layout

TfrmFormaReporte::TfrmFormaReporte(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFormaReporte"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(789, 450);
    QFont lFuente(QStringLiteral("Arial"));
    lFuente.setPointSize(8);
    setFont(lFuente);

    // Comes before the widgets: the work area binds its grid to DtsFrm, and the status bar hangs a
    // handler on DtsGnEmpre.
    ConstruirDatos();
    auto lFondo = new QVBoxLayout(this);
    lFondo->setContentsMargins(0, 0, 0, 0);
    lFondo->setSpacing(0);
    ConstruirMenus();
    lFondo->setMenuBar(MnPrincipal);
    ConstruirEncabezado();
    lFondo->addWidget(GridPanel1);
    ConstruirAreaTrabajo();
    lFondo->addWidget(PnlFrmPrncpal, 1);
    ConstruirBarraEstado();
    lFondo->addWidget(PnlStatus);

    for (QWidget* lControl : {static_cast<QWidget*>(DBQbe1), static_cast<QWidget*>(BitBtnImprimir),
                              static_cast<QWidget*>(BitBtnPrelimin), static_cast<QWidget*>(NotasVarnel),
                              static_cast<QWidget*>(ImgVarnel)})
        EnganchaHint(lControl);
    // One filter on the application sees the hooked controls, the logo's
    // clicks and the form's Tab keys before any control does.
    qApp->installEventFilter(this);

    Application->SetOnModalBegin([this] { ApplicationEventsModalBegin(); }, this);
    Application->SetOnModalEnd([this] { ApplicationEventsModalEnd(); }, this);
    gFormaModal = this;
    RestaurarHint();
}

TfrmFormaReporte::~TfrmFormaReporte()
{
    // The filter is on the application, which keeps running, so it is taken off explicitly before
    // the form's members go.
    qApp->removeEventFilter(this);
    // The application outlives the form: its events must not reach a freed form.
    if (gFormaEventos == this) {
        Application->SetOnHint(nullptr, nullptr);
        Application->SetOnException(nullptr, nullptr);
        gFormaEventos = nullptr;
    }
    if (gFormaModal == this) {
        Application->SetOnModalBegin(nullptr, nullptr);
        Application->SetOnModalEnd(nullptr, nullptr);
        gFormaModal = nullptr;
    }
}

// Only describes the data: each dataset names its provider and goes through DCOMCnction, and
// nothing is opened. FormCreate connects later, and cmbEmpresaChange gives the company parameter
// its value and opens CdsGnEmpre.
void TfrmFormaReporte::ConstruirDatos()
{
    DCOMCnction = new SDCOMConnection(this);
    DCOMCnction->SetName(QStringLiteral("DCOMCnction"));
    DtsFrm = new TDataSource(this);
    DtsFrm->setObjectName(QStringLiteral("DtsFrm"));

    QryGnUempr = new SClientDataSet(this);
    QryGnUempr->SetName(QStringLiteral("QryGnUempr"));
    QryGnUempr->ProviderName = QStringLiteral("DtsPGnUempr");
    QryGnUempr->RemoteServer = DCOMCnction;
    QryGnUempr->Params().CreateParam(TFieldType::ftString, QStringLiteral("P_COD_USUA"), ptInput);

    CdsGnEmpre = new SClientDataSet(this);
    CdsGnEmpre->SetName(QStringLiteral("CdsGnEmpre"));
    CdsGnEmpre->ProviderName = QStringLiteral("DtsGnEmpre");
    CdsGnEmpre->RemoteServer = DCOMCnction;
    CdsGnEmpre->Params().CreateParam(TFieldType::ftSmallint, QStringLiteral("PSM_COD_EMPR"), ptInput);
    CdsGnEmpre->AddField(QStringLiteral("COD_EMPR"), TFieldType::ftSmallint)->SetRequired(true);
    CdsGnEmpre->AddField(QStringLiteral("INI_EMPR"), TFieldType::ftString, 10)->SetRequired(true);
    CdsGnEmpre->AddField(QStringLiteral("NOM_EMPR"), TFieldType::ftString, 80)->SetRequired(true);
    CdsGnEmpre->AddField(QStringLiteral("BMP_REPO"), TFieldType::ftBlob);
    CdsGnEmpre->AddField(QStringLiteral("NIT_EMPR"), TFieldType::ftFloat)->SetRequired(true);
    CdsGnEmpre->AddField(QStringLiteral("PAI_EMPR"), TFieldType::ftSmallint);
    DtsGnEmpre = new TDataSource(this);
    DtsGnEmpre->setObjectName(QStringLiteral("DtsGnEmpre"));
    DtsGnEmpre->SetDataSet(CdsGnEmpre);
}

void TfrmFormaReporte::ConstruirMenus()
{
    MnPrincipal = new QMenuBar(this);
    MnPrincipal->setObjectName(QStringLiteral("MnPrincipal"));
    Archivo1 = MnPrincipal->addMenu(QStringLiteral("&Archivo"));
    PresentacinPreliminar1 = Archivo1->addAction(QStringLiteral("Presentación Preliminar"));
    PrepararPgina1 = Archivo1->addAction(QStringLiteral("Preparar Página ..."));
    Imprimir1 = Archivo1->addAction(QStringLiteral("Imprimir ..."));
    Exportar1 = MnPrincipal->addMenu(QStringLiteral("E&xportar"));
    Texto1 = Exportar1->addAction(QStringLiteral("Texto"));
    Dbase1 = Exportar1->addAction(QStringLiteral("Dbase"));
    Paradox1 = Exportar1->addAction(QStringLiteral("Paradox"));
    // Sixty-four blanks act as a spacer between the menus and InfoBde, an entry without a menu
    // whose text MostrarInfoConexion writes after the sign-in.
    Vacio01 = MnPrincipal->addAction(QString(64, QLatin1Char(' ')));
    InfoBde = MnPrincipal->addAction(QString());

    PpMGrilla = new QMenu(this);
    ColorFoco1 = PpMGrilla->addAction(QStringLiteral("Color Foco"));
    DesactivarColores1 = PpMGrilla->addAction(QStringLiteral("Desactivar Colores"));
    ColoresDefault1 = PpMGrilla->addAction(QStringLiteral("Colores Default"));
    ColorFilaA1 = PpMGrilla->addAction(QStringLiteral("Color Fila A"));
    ColorFilaB1 = PpMGrilla->addAction(QStringLiteral("Color Fila B"));

    ColorGrilla = new QColorDialog(this);
    // One dialog serves every export, so Texto1Click sets its suffix and filters again before
    // showing it.
    Exportar = new QFileDialog(this, QStringLiteral("Varnel - Exportar "));
    Exportar->setAcceptMode(QFileDialog::AcceptSave);
    Exportar->setDefaultSuffix(QStringLiteral("txt"));
    Exportar->setNameFilters({QStringLiteral("Todos los Archivos (*.*)"), QStringLiteral("Texto (*.txt)"),
                              QStringLiteral("DBase (*.dbf)")});
}

void TfrmFormaReporte::ConstruirEncabezado()
{
    GridPanel1 = new QFrame(this);
    GridPanel1->setFixedHeight(63);
    auto lRejilla = new QGridLayout(GridPanel1);
    lRejilla->setContentsMargins(0, 0, 0, 0);

    PnlMenu = new QFrame(GridPanel1);
    auto lMenu = new QHBoxLayout(PnlMenu);
    NotasVarnel = new TVNotas(PnlMenu);
    NotasVarnel->setObjectName(QStringLiteral("NotasVarnel"));
    NotasVarnel->setFixedSize(28, 28);
    NotasVarnel->setFlat(true);
    PonerHint(NotasVarnel, QStringLiteral("Notas Varnel"));
    connect(NotasVarnel, &QPushButton::clicked, this, [this] { Proteger([this] { NotasVarnelClick(NotasVarnel); }); });
    cmbEmpresa = new TVlCmbCodigo(PnlMenu);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setEditable(false);
    QFont lNegrita = cmbEmpresa->font();
    lNegrita.setBold(true);
    cmbEmpresa->setFont(lNegrita);
    QPalette lInfo = cmbEmpresa->palette();
    // Base and Button both get the colour because a combo that cannot be edited is painted with
    // one or the other, depending on the style.
    lInfo.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    lInfo.setColor(QPalette::Button, QApplication::palette().color(QPalette::ToolTipBase));
    cmbEmpresa->setPalette(lInfo);
    // Only the user's choices are changes; the start-up calls the handler itself.
    cmbEmpresa->OnChange = [this](QObject* Sender) { Proteger([this, Sender] { cmbEmpresaChange(Sender); }); };
    lMenu->addWidget(NotasVarnel);
    lMenu->addWidget(cmbEmpresa, 1);
    lRejilla->addWidget(PnlMenu, 0, 0);

    PnlVarnel = new QFrame(GridPanel1);
    PnlVarnel->setFixedWidth(185);
    auto lLogo = new QHBoxLayout(PnlVarnel);
    lLogo->setContentsMargins(0, 0, 0, 0);
    // A label has no click signal: eventFilter turns a mouse release on it into ImgVarnelClick.
    ImgVarnel = new QLabel(QStringLiteral("VARNEL"), PnlVarnel);
    ImgVarnel->setObjectName(QStringLiteral("ImgVarnel"));
    ImgVarnel->setAlignment(Qt::AlignCenter);
    ImgVarnel->setScaledContents(true);
    PonerHint(ImgVarnel, QStringLiteral("Acerca de Varnel"));
    lLogo->addWidget(ImgVarnel);
    lRejilla->addWidget(PnlVarnel, 0, 1);
    lRejilla->setColumnStretch(0, 1);
}

void TfrmFormaReporte::ConstruirAreaTrabajo()
{
    PnlFrmPrncpal = new QFrame(this);
    // Narrow margins: the work area's height belongs to the form's inputs and grid.
    auto lPrincipal = new QVBoxLayout(PnlFrmPrncpal);
    lPrincipal->setContentsMargins(0, 0, 0, 0);
    lPrincipal->setSpacing(0);
    Panel2 = new QFrame(PnlFrmPrncpal);
    auto lPanel2 = new QVBoxLayout(Panel2);
    lPanel2->setContentsMargins(2, 2, 2, 2);
    ScBFrm = new QScrollArea(Panel2);
    ScBFrm->setWidgetResizable(true);
    // A container, not an input: a click on a button that takes no focus
    // must not move the focus (and an edit's exit check) here.
    ScBFrm->setFocusPolicy(Qt::NoFocus);
    // Made without a parent because setWidget, further down, passes it to the scroll area, which
    // then owns and deletes it.
    auto lContenido = new QWidget;
    auto lArea = new QVBoxLayout(lContenido);
    lArea->setContentsMargins(4, 4, 4, 4);
    lArea->setSpacing(4);
    auto lTitulo = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Subtítulo Reporte"), lContenido);
    EdtTitulo = new QLineEdit(lContenido);
    EdtTitulo->setObjectName(QStringLiteral("EdtTitulo"));
    lTitulo->addWidget(Label1);
    lTitulo->addWidget(EdtTitulo, 1);
    lArea->addLayout(lTitulo);
    DBGFrm = new TVarnelDBgrid(lContenido);
    DBGFrm->setObjectName(QStringLiteral("DBGFrm"));
    // The source has no dataset at this point, so AbrirGrilla binds the grid again once one has
    // been set.
    DBGFrm->SetDataSource(DtsFrm);
    DBGFrm->ColorFilaA = Qt::white;
    DBGFrm->ColorFilaB = Qt::white;
    DBGFrm->ColorFoco = Qt::blue;
    lArea->addWidget(DBGFrm, 1);
    ScBFrm->setWidget(lContenido);
    lPanel2->addWidget(ScBFrm, 1);
    lPrincipal->addWidget(Panel2, 1);

    PnlOkCancel = new QFrame(PnlFrmPrncpal);
    auto lBotones = new QHBoxLayout(PnlOkCancel);
    lBotones->setContentsMargins(6, 4, 6, 4);
    DBQbe1 = new TVLDBQbe(PnlOkCancel);
    DBQbe1->setObjectName(QStringLiteral("DBQbe1"));
    DBQbe1->setText(QStringLiteral("&Selección"));
    PonerHint(DBQbe1, QStringLiteral("Selección y ordenamientos"));
    DBQbe1->PermiteFiltro = false;
    DBQbe1->setFlat(true);
    BitBtnPrelimin = new QPushButton(QStringLiteral("&Preliminar"), PnlOkCancel);
    BitBtnPrelimin->setObjectName(QStringLiteral("BitBtnPrelimin"));
    BitBtnPrelimin->setDefault(true);
    BitBtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), PnlOkCancel);
    BitBtnImprimir->setObjectName(QStringLiteral("BitBtnImprimir"));
    BitBtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), PnlOkCancel);
    BitBtnCancelar->setObjectName(QStringLiteral("BitBtnCancelar"));
    // Hidden but already connected, as is the help button, so making it visible is enough for it
    // to work.
    BitBtnCancelar->setVisible(false);
    connect(BitBtnCancelar, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtnCancelarClick(BitBtnCancelar); }); });
    BitBtnAyuda = new QPushButton(QStringLiteral("Ay&uda"), PnlOkCancel);
    BitBtnAyuda->setObjectName(QStringLiteral("BitBtnAyuda"));
    BitBtnAyuda->setVisible(false);
    connect(BitBtnAyuda, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtnAyudaClick(BitBtnAyuda); }); });
    for (QPushButton* lBoton : {static_cast<QPushButton*>(DBQbe1), BitBtnPrelimin, BitBtnImprimir,
                                BitBtnCancelar, BitBtnAyuda})
        lBotones->addWidget(lBoton);
    lBotones->addStretch(1);
    lPrincipal->addWidget(PnlOkCancel);
}

void TfrmFormaReporte::ConstruirBarraEstado()
{
    PnlStatus = new QFrame(this);
    PnlStatus->setObjectName(QStringLiteral("PnlStatus"));
    auto lBarra = new QHBoxLayout(PnlStatus);
    lBarra->setContentsMargins(0, 0, 0, 0);
    lBarra->setSpacing(1);
    auto lPanel = [this](const QString& pStNombre) {
        auto lLabel = new QLabel(PnlStatus);
        lLabel->setObjectName(pStNombre);
        lLabel->setFrameShape(QFrame::Panel);
        lLabel->setFrameShadow(QFrame::Sunken);
        // Without this the label would not paint its Window colour, and ColorearPanelesEstado
        // would have no visible effect.
        lLabel->setAutoFillBackground(true);
        return lLabel;
    };
    PnlHint = lPanel(QStringLiteral("PnlHint"));
    QFont lItalica = PnlHint->font();
    lItalica.setItalic(true);
    PnlHint->setFont(lItalica);
    pnlEmpresa = lPanel(QStringLiteral("pnlEmpresa"));
    auto lEmpresa = new QHBoxLayout(pnlEmpresa);
    lEmpresa->setContentsMargins(2, 0, 2, 0);
    dbtEmpresa = new QLabel(pnlEmpresa);
    dbtEmpresa->setObjectName(QStringLiteral("dbtEmpresa"));
    dbtEmpresa->setAlignment(Qt::AlignCenter);
    lEmpresa->addWidget(dbtEmpresa);
    DtsGnEmpre->OnDataChange = [this](QObject*, TField*) {
        // A closed dataset has no company to show, so the initials are blanked.
        TField* lCampo = CdsGnEmpre->Active() ? CdsGnEmpre->FindField(QStringLiteral("INI_EMPR")) : nullptr;
        dbtEmpresa->setText(lCampo ? lCampo->AsString() : QString());
        // The panel is a label of its own, sized by its (empty) text: it is
        // made as wide as the initials it holds, whichever company.
        const QMargins lMargen = pnlEmpresa->layout()->contentsMargins();
        // The text's width plus both margins plus the frame on each side: initials 30 pixels wide
        // with a 1-pixel frame need 30 + 2 + 2 + 2 = 36.
        pnlEmpresa->setMinimumWidth(dbtEmpresa->sizeHint().width() + lMargen.left() + lMargen.right()
                                    + 2 * pnlEmpresa->frameWidth());
    };
    pnlUsuario = lPanel(QStringLiteral("pnlUsuario"));
    pnlPrograma = lPanel(QStringLiteral("pnlPrograma"));
    pnlMotor = new QFrame(PnlStatus);
    pnlMotor->setObjectName(QStringLiteral("pnlMotor"));
    pnlMotor->setFixedWidth(10);
    pnlMotor->setAutoFillBackground(true);
    lBarra->addWidget(PnlHint, 1);
    lBarra->addWidget(pnlEmpresa);
    lBarra->addWidget(pnlUsuario);
    lBarra->addWidget(pnlPrograma);
    lBarra->addWidget(pnlMotor);
}

// ---------------------------------------------------------------- start-up

void TfrmFormaReporte::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Without this return each of them would sign in again; only a show requested by the
    // program starts the session.
    if (event->spontaneous())
        return;
    try {
        FormCreate(this);
    } catch (...) {
        try {
            Application->HandleException(std::current_exception());
        } catch (...) {
            // An exception cannot travel through Qt's event delivery, so an error that the display
            // could not handle is kept for RethrowShowError.
            m_errorAlMostrar = std::current_exception();
        }
    }
}

void TfrmFormaReporte::RethrowShowError()
{
    // The exchange empties the stored error before it is thrown, so it is raised once and a second
    // call does nothing.
    if (std::exception_ptr lError = std::exchange(m_errorAlMostrar, nullptr))
        std::rethrow_exception(lError);
}

// The order is the contract: parameters before the connection, connection before the login, access
// checks before the components get the server, and the company chosen before the grid opens. A
// step that throws leaves the later ones undone.
void TfrmFormaReporte::FormCreate(QObject*)
{
    Application->SetTitle(NotasVarnel->TituloForma);
    const TStringList lDirecciones = ObtenerDireccionesIP();
    // The first address is enough for the login request. With none found, an empty text is sent.
    gStDireccionIP = lDirecciones.Count() > 0 ? lDirecciones[0] : QString();
    DBQbe1->setFlat(false);
    DecorarComponentes();
    LeerParametrosSesion();
    // Done before connecting, so a failure to connect or sign in already finds the exception
    // handler in place.
    AsignarEventosAplicacion();
    DCOMCnction->SetConnected(true);
    if (gStProtocolo != QLatin1String("DCOM")) {
        Variant lVaProtocolo(gStProtocolo), lVaServidor(gStServidor);
        DCOMCnction->AppServer()->Call(QStringLiteral("Set_Appserver"), {&lVaProtocolo, &lVaServidor});
    }

    // Eight values told apart by position alone, so their order must not change. StrToInt needs a
    // number: a start without a company in gStEmpresaTipo stops here with a conversion error.
    Variant lVaSolicitud(QVector<Variant>{gStParamLogin, gStUsuarioActivo, gStClaveActiva, gStTipoUsuario,
                                          StrToInt(gStEmpresa), gStCodPrograma, gStDireccionIP, gStProtocolo});
    Variant lVaRespuesta = Variant(QVector<Variant>{}), lVaError = Variant(QString());
    // 1 is a failed login, with its text in lVaError. 2 is accepted only if LeerEntregaLanzamiento
    // finds a launch text.
    const int lInResultado =
        DCOMCnction->AppServer()->Call(QStringLiteral("ProgramLogin"), {&lVaSolicitud, &lVaRespuesta, &lVaError}).toInt();
    if (lInResultado == 1)
        throw Exception(QStringLiteral("Error al iniciar sesión: ") + VarToStr(lVaError));
    ObtenerNombreMaquina();
    // Called before the access checks, so the launch text is used up even when the user is then
    // refused.
    LeerEntregaLanzamiento(lInResultado);

    // Reply by index: 0 to 2 engine, database and server; 3 access message; 4 blocked; 6 to 8
    // companies granted, their codes and names; 9 and 10 server version and date; 11 company and
    // kind; 12 session; 13 date format; 14 threads; 15 trace.
    const bool lBoTercero = lVaRespuesta[5].toBool();
    const bool lBoBloqueado = lVaRespuesta[4].toBool();
    const QString lStMensaje = VarToStr(lVaRespuesta[3]);
    if (!ValidarAccesoSesion(lStMensaje, lBoBloqueado, lBoTercero)) {
        TerminarAplicacion();
        return;
    }
    Application->SetTitle(NotasVarnel->TituloForma);
    gStMotor = VarToStr(lVaRespuesta[0]);
    gStEmpresaTipo = VarToStr(lVaRespuesta[11]);
    ValidarPermisoPrograma();
    AsignarServidorComponentes();

    TStringList lCodigos, lNombres;
    if (lVaRespuesta[6].toBool()) {
        lCodigos.SetCommaText(VarToStr(lVaRespuesta[7]));
        lNombres.SetCommaText(VarToStr(lVaRespuesta[8]));
    }
    // A reply that grants companies but lists none is a user without companies.
    if (lCodigos.Count() == 0) {
        MessageBox(QStringLiteral("El Usuario \"") + gStUsuarioActivo
                       + QStringLiteral("\" no tiene permisos para la(s) empresa(s) del sistema."),
                   Application->Title(), MB_OK | MB_ICONERROR);
        return;
    }
    LlenarComboEmpresas(lCodigos, lNombres);
    SeleccionarEmpresaInicial();
    // Goes before InicializarQbe, so the selection button already has its date format when its
    // first query is made.
    AplicarFormatoFecha(VarToStr(lVaRespuesta[13]));
    InicializarQbe();
    ConfigurarCursorYMenu();
    ActualizarIconoNotas();
    gStSvrVersion = VarToStr(lVaRespuesta[9]);
    gStSvrDate = VarToStr(lVaRespuesta[10]);
    gInSesion = lVaRespuesta[12].toInt();
    const int lInUltimo = lVaRespuesta.arrayCount() - 1;
    // Threads and trace are optional. A reply of 14 elements has 13 as its last index, so neither
    // is read; a thread count still at 0 is then raised to 1.
    if (lInUltimo >= 14)
        gSmCantHilos = int16_t(lVaRespuesta[14].toInt());
    if (gSmCantHilos == 0)
        gSmCantHilos = 1;
    if (lInUltimo >= 15)
        gBoTraza = lVaRespuesta[15].toBool();
    // Comes after the trace flag is read, because the trace colour replaces the engine's.
    MostrarInfoConexion(VarToStr(lVaRespuesta[0]), VarToStr(lVaRespuesta[1]), VarToStr(lVaRespuesta[2]));
}

void TfrmFormaReporte::LeerParametrosSesion()
{
    gStUsuarioWindows = NombreUsuarioSistema();
    gStUsuarioActivo.clear();
    gStClaveActiva.clear();
    gStEmpresa.clear();
    if (!gStUsuario.isEmpty()) {
        gStUsuarioActivo = gStUsuario;
        pnlUsuario->setText(gStUsuarioWindows + QLatin1Char(':') + gStUsuarioActivo);
        NotasVarnel->CodUsuario = gStUsuarioActivo;
    }
    if (!gStClave.isEmpty())
        gStClaveActiva = gStClave;
    if (!gStEmpresaTipo.isEmpty()) {
        // "12C0000S" gives position 3, company "12" and kind "C". C is looked for first, then D,
        // then A, so this order decides, and not which letter stands first in the string.
        int lInPos = Pos(QStringLiteral("C"), gStEmpresaTipo);
        if (lInPos == 0)
            lInPos = Pos(QStringLiteral("D"), gStEmpresaTipo);
        if (lInPos == 0)
            lInPos = Pos(QStringLiteral("A"), gStEmpresaTipo);
        // Without a letter there is no telling where the company ends, so the start fails instead
        // of guessing.
        if (lInPos == 0)
            throw Exception(QStringLiteral("Tipo de Usuario Invalido"));
        gSmPosTipo = int16_t(lInPos);
        gStEmpresa = Copy(gStEmpresaTipo, 1, lInPos - 1);
        gStEmpresaInicial = gStEmpresa;
        gStTipoUsuario = Copy(gStEmpresaTipo, lInPos, 1);
    }

    DCOMCnction->ComputerName = gStServidor;
    DCOMCnction->ServerGUID = gStServerGUID;
    DCOMCnction->ServerName = gStServerName;
    // Emptied for every protocol and filled again below for all but DCOM, so a DCOM start cannot
    // keep the values of an earlier one.
    DCOMCnction->SetServerGUID.clear();
    DCOMCnction->SetServerName.clear();
    DCOMCnction->TokenPublico.clear();
    // In every protocol the server the user named selects the database: an
    // emptied name would put a user of a shared server on the local one.
    if (gStProtocolo != QLatin1String("DCOM")) {
        DCOMCnction->ServerGUID = gStServerGUIDNet;
        DCOMCnction->SetServerGUID = gStServerGUIDNet;
        DCOMCnction->ServerName = gStServerNameNet;
        DCOMCnction->SetServerName = gStServerNameNet;
        DCOMCnction->TokenPublico = gStTokenPublico;
    }
}

// Collects the text that the launching program left in a library or in the registry. Either is
// enough, and reading blanks both, so one launch serves one start. A missing library or key simply
// counts as empty.
void TfrmFormaReporte::LeerEntregaLanzamiento(int pInResultado)
{
    QString lStA;
    // Static, so the same library object serves every later call and outlives the form.
    static QLibrary lParams(QStringLiteral("VOpParams"));
    if (lParams.load()) {
        auto lGet = reinterpret_cast<TGetParams>(lParams.resolve("GetParams"));
        auto lSet = reinterpret_cast<TSetParams>(lParams.resolve("SetParams"));
        if (lGet) {
            // The first call, without a buffer, asks for the length, and one more position holds
            // the terminator. The minimum below keeps the read inside the buffer if the second
            // call reports a longer text.
            std::u16string lBuffer(size_t(std::max(lGet(nullptr, 0), 0)) + 1, u'\0');
            const int32_t lInLargo = lGet(lBuffer.data(), int32_t(lBuffer.size()));
            lStA = QString::fromUtf16(lBuffer.data(), std::min<qsizetype>(lInLargo, qsizetype(lBuffer.size()) - 1));
        }
        if (lSet)
            lSet(u"");
    }
    QString lStB;
    TRegistry lRegistro;
    const QString lStClave = QStringLiteral("CoSymUndoAsq");
    // Opened without permission to create it, so checking for a launch never leaves an empty key
    // behind.
    if (lRegistro.KeyExists(lStClave) && lRegistro.OpenKey(lStClave, false)) {
        lStB = lRegistro.ReadString(QStringLiteral("CusVerK"));
        lRegistro.WriteString(QStringLiteral("CusVerK"), QString());
    }
    // Only result 2 makes the launch text compulsory; with other results both may be empty.
    if (lStA.isEmpty() && lStB.isEmpty() && pInResultado == 2)
        throw Exception(QStringLiteral(
            "No ha ejecutado el programa a través del Menú VARNEL o el tiempo de sesión ha sido superado."));
}

// The missing user is checked first, since the server's message means little without one. A false
// result makes FormCreate end the application, and the user has been told why by then.
bool TfrmFormaReporte::ValidarAccesoSesion(const QString& pStMensaje, bool pBoBloqueado, bool)
{
    if (gStUsuarioActivo.isEmpty()) {
        MessageDlg(QStringLiteral("Varnel\rNo Existe Usuario de Conexión a Varnel!!"), mtError, mbOK);
        return false;
    }
    if (pBoBloqueado) {
        // If the box with the server's text cannot be shown, a fixed message takes its place, so
        // the refusal still has an explanation.
        try {
            MessageBox(QStringLiteral("Varnel\r") + pStMensaje, NotasVarnel->TituloForma, MB_OK | MB_ICONERROR);
        } catch (const std::exception&) {
            MessageBox(QStringLiteral("Varnel\rVerifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"),
                       NotasVarnel->TituloForma, MB_OK | MB_ICONERROR);
        }
        return false;
    }
    return true;
}

// Starts from "N", so an empty user, an unknown letter or a missing flag all deny access. A and D
// enter without a flag, and A also makes the user an administrator; C depends on its flag.
void TfrmFormaReporte::ValidarPermisoPrograma()
{
    gBoAdministrador = false;
    QString lStPermiso = QStringLiteral("N");
    if (!gStUsuarioActivo.isEmpty()) {
        // The position found in the host's string is applied to the server's.
        const QString lStTipo = gSmPosTipo >= 1 ? Copy(gStEmpresaTipo, gSmPosTipo, 1) : QString();
        // The flag stands five places after the letter: in "12C0000S" the letter is at 3 and the
        // flag at 8. Both strings must therefore start with company numbers of the same length.
        const QString lStFlag = gSmPosTipo >= 1 ? Copy(gStEmpresaTipo, gSmPosTipo + 5, 1) : QString();
        if (lStTipo == QLatin1String("C"))
            lStPermiso = lStFlag;
        else if (lStTipo == QLatin1String("A")) {
            lStPermiso = QStringLiteral("S");
            gBoAdministrador = true;
        } else if (lStTipo == QLatin1String("D"))
            lStPermiso = QStringLiteral("S");
    }
    if (lStPermiso != QLatin1String("S")) {
        ShowMessage(QStringLiteral("El usuario No Tiene Permisos Para Acceder Al programa"));
        TerminarAplicacion();
    }
}

void TfrmFormaReporte::TerminarAplicacion()
{
    Application->Terminate();
}

// Lists the IPv4 addresses that the machine's own name resolves to, not those of its network
// interfaces. A failure gives an empty list and no error, and FormCreate then works with an empty
// address.
TStringList TfrmFormaReporte::ObtenerDireccionesIP()
{
    TStringList lLista;
    char lNombre[64] = {};
    // The last byte of the zeroed array is never offered, so even a truncated name ends in a
    // terminator.
    if (gethostname(lNombre, sizeof lNombre - 1) != 0)
        return lLista;
    addrinfo lPista{};
    lPista.ai_family = AF_INET;
    // Limits the answer to one socket type; otherwise each address would come back once per type.
    lPista.ai_socktype = SOCK_STREAM;
    addrinfo* lResultado = nullptr;
    if (getaddrinfo(lNombre, nullptr, &lPista, &lResultado) != 0)
        return lLista;
    for (addrinfo* lDir = lResultado; lDir; lDir = lDir->ai_next) {
        char lTexto[INET_ADDRSTRLEN] = {};
        const auto* lIPv4 = reinterpret_cast<const sockaddr_in*>(lDir->ai_addr);
        if (inet_ntop(AF_INET, &lIPv4->sin_addr, lTexto, sizeof lTexto))
            lLista.Add(QString::fromLatin1(lTexto));
    }
    freeaddrinfo(lResultado);
    return lLista;
}

void TfrmFormaReporte::ObtenerNombreMaquina()
{
    gStMaquina = QSysInfo::machineHostName();
}

// Item i of the combo and Codigos[i] are the same company, and the other methods rely on that to
// turn the current index into a code. A code without a name still gets an item, with blank text.
void TfrmFormaReporte::LlenarComboEmpresas(const TStringList& pCodigos, const TStringList& pNombres)
{
    cmbEmpresa->Codigos.Clear();
    cmbEmpresa->clear();
    for (int i = 0; i < pCodigos.Count(); ++i) {
        cmbEmpresa->Codigos.Add(pCodigos[i]);
        cmbEmpresa->addItem(i < pNombres.Count() ? pNombres[i] : QString());
    }
}

void TfrmFormaReporte::SeleccionarEmpresaInicial()
{
    // A company that is not among those granted gives -1, and the first one is chosen. The list
    // must not be empty, which FormCreate makes sure of before calling.
    const int lInIndice = cmbEmpresa->Codigos.Lines().indexOf(gStEmpresa);
    cmbEmpresa->setCurrentIndex(lInIndice < 0 ? 0 : lInIndice);
    Application->SetTag(StrToInt(cmbEmpresa->Codigos[cmbEmpresa->currentIndex()]));
}

void TfrmFormaReporte::AplicarFormatoFecha(const QString& pStFormato)
{
    TDateTime lDtCliente = 0;
    // The client's date is read while the old format is still in force and written back under the
    // new one. A text that cannot be read gives 0 and is left as it was.
    if (!TryStrToDateTime(gStFechaCliente, lDtCliente))
        lDtCliente = 0;
    // The settings are ours alone: nothing refreshes them from the system.
    FormatSettings.ShortDateFormat = pStFormato;
    DBQbe1->FormatoFecha = pStFormato;
    if (lDtCliente != 0)
        gStFechaCliente = DateTimeToStr(lDtCliente);
    // Forms need not be children of either application object, so the top-level windows are added
    // to reach the selection buttons of all open forms.
    QObjectList lDuenos = Application->children() + qApp->children();
    for (QWidget* lForma : QApplication::topLevelWidgets())
        lDuenos << lForma;
    for (QObject* lDueno : lDuenos) {
        QObjectList lComponentes = lDueno->findChildren<QObject*>();
        // findChildren leaves out the object it starts from, so that one is added by hand.
        lComponentes << lDueno;
        for (QObject* lComponente : lComponentes)
            if (auto lQbe = dynamic_cast<TVLDBQbe*>(lComponente))
                lQbe->FormatoFecha = pStFormato;
    }
}

// ---------------------------------------------------------------- company and status bar

void TfrmFormaReporte::cmbEmpresaChange(QObject*)
{
    // The combo must have a current item. The server hears of the company first, before the
    // selection button and the company dataset ask it for data.
    const QString lStCodigo = cmbEmpresa->Codigos[cmbEmpresa->currentIndex()];
    gStEmpresa = lStCodigo;
    Application->SetTag(StrToInt(gStEmpresa));
    Variant lVaEmpresa(QVector<Variant>{Variant(int(Application->Tag()))});
    DCOMCnction->AppServer()->Call(QStringLiteral("AsignaEmpresa"), {&lVaEmpresa});
    DBQbe1->Empresa = lStCodigo;
    // The condition is false for every row, so changing company does not fetch the whole table
    // before the user has made a selection.
    DBQbe1->Vquery(QStringLiteral(" AND 1=0 "));
    CdsGnEmpre->Close();
    // Set between Close and Open, because the new company only takes effect when the query runs
    // again.
    CdsGnEmpre->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(int16_t(Application->Tag()));
    CdsGnEmpre->Open();
    const QPalette lSistema = QApplication::palette();
    // The tooltip colour warns that the work is in a company other than the one the session began
    // with.
    ColorearPanelesEstado(gStEmpresa != gStEmpresaInicial ? lSistema.color(QPalette::ToolTipBase)
                                                          : lSistema.color(QPalette::Button));
}

void TfrmFormaReporte::ColorearPanelesEstado(const QColor& pColor)
{
    for (QLabel* lPanel : {PnlHint, pnlUsuario, pnlPrograma, pnlEmpresa}) {
        QPalette lPaleta = lPanel->palette();
        lPaleta.setColor(QPalette::Window, pColor);
        lPanel->setPalette(lPaleta);
    }
}

void TfrmFormaReporte::MostrarInfoConexion(const QString& pStMotor, const QString& pStBase,
                                           const QString& pStServidor)
{
    QString lStTexto = QStringLiteral("    Motor :") + pStMotor;
    // With ORA the base argument is shown under Servidor and Base stays blank; every other engine
    // shows both. The globals below keep the arguments as received, whatever the text says.
    if (pStMotor != QLatin1String("ORA"))
        lStTexto += QStringLiteral("  Base : ") + pStBase + QStringLiteral("  Servidor : ") + pStServidor;
    else
        lStTexto += QStringLiteral("  Base : ") + QStringLiteral("  Servidor : ") + pStBase;
    lStTexto += QStringLiteral("     Protocolo: ") + gStProtocolo;
    gStServidorBD = pStServidor;
    gStBaseDatos = pStBase;
    QPalette lPaleta = pnlMotor->palette();
    if (pStMotor == QLatin1String("ORA"))
        lPaleta.setColor(QPalette::Window, QColor(255, 0, 0));
    else if (pStMotor == QLatin1String("MSSQL"))
        lPaleta.setColor(QPalette::Window, QColor(0, 0, 255));
    else if (pStMotor == QLatin1String("PG"))
        lPaleta.setColor(QPalette::Window, QColor(0, 128, 0));
    // The embedded engine ("SQLITE": the suite folder's own file, no database
    // server) gets a colour of its own, so a session on the local file is
    // never taken for one on the shared server.
    else if (pStMotor == QLatin1String("SQLITE"))
        lPaleta.setColor(QPalette::Window, QColor(128, 0, 128));
    // Checked after the engine, so tracing hides the engine's colour; the menu text still names
    // it.
    if (gBoTraza)
        lPaleta.setColor(QPalette::Window, QColor(255, 255, 6));
    pnlMotor->setPalette(lPaleta);
    InfoBde->setText(lStTexto);
}

// The change handler is called by hand because choosing the first company from code does not count
// as a user's change. The grid opens last, with the company and the empty selection already set.
void TfrmFormaReporte::InicializarQbe()
{
    DBQbe1->Inicializar(gBoAdministrador);
    cmbEmpresaChange(cmbEmpresa);
    AbrirGrilla();
}

void TfrmFormaReporte::ConfigurarCursorYMenu()
{
    Screen->SetCursors(crAyuda, CursorRecurso(QStringLiteral("AYUDA")));
    RestaurarCursor();
    pnlPrograma->setText(gStCodPrograma);
    // The entry also carries the shortcut: Qt only honours an action's keys when the action
    // belongs to a menu or widget of the window.
    QAction* lTareas = Exportar1->addAction(QStringLiteral("Administrador de Tareas"));
    lTareas->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));
    connect(lTareas, &QAction::triggered, this, [this] { Proteger([this] { MostrarAdmonTareas(this); }); });
    QAction* lQbe = Exportar1->addAction(QStringLiteral("QBE"));
    lQbe->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(lQbe, &QAction::triggered, this, [this] { Proteger([this] { ActivarQBE(this); }); });
}

void TfrmFormaReporte::ActivarQBE(QObject*)
{
    DBQbe1->Click();
}

// A red N says that there are notes, a grey one that there are none.
void TfrmFormaReporte::ActualizarIconoNotas()
{
    NotasVarnel->setIcon(GlyphRecurso(NotasVarnel->ExistenNotas() ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS")));
    NotasVarnel->update();
}

// ---------------------------------------------------------------- hints

void TfrmFormaReporte::AsignarEventosAplicacion()
{
    Application->SetOnHint([this] { MostrarAyuda(); }, this);
    Application->SetOnException([this](const std::exception* E) { AppException(E); }, this);
    gFormaEventos = this;
}

void TfrmFormaReporte::MostrarAyuda()
{
    PnlHint->setText(Application->Hint());
}

void TfrmFormaReporte::MostrarHintControl(QWidget* pControl)
{
    PnlHint->setText(pControl->statusTip());
}

void TfrmFormaReporte::ObjectMouseEnter(QObject* Sender)
{
    auto lControl = qobject_cast<QWidget*>(Sender);
    if (lControl && !lControl->statusTip().isEmpty())
        MostrarHintControl(lControl);
}

void TfrmFormaReporte::ObjectMouseLeave(QObject*)
{
    RestaurarHint();
}

void TfrmFormaReporte::RestaurarHint()
{
    // The resting hint panel is empty: it only speaks about the control under the mouse.
    PnlHint->setText(QString());
}

void TfrmFormaReporte::EnganchaHint(QWidget* pControl)
{
    // Only compared with the receivers of events, never dereferenced.
    m_conHint.insert(pControl);
}

// Receives the events of every window in the application, so each case first checks that the
// receiver is one of its own. Whatever it does not consume goes on to the normal handling.
bool TfrmFormaReporte::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (m_conHint.contains(watched))
            ObjectMouseEnter(watched);
        break;
    case QEvent::Leave:
        if (m_conHint.contains(watched))
            ObjectMouseLeave(watched);
        break;
    case QEvent::MouseButtonRelease:
        if (watched == ImgVarnel)
            Proteger([this] { ImgVarnelClick(ImgVarnel); });
        break;
    case QEvent::KeyPress: {
        auto lWidget = qobject_cast<QWidget*>(watched);
        // Only controls inside this form's own window: its dialogs have windows of their own and
        // keep their usual Tab.
        if (lWidget && lWidget->window() == window() && isAncestorOf(lWidget)) {
            auto lTecla = static_cast<QKeyEvent*>(event);
            if (lTecla->key() == Qt::Key_Tab || lTecla->key() == Qt::Key_Backtab) {
                // The accepted flag carries the answer: cleared here, set by FormKeyPress if it
                // moved the focus, and read below. It is then set again so that a key that was not
                // consumed continues in the state Qt gave it.
                lTecla->ignore();
                FormKeyPress(this, lTecla);
                const bool lBoConsumida = lTecla->isAccepted();
                lTecla->accept();
                return lBoConsumida;
            }
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmFormaReporte::FormKeyPress(QObject*, QKeyEvent* Key)
{
    // A grid keeps its own Tab, which moves between its cells.
    if (qobject_cast<QAbstractItemView*>(QApplication::focusWidget()))
        return;
    // Shift+Tab usually arrives as Backtab, but a Tab with Shift held is taken as backwards too.
    const bool lBoAtras = Key->key() == Qt::Key_Backtab || (Key->modifiers() & Qt::ShiftModifier);
    focusNextPrevChild(!lBoAtras);
    Key->accept();
}

// ---------------------------------------------------------------- components

void TfrmFormaReporte::DecorarComponentes()
{
    // The search goes down through all levels, so it also reaches controls that a derived form
    // placed inside panels.
    for (QObject* lComponente : findChildren<QObject*>()) {
        QString lStGlifo;
        bool lBoHint = false;
        if (dynamic_cast<TVPField*>(lComponente))
            lStGlifo = QStringLiteral("VPFIELD"), lBoHint = true;
        else if (lComponente == NotasVarnel)
            lStGlifo = QStringLiteral("NOTAS"), lBoHint = true;
        else if (dynamic_cast<TVlFecha*>(lComponente))
            lStGlifo = QStringLiteral("FECHA");
        else if (dynamic_cast<TVPQuery*>(lComponente))
            lStGlifo = QStringLiteral("VPQUERY"), lBoHint = true;
        else if (dynamic_cast<TVlDivPol*>(lComponente))
            lStGlifo = QStringLiteral("VLDIVPOL");
        else if (dynamic_cast<TVlHora*>(lComponente))
            lStGlifo = QStringLiteral("VLHORA");
        else if (dynamic_cast<TVLDBQbe*>(lComponente) && lComponente != DBQbe1)
            lStGlifo = QStringLiteral("QBE"), lBoHint = true;
        else if (dynamic_cast<TVNivel*>(lComponente))
            lStGlifo = QStringLiteral("VNIVEL");
        else if (auto lNavegador = dynamic_cast<TVNavegador*>(lComponente)) {
            lNavegador->setFixedHeight(28);
            // The default hints are only for a navigator whose form gave it none.
            if (lNavegador->Hints.Count() == 0)
                for (const QString& lStHint : BtnHintOpcion)
                    lNavegador->Hints.Add(lStHint);
            for (int b = nbFirst; b <= nbCancelUpdates; ++b)
                EnganchaHint(lNavegador->Boton(TNavigateBtn(b)));
            // A navigator only needs its hints and height, so it skips the picture and size given
            // to single buttons.
            continue;
        }
        if (lStGlifo.isEmpty())
            continue;
        // Null for a component that is not itself a button; it gets no picture but can still have
        // its hint.
        auto lBoton = qobject_cast<QAbstractButton*>(lComponente);
        if (lBoton) {
            // The picture replaces a caption that the small button would clip; the
            // selection button keeps its word beside it.
            if (!dynamic_cast<TVLDBQbe*>(lComponente))
                lBoton->setText(QString());
            lBoton->setIcon(GlyphRecurso(lStGlifo));
            lBoton->setIconSize(QSize(28, 28));
            lBoton->setFixedSize(28, 28);
        }
        // The cast below is not checked at run time, so the flag may only be set for kinds that
        // are widgets.
        if (lBoHint)
            EnganchaHint(static_cast<QWidget*>(lComponente));
    }
}

// Runs once the session is accepted, because the program and user it hands out must be final by
// then. A component added to the form later has to be given its server separately.
void TfrmFormaReporte::AsignarServidorComponentes()
{
    for (QObject* lComponente : findChildren<QObject*>()) {
        if (auto lCampo = dynamic_cast<TVPField*>(lComponente))
            lCampo->SetServidor(DCOMCnction);
        else if (auto lQuery = dynamic_cast<TVPQuery*>(lComponente)) {
            lQuery->SetServidor(DCOMCnction);
            lQuery->CodPrograma = gStCodPrograma;
            lQuery->CodUsuario = gStUsuarioActivo;
        } else if (auto lNotas = dynamic_cast<TVNotas*>(lComponente)) {
            lNotas->SetServidor(DCOMCnction);
            lNotas->CodUsuario = gStUsuarioActivo;
            lNotas->Forma = objectName();
            PonerHint(lNotas, QStringLiteral("Notas ") + Application->Title());
        }
    }
}

void TfrmFormaReporte::AbrirGrilla()
{
    // The derived form set the source's dataset after the grid was bound to it.
    DBGFrm->SetDataSource(DtsFrm);
    // A form without a dataset is valid: the grid then stays empty.
    TDataSet* lDatos = DBGFrm->DataSet();
    if (lDatos && !lDatos->Active())
        lDatos->Open();
    // The audit columns are for administrators only, the same rule that CampoExportable applies to
    // the text export.
    if (gBoAdministrador)
        for (const QString& lStCampo : {QStringLiteral("act_usua"), QStringLiteral("act_hora"), QStringLiteral("act_esta")})
            DBGFrm->AgregarColumna(lStCampo);
    RestaurarCursor();
}

// ---------------------------------------------------------------- About, notes, help

namespace {

// The About dialog of the suite.
class TFrmGnAcerc : public QDialog {
public:
    explicit TFrmGnAcerc(QWidget* pDueno) : QDialog(pDueno)
    {
        setWindowTitle(QStringLiteral("Acerca de Varnel"));
        auto lCaja = new QVBoxLayout(this);
        m_texto = new QLabel(this);
        // Plain text, so a title or version that contains markup characters is shown as it is
        // written.
        m_texto->setTextFormat(Qt::PlainText);
        lCaja->addWidget(m_texto);
        auto lAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
        connect(lAceptar, &QPushButton::clicked, this, &QDialog::accept);
        lCaja->addWidget(lAceptar);
    }
    void PGn_Acercade(const QString& pStTitulo, const QString& pStPrograma, const QString& pStFechaCliente,
                      const QString& pStVersionCliente, const QString& pStFechaServidor,
                      const QString& pStVersionServidor)
    {
        m_texto->setText(pStTitulo + QStringLiteral("\nPrograma: ") + pStPrograma
                         + QStringLiteral("\nCliente: ") + pStVersionCliente + QStringLiteral(" del ") + pStFechaCliente
                         + QStringLiteral("\nServidor: ") + pStVersionServidor + QStringLiteral(" del ")
                         + pStFechaServidor);
    }
    QString Texto() const { return m_texto->text(); }

private:
    QLabel* m_texto;
};

} // namespace

void TfrmFormaReporte::ImgVarnelClick(QObject*)
{
    TAlSalir lFin{[] { RestaurarCursor(); }};
    TFrmGnAcerc lAcerca(this);
    lAcerca.setObjectName(QStringLiteral("FrmGnAcerc"));
    lAcerca.PGn_Acercade(NotasVarnel->TituloForma, gStCodPrograma, gStFechaCliente, gStVersionCliente,
                         gStSvrDate, gStSvrVersion);
    // The two calls frame the dialog: the first leads to ApplicationEventsModalBegin, which
    // disables the form's contents, and the second enables them again. They have to stay paired.
    Application->ModalStarted();
    lAcerca.exec();
    Application->ModalFinished();
}

void TfrmFormaReporte::NotasVarnelClick(QObject*)
{
    // The notes may have changed with the click, so the icon is worked out again.
    ActualizarIconoNotas();
}

void TfrmFormaReporte::BitBtnAyudaClick(QObject*)
{
    // The second and third characters of the program code name the module: "KGnLista" looks up GN
    // in section AYUDAS.
    const QString lStLlave = UpperCase(Copy(gStCodPrograma, 2, 2));
    const QString lStArchivo = MapSuitePath(kHelpIni);
    if (!QFileInfo::exists(lStArchivo)) {
        MessageDlg(QStringLiteral("Archivo ") + lStArchivo + QStringLiteral("\rNo Existe en el Disco Duro!!"),
                   mtInformation, mbOK);
        RestaurarCursor();
        return;
    }
    const QString lStAyuda = TIniFile(lStArchivo).ReadString(QStringLiteral("AYUDAS"), lStLlave, QString());
    if (lStAyuda.isEmpty()) {
        MessageDlg(QStringLiteral("No Existe Seccion en Archivo ") + lStArchivo + QStringLiteral("\rPara Modulo ")
                       + lStLlave,
                   mtInformation, mbOK);
        RestaurarCursor();
        return;
    }
    Application->SetHelpFile(lStAyuda);
    // The help file opens in the desktop's viewer; a module without a main
    // form (no host window) only records it.
    if (Application->MainForm())
        QDesktopServices::openUrl(QUrl::fromLocalFile(MapSuitePath(lStAyuda)));
}

// ---------------------------------------------------------------- exceptions and modal windows

void TfrmFormaReporte::AppException(const std::exception* E)
{
    TAlSalir lFin{[] { RestaurarCursor(); }};
    // Loaded at the first error and kept for the following ones. A failed load leaves it null, so
    // the next error tries again.
    if (!gHVOpError) {
        // Freeing the handle with the form leaves the library loaded.
        auto lLibreria = new QLibrary(QStringLiteral("VOpError"), this);
        if (lLibreria->load())
            gHVOpError = lLibreria;
        else
            delete lLibreria;
    }
    if (!gHVOpError)
        throw Exception(QStringLiteral("No se ha sido posible cargar la librería de Errores: VOpError.dll."));
    auto lMostrar = reinterpret_cast<TPGnMostrarError>(gHVOpError->resolve("PGnMostrarError"));
    if (!lMostrar)
        return;
    const QString lStTipo = TipoError(E);
    // An empty kind only comes from a real exception, never from a null pointer, so E can be
    // dereferenced here.
    if (lStTipo.isEmpty())
        throw EOutOfMemory(ExceptionMessage(*E));
    const QString lStClase = E ? ClaseDe(*E) : QString();
    const QString lStMensaje = E ? ExceptionMessage(*E) : QString();
    lMostrar(uintptr_t(winId()), U16(NotasVarnel->TituloForma), U16(lStTipo), 0, U16(lStClase), U16(lStMensaje));
}

void TfrmFormaReporte::ApplicationEventsModalBegin()
{
    // A dialog parented to this form is a window of its own, and disabling the form would
    // disable it too: the form's contents are disabled instead, leaving its dialogs usable.
    for (QWidget* lHijo : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!lHijo->isWindow() && lHijo->isEnabled()) {
            lHijo->setEnabled(false);
            // Only the children disabled here are listed, so those that were already disabled stay
            // so when the dialog ends.
            gLsDeshabilitados.append(lHijo);
        }
    for (QAbstractItemView* lGrilla : findChildren<QAbstractItemView*>())
        if (lGrilla->window() == window())
            lGrilla->setEnabled(false);
    // Lets the form repaint in its disabled look before the dialog takes over.
    Application->ProcessMessages();
}

void TfrmFormaReporte::ApplicationEventsModalEnd()
{
    // The pointers are guarded: a child destroyed while the dialog was open reads as null and is
    // passed over.
    for (const QPointer<QWidget>& lHijo : std::as_const(gLsDeshabilitados))
        if (lHijo)
            lHijo->setEnabled(true);
    gLsDeshabilitados.clear();
    for (QAbstractItemView* lGrilla : findChildren<QAbstractItemView*>())
        if (lGrilla->window() == window())
            lGrilla->setEnabled(true);
    Application->ProcessMessages();
}

// ---------------------------------------------------------------- closing and colours

void TfrmFormaReporte::closeEvent(QCloseEvent* event)
{
    // An error while closing is shown and goes no further, so the base class still gets the event.
    Proteger([this] { FormClose(); });
    QWidget::closeEvent(event);
}

void TfrmFormaReporte::FormClose()
{
    // The question appears only if a colour changed, and any answer but yes leaves the file as it
    // was. The server is notified in either case.
    if (gBoColoresCambiados
        && MessageDlg(QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"), mtConfirmation,
                      mbYes | mbNo) == mrYes)
        GuardarColoresGrilla();
    try {
        Variant lVaPrograma(gStCodPrograma);
        DCOMCnction->AppServer()->Call(QStringLiteral("ActualizarSalidas"), {&lVaPrograma});
    } catch (...) {
        // The server's notice is a courtesy: closing never fails for it.
    }
}

// Writes all three colours even if just one changed, as a name such as clWhite or as a $ number.
void TfrmFormaReporte::GuardarColoresGrilla()
{
    TIniFile lIni(MapSuitePath(kTextosIni));
    lIni.WriteString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaA"), ColorToString(DBGFrm->ColorFilaA));
    lIni.WriteString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaB"), ColorToString(DBGFrm->ColorFilaB));
    lIni.WriteString(QStringLiteral("GRILLA"), QStringLiteral("ColorFoco"), ColorToString(DBGFrm->ColorFoco));
}

// Differs from DesactivarColores1Click only in the first argument, false here and true there. G
// goes without a colour, unlike the F, A and B of CustomColor.
void TfrmFormaReporte::ColoresDefault1Click(QObject*)
{
    DBGFrm->EstablecerColores(false, QStringLiteral("G"), Variant::Null());
    gBoColoresCambiados = true;
}

void TfrmFormaReporte::DesactivarColores1Click(QObject*)
{
    DBGFrm->EstablecerColores(true, QStringLiteral("G"), Variant::Null());
    gBoColoresCambiados = true;
}

void TfrmFormaReporte::ColorFoco1Click(QObject* Sender)
{
    CustomColor(Sender);
}

void TfrmFormaReporte::ColorFilaA1Click(QObject* Sender)
{
    CustomColor(Sender);
}

void TfrmFormaReporte::ColorFilaB1Click(QObject* Sender)
{
    CustomColor(Sender);
}

// Shared by the three colour entries, which are told apart by Sender: anything other than
// ColorFoco1 or ColorFilaA1 is taken as row B, so a new entry needs its own letter here.
void TfrmFormaReporte::CustomColor(QObject* Sender)
{
    Application->ModalStarted();
    const bool lBoAceptado = ColorGrilla->exec() == QDialog::Accepted;
    Application->ModalFinished();
    if (!lBoAceptado)
        return;
    const QString lStTipo = Sender == ColorFoco1 ? QStringLiteral("F")
                            : Sender == ColorFilaA1 ? QStringLiteral("A")
                                                    : QStringLiteral("B");
    const QColor lColor = ColorGrilla->selectedColor();
    // The colour travels as a number without alpha and with red in the high byte: pure red is
    // 0xFF0000, or 16711680.
    DBGFrm->EstablecerColores(false, lStTipo, Variant(int(lColor.rgb() & 0xFFFFFF)));
    gBoColoresCambiados = true;
}

// ---------------------------------------------------------------- export

void TfrmFormaReporte::Texto1Click(QObject*)
{
    Exportar->setDefaultSuffix(QStringLiteral("txt"));
    Exportar->setNameFilters({QStringLiteral("Texto (*.txt)")});
    Application->ModalStarted();
    // The list is checked too, because the first file is taken from it without another test.
    const bool lBoAceptado = Exportar->exec() == QDialog::Accepted && !Exportar->selectedFiles().isEmpty();
    Application->ModalFinished();
    if (lBoAceptado)
        ExportarDatos(1, Exportar->selectedFiles().first());
}

bool TfrmFormaReporte::CampoExportable(const TField* pCampo) const
{
    // Leaves out fields that are not stored data, such as calculated ones, for administrators as
    // well.
    if (pCampo->FieldKind() != fkData)
        return false;
    if (gBoAdministrador)
        return true;
    // The comparison below is case-sensitive, so the spelling has to match that of the dataset's
    // fields.
    QStringList lAuditoria = {QStringLiteral("act_usua"), QStringLiteral("act_hora"), QStringLiteral("act_esta")};
    // The selection button's upper-case option says how the names are spelt.
    if (DBQbe1->SQLUpperCase)
        for (QString& lStNombre : lAuditoria)
            lStNombre = lStNombre.toUpper();
    return !lAuditoria.contains(pCampo->FieldName());
}

// Kind 1 writes tab-separated text and kind 2 saves a client dataset to its own file; any other
// kind, or a source without a dataset, writes nothing.
void TfrmFormaReporte::ExportarDatos(int pInTipo, const QString& pStArchivo)
{
    // Declared before lFin and so destroyed after it: the wait cursor lasts until the dataset is
    // back on its row.
    TCursorEspera lEspera;
    TDataSet* lDatos = DtsFrm->DataSet();
    if (pInTipo == 2) {
        if (auto lCds = qobject_cast<SClientDataSet*>(lDatos))
            lCds->SaveToFile(pStArchivo);
        return;
    }
    if (pInTipo != 1 || !lDatos)
        return;
    // Keeps the grid from following the scan row by row. At the end the position is restored
    // before the controls are enabled, so they do not show the last row.
    lDatos->DisableControls();
    // An empty dataset has no row to return to, so only a position above 0 is restored.
    const int lInPosicion = lDatos->RecNo();
    TAlSalir lFin{[&] {
        if (lInPosicion > 0)
            lDatos->SetRecNo(lInPosicion);
        lDatos->EnableControls();
    }};
    TStringList lLineas;
    // Exports the rows in the dataset's current order, without a heading line.
    for (lDatos->First(); !lDatos->Eof(); lDatos->Next()) {
        QStringList lTextos;
        for (const auto& lCampo : lDatos->Fields())
            if (CampoExportable(lCampo.get()))
                lTextos << lCampo->AsString();
        // Every line carries every column, so empty values keep the columns aligned.
        lLineas.Add(lTextos.join(QLatin1Char('\t')));
    }
    WriteFileAside(pStArchivo, lLineas.Text().toUtf8());
}

// ---------------------------------------------------------------- other handlers and size limits

void TfrmFormaReporte::BitBtnCancelarClick(QObject*)
{
    // Goes through closeEvent, so cancelling also offers to save the colours and notifies the
    // server.
    close();
}

void TfrmFormaReporte::MostrarAdmonTareas(QObject*)
{
    // Null when the window is gone or was never recorded, and then nothing happens.
    if (QWidget* lVentana = QWidget::find(gHwAdmonTareas)) {
        lVentana->showNormal();
        lVentana->activateWindow();
        lVentana->setFocus();
    }
}

void TfrmFormaReporte::QBE1Click(QObject*)
{
    DBQbe1->Click();
}

// Only reports that are direct children of the listed components are reached, and the handler
// assigned here replaces any they had.
void TfrmFormaReporte::HvAsignarRptPreview(const QList<QObject*>& pComponentes)
{
    // The form may go before the reports it decorated: then they preview as they are.
    const QPointer<TfrmFormaReporte> lForma(this);
    for (QObject* lComponente : pComponentes)
        for (QObject* lHijo : lComponente->children())
            if (auto lReporte = dynamic_cast<TReport*>(lHijo))
                lReporte->OnPreview = [lForma](TReport* Sender) {
                    if (lForma)
                        lForma->HvRptPreview(Sender);
                };
}

void TfrmFormaReporte::HvRptPreview(QObject* Sender)
{
    auto lReporte = dynamic_cast<TReport*>(Sender);
    QWidget* lVista = lReporte ? lReporte->PreviewForm() : nullptr;
    if (!lVista)
        return;
    // Replaces all the window's flags, leaving a close button but none to minimise or maximise. Qt
    // hides a visible window when its flags change, so this belongs before the preview is shown.
    lVista->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    lVista->setWindowTitle(Application->Title());
}

// Returns the server's number and error text as they come and throws nothing for them, so the
// caller must look at both. pDataIn and pDataOut must be different variables, because the output
// is emptied before the input is copied.
int32_t TfrmFormaReporte::ExecRemoteFunction(const QString& FunctionName, const Variant& pDataIn,
                                             Variant& pDataOut, QString& pStError)
{
    pDataOut = Variant();
    pStError.clear();
    // A copy, because the call takes pointers to variants that can be written to and pDataIn is
    // constant.
    Variant lVaEntrada = pDataIn, lVaError;
    const int32_t lInResultado =
        DCOMCnction->AppServer()->Call(FunctionName, {&lVaEntrada, &pDataOut, &lVaError}).toInt();
    pStError = VarToStr(lVaError);
    return lInResultado;
}

// A limit of 0 or less is no limit, as the framework's constraints read it.
static int Limite(int pInValor)
{
    return pInValor > 0 ? pInValor : QWIDGETSIZE_MAX;
}

// A height of 468 limits the form to 450, while 18 or less removes the limit.
void TfrmFormaReporte::CambiarAltura(int Alto)
{
    setMaximumHeight(Limite(Alto - 18));
}

void TfrmFormaReporte::CambiarTamano(int Alto, int Ancho)
{
    setMaximumHeight(Limite(Alto - 18));
    // The width loses 2, so 791 limits the form to 789; height and width are worked out
    // separately, and either may be without a limit.
    setMaximumWidth(Limite(Ancho - 2));
}
