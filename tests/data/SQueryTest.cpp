// Direct queries over a real SQLite file, and over PostgreSQL when the test
// run provides a server (VNM_PG_URI).
#include "SDatabase.h"
#include "SClientDataSet.h"
#include "SQuery.h"
#include "SysUtils.h"

#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Rebuilds the table from nothing, so a server that still holds one from an earlier run gives the
// same three rows. The checks that follow depend on exactly these values.
void fillDatabase(SDatabase& db)
{
    db.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS GN_CORMT"));
    db.ExecSQL(QStringLiteral("CREATE TABLE GN_CORMT (COD_EMPR SMALLINT, NOM_TABL VARCHAR(30), RMT_MAXI INTEGER)"));
    SQuery ins;
    ins.Connection = &db;
    // The table name is stored in upper case by the statement itself: gn_dlogf becomes GN_DLOGF.
    ins.SQL().Add(QStringLiteral(" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) "));
    const struct { int company; const char* table; int maxi; } rows[] = {
        {1, "gn_dlogf", 17}, {1, "gn_dloge", 3}, {2, "gn_dlogf", 40}};
    for (const auto& r : rows) {
        // One query object is executed three times; only its parameter values change between the
        // runs.
        ins.ParamByName(QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(r.company);
        ins.ParamByName(QStringLiteral("P_NOM_TABL"))->SetAsString(QString::fromUtf8(r.table));
        ins.ParamByName(QStringLiteral("P_RMT_MAXI"))->SetAsInteger(r.maxi);
        ins.ExecSQL();
        EXPECT_EQ(ins.RowsAffected(), 1);
    }
}

// The steps build on each other: the update changes rows that the later reads expect, so their
// order matters. The same sequence runs on both engines.
void checkQueries(SDatabase& db)
{
    fillDatabase(db);
    SQuery q;
    q.SetName(QStringLiteral("QryGnCormt"));
    q.Connection = &db;
    q.SQL().Add(QStringLiteral(" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND"));
    q.SQL().Add(QStringLiteral("  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ORDER BY RMT_MAXI"));
    // The parameters follow the statement as lines are added, one from each line here, so they can
    // be set without any explicit parse.
    ASSERT_EQ(q.Params().Count(), 2);
    q.ParamByName(QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(1);
    q.ParamByName(QStringLiteral("P_NOM_TABL"))->SetAsString(QStringLiteral("Gn_Dlogf"));
    q.Open();
    // Company 1 has two rows, but only the one named GN_DLOGF matches, which gives 17. UPPER on
    // both sides makes the mixed-case value match, and the field is found in lower case too.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("rmt_maxi"))->AsInteger(), 17);
    EXPECT_THROW(q.Edit(), EDatabaseError);   // changes go through ExecSQL

    SQuery upd;
    upd.Connection = &db;
    upd.SQL().Add(QStringLiteral(" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) "));
    upd.ParamByName(QStringLiteral("P_RMT_MAXI"))->SetAsInteger(99);
    upd.ParamByName(QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(1);
    upd.ExecSQL();
    // Both rows of company 1 change, 17 and 3 alike; the 40 of company 2 stays.
    EXPECT_EQ(upd.RowsAffected(), 2);

    // An open dataset keeps the rows it has read, so it is closed and opened again to see the
    // update. The parameter values survive the close.
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("RMT_MAXI"))->AsInteger(), 99);

    // an order added as a line of its own, as the library re-orders a query
    SQuery all;
    all.Connection = &db;
    all.SQL().Add(QStringLiteral("SELECT COD_EMPR, RMT_MAXI FROM GN_CORMT"));
    all.SQL().Add(QStringLiteral(" ORDER BY RMT_MAXI DESC"));
    all.Open();
    QVector<int> maxima;
    for (all.First(); !all.Eof(); all.Next())
        maxima << all.FieldByName(QStringLiteral("RMT_MAXI"))->AsInteger();
    // Descending order puts the two updated rows before the untouched 40.
    EXPECT_EQ(maxima, (QVector<int>{99, 99, 40}));

    SQuery bad;
    bad.Connection = &db;
    bad.SQL().Add(QStringLiteral("SELECT * FROM NO_EXISTE"));
    EXPECT_THROW(bad.Open(), EDatabaseError);
    EXPECT_FALSE(bad.Active());
}

TEST(SQuery, ReadsAndWritesASQLiteFile)
{
    QTemporaryDir dir;
    SDatabase db;
    db.DriverName = QStringLiteral("SQLite");
    db.Params.SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("libre.db")));
    int connects = 0;
    // The handler counts by reference, which shows that one Open announces the connection exactly
    // once.
    db.AfterConnect = [&](SDatabase*) { ++connects; };
    db.Open();
    EXPECT_EQ(connects, 1);
    checkQueries(db);
}

TEST(SQuery, ReadsAndWritesPostgreSQL)
{
    const QString uri = qEnvironmentVariable("VNM_PG_URI");
    if (uri.isEmpty())
        GTEST_SKIP() << "VNM_PG_URI is not set";
    // The URI is split into separate settings. A missing port becomes 5432, and mid(1) drops the
    // slash that starts the path, so /demo gives the database name demo.
    const QUrl url(uri);
    SDatabase db;
    db.DriverName = QStringLiteral("PG");
    db.Params.SetValues(QStringLiteral("Server"), url.host());
    db.Params.SetValues(QStringLiteral("Port"), QString::number(url.port(5432)));
    db.Params.SetValues(QStringLiteral("Database"), url.path().mid(1));
    db.Params.SetValues(QStringLiteral("User_Name"), url.userName());
    db.Open();
    checkQueries(db);

    // A setting with quotes and blanks stays one value: it cannot add settings of its own.
    SDatabase other;
    other.DriverName = QStringLiteral("pg");
    // The working settings are copied and then only the database name is replaced, so a failure
    // can come from nothing but that name.
    other.Params.Assign(db.Params);
    other.Params.SetValues(QStringLiteral("Database"), QStringLiteral("no'existe port=1 dbname=postgres"));
    try {
        other.Open();
        // Were the value split at its blanks, dbname=postgres could take effect and the connection
        // might succeed.
        FAIL() << "connected to another database";
    } catch (const EDatabaseError& e) {
        // Finding the whole text in the message shows that it was handled as a single name.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no'existe port=1 dbname=postgres"))) << e.what();
    }
}

TEST(SQuery, StatementLinesAreAPropertyToo)
{
    SQuery q;
    // In Qt, setProperty returns true only for a property the class declares; an undeclared name
    // would be stored as a dynamic property and give false. Setting it must also rebuild the
    // parameters, as the count of 1 shows.
    EXPECT_TRUE(q.setProperty("SQL", QStringList{"SELECT COD_PROG", "FROM GN_PROGR WHERE COD_PROG = :P"}));
    EXPECT_EQ(q.SQL().Count(), 2);
    EXPECT_EQ(q.Params().Count(), 1);
    EXPECT_EQ(q.property("SQL").toStringList().last(), QStringLiteral("FROM GN_PROGR WHERE COD_PROG = :P"));
}

TEST(SQuery, ConnectionProblemsRaise)
{
    // Each step removes the previous obstacle and meets the next one: no connection, a closed
    // connection, an unsupported driver, then a driver without its file.
    SQuery q;
    q.SQL().Add(QStringLiteral("SELECT 1"));
    EXPECT_THROW(q.Open(), EDatabaseError);   // no connection
    SDatabase db;
    q.Connection = &db;
    EXPECT_THROW(q.Open(), EDatabaseError);   // not connected
    db.DriverName = QStringLiteral("MSSQL");
    EXPECT_THROW(db.Open(), EDatabaseError);
    db.DriverName = QStringLiteral("SQLite");
    EXPECT_THROW(db.Open(), EDatabaseError);  // no file given
    EXPECT_FALSE(db.Connected());
}

} // namespace

namespace {

// Code that handles any dataset tells the kinds apart by their class.
TEST(SQuery, DatasetKindsAreToldApart)
{
    SQuery query;
    SClientDataSet client;
    // The pointer's static type is the common base, so the casts have to decide by the object's
    // own class.
    TDataSet* any = &query;
    EXPECT_EQ(qobject_cast<SClientDataSet*>(any), nullptr);
    EXPECT_EQ(qobject_cast<SQuery*>(any), &query);
    any = &client;
    EXPECT_EQ(qobject_cast<SClientDataSet*>(any), &client);
    EXPECT_EQ(qobject_cast<SQuery*>(any), nullptr);
}

} // namespace
