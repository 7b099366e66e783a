// What a company or type change leaves of a selection: nothing a run could
// take. Driven as the user does: the combos, the type's selection button with
// its dialog accepted, then "Preliminar".
#include "test_UNmTolva_Entorno.h"

#include "QbeDialog.h"
#include "SClientDataSet.h"
#include "VLDBQbe.h"
#include "VlCmbCodigo.h"
#include "VarnelDBgrid.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>

namespace {

TVLDBQbe* BotonDelTipo(TFrmNmTolva* f, int pInTipo)
{
    return pInTipo == 4 ? f->DBQbe2 : (pInTipo == 7 || pInTipo == 8) ? f->VLDBQbe1 : f->DBQbe1;
}

SClientDataSet* ListaDelTipo(int pInTipo)
{
    return pInTipo == 4 ? DtmNmTolva->QryNmCespa
                        : (pInTipo == 7 || pInTipo == 8) ? DtmNmTolva->QryNmcontr : DtmNmTolva->QryNmTolva;
}

TVarnelDBgrid* GrillaDelTipo(TFrmNmTolva* f, int pInTipo)
{
    return pInTipo == 4 ? f->VDgNmcespa : (pInTipo == 7 || pInTipo == 8) ? f->VDgNmcontr : f->DBGFrm;
}

QString Cuenta(int pInFilas)
{
    return QStringLiteral("Selección de Empleados (%1 Reg.)").arg(pInFilas);
}

class Reinicio : public TEntornoPrincipal {
protected:
    void TearDown() override
    {
        TVLDBQbe::DialogHook = nullptr;
        TEntornoPrincipal::TearDown();
    }

    // The type chosen and every field its run asks for filled.
    void Preparar(int pInTipo)
    {
        LlenarCampos(pInTipo);
        f->ChkPago->setChecked(false);
    }

    // The type's selection button clicked and its dialog accepted as it opens.
    void Seleccionar(int pInTipo)
    {
        TVLDBQbe::DialogHook = [](TQbeDialog& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); };
        QTest::mouseClick(BotonDelTipo(f, pInTipo), Qt::LeftButton);
        TVLDBQbe::DialogHook = nullptr;
    }

    void OtraEmpresa()
    {
        f->cmbEmpresa->setFocus();
        QTest::keyClick(f->cmbEmpresa, Qt::Key_Down);
        ASSERT_EQ(Application->Tag(), 2) << Mostrados();
    }

    QStringList Documentos() const
    {
        return QDir(RaizPruebas().path() + QStringLiteral("/Documents")).entryList({QStringLiteral("*.docx")}, QDir::Files);
    }

    // "Preliminar" stops before anything is written.
    void SinEmpleadoNoHayCorrida()
    {
        const QStringList lAntes = Documentos();
        m_cajas.clear();
        QFile::remove(m_logErrores);
        QTest::mouseClick(f->BitBtnPrelimin, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(MensajesMostrados(), QStringList{QStringLiteral("Debe selecionar un empleado")}) << Mostrados();
        EXPECT_EQ(Documentos(), lAntes);
    }

    // Nothing selected: every list closed but the type's own, which holds no
    // row; its grid and the count say so; a run stops and writes nothing.
    void NadaSeleccionado(int pInTipo)
    {
        for (SClientDataSet* q : {DtmNmTolva->QryNmTolva, DtmNmTolva->QryNmCespa, DtmNmTolva->QryNmcontr}) {
            if (q == ListaDelTipo(pInTipo))
                EXPECT_TRUE(!q->Active() || q->IsEmpty()) << q->Name().toStdString();
            else
                EXPECT_FALSE(q->Active()) << q->Name().toStdString();
        }
        EXPECT_EQ(GrillaDelTipo(f, pInTipo)->model()->rowCount(), 0);
        EXPECT_EQ(f->LblCantidadRegistros->text(), Cuenta(0));
        SinEmpleadoNoHayCorrida();
    }

    // The employees of a statement on the same server.
    QSet<QString> Empleados(const QString& pStSql)
    {
        SClientDataSet* q = f->CdsTemporal;
        q->Close();
        q->SQL().Clear();
        q->SQL().Add(pStSql);
        q->Open();
        QSet<QString> l;
        for (q->First(); !q->Eof(); q->Next())
            l << q->FieldByName(QStringLiteral("COD_EMPL"))->AsString();
        return l;
    }
};

class CambioDeEmpresa : public Reinicio, public testing::WithParamInterface<int> {};

} // namespace

// Each type's selection of the first company, then the second company: the
// old rows are gone, and the next selection holds the new company's only,
// counted as shown.
TEST_P(CambioDeEmpresa, LeavesNoRowOfTheOldCompanyToRunOn)
{
    const int lInTipo = GetParam();
    Preparar(lInTipo);
    Seleccionar(lInTipo);
    SClientDataSet* lLista = ListaDelTipo(lInTipo);
    ASSERT_TRUE(lLista->Active() && !lLista->IsEmpty()) << Mostrados();
    EXPECT_EQ(f->LblCantidadRegistros->text(), Cuenta(lLista->RecordCount()));

    OtraEmpresa();
    NadaSeleccionado(lInTipo);

    Seleccionar(lInTipo);
    ASSERT_TRUE(lLista->Active()) << Mostrados();
    const QSet<QString> lDeLaEmpresa = Empleados(QStringLiteral("SELECT COD_EMPL FROM NM_CONTR WHERE COD_EMPR = 2"));
    for (lLista->First(); !lLista->Eof(); lLista->Next())
        EXPECT_TRUE(lDeLaEmpresa.contains(lLista->FieldByName(QStringLiteral("COD_EMPL"))->AsString()));
    EXPECT_EQ(GrillaDelTipo(f, lInTipo)->model()->rowCount(), lLista->RecordCount());
    EXPECT_EQ(f->LblCantidadRegistros->text(), Cuenta(lLista->RecordCount()));
}

INSTANTIATE_TEST_SUITE_P(UNmTolva, CambioDeEmpresa, testing::Range(0, 9));

// A selection of one type, then another type: nothing of the first is left
// for the second to run on, whichever selection lists the two use.
TEST_F(Reinicio, ATypeChangeLeavesNoRowOfTheEarlierType)
{
    const std::pair<int, int> lCambios[] = {{6, 7}, {4, 8}, {7, 4}, {0, 4}, {8, 0}, {4, 5}, {5, 6}};
    for (const auto& [lInDe, lInA] : lCambios) {
        SCOPED_TRACE(testing::Message() << lInDe << " to " << lInA);
        Preparar(lInDe);
        Seleccionar(lInDe);
        ASSERT_FALSE(ListaDelTipo(lInDe)->IsEmpty()) << Mostrados();
        Preparar(lInA);
        NadaSeleccionado(lInA);
    }
}

// The report form's "QBE" item opens the list of the general types whatever
// the type: those rows are not the frozen-fund or contract selection.
TEST_F(Reinicio, RowsOfTheListTheTypeDoesNotShowGiveNoRun)
{
    QAction* lQbe = nullptr;
    for (QAction* a : f->findChildren<QAction*>())
        if (a->text() == QLatin1String("QBE"))
            lQbe = a;
    ASSERT_NE(lQbe, nullptr);
    for (int lInTipo : {4, 7}) {
        SCOPED_TRACE(lInTipo);
        Preparar(lInTipo);
        f->Edtfecpago->setText(QStringLiteral("31/12/2025"));   // a cut-off date the general list has rows for
        TVLDBQbe::DialogHook = [](TQbeDialog& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); };
        lQbe->trigger();
        TVLDBQbe::DialogHook = nullptr;
        ASSERT_FALSE(DtmNmTolva->QryNmTolva->IsEmpty()) << Mostrados();
        SinEmpleadoNoHayCorrida();
    }
}
