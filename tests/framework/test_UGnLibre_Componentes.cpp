// A form's dataset found through the application's components, and a grid's
// column found by its field.
#include "UGnLibre.h"

#include "DataSource.h"
#include "Forms.h"
#include "SClientDataSet.h"
#include "SysUtils.h"
#include "VarnelDBgrid.h"

#include <gtest/gtest.h>

namespace {

// The new dataset is handed pDueno as its owner, so callers keep the plain pointer and never
// delete it. The name has to be set because BuscarDataset matches by name.
SClientDataSet* Conjunto(QObject* pDueno, const char* pStNombre)
{
    auto* lQry = new SClientDataSet(pDueno);
    lQry->SetName(QString::fromLatin1(pStNombre));
    return lQry;
}

TEST(LibreriaComponentes, BuscarDatasetLooksInTheApplicationsComponentOfTheOwnersName)
{
    TDtmGnLibre lLib;
    // Its parent is Application, which is what puts it within reach of the search; the two
    // datasets below are its children.
    QObject lDelAplicacion(Application);
    lDelAplicacion.setObjectName(QStringLiteral("FrmNmTolva_2"));
    SClientDataSet* lEnAplicacion = Conjunto(&lDelAplicacion, "QryNmTolva");
    Conjunto(&lDelAplicacion, "QryNmCespa");

    // Same object name and dataset name, but no link to Application. The search must answer with
    // the application's dataset, not the one passed in.
    QObject lCopia;
    lCopia.setObjectName(QStringLiteral("FrmNmTolva_2"));
    SClientDataSet* lDeCopia = Conjunto(&lCopia, "QryNmTolva");
    EXPECT_EQ(lLib.BuscarDataset(lDeCopia), lEnAplicacion);

    // A name without an underscore suffix, like a dataset with no owner at all, gives back the
    // argument itself and raises nothing.
    QObject lSinGuion;
    lSinGuion.setObjectName(QStringLiteral("FrmNmTolva"));
    SClientDataSet* lPropio = Conjunto(&lSinGuion, "QryNmTolva");
    EXPECT_EQ(lLib.BuscarDataset(lPropio), lPropio);
    SClientDataSet lSinDueno;
    EXPECT_EQ(lLib.BuscarDataset(&lSinDueno), &lSinDueno);

    // Both owners carry a suffix, so the search does run and fails: first at the component, then
    // at the dataset inside it.
    const struct { const char* caso; const char* dueno; const char* conjunto; } faltan[] = {
        {"no component of that name", "FrmOtra_1", "QryNmTolva"},
        {"no dataset of that name in it", "FrmNmTolva_2", "QryNmContr"},
    };
    for (const auto& c : faltan) {
        SCOPED_TRACE(c.caso);
        QObject lDueno;
        lDueno.setObjectName(QString::fromLatin1(c.dueno));
        SClientDataSet* lBuscado = Conjunto(&lDueno, c.conjunto);
        try {
            lLib.BuscarDataset(lBuscado);
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.conjunto))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.dueno))) << e.Message().toStdString();
        }
    }
}

TEST(LibreriaComponentes, NumeroColumnaIsTheGridColumnOfTheField)
{
    TDtmGnLibre lLib;
    SClientDataSet lQry;
    for (const char* lStCampo : {"COD_EMPL", "NOM_EMPL", "FEC_CESA"})
        lQry.FieldDefs().Add(QString::fromLatin1(lStCampo), TFieldType::ftString, 20);
    lQry.CreateDataSet();
    // A hidden field gets no grid column, so FEC_CESA, the third field, becomes column 1 and
    // NOM_EMPL answers -1.
    lQry.FieldByName(QStringLiteral("NOM_EMPL"))->SetVisible(false);
    TDataSource lFuente;
    lFuente.SetDataSet(&lQry);
    TVarnelDBgrid lGrilla;
    lGrilla.SetDataSource(&lFuente);
    const struct { const char* campo; int columna; } casos[] = {
        {"COD_EMPL", 0}, {"FEC_CESA", 1}, {"NOM_EMPL", -1}, {"cod_empl", -1}, {"", -1}};
    for (const auto& c : casos)
        EXPECT_EQ(lLib.NumeroColumna(&lGrilla, QString::fromLatin1(c.campo)), c.columna) << c.campo;

    // An added column goes to the end: NOM_EMPL becomes 2 and FEC_CESA keeps 1.
    lGrilla.AgregarColumna(QStringLiteral("NOM_EMPL"));
    EXPECT_EQ(lLib.NumeroColumna(&lGrilla, QStringLiteral("NOM_EMPL")), 2);
    EXPECT_EQ(lLib.NumeroColumna(&lGrilla, QStringLiteral("FEC_CESA")), 1);
}

} // namespace
