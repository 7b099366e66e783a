// The employee selections of the main form: the button of each type, its
// date precondition, the rows of the current company, and the office filter.
#include "test_UNmTolva_Entorno.h"

#include "SClientDataSet.h"
#include "UNmFdes.h"
#include "UNmFdesp.h"
#include "VLDBQbe.h"
#include "VarnelDBgrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// Seleccionar and Pulsar are the two ways to work a selection button. The first calls the handler
// and the opening in code and skips the dialog, the second sends a real mouse click. Both restart
// m_dialogos, so a test reads the count of its last action only. Referencia and Empleados turn
// expected and actual rows into sorted code lists that can be compared directly.
class Seleccion : public TEntornoPrincipal {
protected:
    // The hook is static and captures this fixture, so it has to be cleared here or a later click
    // would call into a destroyed object. The two office dialogs are globals as well. They are
    // deleted while the main form and its data modules still exist, and set to null so that the
    // next test starts without them.
    void TearDown() override
    {
        TVLDBQbe::DialogHook = nullptr;
        delete FrmFdespacho;
        FrmFdespacho = nullptr;
        delete FrmNmFdesp;
        FrmNmFdesp = nullptr;
        TEntornoPrincipal::TearDown();
    }

    // The button's own click handler, then the opening an accepted dialog
    // without conditions makes.
    void Seleccionar(TVLDBQbe* pBoton)
    {
        m_dialogos = 0;
        // The count rises only when OnClick returns normally. A handler that stops by throwing
        // skips both the increment and Vquery, so m_dialogos stays 0 and this call opens no rows.
        EjecutarManejador([this, pBoton] {
            pBoton->OnClick(pBoton);
            ++m_dialogos;
            pBoton->Vquery(QString());
        });
    }

    // A click of the button where the dialog must not open.
    void Pulsar(TVLDBQbe* pBoton)
    {
        m_dialogos = 0;
        // The hook must be set before the click, because the click runs the button's handler at
        // once. It stays in place until TearDown removes it.
        TVLDBQbe::DialogHook = [this](TQbeDialog&) { ++m_dialogos; };
        QTest::mouseClick(pBoton, Qt::LeftButton);
    }

    // The employees of a reference statement, run on the same server.
    QStringList Referencia(const QString& pStSql, const QString& pStFecha)
    {
        // This borrows the form's own CdsTemporal and overwrites its statement, so call it after
        // the selection under test has run, not in between.
        SClientDataSet* q = f->CdsTemporal;
        q->Close();
        q->SQL().Clear();
        q->SQL().Add(pStSql);
        // The statement must contain :F exactly when a date is passed. Those without a date
        // parameter come with an empty pStFecha and skip the binding.
        if (!pStFecha.isEmpty())
            q->ParamByName(QStringLiteral("F"))->SetAsDateTime(StrToDate(pStFecha));
        q->Open();
        return Empleados(q, QStringLiteral("COD_EMPL"));
    }

    // Sorting makes the comparison independent of row order, yet repeated codes still count: an
    // employee with two selected contracts must appear twice on both sides. A closed dataset gives
    // an empty list rather than an error, so callers also check that the expected list has rows.
    // The walk leaves the cursor at the end.
    static QStringList Empleados(SClientDataSet* q, const QString& pStCampo)
    {
        QStringList l;
        if (!q->Active())
            return l;
        for (q->First(); !q->Eof(); q->Next())
            l << q->FieldByName(pStCampo)->AsString();
        std::sort(l.begin(), l.end());
        return l;
    }

    // Dialogs reached since the last Seleccionar or Pulsar: 1 means the preconditions passed, 0
    // that the handler stopped first.
    int m_dialogos = 0;
};

// An empty referencia makes the test build the statement from kCesan and Extra, as types 0, 2 and
// 3 do. The other rows carry a whole statement of their own.
struct TCasoSeleccion {
    int tipo;
    const char* fecha;       // cut-off date typed
    const char* fallecido;   // date of death typed
    const char* boton;
    const char* dataset;
    const char* campo;
    const char* referencia;  // the rows the type must select (company 1), :F the date
};

// GoogleTest finds this overload through the namespace of the argument, so it must stay beside the
// struct. Without it a failing case would be named by the raw bytes of the struct.
void PrintTo(const TCasoSeleccion& c, std::ostream* os) { *os << "type " << c.tipo; }

// DISTINCT works on employee and contract together, so several matching NM_CESAN rows for one
// contract count once, while two contracts of one employee remain two rows. The trailing space is
// needed because Extra's text is appended directly and starts with AND.
const char* const kCesan = "SELECT DISTINCT A.COD_EMPL, A.NRO_CONT FROM NM_CONTR A, NM_CESAN B WHERE A.COD_EMPR = B.COD_EMPR "
                           "AND A.COD_EMPL = B.COD_EMPL AND A.NRO_CONT = B.NRO_CONT AND A.COD_EMPR = 1 "
                           "AND B.FEC_CESA = :F ";

// Types 0, 2 and 3 share one date and are told apart by Extra alone. Types 7 and 8 share the same
// undated statement: the date of death lets type 8 open but does not narrow its rows.
const std::vector<TCasoSeleccion> kSelecciones = {
    {0, "31/12/2025", "", "DBQbe1", "QryNmTolva", "Cod_empl", ""},
    {2, "31/12/2025", "", "DBQbe1", "QryNmTolva", "Cod_empl", ""},
    {3, "31/12/2025", "", "DBQbe1", "QryNmTolva", "Cod_empl", ""},
    {4, "31/10/2025", "", "DBQbe2", "QryNmCespa", "COD_EMPL",
     "SELECT A.COD_EMPL FROM NM_CONTR A, NM_CESPA B WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL "
     "AND A.NRO_CONT = B.NRO_CONT AND A.IND_ACTI = 'A' AND A.COD_EMPR = 1 AND B.FEC_LIQU = :F"},
    {7, "", "", "VLDBQbe1", "QryNmcontr", "COD_EMPL",
     "SELECT A.COD_EMPL FROM NM_CONTR A, BI_EMPLE B, BI_CARGO C WHERE A.COD_EMPR = B.COD_EMPR "
     "AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = C.COD_EMPR AND A.COD_CARG = C.COD_CARG AND A.COD_EMPR = 1"},
    {8, "", "01/02/2025", "VLDBQbe1", "QryNmcontr", "COD_EMPL",
     "SELECT A.COD_EMPL FROM NM_CONTR A, BI_EMPLE B, BI_CARGO C WHERE A.COD_EMPR = B.COD_EMPR "
     "AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = C.COD_EMPR AND A.COD_CARG = C.COD_CARG AND A.COD_EMPR = 1"},
};

class SeleccionPorTipo : public Seleccion, public testing::WithParamInterface<TCasoSeleccion> {};

QString Extra(int pInTipo)
{
    switch (pInTipo) {
    case 0: return QStringLiteral("AND A.IND_ACTI IN ('I','R') AND B.TIP_CESA = 'D'");
    case 2: return QStringLiteral("AND B.TIP_CESA = 'F' AND B.TIP_REGI = 'O'");
    case 3: return QStringLiteral("AND B.TIP_CESA = 'F' AND B.TIP_REGI = 'C'");
    default: return QString();
    }
}

} // namespace

TEST_P(SeleccionPorTipo, SelectsTheRowsOfTheTypeForTheCurrentCompanyOnly)
{
    const TCasoSeleccion& c = GetParam();
    // The type goes first because changing it resets part of the form and decides which selection
    // button is on show.
    ElegirTipo(c.tipo);
    f->PgcLiqDef->setCurrentWidget(f->TabsDatosA);
    f->Edtfecpago->setText(QString::fromLatin1(c.fecha));
    f->EdtFecFall->setText(QString::fromLatin1(c.fallecido));
    Seleccionar(f->findChild<TVLDBQbe*>(QString::fromLatin1(c.boton)));
    // This must hold before the rows are looked at: a count of 0 means the handler stopped at a
    // precondition, and the messages shown are printed to tell which.
    ASSERT_EQ(m_dialogos, 1) << Mostrados();
    auto lQry = DtmNmTolva->findChild<SClientDataSet*>(QString::fromLatin1(c.dataset));
    ASSERT_NE(lQry, nullptr);
    ASSERT_TRUE(lQry->Active());
    // The first character decides. For type 2 it is the terminating zero, so the statement becomes
    // kCesan followed by "AND B.TIP_CESA = 'F' AND B.TIP_REGI = 'O'".
    const QString lStRef = *c.referencia ? QString::fromLatin1(c.referencia) : QString::fromLatin1(kCesan) + Extra(c.tipo);
    const QStringList lEsperados = Referencia(lStRef, QString::fromLatin1(c.fecha));
    // Two empty lists would compare equal, so the demo data must hold at least one row for each
    // case or the comparison would prove nothing.
    EXPECT_FALSE(lEsperados.isEmpty());
    EXPECT_EQ(Empleados(lQry, QString::fromLatin1(c.campo)), lEsperados);
    // The count label follows the two datasets whose opening shows it.
    if (lQry != DtmNmTolva->QryNmcontr)
        EXPECT_TRUE(f->LblCantidadRegistros->text().contains(QString::number(lEsperados.size())));
}

INSTANTIATE_TEST_SUITE_P(UNmTolva, SeleccionPorTipo, testing::ValuesIn(kSelecciones));

// The frozen-fund grid shows only its own columns, each title whole, and the
// paid amount in the amount format.
TEST_F(Seleccion, FrozenFundGridShowsItsColumnsAndAmounts)
{
    ElegirTipo(4);
    f->PgcLiqDef->setCurrentWidget(f->TabsDatosA);
    f->Edtfecpago->setText(QStringLiteral("31/10/2025"));
    Seleccionar(f->DBQbe2);
    SClientDataSet* lQry = DtmNmTolva->QryNmCespa;
    ASSERT_TRUE(lQry->Active());
    ASSERT_GT(lQry->RecordCount(), 0);
    TVarnelDBgrid* lGrilla = f->VDgNmcespa;
    QAbstractItemModel* lModelo = lGrilla->model();
    QStringList lTitulos;
    for (int c = 0; c < lModelo->columnCount(); ++c) {
        lTitulos << lModelo->headerData(c, Qt::Horizontal).toString();
        // sectionSizeHint is the width the header needs for its title, so a narrower column would
        // cut the text.
        EXPECT_GE(lGrilla->columnWidth(c), lGrilla->horizontalHeader()->sectionSizeHint(c)) << lTitulos.last().toStdString();
    }
    // One joined string checks number, order and wording of the columns together; an extra dataset
    // field in the grid would show up as a further title.
    EXPECT_EQ(lTitulos.join(QStringLiteral(" | ")).toStdString(),
              "Contrato | Identificación | Nombre | Apellidos | Fecha Autorización | Valor Pagado por Cesantias");
    // The cell below is read from model row 0, so the dataset has to stand on its first record for
    // both values to come from the same row.
    lQry->First();
    const double lDbValor = lQry->FieldByName(QStringLiteral("VAL_PCES"))->AsFloat();
    // Columns count from 0, so 5 is the sixth title, the paid amount.
    const QString lStCelda = lModelo->index(0, 5).data().toString();
    EXPECT_EQ(lStCelda.toStdString(), FormatoMonto(lDbValor).toStdString());
    // The equality alone would also hold if both sides lacked separators, so the comma is checked
    // on its own.
    EXPECT_TRUE(lStCelda.contains(QLatin1Char(','))) << lStCelda.toStdString();
}

struct TCasoPrecondicion {
    int tipo;
    const char* fecha;
    const char* fallecido;
    const char* boton;
    const char* mensaje;
};

void PrintTo(const TCasoPrecondicion& c, std::ostream* os) { *os << "type " << c.tipo; }

class Precondicion : public Seleccion, public testing::WithParamInterface<TCasoPrecondicion> {};

// The click is a real one, so the button's whole path runs. The list comparison asks for exactly
// one message with the exact text, trailing space included where the table has one.
TEST_P(Precondicion, AMissingDateStopsTheSelectionBeforeItsDialog)
{
    const TCasoPrecondicion& c = GetParam();
    ElegirTipo(c.tipo);
    f->Edtfecpago->setText(QString::fromLatin1(c.fecha));
    f->EdtFecFall->setText(QString::fromLatin1(c.fallecido));
    Pulsar(f->findChild<TVLDBQbe*>(QString::fromLatin1(c.boton)));
    EXPECT_EQ(m_dialogos, 0);
    EXPECT_EQ(MensajesMostrados(), QStringList{QString::fromUtf8(c.mensaje)});
}

// The type 0 row fills the date of death and leaves the payment date empty, and type 8 does the
// reverse. A handler that checked the wrong field would therefore let the click through. Type 4
// uses the same field as type 0 but must name it the cut-off date.
INSTANTIATE_TEST_SUITE_P(
    UNmTolva, Precondicion,
    testing::Values(TCasoPrecondicion{0, "", "01/01/2025", "DBQbe1", "Debe escojer la fecha de pago de la Casantía "},
                    TCasoPrecondicion{5, "", "", "DBQbe1", "Debe escojer la fecha de pago de la Casantía "},
                    TCasoPrecondicion{4, "", "", "DBQbe2", "Debe escojer la fecha de corte de la Casantía "},
                    TCasoPrecondicion{8, "31/12/2025", "", "VLDBQbe1", "Debe escojer la fecha de Fallecimiento."}));

// ---------------------------------------------------------------- office filter

struct TCasoDespacho {
    const char* nombre;
    QStringList lista;     // codes added in the list dialog; empty: gStDespacho
    const char* digitado;  // gStDespacho
    QStringList lineas;    // the lines added, in order
    QList<int> valores;    // the values bound, in line order
};

void PrintTo(const TCasoDespacho& c, std::ostream* os) { *os << c.nombre; }

class FiltroDespacho : public Seleccion, public testing::WithParamInterface<TCasoDespacho> {};

TEST_P(FiltroDespacho, BindsEveryLevelValueOfTheCodes)
{
    const TCasoDespacho& c = GetParam();
    // The codes are globals that outlive a test, so leftovers of an earlier case would add
    // parameters here.
    for (QString& s : gArDespachos)
        s.clear();
    for (int i = 0; i < c.lista.size(); ++i)
        gArDespachos[i] = c.lista[i];
    gStDespacho = QString::fromLatin1(c.digitado);
    // The filter applies only with this box checked, and it starts unchecked.
    QTest::mouseClick(f->ChbDespacho, Qt::LeftButton);
    SClientDataSet* q = DtmNmTolva->QryNmTolva;
    q->SQL().Clear();
    q->SQL().Add(QStringLiteral("SELECT * FROM NM_CONTR A WHERE 1 = 1"));
    f->ParamFiltroDespacho(q);
    EXPECT_EQ(q->SQL().Lines().mid(1), c.lineas);
    QList<int> lValores;
    // Values are read in parameter order, which runs by level first and by code within a level.
    for (int i = 0; i < q->Params().Count(); ++i)
        lValores << q->Params()[i]->AsInteger();
    EXPECT_EQ(lValores, c.valores);
}

// A code is cut by position into 2, 3, 2, 2 and 3 digits for levels 2 to 6: 110012101001 gives 11,
// 001, 21, 01 and 001, bound as 11, 1, 21, 1, 1. With 110013105040 added, each level takes both
// values in turn: 11, 11, then 1, 1, then 21, 31, then 1, 5, then 1, 40. Repeated codes are not
// merged, so each keeps its own parameters.
INSTANTIATE_TEST_SUITE_P(
    UNmTolva, FiltroDespacho,
    testing::Values(
        TCasoDespacho{"one typed code", {}, "110012101001",
                      {" AND A.COD_NIV2 IN (:PDESP2_0)", " AND A.COD_NIV3 IN (:PDESP3_0)", " AND A.COD_NIV4 IN (:PDESP4_0)",
                       " AND A.COD_NIV5 IN (:PDESP5_0)", " AND A.COD_NIV6 IN (:PDESP6_0)"},
                      {11, 1, 21, 1, 1}},
        TCasoDespacho{"two codes differing at several levels", {"110012101001", "110013105040"}, "",
                      {" AND A.COD_NIV2 IN (:PDESP2_0,:PDESP2_1)", " AND A.COD_NIV3 IN (:PDESP3_0,:PDESP3_1)",
                       " AND A.COD_NIV4 IN (:PDESP4_0,:PDESP4_1)", " AND A.COD_NIV5 IN (:PDESP5_0,:PDESP5_1)",
                       " AND A.COD_NIV6 IN (:PDESP6_0,:PDESP6_1)"},
                      {11, 11, 1, 1, 21, 31, 1, 5, 1, 40}},
        TCasoDespacho{"the same code twice", {"110012101001", "110012101001"}, "",
                      {" AND A.COD_NIV2 IN (:PDESP2_0,:PDESP2_1)", " AND A.COD_NIV3 IN (:PDESP3_0,:PDESP3_1)",
                       " AND A.COD_NIV4 IN (:PDESP4_0,:PDESP4_1)", " AND A.COD_NIV5 IN (:PDESP5_0,:PDESP5_1)",
                       " AND A.COD_NIV6 IN (:PDESP6_0,:PDESP6_1)"},
                      {11, 11, 1, 1, 21, 21, 1, 1, 1, 1}},
        // A short code narrows by the levels it has; no code adds nothing.
        TCasoDespacho{"a short code", {}, "1100121", {" AND A.COD_NIV2 IN (:PDESP2_0)", " AND A.COD_NIV3 IN (:PDESP3_0)",
                       " AND A.COD_NIV4 IN (:PDESP4_0)"}, {11, 1, 21}},
        TCasoDespacho{"no code", {}, "", {}, {}}));

TEST_F(Seleccion, AnOfficeValueThatIsNoNumberStopsTheOpening)
{
    for (QString& s : gArDespachos)
        s.clear();
    gStDespacho = QStringLiteral("11,012101001");   // a typed comma list is one code, split by position
    QTest::mouseClick(f->ChbDespacho, Qt::LeftButton);
    SClientDataSet* q = DtmNmTolva->QryNmTolva;
    // Cut by position, the text gives 11 and then ",01" for level 3, which does not convert to an
    // integer. The exception must reach the caller instead of a wrong value being bound.
    EXPECT_THROW(f->ParamFiltroDespacho(q), EConvertError);
}

// The box is never clicked here, while a complete code is set, so the test shows that the code
// alone does not switch the filter on.
TEST_F(Seleccion, TheFilterOffLeavesTheStatementAlone)
{
    SClientDataSet* q = DtmNmTolva->QryNmTolva;
    const QStringList lAntes = q->SQL().Lines();
    gStDespacho = QStringLiteral("110012101001");
    f->ParamFiltroDespacho(q);
    EXPECT_EQ(q->SQL().Lines(), lAntes);
}

// The whole path through both dialogs, by the user's clicks: two offices
// added in the list, accepted in both dialogs, then the selection.
TEST_F(Seleccion, TheOfficeDialogsNarrowTheSelection)
{
    ElegirTipo(7);
    QTest::mouseClick(f->ChbDespacho, Qt::LeftButton);
    // A modal dialog holds up the code that opens it, so the action has to be armed before
    // Seleccionar. The inner action is armed the same way, before the click on BitBCdesp that
    // brings up the list.
    CuandoModal<TFrmFdespacho>([](TFrmFdespacho* lFiltro) {
        CuandoModal<TFrmNmFdesp>([](TFrmNmFdesp* lLista) {
            for (const char* lCodigo : {"110012101001", "110013105040"}) {
                lLista->EdtDespacho->setText(QString::fromLatin1(lCodigo));
                QTest::mouseClick(lLista->SpBagrega, Qt::LeftButton);
            }
            QTest::mouseClick(lLista->SpeedButton7, Qt::LeftButton);
        });
        QTest::mouseClick(lFiltro->BitBCdesp, Qt::LeftButton);
        // The click above returns once the list has been closed, so its codes are already in the
        // edit. Each code is followed by a comma, the last one too.
        EXPECT_EQ(lFiltro->EdtDespacho->text(), QStringLiteral("110012101001,110013105040,"));
        QTest::mouseClick(lFiltro->SpeedButton7, Qt::LeftButton);
    });
    Seleccionar(f->VLDBQbe1);
    EXPECT_EQ(gArDespachos[1], QStringLiteral("110013105040"));
    // Level 6 is the last three digits of each code, kept here as text with leading zeros; the
    // filter binds them as 1 and 40.
    EXPECT_EQ(gStNiv6, QStringLiteral("001,040"));
    const QStringList lEsperados = Referencia(
        QStringLiteral("SELECT A.COD_EMPL FROM NM_CONTR A, BI_EMPLE B, BI_CARGO C WHERE A.COD_EMPR = B.COD_EMPR "
                       "AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = C.COD_EMPR AND A.COD_CARG = C.COD_CARG "
                       "AND A.COD_EMPR = 1 AND A.COD_NIV2 IN (11) AND A.COD_NIV3 IN (1) AND A.COD_NIV4 IN (21, 31) "
                       "AND A.COD_NIV5 IN (1, 5) AND A.COD_NIV6 IN (1, 40)"),
        QString());
    EXPECT_FALSE(lEsperados.isEmpty());
    EXPECT_EQ(Empleados(DtmNmTolva->QryNmcontr, QStringLiteral("COD_EMPL")), lEsperados) << Mostrados();
}

// gInNumDespa is both the number of codes and the index of the next free slot. After three
// additions, removing the last must bring it to 2 and blank slot 2, and clearing must bring it to
// 0. The memo has to follow each step.
TEST_F(Seleccion, TheOfficeListRemovesTheLastAndClears)
{
    TFrmNmFdesp lLista;
    lLista.show();
    QTest::mouseClick(lLista.SpeedButton2, Qt::LeftButton);   // empty: nothing
    EXPECT_EQ(gInNumDespa, 0);
    for (const char* lCodigo : {"110012101001", "110012101002", "110013105040"}) {
        lLista.EdtDespacho->setText(QString::fromLatin1(lCodigo));
        QTest::mouseClick(lLista.SpBagrega, Qt::LeftButton);
    }
    EXPECT_EQ(lLista.MemLisDespa->toPlainText(), QStringLiteral("110012101001,110012101002,110013105040,"));
    QTest::mouseClick(lLista.SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(gInNumDespa, 2);
    EXPECT_TRUE(gArDespachos[2].isEmpty());
    EXPECT_EQ(lLista.MemLisDespa->toPlainText(), QStringLiteral("110012101001,110012101002,"));
    QTest::mouseClick(lLista.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(gInNumDespa, 0);
    EXPECT_TRUE(gArDespachos[0].isEmpty());
    EXPECT_TRUE(lLista.MemLisDespa->toPlainText().isEmpty());
}

TEST_F(Seleccion, TheOfficeListRefusesTheCodeBeyondItsRoom)
{
    TFrmNmFdesp lLista;
    lLista.show();
    // The highest usable index is cInMaxDespachos itself, so the list holds one code more than
    // that number and the loop fills it completely.
    for (int i = 0; i <= cInMaxDespachos; ++i) {
        // Two padded digits keep each code at twelve characters: i = 7 gives 110012101007.
        lLista.EdtDespacho->setText(QStringLiteral("1100121010%1").arg(i % 100, 2, 10, QLatin1Char('0')));
        // The handler is called directly, so that the exception expected below reaches
        // EXPECT_THROW without passing through Qt's event handling.
        lLista.SpBagregaClick(lLista.SpBagrega);
    }
    EXPECT_EQ(gInNumDespa, cInMaxDespachos + 1);
    lLista.EdtDespacho->setText(QStringLiteral("110012101001"));
    EXPECT_THROW(lLista.SpBagregaClick(lLista.SpBagrega), Exception);
    // The refusal must leave the count as it was, or it would point past the filled slots.
    EXPECT_EQ(gInNumDespa, cInMaxDespachos + 1);
}
