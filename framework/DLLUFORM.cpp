/*
 * Runs a modal lookup dialog: the user picks a row from a query, and its columns come back as
 * strings and, when a target data set is given, are written into its fields. CapturarVPField takes
 * the settings from a pick button and calls EjecutarCaptura, which loads the shared TCaptura
 * dialog, opens the query empty and shows it; FormShow then fetches the rows. Accepting a row goes
 * through BitBtnAceptarClick, by button or by double click. File-level variables carry the titles,
 * the pick button and the double-click flag between these steps, so runs cannot overlap.
 */
#include "DLLUFORM.h"

#include "DataSource.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Param.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SysUtils.h"
#include "VLDBQbe.h"
#include "VNavegador.h"
#include "VPField.h"
#include "VarnelDBgrid.h"
#include "VlCmbCodigo.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

// The one dialog every run reuses. It must be created before EjecutarCaptura or CapturarVPField is
// called, since both use it directly.
TCaptura* Captura = nullptr;

namespace {

// Tells an accepting double click from a plain cancel, as both close the dialog with mrCancel.
// EjecutarCaptura resets it before each run and reads it after.
bool gBoDobleClic = false;
// Borrowed from the caller of EjecutarCaptura, not copied, so that list has to outlive the
// dialog's run.
const TStringList* gTitulos = nullptr;
TVPField* gVPField = nullptr;
// The search text as it was before the last key press or value search, put back when the new text
// does not convert to the column's type.
QString gStBusqueda;

QLabel* Etiqueta(QWidget* pPadre, const QString& pStNombre, const QString& pStTexto, int x, int y)
{
    auto lEtiqueta = new QLabel(pStTexto, pPadre);
    lEtiqueta->setObjectName(pStNombre);
    lEtiqueta->move(x, y);
    return lEtiqueta;
}

// Fixed left edge and size, so buttons differ by y alone; Panel2 stacks them 34 pixels apart (8,
// 42, 76, 110), with VLDBQbe1 placed by hand at 76.
QPushButton* Boton(QWidget* pPadre, const QString& pStNombre, const QString& pStTexto, int y)
{
    auto lBoton = new QPushButton(pStTexto, pPadre);
    lBoton->setObjectName(pStNombre);
    lBoton->setGeometry(30, y, 92, 29);
    return lBoton;
}

// Looks for the word in each line whatever its letter case. The answer decides whether an added
// condition has to start with AND or with WHERE.
bool ContieneWhere(const TStringList& pSQL)
{
    for (const QString& lStLinea : pSQL.Lines())
        if (UpperCase(lStLinea).contains(QLatin1String("WHERE")))
            return true;
    return false;
}

} // namespace

TCaptura::TCaptura(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("Captura"));
    // The caption is replaced by every run.
    setWindowTitle(QStringLiteral("Captura"));
    // A title bar without a close button: the user leaves through the dialog's own buttons, a
    // double click or the Escape key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(721, 409);

    CdsTmp = new SClientDataSet(this);
    CdsTmp->SetName(QStringLiteral("CdsTmp"));
    CdsTmp->ProviderName = QStringLiteral("DtsPTemporal");
    CdsTmp->Company = 0;
    CdsTmp->SAuditFields = false;
    CdsTmp->AfterOpen = [this](TDataSet* DataSet) { CdsTmpAfterOpen(DataSet); };

    Datos1 = new TDataSource(this);
    Datos1->setObjectName(QStringLiteral("Datos1"));
    Datos1->SetDataSet(CdsTmp);
    // Both handlers use BitBtnAceptar, which exists once ConstruirBotones has run, so CdsTmp must
    // not be opened before that point.
    Datos1->OnDataChange = [this](QObject* Sender, TField* Field) { Datos1DataChange(Sender, Field); };
    // Opening and closing reach a data source as state changes.
    Datos1->OnStateChange = [this](QObject* Sender) { Datos1DataChange(Sender, nullptr); };

    ConstruirBusqueda();
    ConstruirGrilla();
    ConstruirBotones();
    ConstruirAcerca();
    BitBtnAceptar->setEnabled(false);
}

TCaptura::~TCaptura()
{
    // The child objects are destroyed after this body, in the base class destructor. Detaching
    // first keeps the end of CdsTmp from reaching Datos1DataChange when the dialog is already half
    // gone.
    Datos1->SetDataSet(nullptr);
}

void TCaptura::ConstruirBusqueda()
{
    Label3 = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Campo"), 8, 4);
    CmbCampos = new TVlCmbCodigo(this);
    CmbCampos->setObjectName(QStringLiteral("CmbCampos"));
    CmbCampos->setGeometry(8, 20, 190, 22);
    CmbCampos->setMaxVisibleItems(15);
    CmbCampos->OnChange = [this](QObject* Sender) { CmbCamposClick(Sender); };

    Label4 = Etiqueta(this, QStringLiteral("Label4"), QStringLiteral("Busqueda Incremental"), 204, 4);
    edtBusqueda = new QLineEdit(this);
    edtBusqueda->setObjectName(QStringLiteral("edtBusqueda"));
    edtBusqueda->setGeometry(204, 20, 356, 22);
    // The filter sees a key before the edit handles it, which is what lets edtBusquedaKeyPress
    // keep the text from before the change.
    edtBusqueda->installEventFilter(this);
    connect(edtBusqueda, &QLineEdit::textChanged, this, [this] { edtBusquedaChange(edtBusqueda); });

    Label5 = Etiqueta(this, QStringLiteral("Label5"), QStringLiteral("Busqueda por Valor"), 566, 4);
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setGeometry(566, 20, 121, 22);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setGeometry(690, 17, 28, 28);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
}

void TCaptura::ConstruirGrilla()
{
    DBGrid1 = new TVarnelDBgrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 50, 546, 327);
    DBGrid1->SetDataSource(Datos1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Names as long as a fund's or a court's read whole where the dialog has room.
    DBGrid1->AnchoAlContenido = true;
    DBGrid1->ColorFilaA = Qt::white;
    DBGrid1->ColorFilaB = QApplication::palette().color(QPalette::ToolTipBase);
    DBGrid1->ColorFoco = QApplication::palette().color(QPalette::Highlight);
    // A double click anywhere on the grid, rows or not, as the grid's own event.
    DBGrid1->viewport()->installEventFilter(this);

    VNavegador1 = new TVNavegador(this);
    VNavegador1->setObjectName(QStringLiteral("VNavegador1"));
    VNavegador1->setGeometry(8, 380, 240, 25);
    VNavegador1->SetDataSource(Datos1);
    // Movement buttons alone: the query's rows are for picking, not for inserting, deleting or
    // editing.
    VNavegador1->VisibleButtons = {nbFirst, nbPrior, nbNext, nbLast};
    VNavegador1->Flat = true;
}

void TCaptura::ConstruirBotones()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setGeometry(560, 50, 153, 146);

    BitBtnAceptar = Boton(Panel2, QStringLiteral("BitBtnAceptar"), QStringLiteral("Aceptar"), 8);
    // Enter accepts the current row. The other buttons have autoDefault off so that taking the
    // focus does not make them the default instead.
    BitBtnAceptar->setDefault(true);
    BitBtnAceptar->setAutoDefault(true);
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] {
        // Its modal result closes the dialog with OK whatever the handler says.
        Application->RunHandler([this] { BitBtnAceptarClick(BitBtnAceptar); });
        done(mrOk);
    });

    BitBtn2 = Boton(Panel2, QStringLiteral("BitBtn2"), QStringLiteral("Cancelar"), 42);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });

    VLDBQbe1 = new TVLDBQbe(Panel2);
    VLDBQbe1->setObjectName(QStringLiteral("VLDBQbe1"));
    VLDBQbe1->setText(QStringLiteral("Query     "));
    VLDBQbe1->setToolTip(QStringLiteral("Query By Example"));
    VLDBQbe1->setGeometry(30, 76, 92, 29);
    VLDBQbe1->setAutoDefault(false);
    VLDBQbe1->PermiteFiltro = false;
    VLDBQbe1->Refrescar = true;
    VLDBQbe1->SQLUpperCase = true;

    BitBtn3 = Boton(Panel2, QStringLiteral("BitBtn3"), QStringLiteral("Ayuda"), 110);
    BitBtn3->setAutoDefault(false);
}

void TCaptura::ConstruirAcerca()
{
    PnlAcerca = new QFrame(this);
    PnlAcerca->setObjectName(QStringLiteral("PnlAcerca"));
    PnlAcerca->setFrameShape(QFrame::StyledPanel);
    PnlAcerca->setGeometry(560, 202, 153, 175);
    ImgVarnel = new QLabel(PnlAcerca);
    ImgVarnel->setObjectName(QStringLiteral("ImgVarnel"));
    ImgVarnel->setGeometry(8, 8, 137, 80);
    ImgVarnel->setScaledContents(true);
    ImgVarnel->setToolTip(QStringLiteral("Acerca de Varnel"));
    ImgVarnel->setAlignment(Qt::AlignCenter);
    ImgVarnel->setText(QStringLiteral("VARNEL"));
    // The two static texts of the about panel are ours to word.
    Label1 = Etiqueta(PnlAcerca, QStringLiteral("Label1"), QStringLiteral("Varnel - Consulta de datos"), 8, 86);
    LblVersion = Etiqueta(PnlAcerca, QStringLiteral("LblVersion"), QString(), 8, 118);
    LblNmVersion = Etiqueta(PnlAcerca, QStringLiteral("LblNmVersion"), QStringLiteral("Recursos Humanos y Nómina"), 8, 138);
    // Wrapped at 137 pixels from x = 8, the texts end at 145, inside the 153-pixel panel. The
    // fixed heights below keep them apart: Label1 runs from 86 to 116 and LblVersion starts at
    // 118.
    for (QLabel* lEtiqueta : {Label1, LblVersion, LblNmVersion}) {
        lEtiqueta->setWordWrap(true);
        lEtiqueta->setFixedWidth(137);
    }
    Label1->setFixedHeight(30);
    LblNmVersion->setFixedHeight(34);
}

bool TCaptura::HayRegistros() const
{
    // Active is tested first, so IsEmpty is not asked of a closed data set.
    return CdsTmp->Active() && !CdsTmp->IsEmpty();
}

void TCaptura::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; running FormShow again would repeat the query and clear the search.
    if (event->spontaneous())
        return;
    try {
        FormShow(this);
    } catch (...) {
        // An exception must not travel through Qt's event delivery, so it is kept here and
        // EjecutarCaptura rethrows it once exec has returned. The closing is queued because exec
        // has not entered its event loop yet while the dialog is being shown.
        m_errorAlMostrar = std::current_exception();
        QMetaObject::invokeMethod(this, [this] { done(mrCancel); }, Qt::QueuedConnection);
    }
}

bool TCaptura::eventFilter(QObject* watched, QEvent* event)
{
    // The key press is only noted and still goes on to the edit, whereas the double click is
    // consumed here.
    if (watched == edtBusqueda && event->type() == QEvent::KeyPress)
        edtBusquedaKeyPress(edtBusqueda);
    else if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Application->RunHandler([this] { DBGrid1DblClick(DBGrid1); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCaptura::FormShow(QObject*)
{
    VLDBQbe1->setFlat(false);
    // The version shown is derived from today's date: during 2026 it reads "Versión 26.0 2026".
    const QDate lHoy = QDate::currentDate();
    LblVersion->setText(QStringLiteral("Versión ") + lHoy.toString(QStringLiteral("yy")) + QStringLiteral(".0 ")
                        + lHoy.toString(QStringLiteral("yyyy")));
    // EjecutarCaptura left the query open without rows. Either all its rows are fetched now, with
    // no added condition, or the query-by-example button is pressed for the user to give the
    // conditions first.
    if (FBoAbrir)
        VLDBQbe1->Vquery(QString());
    else
        VLDBQbe1->Click();

    // Codigos and the visible items are filled in step, because edtBusquedaChange uses the index
    // of the chosen item to find the field name in Codigos.
    CmbCampos->Codigos.Clear();
    CmbCampos->clear();
    const int lInTitulos = gTitulos ? gTitulos->Count() : 0;
    for (int i = 0; i < CdsTmp->FieldCount(); ++i) {
        const QString lStNombre = CdsTmp->Fields()[i]->FieldName();
        CmbCampos->Codigos.Add(lStNombre);
        // A title list shorter than the columns: the columns without a title
        // are offered by their field names.
        CmbCampos->addItem(i < lInTitulos ? (*gTitulos)[i] : lStNombre);
    }
    CmbCampos->setCurrentIndex(CmbCampos->count() > 0 ? 0 : -1);
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::CdsTmpAfterOpen(TDataSet*)
{
    const int lInTitulos = gTitulos ? gTitulos->Count() : 0;
    // Titles are matched by position, so a different count labels no column: 3 titles for 4
    // columns give the message. An empty list is no error and leaves the labels as they are.
    if (lInTitulos > 0 && lInTitulos != CdsTmp->FieldCount())
        ShowMessage(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
    else
        for (int i = 0; i < lInTitulos; ++i)
            CdsTmp->Fields()[i]->SetDisplayLabel((*gTitulos)[i]);
    // Makes the grid lay out its columns again.
    DBGrid1->resize(DBGrid1->width() + 1, DBGrid1->height());
    DBGrid1->resize(DBGrid1->width() - 1, DBGrid1->height());
}

void TCaptura::Datos1DataChange(QObject*, TField*)
{
    BitBtnAceptar->setEnabled(HayRegistros());
}

void TCaptura::BitBtnAceptarClick(QObject*)
{
    for (int i = 0; i < FVariables.Count(); ++i) {
        const QString lStVariable = UpperCase(Trim(FVariables[i]));
        const QString lStLinea = QString::number(i + 1);
        if (lStVariable.isEmpty()) {
            ShowMessage(QStringLiteral("[Error en VARIABLES][Linea (") + lStLinea + QStringLiteral(") vacia ]"));
            return;
        }
        // The trimmed upper-case name is stored back, so the dialog's own copy of the list changes
        // and the caller's does not.
        FVariables.SetStrings(i, lStVariable);
        if (FDataSet) {
            bool lBoExiste = false;
            for (int c = 0; c < CdsTmp->FieldCount() && !lBoExiste; ++c)
                lBoExiste = UpperCase(Trim(CdsTmp->Fields()[c]->FieldName())) == lStVariable;
            if (!lBoExiste) {
                ShowMessage(QStringLiteral("[Error en VARIABLES][no existe variable <") + lStVariable
                            + QStringLiteral("> en Query ]"));
                return;
            }
        }
        FValores.Add(CdsTmp->FieldByName(lStVariable)->AsString());
        // Without a target data set the run just returns values, and destinations are not looked
        // at.
        if (!FDataSet)
            continue;
        // A destination list shorter than the variables counts as empty lines.
        const QString lStDestino = i < FDestino.Count() ? UpperCase(Trim(FDestino[i])) : QString();
        if (i < FDestino.Count())
            FDestino.SetStrings(i, lStDestino);
        if (lStDestino.isEmpty()) {
            ShowMessage(QStringLiteral("[Error en DESTINO][Linea (") + lStLinea + QStringLiteral(") vacia ]"));
            return;
        }
        // A target that is not being edited or inserted is left untouched; the value has already
        // gone into FValores for the caller.
        if (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert) {
            // Done before the write, so that handlers set off by the target field already find the
            // new ValorLookUp.
            AsignarValorLookUp();
            EscribirDestino(i, lStVariable);
        }
    }
}

void TCaptura::AsignarValorLookUp()
{
    // Without a pick button (a direct call) there is no LookUpField to serve.
    if (!gVPField)
        return;
    if (gVPField->LookUpField.isEmpty()) {
        gVPField->ValorLookUp.clear();
        return;
    }
    if (TField* lCampo = CdsTmp->FindField(Trim(gVPField->LookUpField)))
        gVPField->ValorLookUp = lCampo->AsString();
    else
        MessageDlg(QStringLiteral(" Error de parametrización de componente [") + gVPField->objectName()
                       + QStringLiteral("] campo LookUpField [") + gVPField->LookUpField
                       + QStringLiteral("] no encontrado en query de consulta "),
                   mtError, mbOK);
}

void TCaptura::EscribirDestino(int pInLinea, const QString& pStVariable)
{
    TField* lDestino = FDataSet->FieldByName(FDestino[pInLinea]);
    // Handlers of the target can tell a write by the lookup by a Tag of 1000 or more.
    const int lInTag = lDestino->Tag();
    // A Tag of 5 reads 1005 during the write. It is restored on success and on an exception alike;
    // otherwise later edits by the user would look like lookup writes.
    lDestino->SetTag(lInTag + 1000);
    try {
        lDestino->SetText(CdsTmp->FieldByName(pStVariable)->AsString());
    } catch (...) {
        lDestino->SetTag(lInTag);
        throw;
    }
    lDestino->SetTag(lInTag);
}

void TCaptura::DBGrid1DblClick(QObject*)
{
    if (!HayRegistros())
        return;
    BitBtnAceptarClick(BitBtnAceptar);
    done(mrCancel);
    gBoDobleClic = true;
}

void TCaptura::CmbCamposClick(QObject*)
{
    // Text typed for the former column means nothing for the new one. Clearing it runs
    // edtBusquedaChange, which returns at once on empty text.
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::edtBusquedaKeyPress(QObject*)
{
    gStBusqueda = edtBusqueda->text();
}

void TCaptura::edtBusquedaChange(QObject*)
{
    const QString lStTexto = edtBusqueda->text();
    if (lStTexto.isEmpty() || CmbCampos->currentIndex() < 0 || !CdsTmp->Active())
        return;
    const QString lStCampo = CmbCampos->Codigos[CmbCampos->currentIndex()];
    Variant lVaValor;
    try {
        // The column's type: a Null in the current row still searches as the column's type.
        lVaValor = VariantAsFieldType(Variant(lStTexto), CdsTmp->FieldByName(lStCampo)->DataType());
    } catch (const EVariantError&) {
        // With "12" in the edit of a numeric column, typing "x" gives "12x"; if that does not
        // convert, "12" comes back. Setting the text runs this handler again, this time with the
        // earlier text.
        edtBusqueda->setText(gStBusqueda);
        edtValor->clear();
        return;
    }
    CdsTmp->Locate(lStCampo, lVaValor, loCaseInsensitive | loPartialKey);
}

void TCaptura::SpeedButton1Click(QObject*)
{
    // Saved by hand because no key press precedes this change; the next line starts the search
    // through textChanged.
    gStBusqueda = edtBusqueda->text();
    edtBusqueda->setText(edtValor->text());
}

bool EjecutarCaptura(SDCOMConnection* pServidor, TDataSet* pDataSet, const TStringList& pSQL,
                     const TStringList& pVariables, const TStringList& pDestino, TStringList& pValores,
                     const TStringList& pTitulos, const QString& pTitulo)
{
    gBoDobleClic = false;
    Captura->FVariables.Clear();
    Captura->FValores.Clear();
    Captura->FDestino.Clear();
    Captura->FVariables.Assign(pVariables);
    Captura->FDestino.Assign(pDestino);
    Captura->FDataSet = pDataSet;
    Captura->setWindowTitle(pTitulo);

    SClientDataSet* lCds = Captura->CdsTmp;
    lCds->RemoteServer = pServidor;
    lCds->SetCommandText(QString());
    lCds->SetCommandText(pSQL.Text());
    TVLDBQbe* lQbe = Captura->VLDBQbe1;
    lQbe->SetDataset(lCds);
    // Has to be set before Vquery below, since CdsTmpAfterOpen reads the titles when the data set
    // opens.
    gTitulos = &pTitulos;
    lQbe->Tag = ContieneWhere(pSQL) ? 1 : 0;
    if (Trim(FormatSettings.ShortDateFormat).isEmpty())
        FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    lQbe->FormatoFecha = FormatSettings.ShortDateFormat;
    // Of the button's options, upper-case comparison is the one switched on:
    // the values the user types find their rows whatever their letter case.
    lQbe->SQLUpperCase = true;
    lQbe->Inicializar(false);
    // A condition no row meets opens the query for its columns alone, so the dialog knows the
    // fields before any rows are fetched.
    lQbe->Vquery(lQbe->Tag == 1 ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));
    Captura->DBGrid1->setEnabled(true);

    Captura->move(Captura->screen()->availableGeometry().center() - Captura->rect().center());
    Application->ModalStarted();
    const int lInResultado = Captura->exec();
    Application->ModalFinished();
    // Rethrown after ModalFinished, so the start and finish calls stay paired. The exchange
    // empties the member, or the next run would raise the same error again.
    if (std::exception_ptr lError = std::exchange(Captura->m_errorAlMostrar, nullptr))
        std::rethrow_exception(lError);
    const bool lBoAceptado = lInResultado == mrOk || gBoDobleClic;

    // The caller's list is replaced only if something was collected; after a cancel it keeps what
    // it held.
    if (Captura->FValores.Count() > 0) {
        pValores.Clear();
        pValores.AddStrings(Captura->FValores);
    }
    lCds->Close();
    return lBoAceptado;
}

bool CapturarVPField(TVPField* pVPField)
{
    // A button with Tag 0 shows the rows at once; any other Tag starts with the query by example.
    Captura->FBoAbrir = pVPField->Tag == 0;
    gVPField = pVPField;
    return EjecutarCaptura(pVPField->Servidor, pVPField->DataSet, pVPField->SQL, pVPField->Variables,
                           pVPField->Destino, pVPField->Valores, pVPField->Titulos, pVPField->Titulo);
}
