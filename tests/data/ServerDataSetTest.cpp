// Client datasets against the real application server: over the embedded
// SQLite database of a temporary suite folder, and over PostgreSQL when the
// test run provides a server (VNM_PG_URI).
#include "DbConnection.h"
#include "DemoDatabase.h"
#include "LocalAppServer.h"
#include "PgDemoDatabase.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The parameter of the fixture below: every test in it runs once for each engine.
enum class TEngine { SQLite, PostgreSQL };

// The database of one test on PostgreSQL: a database of its own on the test
// run's server, so that tests running side by side do not meet.
QString createPostgresDatabase(const QString& serverUri, QString& name)
{
    // The process id separates test programs running at once, and the counter separates tests
    // within one program. The name is assigned before the database is created, so the caller knows
    // what to drop even if creation throws. The returned text serves as the address to connect to.
    static int counter = 0;
    name = QStringLiteral("vnm_data_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    return CreatePgDemoDatabase(serverUri, name, DemoPassword());
}

// Each test has two ways to the data: the connection, which the client datasets use, and db, which
// reads the database directly to confirm what was really stored.
class ServerDataSet : public testing::TestWithParam<TEngine> {
protected:
    // The folder and the environment are set up once, before any connection is made. Since the
    // suite shares the folder, the tests that write use different company numbers, 3 and 2, to
    // keep their rows apart.
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        qputenv("VARNEL_HOME", home->path().toUtf8());
        qputenv("VNM_DEMO_PASSWORD", "clave-de-prueba");
        RegisterLocalAppServer();
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }

    // The order matters: the address must be set before connecting, and the login comes before any
    // dataset is opened. The direct connection is opened last, on the same database the server
    // uses.
    void SetUp() override
    {
        if (GetParam() == TEngine::PostgreSQL) {
            serverUri = qEnvironmentVariable("VNM_PG_URI");
            // Skipping returns from SetUp and leaves out the test body, but TearDown still runs.
            // It therefore has to cope with an empty db and no database name.
            if (serverUri.isEmpty())
                GTEST_SKIP() << "VNM_PG_URI is not set";
            connection.ComputerName = createPostgresDatabase(serverUri, pgDatabase);
        }
        connection.SetConnected(true);
        // The login fields are read by position, so their order is part of the call.
        Variant request(QVector<Variant>{Variant(""), Variant("ADMIN"), Variant("clave-de-prueba"), Variant(""),
                                         Variant(1), Variant("VNmTolva"), Variant("equipo"), Variant("DCOM")});
        Variant reply, error;
        // The arguments are passed by address so that the call can fill in reply and error. A
        // status of 1 counts as a failed login, and the error text then goes into the assertion
        // message.
        const Variant status = connection.AppServer()->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error});
        ASSERT_NE(status.toInt(), 1) << VarToStr(error).toStdString();
        db = GetParam() == TEngine::PostgreSQL ? TDbConnection::Open(connection.ComputerName)
                                               : TDbConnection::OpenSQLite(EmbeddedDatabasePath());
    }

    // PostgreSQL refuses to drop a database that still has sessions, so both connections are
    // released first. The drop itself goes through the server's own URI, because a session cannot
    // drop the database it is connected to.
    void TearDown() override
    {
        connection.Close();
        db.reset();
        // The name is empty for SQLite and for skipped runs, so nothing is dropped then.
        if (!pgDatabase.isEmpty())
            TDbConnection::Open(serverUri)->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase));
    }

    // QryNmrcert as the data module declares it.
    void declareRcert(SClientDataSet& ds)
    {
        ds.SetName(QStringLiteral("QryNmrcert"));
        ds.ProviderName = QStringLiteral("DtsPNmrcert");
        ds.RemoteServer = &connection;
        ds.SQL().Add(QStringLiteral("select * from NM_RCERT"));
        ds.AddField(QStringLiteral("ACT_USUA"), TFieldType::ftString, 8);
        ds.AddField(QStringLiteral("ACT_HORA"), TFieldType::ftDateTime);
        ds.AddField(QStringLiteral("ACT_ESTA"), TFieldType::ftString, 1);
        ds.AddField(QStringLiteral("COD_EMPR"), TFieldType::ftSmallint, 0, QStringLiteral("Empresa"));
        ds.AddField(QStringLiteral("FIL_PLAN"), TFieldType::ftString, 15, QStringLiteral("Plantilla"));
    }

    // Reads past the client dataset, so the result shows what the database holds and not what the
    // dataset remembers. The fixed ordering lets callers compare whole lists.
    QStringList templatesInDatabase(int company)
    {
        QStringList files;
        const TDataPacket p = db->Query(
            QStringLiteral("SELECT FIL_PLAN FROM NM_RCERT WHERE COD_EMPR = :C ORDER BY FIL_PLAN"), {Variant(company)});
        for (const auto& row : p.rows)
            files << VarToStr(row[0]);
        return files;
    }

    // Post sends the record to the server at once, without a separate apply step. A refusal by the
    // database therefore surfaces here as an exception to the caller.
    void appendTemplate(SClientDataSet& ds, int company, const QString& file)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("COD_EMPR"))->SetAsInteger(company);
        ds.FieldByName(QStringLiteral("FIL_PLAN"))->SetAsString(file);
        ds.FieldByName(QStringLiteral("ACT_ESTA"))->SetAsString(QStringLiteral("A"));
        ds.Post();
    }

    // Static because the suite-level setup creates it before any fixture object exists, and it has
    // to outlast them all.
    static QTemporaryDir* home;
    SDCOMConnection connection;
    std::unique_ptr<TDbConnection> db;
    QString serverUri;
    QString pgDatabase;
};

QTemporaryDir* ServerDataSet::home = nullptr;

TEST_P(ServerDataSet, OpensTheProvidersRowsWithParametersByPosition)
{
    SClientDataSet qry;
    qry.SetName(QStringLiteral("QryBiEmple"));
    qry.ProviderName = QStringLiteral("DtsPBiEmple");
    qry.RemoteServer = &connection;
    for (const char* line : {"SELECT B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL", "FROM BI_EMPLE B",
                             "WHERE B.COD_EMPR =:P_COD_EMPR", "   --  and B.NOM_EMPL like ':NOPARAM%'",
                             " AND  B.COD_EMPL =:P_COD_EMPL", " AND  B.APE_EMPL <> 'x:y'"})
        qry.SQL().Add(QString::fromUtf8(line));
    // Four colons could look like parameters, but the one in the comment line and the one in 'x:y'
    // are text, which leaves two.
    ASSERT_EQ(qry.Params().Count(), 2);
    // The types are declared before the values are given, so "0001" is stored as the smallint 1
    // and the whole number as a float.
    qry.Params()[0]->SetDataType(TFieldType::ftSmallint);
    qry.Params()[1]->SetDataType(TFieldType::ftFloat);
    qry.Params()[0]->SetValue(Variant("0001"));
    qry.Params()[1]->SetValue(Variant(79456123));
    qry.AddField(QStringLiteral("COD_EMPL"), TFieldType::ftFloat);
    qry.AddField(QStringLiteral("NOM_EMPL"), TFieldType::ftString, 25);
    qry.AddField(QStringLiteral("APE_EMPL"), TFieldType::ftString, 40);
    qry.AddField(QStringLiteral("SEX_EMPL"), TFieldType::ftString, 1);
    qry.Open();
    ASSERT_EQ(qry.RecordCount(), 1);
    EXPECT_EQ(qry.FieldByName(QStringLiteral("APE_EMPL"))->AsString(), QStringLiteral("CASTAÑEDA PULIDO"));
    EXPECT_DOUBLE_EQ(qry.FieldByName(QStringLiteral("COD_EMPL"))->AsFloat(), 79456123.0);

    qry.Close();
    // No employee has code 1. A query without rows still opens normally and reports itself empty.
    qry.Params()[1]->SetAsFloat(1);
    qry.Open();
    EXPECT_TRUE(qry.IsEmpty());
}

// The severance bases as the generators read them: values by position, the
// payment date once for each of its two places, the comment line kept.
TEST_P(ServerDataSet, PositionalValuesWithATwiceNamedDate)
{
    SClientDataSet qry;
    qry.ProviderName = QStringLiteral("DtsPSumBase");
    qry.RemoteServer = &connection;
    for (const char* line : {"SELECT SUM(val_base) sum_base", "FROM nm_bases", "WHERE  pro_ceso= 'C' and",
                             "      cod_empr=:p_cod_empr and", "      cod_empl=:p_cod_empl and",
                             "      nro_cont=:p_nro_cont and", "      (fec_liqu=:p_fec_pago or",
                             "      fec_base=:p_fec_pago) and", "      con_liqu=1560  ",
                             "   --  and  obs_erva like '%LIQUIDACION CESANTIAS FIN DE AÑO%'"})
        qry.SQL().Add(QString::fromUtf8(line));
    // The date name counts twice, so the five positions are company, employee, contract, date,
    // date.
    ASSERT_EQ(qry.Params().Count(), 5);
    qry.Params()[0]->SetDataType(TFieldType::ftSmallint);
    qry.Params()[1]->SetDataType(TFieldType::ftFloat);
    qry.Params()[2]->SetDataType(TFieldType::ftString);
    // The array follows those positions, with the same day in the last two places. These two have
    // no declared type and take it from the values.
    const QVector<Variant> values{Variant(1), Variant(19345678), Variant(1), Variant::Date(46022),
                                  Variant::Date(46022)};   // 31/12/2025
    for (int i = 0; i < values.size(); ++i)
        qry.Params()[i]->SetValue(values[i]);
    // The contract number was given as a number but declared as a string, so it is converted
    // before it is sent.
    EXPECT_EQ(qry.Params()[2]->Value().type(), VarType::String);
    qry.Open();
    // the five bases of concept 1560 of that contract in the demo data
    EXPECT_DOUBLE_EQ(qry.FieldByName(QStringLiteral("SUM_BASE"))->AsFloat(),
                     2850000.0 + 83125.0 + 118750.0 + 118750.0 + 261250.0);

    qry.Close();
    // One day earlier no base matches. SUM over no rows still returns one row holding Null, so the
    // test looks at the field and not at the record count.
    qry.Params()[3]->SetValue(Variant::Date(46021));
    qry.Open();
    EXPECT_TRUE(qry.FieldByName(QStringLiteral("SUM_BASE"))->IsNull());
}

TEST_P(ServerDataSet, ARepeatedNameSetOnceBindsEveryOccurrence)
{
    SClientDataSet qry;
    qry.ProviderName = QStringLiteral("DtsPTemporal");
    qry.RemoteServer = &connection;
    qry.SetCommandText(QStringLiteral(
        "SELECT COUNT(*) AS N FROM BI_EMPLE WHERE COD_EMPR = :PCODEMPR AND COD_EMPL IN "
        "(SELECT COD_EMPL FROM BI_EMPLE WHERE COD_EMPR = :PCODEMPR)"));
    // Both places need the value: one left unset would be sent as Null, the comparison would match
    // nothing and the count would be 0.
    qry.ParamByName(QStringLiteral("PCODEMPR"))->SetAsSmallInt(1);
    qry.Open();
    EXPECT_GT(qry.Fields()[0]->AsInteger(), 10);
}

TEST_P(ServerDataSet, PostedAndDeletedRecordsReachTheDatabase)
{
    SClientDataSet rcert;
    declareRcert(rcert);
    rcert.Open();
    appendTemplate(rcert, 3, QStringLiteral("VRCesadef3.doc"));
    appendTemplate(rcert, 3, QStringLiteral("VRCesapar3.doc"));
    EXPECT_EQ(templatesInDatabase(3), (QStringList{"VRCesadef3.doc", "VRCesapar3.doc"}));

    // Several key fields are separated by semicolons, and the array gives their values in the same
    // order. Locate also moves to the record found, so the edit below depends on its success.
    ASSERT_TRUE(rcert.Locate(QStringLiteral("COD_EMPR;FIL_PLAN"),
                             Variant(QVector<Variant>{Variant(3), Variant("VRCesapar3.doc")}), 0));
    // The file name that was used to find the record is itself changed. The expected list shows
    // that the old row is updated and no second one is added.
    rcert.Edit();
    rcert.FieldByName(QStringLiteral("FIL_PLAN"))->SetAsString(QStringLiteral("VRCesaret3.doc"));
    rcert.FieldByName(QStringLiteral("ACT_ESTA"))->SetAsString(QStringLiteral("M"));
    rcert.Post();
    EXPECT_EQ(templatesInDatabase(3), (QStringList{"VRCesadef3.doc", "VRCesaret3.doc"}));

    // The option makes vrcesadef3.DOC match VRCesadef3.doc; the other searches pass 0 and use the
    // stored spelling.
    ASSERT_TRUE(rcert.Locate(QStringLiteral("FIL_PLAN"), Variant("vrcesadef3.DOC"), loCaseInsensitive));
    rcert.Delete();
    EXPECT_EQ(templatesInDatabase(3), (QStringList{"VRCesaret3.doc"}));

    // Reopening replaces the rows held locally, so the checks below cover what was saved,
    // including the M set by the edit.
    rcert.Close();
    rcert.Open();   // what the server holds now
    EXPECT_TRUE(rcert.Locate(QStringLiteral("FIL_PLAN"), Variant("VRCesaret3.doc"), 0));
    EXPECT_EQ(rcert.FieldByName(QStringLiteral("ACT_ESTA"))->AsString(), QStringLiteral("M"));
    EXPECT_FALSE(rcert.Locate(QStringLiteral("FIL_PLAN"), Variant("VRCesadef3.doc"), 0));
}

TEST_P(ServerDataSet, ARejectedPostRestoresTheRecordAndRaises)
{
    SClientDataSet rcert;
    declareRcert(rcert);
    rcert.Open();
    appendTemplate(rcert, 2, QStringLiteral("uno.doc"));
    appendTemplate(rcert, 2, QStringLiteral("dos.doc"));
    // Taken after the two accepted rows, so it is the count a refused insert has to return to.
    const int count = rcert.RecordCount();

    // the same key again: the database refuses it
    EXPECT_THROW(appendTemplate(rcert, 2, QStringLiteral("uno.doc")), EDatabaseError);
    // The refused record must not linger: the dataset leaves insert mode and the new row
    // disappears from it.
    EXPECT_EQ(rcert.State(), dsBrowse);
    EXPECT_EQ(rcert.RecordCount(), count);

    ASSERT_TRUE(rcert.Locate(QStringLiteral("FIL_PLAN"), Variant("dos.doc"), 0));
    rcert.Edit();
    rcert.FieldByName(QStringLiteral("FIL_PLAN"))->SetAsString(QStringLiteral("uno.doc"));
    // Renaming dos.doc to uno.doc collides with the other row of company 2. The edit is undone
    // locally, so the current record shows dos.doc again and the database keeps both names.
    EXPECT_THROW(rcert.Post(), EDatabaseError);
    EXPECT_EQ(rcert.State(), dsBrowse);
    EXPECT_EQ(rcert.FieldByName(QStringLiteral("FIL_PLAN"))->AsString(), QStringLiteral("dos.doc"));
    EXPECT_EQ(templatesInDatabase(2), (QStringList{"dos.doc", "uno.doc"}));
}

TEST_P(ServerDataSet, ServerFailuresLeaveTheDatasetClosed)
{
    SClientDataSet qry;
    qry.SetName(QStringLiteral("QryX"));
    qry.RemoteServer = &connection;
    qry.SetCommandText(QStringLiteral("SELECT * FROM NO_EXISTE"));
    qry.ProviderName = QStringLiteral("DtsPX");
    EXPECT_THROW(qry.Open(), EDatabaseError);
    EXPECT_FALSE(qry.Active());
    // The other datasets of this suite use provider names starting with DtsP; this one does not,
    // and opening it must fail and leave the dataset closed.
    qry.ProviderName = QStringLiteral("OtroProveedor");
    qry.SetCommandText(QStringLiteral("SELECT * FROM GN_EMPRE"));
    EXPECT_THROW(qry.Open(), EDatabaseError);
    EXPECT_FALSE(qry.Active());

    // A connection object that was never connected and a missing one are separate cases, and both
    // must raise on opening.
    SDCOMConnection notConnected;
    qry.ProviderName = QStringLiteral("DtsPX");
    qry.RemoteServer = &notConnected;
    EXPECT_THROW(qry.Open(), EDatabaseError);
    qry.RemoteServer = nullptr;
    EXPECT_THROW(qry.Open(), EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerDataSet, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const testing::TestParamInfo<TEngine>& info) {
                             // GoogleTest appends this text to each test name, so it must be
                             // unique per engine and free of blanks and punctuation.
                             return info.param == TEngine::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
