// WHERE clause and ORDER BY of dataset statements in the general library.
#include "UGnLibre.h"

#include "SClientDataSet.h"
#include "SDatabase.h"
#include "SQuery.h"
#include "SysUtils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the cut that SentenciaWhere makes. The result starts at WHERE and ends before ORDER BY,
// or before GROUP BY when there is no ORDER BY. Keywords match in either case and the text comes
// back as written, without the space before the cut. No WHERE, or no statement, gives an empty
// string.
TEST(GnLibreSql, SentenciaWhere)
{
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT A FROM T WHERE B = 1 ORDER BY A", "WHERE B = 1"},
        {"SELECT A FROM T WHERE B = 1", "WHERE B = 1"},
        {"SELECT A FROM T", ""},
        {"", ""},
        {"select a from t where b = 1 order by a", "where b = 1"},
        {"SELECT A FROM T Where B = 'x' Order By A", "Where B = 'x'"},
        {"SELECT A, COUNT(*) FROM T WHERE B = 1 GROUP BY A", "WHERE B = 1"},
        // With both, the cut is before ORDER BY.
        {"SELECT A, COUNT(*) FROM T WHERE B = 1 GROUP BY A ORDER BY A", "WHERE B = 1 GROUP BY A"},
        {"SELECT A FROM T WHERE B = :PSM_COD_EMPR AND C IN (1, 2)", "WHERE B = :PSM_COD_EMPR AND C IN (1, 2)"},
    };
    TDtmGnLibre lib;
    SClientDataSet qry;
    for (const auto& [sentencia, where] : casos) {
        qry.SetCommandText(QString::fromUtf8(sentencia));
        EXPECT_EQ(lib.SentenciaWhere(&qry), QString::fromUtf8(where)) << sentencia;
    }
}

// Each line added through SQL() ends in CR LF in the joined text. With no later clause to cut at,
// the line end after the last line stays in the result.
TEST(GnLibreSql, SentenciaWhereDeLineas)
{
    TDtmGnLibre lib;
    SClientDataSet qry;
    qry.SQL().Add("SELECT A");
    qry.SQL().Add("FROM T");
    qry.SQL().Add(QString::fromUtf8("WHERE NOM_BRE = 'Peña'"));
    EXPECT_EQ(lib.SentenciaWhere(&qry), QString::fromUtf8("WHERE NOM_BRE = 'Peña'\r\n"));
}

// Three rows whose code order and name order differ: by code they read 123, by name (a, b, c) 231.
// Members are destroyed in reverse order, so the query and the connection go before the temporary
// directory that holds their database file.
class GnLibreVerOrden : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.DriverName = "SQLite";
        db.Params.Add("Database=" + dir.filePath("orden.db"));
        db.Open();
        db.ExecSQL("CREATE TABLE GN_PRUEB (COD_PRUE INTEGER, NOM_PRUE VARCHAR(20))");
        db.ExecSQL("INSERT INTO GN_PRUEB VALUES (1, 'c'), (2, 'a'), (3, 'b')");
        qry.Connection = &db;
    }
    // Joins the codes in cursor order. They have one digit each, so the string shows the row order
    // directly.
    QString Codigos()
    {
        QString codigos;
        for (qry.First(); !qry.Eof(); qry.Next())
            codigos += qry.FieldByName("COD_PRUE")->AsString();
        return codigos;
    }
    QTemporaryDir dir;
    SDatabase db;
    SQuery qry;
    TDtmGnLibre lib;
};

TEST_F(GnLibreVerOrden, CambiaElOrdenDeLaConsulta)
{
    struct Caso {
        QStringList sql;
        const char* filtro;
        const char* codigos;
    };
    const Caso casos[] = {
        {{"SELECT COD_PRUE FROM GN_PRUEB", "ORDER BY COD_PRUE"}, "NOM_PRUE", "231"},
        {{"SELECT COD_PRUE FROM GN_PRUEB"}, "NOM_PRUE DESC", "132"},
        {{"SELECT COD_PRUE, NOM_PRUE", "FROM GN_PRUEB", "WHERE COD_PRUE > 1 order by NOM_PRUE"}, "COD_PRUE DESC", "32"},
        // An empty order only drops the old one.
        {{"SELECT COD_PRUE FROM GN_PRUEB WHERE COD_PRUE < 3 ORDER BY COD_PRUE DESC"}, "  ", "12"},
    };
    for (const auto& c : casos) {
        qry.SQL().Clear();
        for (const auto& linea : c.sql)
            qry.SQL().Add(linea);
        // VerOrden is called without opening the query first, so the Active check shows that it
        // opens it.
        lib.VerOrden(&qry, c.filtro);
        EXPECT_TRUE(qry.Active());
        EXPECT_EQ(Codigos(), QString(c.codigos)) << c.sql.join(' ').toStdString();
    }
}

TEST_F(GnLibreVerOrden, ReemplazaElOrdenAnteriorCadaVez)
{
    qry.SQL().Add("SELECT COD_PRUE FROM GN_PRUEB");
    qry.Open();
    lib.VerOrden(&qry, "NOM_PRUE");
    EXPECT_EQ(Codigos(), QString("231"));
    lib.VerOrden(&qry, "COD_PRUE DESC");
    EXPECT_EQ(Codigos(), QString("321"));
    // One line for the SELECT and one for the order: the second call replaced the first call's
    // line instead of adding a third.
    EXPECT_EQ(qry.SQL().Count(), 2);
}

// An unknown column surfaces as the database's own exception, and the query is left closed.
TEST_F(GnLibreVerOrden, PasaLosErroresDeLaBaseDeDatos)
{
    qry.SQL().Add("SELECT COD_PRUE FROM GN_PRUEB");
    EXPECT_THROW(lib.VerOrden(&qry, "NO_EXISTE"), EDatabaseError);
    EXPECT_FALSE(qry.Active());
}

} // namespace
