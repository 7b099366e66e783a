// The political-division and organisation-level pickers over the demo database.
#include "ControlsServer.h"
#include "ListaSeleccion.h"
#include "VNivel.h"
#include "VlDivPol.h"

#include <QListWidget>
#include <QTest>

namespace {

// Chooses the row with the arrow keys and Enter, or leaves with Escape (row -1).
void answerList(int row, QString* chosenText)
{
    // The row and the pointer are copied, but the string pointed to must live until the list has
    // been answered. With row -1 the pointer is not used and may be null.
    TListaSeleccion::Hook = [=](TListaSeleccion& dialog) {
        QListWidget* list = dialog.Lista();
        list->setFocus();
        // Home fixes the starting row at 0, so row 3 is reached with exactly three presses of
        // Down. The text is read before Return, while the list still has its current item.
        QTest::keyClick(list, Qt::Key_Home);
        if (row < 0) {
            QTest::keyClick(list, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        *chosenText = list->currentItem()->text();
        QTest::keyClick(list, Qt::Key_Return);
    };
}

class Pickers : public ControlsServer {
protected:
    void TearDown() override
    {
        // The hook is static; it is cleared here so that no later test has its list answered with
        // pointers to dead locals.
        TListaSeleccion::Hook = nullptr;
        ControlsServer::TearDown();
    }
};

TEST_P(Pickers, DivisionPickerGivesTheChosenMunicipalityAndItsDepartment)
{
    TVlDivPol picker;
    picker.SetServidor(&connection);
    int fired = 0;
    picker.OnClick = [&](QObject*) { ++fired; };
    // Departments are the records with cod_mpio 0 in the same table, so the condition leaves them
    // out of the count, along with the records whose cod_loca is not 0.
    const int municipalities =
        column("SELECT COUNT(*) FROM gn_divip WHERE cod_pais = 170 AND cod_mpio <> 0 AND cod_loca = 0").value(0).toInt();
    int listed = 0;
    // The first, the fourth and the last row, so a shift between the list and the records behind
    // it shows at both ends.
    for (const int row : {0, 3, municipalities - 1}) {
        QString text;
        answerList(row, &text);
        // Wraps the hook that answerList has just installed. The capture copies it before the
        // assignment replaces it, and the rows are counted before the inner hook closes the list.
        TListaSeleccion::Hook = [inner = TListaSeleccion::Hook, &listed](TListaSeleccion& d) {
            listed = d.Lista()->count();
            inner(d);
        };
        picker.Click();
        ASSERT_TRUE(picker.Elegido()) << row;
        EXPECT_EQ(text, picker.NombreMunicipio() + " (" + picker.NombreDepartamento() + ")");
        const QString check = QStringLiteral("SELECT nom_mpio FROM gn_divip WHERE cod_pais = 170 AND cod_dpto = %1 "
                                             "AND cod_mpio = %2 AND cod_loca = 0")
                                  .arg(picker.Departamento())
                                  .arg(picker.Municipio());
        // The name is looked up again through the two codes, which proves that codes and name come
        // from one record.
        EXPECT_EQ(column(check).value(0).toString(), picker.NombreMunicipio());
        const QString department = QStringLiteral("SELECT nom_mpio FROM gn_divip WHERE cod_pais = 170 AND cod_dpto = %1 "
                                                  "AND cod_mpio = 0 AND cod_loca = 0")
                                       .arg(picker.Departamento());
        EXPECT_EQ(column(department).value(0).toString(), picker.NombreDepartamento());
    }
    EXPECT_EQ(listed, municipalities);

    answerList(-1, nullptr);
    // The picker still holds the choice of the last round, so this shows that Escape takes Elegido
    // back to false. OnClick fires here too: three choices and one cancel make 4.
    picker.Click();
    EXPECT_FALSE(picker.Elegido());
    EXPECT_EQ(fired, 4);
}

TEST_P(Pickers, LevelPickerListsTheUnitsOfOneLevelOfTheCompany)
{
    struct Case {
        int company, level;
    };
    for (const Case& c : {Case{1, 4}, Case{1, 2}, Case{2, 4}}) {
        // The count serves twice: it tells whether there is something to choose, and units - 1 is
        // the last row of the list.
        const int units = column(QStringLiteral("SELECT COUNT(*) FROM GN_NIVEL WHERE COD_EMPR = %1 AND NUM_NIVE = %2")
                                     .arg(c.company)
                                     .arg(c.level))
                              .value(0)
                              .toInt();
        TVNivel picker;
        picker.SetServidor(&connection);
        picker.Empresa = c.company;
        picker.Nivel = c.level;
        // With no units there is no row to take, so the list is left with Escape and nothing may
        // count as chosen.
        if (units == 0) {
            answerList(-1, nullptr);
            picker.Click();
            EXPECT_FALSE(picker.Elegido());
            continue;
        }
        QString text;
        answerList(units - 1, &text);
        picker.Click();
        ASSERT_TRUE(picker.Elegido());
        EXPECT_EQ(text, picker.IdeNivel() + " - " + picker.NomNivel());
        // The identifier shown in the list leads back to the record, whose code and name must
        // match what the picker reports.
        const QString check = QStringLiteral("SELECT COD_NIVE, NOM_NIVE FROM GN_NIVEL WHERE COD_EMPR = %1 AND "
                                             "NUM_NIVE = %2 AND IDE_NIVE = '%3'")
                                  .arg(c.company)
                                  .arg(c.level)
                                  .arg(picker.IdeNivel());
        EXPECT_EQ(column(check, 0).value(0).toInt(), picker.CodNivel());
        EXPECT_EQ(column(check, 1).value(0).toString(), picker.NomNivel());
    }
}

INSTANTIATE_ON_BOTH_ENGINES(Pickers);

} // namespace
