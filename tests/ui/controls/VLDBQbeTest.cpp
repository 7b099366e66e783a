// The selection button over the demo database: each comparison finds the
// rows a plain reading of the same data finds, and the statement carries
// parameters, never the typed values.
#include "ControlsServer.h"
#include "QbeTestSupport.h"
#include "VLDBQbe.h"

#include "DateUtils.h"
#include "Dialogs.h"
#include "Field.h"
#include "Forms.h"
#include "Param.h"
#include "SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

// The statement already has its WHERE, so conditions must be joined to it with AND; that is why
// the fixture sets Tag to 1.
const QString kEmployees = QStringLiteral("SELECT E.COD_EMPL, E.NOM_EMPL, E.APE_EMPL, E.SEX_EMPL\r\n"
                                          "FROM BI_EMPLE E\r\n"
                                          "WHERE E.COD_EMPR = 1");

struct Employee {
    qint64 code;
    QString name, surname, sex;
};

// Walks the dataset from its first row and leaves it at the end. The codes pass through a double,
// which holds whole numbers of this size exactly.
QVector<Employee> employees(SClientDataSet& ds)
{
    QVector<Employee> rows;
    for (ds.First(); !ds.Eof(); ds.Next())
        rows << Employee{qint64(ds.FieldByName("COD_EMPL")->AsFloat()), ds.FieldByName("NOM_EMPL")->AsString(),
                         ds.FieldByName("APE_EMPL")->AsString(), ds.FieldByName("SEX_EMPL")->AsString()};
    return rows;
}

// Sorting makes the comparison independent of the order in which the server returns the rows.
QList<qint64> codes(const QVector<Employee>& rows)
{
    QList<qint64> result;
    for (const Employee& e : rows)
        result << e.code;
    std::sort(result.begin(), result.end());
    return result;
}

// Runs a click of the button with the dialog answered by fill.
void select(TVLDBQbe& qbe, const std::function<void(TQbeDialog&)>& fill)
{
    // OK is pressed after fill has returned, so the callers only describe the conditions. Those
    // that need Cancel, or a dialog that stays open, install their own hook.
    TVLDBQbe::DialogHook = [fill](TQbeDialog& dialog) {
        fill(dialog);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    };
    qbe.Click();
    TVLDBQbe::DialogHook = nullptr;
}

class QbeButton : public ControlsServer {
protected:
    void SetUp() override
    {
        ControlsServer::SetUp();
        // Returning from the base SetUp does not stop this one, so a skip or a fatal failure there
        // has to be checked before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ds = dataSet(kEmployees);
        qbe.Tag = 1;
        qbe.SetDataset(ds.get());
        // The button needs its dataset before this point. The empty condition then opens the whole
        // statement, and the rows read into all are the reference the tests filter.
        qbe.Inicializar(false);
        qbe.Vquery(QString());
        all = employees(*ds);
    }
    void TearDown() override
    {
        // Several tests install hooks that refer to their own locals, so the static hook must not
        // survive them.
        TVLDBQbe::DialogHook = nullptr;
        // The dataset is released before the base class takes down what it was opened on.
        ds.reset();
        ControlsServer::TearDown();
    }

    std::unique_ptr<SClientDataSet> ds;
    TVLDBQbe qbe;
    QVector<Employee> all;
};

// The function keep states the comparison a second time in plain C++, so the expected rows do not
// depend on the SQL under test.
struct ComparisonCase {
    const char* field;
    const char* op;
    QString value, value2;
    std::function<bool(const Employee&)> keep;
};

TEST_P(QbeButton, EachComparisonFindsTheRowsOfTheDataAndBindsTheValues)
{
    // "niño" and "ma" are typed in lower case and must find NIÑO and MA in the data. "Entre"
    // includes both ends, 19000000 and 40000000, and "Está vacío" takes no value.
    const ComparisonCase cases[] = {
        {"NOM_EMPL", "=", "HERNANDO", {}, [](const Employee& e) { return e.name == "HERNANDO"; }},
        {"COD_EMPL", "<>", "79456123", {}, [](const Employee& e) { return e.code != 79456123; }},
        {"COD_EMPL", "<", "20000000", {}, [](const Employee& e) { return e.code < 20000000; }},
        {"COD_EMPL", "<=", "19345678", {}, [](const Employee& e) { return e.code <= 19345678; }},
        {"COD_EMPL", ">", "1000000000", {}, [](const Employee& e) { return e.code > 1000000000; }},
        {"COD_EMPL", ">=", "80234567", {}, [](const Employee& e) { return e.code >= 80234567; }},
        {"APE_EMPL", "Contiene", QStringLiteral("niño"), {},
         [](const Employee& e) { return e.surname.contains(QStringLiteral("NIÑO")); }},
        {"NOM_EMPL", "Empieza por", "ma", {}, [](const Employee& e) { return e.name.startsWith("MA"); }},
        {"COD_EMPL", "Entre", "19000000", "40000000",
         [](const Employee& e) { return e.code >= 19000000 && e.code <= 40000000; }},
        {"SEX_EMPL", "Está vacío", {}, {}, [](const Employee& e) { return e.sex.isEmpty(); }},
    };
    for (const ComparisonCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.op);
        select(qbe, [&](TQbeDialog& d) { FillRow(d, 0, c.field, QString::fromUtf8(c.op), c.value, c.value2); });
        QVector<Employee> expected;
        // Filters the full list, not the preceding result, so each selection must replace the one
        // before it.
        std::copy_if(all.begin(), all.end(), std::back_inserter(expected), c.keep);
        EXPECT_EQ(codes(employees(*ds)), codes(expected));
        const QString sent = ds->CommandText();
        // A comparison without a value has no parameter to look up. The search for the typed text
        // ignores case because the value may have been put in upper case on its way.
        if (!c.value.isEmpty()) {
            EXPECT_TRUE(sent.contains(":PQBE1")) << sent.toStdString();
            EXPECT_FALSE(sent.contains(c.value, Qt::CaseInsensitive)) << sent.toStdString();
            EXPECT_FALSE(ds->ParamByName("PQBE1")->IsNull());
        }
        if (!c.value2.isEmpty()) {
            EXPECT_FALSE(sent.contains(c.value2)) << sent.toStdString();
        }
    }
}

TEST_P(QbeButton, RowsJoinWithAndAndTheOrderingFollowsTheLinesOfTheOpening)
{
    // BeforeOpen's line counts for each opening, and comes before the ordering.
    ds->BeforeOpen = [](TDataSet* d) { static_cast<SClientDataSet*>(d)->SQL().Add(" AND E.SEX_EMPL = 'F'"); };
    // The added line narrows the result to women, so three conditions must hold together, two of
    // them from the dialog.
    select(qbe, [](TQbeDialog& d) {
        FillRow(d, 0, "COD_EMPL", ">", "30000000");
        // The second row must exist before FillRow can ask for its lists and boxes.
        QTest::mouseClick(d.AddRowButton(), Qt::LeftButton);
        FillRow(d, 1, "COD_EMPL", "<", "60000000");
        ChooseItem(d.OrderCombo(), "NOM_EMPL");
        QTest::mouseClick(d.DescendingCheck(), Qt::LeftButton);
    });
    const QVector<Employee> rows = employees(*ds);
    QVector<Employee> expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected), [](const Employee& e) {
        return e.code > 30000000 && e.code < 60000000 && e.sex == "F";
    });
    EXPECT_EQ(codes(rows), codes(expected));
    // With fewer than two rows the loop below would compare nothing and the ordering would go
    // unchecked.
    ASSERT_GT(rows.size(), 1);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].name, rows[i].name);
    // The line took part in the opening but must be gone from the statement afterwards, or each
    // new opening would add another copy.
    EXPECT_FALSE(ds->CommandText().contains("SEX_EMPL = 'F'"));
}

TEST_P(QbeButton, UpperCaseOptionComparesTheTypedTextInUpperCase)
{
    struct Case {
        bool upper;
        QString typed;
        int rows;
    };
    // With the option off, "hernando" finds nothing and "HERNANDO" finds one row. The comparison
    // itself therefore minds the case, and the option changes the typed text.
    const Case cases[] = {{true, "hernando", 1}, {false, "hernando", 0}, {false, "HERNANDO", 1}};
    for (const Case& c : cases) {
        qbe.SQLUpperCase = c.upper;
        select(qbe, [&](TQbeDialog& d) { FillRow(d, 0, "NOM_EMPL", "=", c.typed); });
        EXPECT_EQ(ds->RecordCount(), c.rows) << c.upper << " " << c.typed.toStdString();
    }
}

TEST_P(QbeButton, WhereOrAndFollowsTheTag)
{
    struct Case {
        int tag;
        QString base, joined;
    };
    // With Tag 0 the base has no WHERE and the condition must open one; with Tag 1 the base has
    // its own and the condition follows with AND.
    const Case cases[] = {
        {0, "SELECT E.COD_EMPL, E.NOM_EMPL FROM BI_EMPLE E", " WHERE E.NOM_EMPL = :PQBE1"},
        {1, "SELECT E.COD_EMPL, E.NOM_EMPL FROM BI_EMPLE E WHERE E.COD_EMPR = 1", " AND E.NOM_EMPL = :PQBE1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto other = dataSet(c.base);
        TVLDBQbe button;
        button.Tag = c.tag;
        button.SetDataset(other.get());
        select(button, [](TQbeDialog& d) { FillRow(d, 0, "NOM_EMPL", "=", "HERNANDO"); });
        EXPECT_TRUE(other->CommandText().contains(c.joined)) << other->CommandText().toStdString();
        EXPECT_EQ(other->RecordCount(), 1);
    }
}

TEST_P(QbeButton, TheDialogOffersTheFieldsLessTheExcludedAndTheAuditOnesForAdministrators)
{
    struct Case {
        bool admin;
        QStringList excluded;
        QStringList offered;
    };
    // Fields are excluded by field name in either letter case, as "nom_empl" shows, but offered
    // under their display label, hence "Apellidos" for APE_EMPL. ACT_USUA appears in the
    // administrator case alone.
    const Case cases[] = {
        {false, {}, {"COD_EMPL", "NOM_EMPL", "Apellidos", "SEX_EMPL"}},
        {false, {"nom_empl", "SEX_EMPL"}, {"COD_EMPL", "Apellidos"}},
        {true, {"COD_EMPL"}, {"NOM_EMPL", "Apellidos", "SEX_EMPL", "ACT_USUA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.excluded.join(",").toStdString());
        auto audited = dataSet("SELECT E.COD_EMPL, E.NOM_EMPL, E.APE_EMPL, E.SEX_EMPL, E.ACT_USUA FROM BI_EMPLE E");
        TVLDBQbe button;
        button.SetDataset(audited.get());
        button.Inicializar(c.admin);
        // A condition that is never true opens the dataset without rows but with its fields, which
        // the next line needs to set a label.
        button.Vquery(" WHERE 1=0");
        audited->FieldByName("APE_EMPL")->SetDisplayLabel("Apellidos");
        for (const QString& name : c.excluded)
            button.ExcluirCampos.Add(name);
        QStringList offered;
        TVLDBQbe::DialogHook = [&](TQbeDialog& d) {
            // Collects from entry 1 on; the entry at 0 is not among the fields expected.
            for (int i = 1; i < d.FieldCombo(0)->count(); ++i)
                offered << d.FieldCombo(0)->itemText(i);
        };
        button.Click();
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_P(QbeButton, TextSearchesAreOfferedForTextFieldsOnly)
{
    struct Case {
        QString field;
        bool textSearches;
    };
    // The numeric field stands between two text fields, so the list of operators has to lose the
    // text searches and then get them back. "Entre" stays throughout.
    const Case cases[] = {{"NOM_EMPL", true}, {"COD_EMPL", false}, {"SEX_EMPL", true}};
    TVLDBQbe::DialogHook = [&](TQbeDialog& d) {
        for (const Case& c : cases) {
            ChooseItem(d.FieldCombo(0), c.field);
            EXPECT_EQ(d.OperatorCombo(0)->findText("Contiene") >= 0, c.textSearches) << c.field.toStdString();
            EXPECT_EQ(d.OperatorCombo(0)->findText("Empieza por") >= 0, c.textSearches);
            EXPECT_GE(d.OperatorCombo(0)->findText("Entre"), 0);
        }
    };
    qbe.Click();
}

TEST_P(QbeButton, AnExceptionInOnClickStopsTheSelectionBeforeItsDialog)
{
    // A real selection goes first, leaving one row and a changed statement, so a reset or a fresh
    // opening would show up below.
    select(qbe, [](TQbeDialog& d) { FillRow(d, 0, "NOM_EMPL", "=", "HERNANDO"); });
    const QString before = ds->CommandText();
    bool shown = false;
    qbe.OnClick = [](QObject*) { throw Exception("Debe escojer la fecha de pago de la Casantía "); };
    TVLDBQbe::DialogHook = [&](TQbeDialog&) { shown = true; };
    // Called from code, Click lets the exception through to its caller; the mouse click further
    // down must end in the application's handler instead.
    EXPECT_THROW(qbe.Click(), Exception);
    EXPECT_FALSE(shown);
    EXPECT_EQ(ds->CommandText(), before);
    EXPECT_EQ(ds->RecordCount(), 1);

    // A user's click shows it through the application's exception display.
    QString displayed;
    Application->SetOnException([&](const std::exception* e) { displayed = ExceptionMessage(*e); }, &qbe);
    QTest::mouseClick(&qbe, Qt::LeftButton);
    // The message must arrive unchanged, down to the space at its end.
    EXPECT_EQ(displayed, "Debe escojer la fecha de pago de la Casantía ");
    EXPECT_FALSE(shown);
    // The handler refers to a local string, so it is removed before the test returns.
    Application->SetOnException(nullptr, nullptr);
}

TEST_P(QbeButton, CancelLeavesTheDatasetAsItWas)
{
    select(qbe, [](TQbeDialog& d) { FillRow(d, 0, "SEX_EMPL", "=", "F"); });
    const QString before = ds->CommandText();
    const int rows = ds->RecordCount();
    TVLDBQbe::DialogHook = [](TQbeDialog& d) {
        // Fills in a different condition before cancelling, so there is something to discard;
        // otherwise an accepted dialog could look the same.
        FillRow(d, 0, "NOM_EMPL", "=", "HERNANDO");
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    };
    qbe.Click();
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->CommandText(), before);
    EXPECT_EQ(ds->RecordCount(), rows);
}

TEST_P(QbeButton, AValueThatDoesNotConvertKeepsTheDialogOpen)
{
    QStringList messages;
    // Answers the message box in place of a user and keeps its text, so the test does not wait on
    // a window.
    SetMessageBoxHandler([&](const TMessageBoxRequest& r) { messages << r.Text; return int(mrOk); });
    bool stillOpen = false;
    TVLDBQbe::DialogHook = [&](TQbeDialog& d) {
        FillRow(d, 0, "COD_EMPL", "=", "abc");
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        // Read inside the hook, right after OK, while the dialog can still be asked whether it is
        // on screen.
        stillOpen = d.isVisible();
    };
    qbe.Click();
    SetMessageBoxHandler(nullptr);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("abc"));
    // The dataset still shows the full list opened by SetUp, so the rejected value started no
    // selection.
    EXPECT_EQ(ds->RecordCount(), all.size());
}

TEST_P(QbeButton, SetupLinesCountForOneOpeningOnly)
{
    qbe.OnSetupParametros = [this](QObject* sender) {
        EXPECT_EQ(sender, &qbe);
        // The handler runs while the dataset is closed, when its statement can still change. The
        // line goes in before its parameter is set, because the parameter comes from that line.
        EXPECT_FALSE(ds->Active());
        ds->SQL().Add(" AND E.SEX_EMPL = :PSEXO");
        ds->ParamByName("PSEXO")->SetAsString("F");
    };
    qbe.Vquery(QString());
    const int women = int(std::count_if(all.begin(), all.end(), [](const Employee& e) { return e.sex == "F"; }));
    EXPECT_EQ(ds->RecordCount(), women);
    // The statement is back to its base text; the line break at the end is what the list of lines
    // puts after its last line.
    EXPECT_EQ(ds->CommandText(), kEmployees + "\r\n");

    qbe.OnSetupParametros = nullptr;
    // Without the handler every employee is listed again, so neither the line nor its parameter
    // was carried over.
    qbe.Vquery(QString());
    EXPECT_EQ(ds->RecordCount(), all.size());
}

TEST_P(QbeButton, VqueryEmptiesOrListsEveryRow)
{
    const int expected = column("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1").value(0).toInt();
    struct Case {
        QString condition;
        int rows;
    };
    // Empty, full and empty again: each condition must replace the one before, since a leftover "
    // AND 1=0 " would keep the second opening at 0 rows. The four fields are there even without
    // rows.
    const Case cases[] = {{" AND 1=0 ", 0}, {QString(), expected}, {" AND 1=0 ", 0}};
    for (const Case& c : cases) {
        qbe.Vquery(c.condition);
        EXPECT_TRUE(ds->Active());
        EXPECT_EQ(ds->RecordCount(), c.rows) << c.condition.toStdString();
        EXPECT_EQ(ds->FieldCount(), 4);
    }
}

TEST_P(QbeButton, TheCompanyKeepsTheSelectionToItsRows)
{
    const int expected = column("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 2").value(0).toInt();
    // The statement names no company, so the limit to company 2 can come only from Empresa.
    auto everyCompany = dataSet("SELECT E.COD_EMPL FROM BI_EMPLE E WHERE E.COD_EMPL > 0");
    TVLDBQbe button;
    button.Tag = 1;
    button.Empresa = "2";
    button.SetDataset(everyCompany.get());
    button.Vquery(QString());
    EXPECT_EQ(everyCompany->RecordCount(), expected);
    EXPECT_TRUE(everyCompany->CommandText().contains("E.COD_EMPR = :PQBEEMPR"));
}

TEST_P(QbeButton, DatesAreReadWithTheServersFormat)
{
    auto contracts = dataSet("SELECT A.COD_EMPL, A.FEC_CESA FROM NM_CONTR A WHERE A.COD_EMPR = 1");
    TVLDBQbe button;
    button.Tag = 1;
    button.SetDataset(contracts.get());
    button.Vquery(QString());
    const TDateTime day = EncodeDate(2025, 3, 31);
    int expected = 0;
    // Counts the matching contracts on the client, from the unfiltered rows. Null dates are ruled
    // out first so that they are not compared as a date.
    for (contracts->First(); !contracts->Eof(); contracts->Next())
        expected += !contracts->FieldByName("FEC_CESA")->IsNull()
                    && contracts->FieldByName("FEC_CESA")->AsDateTime() == day;
    // If no contract ended that day, a selection that finds nothing would pass the checks below.
    ASSERT_GT(expected, 0);
    struct Case {
        QString format, typed;
    };
    // One day typed in three ways must give the same rows. The month is written both as MM and as
    // mm, and 31 as the day fits just one reading of each text.
    const Case cases[] = {{"dd/MM/yyyy", "31/03/2025"}, {"yyyy-mm-dd", "2025-03-31"}, {"mm/dd/yyyy", "03/31/2025"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        button.FormatoFecha = c.format;
        select(button, [&](TQbeDialog& d) { FillRow(d, 0, "FEC_CESA", "=", c.typed); });
        EXPECT_EQ(contracts->RecordCount(), expected);
        // The parameter holds the day itself, so the format affects how the text is read and not
        // what the server receives.
        EXPECT_DOUBLE_EQ(contracts->ParamByName("PQBE1")->AsDateTime(), day);
    }
}

INSTANTIATE_ON_BOTH_ENGINES(QbeButton);

} // namespace
