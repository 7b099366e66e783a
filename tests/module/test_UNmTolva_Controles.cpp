// The signature picture and the template table dialog of the main form,
// driven by the user's clicks.
#include "test_UNmTolva_Entorno.h"

#include "SClientDataSet.h"
#include "UNmFiles.h"
#include "SuitePaths.h"
#include "VarnelDBgrid.h"
#include "VPField.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Types the file's full name into the dialog and presses Enter.
void Elegir(QFileDialog* d, const QString& pStArchivo)
{
    // This is the name Qt's own file dialog gives its name box; a native dialog of the platform
    // has no such child. A failed ASSERT leaves only this function and not the test that called
    // it.
    auto lNombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(lNombre, nullptr);
    lNombre->setText(pStArchivo);
    QTest::keyClick(lNombre, Qt::Key_Return);
}

} // namespace

class Controles : public TEntornoPrincipal {};

TEST_F(Controles, TheSignaturePictureIsTakenOnlyWhenItCanBeRead)
{
    ElegirTipo(2);
    f->PgcLiqDef->setCurrentWidget(f->TabSheet1);
    const QString lStFoto = RaizPruebas().path() + QStringLiteral("/firma.jpg");
    QFile lArchivo(lStFoto);
    ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
    lArchivo.write("\xff\xd8\xff\xe0 firma");
    lArchivo.close();
    // Emptied so that the path found later can only come from the pick.
    gStRutaFirma.clear();
    // Arms the answer to the file dialog and then clicks. The order matters, because the click
    // does not return before the dialog is closed.
    auto elegir = [&](const QString& pStArchivo) {
        CuandoModal<QFileDialog>([pStArchivo](QFileDialog* d) {
            Elegir(d, pStArchivo);
        });
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
    };
    elegir(lStFoto);
    EXPECT_EQ(f->EdtDirImagen->text(), lStFoto);
    EXPECT_EQ(gStRutaFirma, lStFoto);
    // A file that cannot be read changes nothing and says why.
    lArchivo.setPermissions(QFileDevice::WriteOwner);
    // An account such as root opens the file whatever its permissions say. The refusal cannot be
    // provoked then, so the rest is skipped; the successful pick above has been checked already.
    if (lArchivo.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the test runs with rights that read any file";
    const QString lStOtra = RaizPruebas().path() + QStringLiteral("/otra.jpg");
    QFile::copy(lStFoto, lStOtra);
    QFile::setPermissions(lStOtra, QFileDevice::WriteOwner);
    elegir(lStOtra);
    EXPECT_EQ(gStRutaFirma, lStFoto);
    EXPECT_EQ(ErroresMostrados().size(), 1);
}

TEST_F(Controles, EachOwnSelectionGridTakesAnEditInItsCells)
{
    // Pointers to members let one loop drive both grids: the table names the grid and its dataset,
    // and the loop applies them to the form and the data module.
    const struct {
        int tipo;
        TVarnelDBgrid* TFrmNmTolva::*grilla;
        SClientDataSet* TDtmNmTolva::*datos;
        const char* campo;
        const char* texto;
    } casos[] = {
        {4, &TFrmNmTolva::VDgNmcespa, &TDtmNmTolva::QryNmCespa, "VAL_PCES", "4321"},
        {7, &TFrmNmTolva::VDgNmcontr, &TDtmNmTolva::QryNmcontr, "NOM_EMPL", "OTRO NOMBRE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        ElegirTipo(c.tipo);
        TVarnelDBgrid* lGrilla = f->*c.grilla;
        SClientDataSet* q = DtmNmTolva->*c.datos;
        q->Open();
        // The edit goes into the second row, so a single record would not do.
        ASSERT_GT(q->RecordCount(), 1);
        EXPECT_TRUE(lGrilla->Edicion());
        int lInColumna = -1;
        // The column is found by its heading, which is the field's display label, so the test does
        // not depend on the order of the columns. lInColumna stays -1 if there is none, and the
        // check below stops the test.
        for (int i = 0; i < lGrilla->model()->columnCount(); ++i)
            if (lGrilla->model()->headerData(i, Qt::Horizontal).toString() == q->FieldByName(QString::fromLatin1(c.campo))->DisplayLabel())
                lInColumna = i;
        ASSERT_GE(lInColumna, 0);
        lGrilla->setFocus();
        // Rows count from 0 in the model and from 1 in the dataset: row 1 here is the RecNo of 2
        // expected below, which shows that the dataset followed the grid.
        lGrilla->setCurrentIndex(lGrilla->model()->index(1, lInColumna));
        // The focus is asked for again with each key, because a cell editor that opens takes it
        // away from the grid.
        for (QChar lTecla : QString::fromLatin1(c.texto))
            QTest::keyClick(QApplication::focusWidget(), lTecla.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Qt's item delegate hands over the text after Return through a queued call, so the field
        // only has the value once the events have run.
        QApplication::processEvents();
        EXPECT_EQ(q->RecNo(), 2);
        EXPECT_EQ(q->State(), dsEdit);
        EXPECT_EQ(q->FieldByName(QString::fromLatin1(c.campo))->AsString(), QString::fromLatin1(c.texto));
        // The edit was never posted, so cancelling it leaves the record as the other tests expect
        // it.
        q->Cancel();
    }
    EXPECT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
}

TEST_F(Controles, TheTemplateTableShowsItsPickButtonAndCellButtons)
{
    TFrmNmFiles lDialogo;
    SClientDataSet* q = DtmNmTolva->QryNmrcert;
    q->Open();
    // Shown without its own event loop, so the test goes on and can work the dialog step by step.
    lDialogo.show();
    EXPECT_TRUE(lDialogo.VPField1->isVisible());
    QStringList lColumnas;
    for (int i = 0; i < lDialogo.DBGrid1->model()->columnCount(); ++i)
        lColumnas << lDialogo.DBGrid1->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(lColumnas, QStringList({"Empresa", "Nombre Empresa", "Plantilla"}));
    // A single button serves the cells: the checks below follow this same pointer as the current
    // cell moves.
    auto* lBoton = lDialogo.DBGrid1->findChild<QToolButton*>(QStringLiteral("BotonElipsis"));
    ASSERT_TRUE(lBoton);
    const QString lStTrabajo = MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk"));
    QDir().mkpath(lStTrabajo);
    QFile lPlantilla(lStTrabajo + QStringLiteral("/Celda.doc"));
    // An empty file is enough, since only its name ends up in the field.
    ASSERT_TRUE(lPlantilla.open(QIODevice::WriteOnly));
    lPlantilla.close();
    // Only the two columns with a pick carry the button; the name column has none.
    lDialogo.DBGrid1->setCurrentIndex(lDialogo.DBGrid1->model()->index(0, 1));
    EXPECT_FALSE(lBoton->isVisible());
    lDialogo.DBGrid1->setCurrentIndex(lDialogo.DBGrid1->model()->index(0, 0));
    EXPECT_TRUE(lBoton->isVisible());
    lDialogo.DBGrid1->setCurrentIndex(lDialogo.DBGrid1->model()->index(0, 2));
    ASSERT_TRUE(lBoton->isVisible());
    // The button takes a file only while the record is being edited or inserted, so a new row is
    // started first.
    q->Insert();
    bool lBoDialogo = false;
    // The flag stays false both when no dialog opens and when it opens in a folder other than the
    // work folder.
    CuandoModal<QFileDialog>([&lBoDialogo, lStTrabajo](QFileDialog* d) {
        lBoDialogo = QDir(d->directory()).absolutePath() == QDir(lStTrabajo).absolutePath();
        Elegir(d, lStTrabajo + QStringLiteral("/Celda.doc"));
    });
    QTest::mouseClick(lBoton, Qt::LeftButton);
    EXPECT_TRUE(lBoDialogo);
    // The field gets the bare file name, without the folder it was picked from.
    EXPECT_EQ(q->FieldByName(QStringLiteral("FIL_PLAN"))->AsString(), QStringLiteral("Celda.doc"));

    // The company cell's button and the pick button beside the grid both run the company lookup.
    const auto lAceptar = [](const char* pCodigo) {
        // Answers one lookup and has to be called again before each click. A code that is not
        // listed rejects the dialog, so the click can still return.
        CuandoModal<TCaptura>([pCodigo](TCaptura* d) {
            if (d->CdsTmp->Locate(d->CdsTmp->Fields()[0]->FieldName(), Variant(QString::fromLatin1(pCodigo))))
                QTest::mouseClick(d->BitBtnAceptar, Qt::LeftButton);
            else
                d->reject();
        });
    };
    lDialogo.DBGrid1->setCurrentIndex(lDialogo.DBGrid1->model()->index(0, 0));
    lAceptar("2");
    QTest::mouseClick(lBoton, Qt::LeftButton);
    EXPECT_EQ(q->FieldByName(QStringLiteral("COD_EMPR"))->AsInteger(), 2);
    // Another code than the 2 picked through the cell, so the check on 3 cannot pass on what the
    // first lookup left.
    lAceptar("3");
    QTest::mouseClick(lDialogo.VPField1, Qt::LeftButton);
    EXPECT_EQ(q->FieldByName(QStringLiteral("COD_EMPR"))->AsInteger(), 3);
    // Drops the inserted row: nothing is posted, and the table keeps the rows the server holds.
    q->Cancel();
    EXPECT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
}

TEST_F(Controles, TheFileMenuOpensTheTemplateTable)
{
    // This flag and the -1 below are values the callback overwrites, so a dialog that never opened
    // fails the checks.
    bool lBoAbierto = false;
    int lInFilas = -1;
    CuandoModal<TFrmNmFiles>([&lBoAbierto, &lInFilas](TFrmNmFiles* d) {
        lBoAbierto = d->windowTitle() == QStringLiteral("Plantillas de Word");
        lInFilas = d->DBGrid1->model()->rowCount();
        // Closes the dialog; until then the trigger call below does not return.
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    f->PlantillasWord1->trigger();
    EXPECT_TRUE(lBoAbierto) << Mostrados();
    EXPECT_EQ(lInFilas, 1) << "the rows the server holds";
    EXPECT_TRUE(f->Archivo1->actions().contains(f->PlantillasWord1));
}

TEST_F(Controles, TheTemplateCellTakesOnlyFilesOfTheWorkFolderAndOnlyWhileEditing)
{
    TFrmNmFiles lDialogo;
    SClientDataSet* q = DtmNmTolva->QryNmrcert;
    q->Open();
    lDialogo.show();
    lDialogo.DBGrid1->setCurrentIndex(lDialogo.DBGrid1->model()->index(0, 2));
    // Browsing: the button does nothing.
    q->First();
    // No answer is armed for a file dialog here, since none may open while the dataset is
    // browsing.
    lDialogo.DBGrid1EditButtonClick(lDialogo.DBGrid1);
    EXPECT_EQ(q->State(), dsBrowse);

    const QString lStTrabajo = MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk"));
    QDir().mkpath(lStTrabajo);
    // The name has 23 characters, longer than the field: its first 15 are "PlantillaEmpres", so
    // the extension is cut off as well.
    QFile lPlantilla(lStTrabajo + QStringLiteral("/PlantillaEmpresaUno.doc"));
    ASSERT_TRUE(lPlantilla.open(QIODevice::WriteOnly));
    lPlantilla.close();
    q->Insert();
    CuandoModal<QFileDialog>([lStTrabajo](QFileDialog* d) {
        Elegir(d, lStTrabajo + QStringLiteral("/PlantillaEmpresaUno.doc"));
    });
    lDialogo.DBGrid1EditButtonClick(lDialogo.DBGrid1);
    // The field keeps 15 characters.
    EXPECT_EQ(q->FieldByName(QStringLiteral("FIL_PLAN"))->AsString(), QStringLiteral("PlantillaEmpres"));
    // The test never sets a company: the new row already carries company 1.
    EXPECT_EQ(q->FieldByName(QStringLiteral("COD_EMPR"))->AsInteger(), 1);

    const QString lStFuera = RaizPruebas().path() + QStringLiteral("/Fuera.doc");
    QFile lFuera(lStFuera);
    ASSERT_TRUE(lFuera.open(QIODevice::WriteOnly));
    lFuera.close();
    CuandoModal<QFileDialog>([lStFuera](QFileDialog* d) {
        Elegir(d, lStFuera);
    });
    // The handler is called directly and not by a click, so its exception comes straight to this
    // catch.
    try {
        lDialogo.DBGrid1EditButtonClick(lDialogo.DBGrid1);
        ADD_FAILURE() << "a file outside the work folder was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("El Archivo No Existe en el Directorio ") + lStTrabajo);
    }
    // The refused file left the earlier name in place.
    EXPECT_EQ(q->FieldByName(QStringLiteral("FIL_PLAN"))->AsString(), QStringLiteral("PlantillaEmpres"));
    q->Cancel();
}
