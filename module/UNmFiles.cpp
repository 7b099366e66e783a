/*
 * Edits the rows that give a company its own Word template. The grid and the navigator share
 * DtmNmTolva->QryNmrcert through DtsNmRCert, and the form's menu handler opens that dataset before
 * the dialog is shown. Once the navigator has put a row in edit or insert state, the cell's button
 * or a double click fills the company from a list or the template from a file dialog. Both set a
 * field of the current record and leave posting to the navigator.
 */
#include "UNmFiles.h"

#include "DLLUFORM.h"
#include "DNmTolva.h"
#include "DataSource.h"
#include "SClientDataSet.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "UNmTolva.h"
#include "VNavegador.h"
#include "VPField.h"
#include "VarnelDBgrid.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmNmFiles* FrmNmFiles = nullptr;

namespace {

// The order is that of the grid's columns: CampoSeleccionado turns a column number into a field
// name through this list.
const QStringList kColumnas = {QStringLiteral("COD_EMPR"), QStringLiteral("DtfNmbEmpresa"), QStringLiteral("FIL_PLAN")};

// One place for the folder, because the file dialog starts in it and the chosen file must also
// exist in it.
QString CarpetaTrabajo() { return MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk")); }

} // namespace

TFrmNmFiles::TFrmNmFiles(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FrmNmFiles"));
    setWindowTitle(QStringLiteral("Plantillas de Word"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    resize(631, 256);
    auto lArea = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Si ha creado una plantilla para cada empresa, por favor relacionela en la "
                                       "grilla, de lo contrario no genere registros en esta ventana."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The notice is longer than the window is wide.
    Label1->setWordWrap(true);
    QFont lArial = Label1->font();
    lArial.setFamily(QStringLiteral("Arial"));
    Label1->setFont(lArial);
    lArea->addWidget(Label1);
    DBGrid1 = new TVarnelDBgrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The columns come first, so that they are the grid's only ones.
    DBGrid1->AgregarColumna(kColumnas[0], 0, true);
    DBGrid1->AgregarColumna(kColumnas[1], 330);
    DBGrid1->AgregarColumna(kColumnas[2], 0, true);
    DBGrid1->SetDataSource(DtmNmTolva->DtsNmRCert);
    DBGrid1->OnEditButtonClick = [this] { DBGrid1EditButtonClick(DBGrid1); };
    QPalette lInfo = DBGrid1->palette();
    lInfo.setColor(QPalette::Base, lInfo.color(QPalette::ToolTipBase));
    DBGrid1->setPalette(lInfo);
    lArea->addWidget(DBGrid1, 1);
    auto lFila = new QHBoxLayout;
    VPField1 = new TVPField(this);
    VPField1->setObjectName(QStringLiteral("VPField1"));
    VPField1->setText(QStringLiteral("..."));
    VPField1->setToolTip(QStringLiteral("Lupa"));
    VPField1->Variables = TStringList({"cod_empr"});
    VPField1->Destino = TStringList({"COD_EMPR"});
    VPField1->Titulo = QStringLiteral(" Lista de Empresas");
    VPField1->Titulos = TStringList({QStringLiteral("Código"), "Nombre"});
    VNavegador1 = new TVNavegador(this);
    VNavegador1->setObjectName(QStringLiteral("VNavegador1"));
    VNavegador1->SetDataSource(DtmNmTolva->DtsNmRCert);
    VNavegador1->Flat = true;
    // Post and cancel belong here, since the handlers below only change the record and do not save
    // it.
    VNavegador1->VisibleButtons = {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel};
    Button1 = new QPushButton(QStringLiteral("&Cerrar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    lFila->addWidget(VPField1);
    lFila->addWidget(VNavegador1);
    lFila->addStretch(1);
    lFila->addWidget(Button1);
    lArea->addLayout(lFila);
    OpenDialog1 = new QFileDialog(this, QStringLiteral("Plantillas de Word"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setNameFilter(QStringLiteral("Archivos de Word (*.doc)"));
    OpenDialog1->setDefaultSuffix(QStringLiteral("doc"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog in read-only mode lets the user choose a file but not rename or delete one.
    OpenDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(VPField1, &QPushButton::clicked, this, [this] { EjecutarManejador([this] { VPField1Click(VPField1); }); });
    // A double click on a cell stands for the cell's ellipsis button.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { EjecutarManejador([this] { DBGrid1EditButtonClick(DBGrid1); }); });
}

QString TFrmNmFiles::CampoSeleccionado() const
{
    // With no current cell the column is -1 and the result is empty, so the button handler does
    // nothing.
    const int lInColumna = DBGrid1->currentIndex().column();
    return lInColumna >= 0 && lInColumna < kColumnas.size() ? kColumnas[lInColumna] : QString();
}

void TFrmNmFiles::VPField1Click(QObject*)
{
    // The pick queries through the same connection as the table being edited.
    VPField1->SetServidor(DtmNmTolva->QryNmrcert->RemoteServer);
    VPField1->SQL.Clear();
    VPField1->SQL.Add(QStringLiteral("select cod_empr, nom_empr from gn_empre"));
    // Valores[0] is cod_empr, the first column of the statement. A cancelled pick leaves the
    // record alone.
    if (CapturarVPField(VPField1))
        DtmNmTolva->QryNmrcert->FieldByName(QStringLiteral("COD_EMPR"))->SetAsInteger(StrToInt(VPField1->Valores[0]));
}

void TFrmNmFiles::DBGrid1EditButtonClick(QObject* Sender)
{
    SClientDataSet* lQry = DtmNmTolva->QryNmrcert;
    // Outside edit and insert a field cannot be assigned, so the click is ignored instead of
    // raising an error.
    if (lQry->State() != dsEdit && lQry->State() != dsInsert)
        return;
    const QString lStCampo = CampoSeleccionado();
    // The company cell opens the same list as the button below the grid.
    if (lStCampo == QLatin1String("COD_EMPR")) {
        VPField1Click(Sender);
        return;
    }
    if (lStCampo != QLatin1String("FIL_PLAN"))
        return;
    // Set again at each use, because the dialog stays where the user last browsed.
    OpenDialog1->setDirectory(CarpetaTrabajo());
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    // The table stores the bare file name, so the folder the user chose from is dropped. A file
    // picked elsewhere is therefore accepted only when the work folder has one of the same name.
    const QString lStNombre = QFileInfo(OpenDialog1->selectedFiles().first()).fileName();
    if (!QFileInfo::exists(QDir(CarpetaTrabajo()).filePath(lStNombre)))
        throw Exception(QStringLiteral("El Archivo No Existe en el Directorio ") + CarpetaTrabajo());
    lQry->FieldByName(QStringLiteral("FIL_PLAN"))->SetAsString(lStNombre);
}
