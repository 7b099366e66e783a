/*
 * Runs the same checks of TDbConnection against SQLite and PostgreSQL: what types come back, how
 * dates and text are matched, what is refused, and how transactions and reused statements behave.
 * The fixture opens a fresh database per test, creates T_PRUE and inserts rows 1, 2, 3 and 12;
 * tests then go through db, often by way of codes, which turns a condition into a list of matching
 * keys. Many expected results come from those four rows, so changing the inserts in SetUp means
 * changing them too. A last test, for SQLite alone, spoils an open database and compares the error
 * text word for word.
 */
#include "DateUtils.h"
#include "SchemaScript.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>

namespace {

// The order of the columns matters: ColumnsKeepTheirTypesAndValues checks SELECT * by position,
// and EXT, added later by ALTER TABLE, is read at index 7.
const char* const kTable =
    "CREATE TABLE T_PRUE (\n"
    "  COD SMALLINT NOT NULL,\n"
    "  NOM VARCHAR(10),\n"
    "  VAL NUMERIC(18,2),\n"
    "  IDE NUMERIC(15,0),\n"
    "  FEC TIMESTAMP,\n"
    "  DAT BLOB,\n"
    "  OBS TEXT,\n"
    "  PRIMARY KEY (COD)\n"
    ");\n";

class DatabaseTest : public testing::TestWithParam<TDbEngine> {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp before db is set, and GoogleTest then does not run the test
        // body, so no test meets a null db.
        SKIP_UNLESS_ENGINE(GetParam());
        db = OpenEmptyDatabase(GetParam());
        RunSchemaScript(*db, QString::fromUtf8(kTable));
        insert(1, "uno", 1500000.5, 79123456, EncodeDate(2025, 12, 31));
        insert(2, "dos", 20, 1002, EncodeDate(2024, 12, 31));
        insert(3, "tres", 0.25, 3, ComposeDateTime(EncodeDate(2025, 1, 15), EncodeTime(10, 30, 0, 0)));
        insert(12, "12", 12, 12, EncodeDate(2023, 6, 30));
    }

    void insert(int cod, const char* nom, double val, double ide, TDateTime fec)
    {
        // Values are bound in the order of the placeholders. The date is wrapped in Variant::Date,
        // since a bare number against FEC is refused; the blob is given its length because it
        // starts with a zero byte.
        db->Execute(QStringLiteral("INSERT INTO T_PRUE (COD, NOM, VAL, IDE, FEC, DAT, OBS)"
                                   " VALUES (:COD, :NOM, :VAL, :IDE, :FEC, :DAT, :OBS)"),
                    {Variant::SmallInt(int16_t(cod)), QString::fromUtf8(nom), val, ide, Variant::Date(fec),
                     Variant(QByteArray("\x00\x01\xff", 3)), QStringLiteral("línea 1\r\nlínea 2")});
    }

    // Answers which rows a condition finds. The keys are sorted here, so expected lists are
    // written in ascending order and do not depend on the order in which the engine finds the
    // rows.
    QList<int> codes(const QString& where, const QVector<Variant>& params)
    {
        QList<int> out;
        for (const QVector<Variant>& row : db->Query(QStringLiteral("SELECT COD FROM T_PRUE WHERE ") + where
                                                         + QStringLiteral(" ORDER BY COD"), params).rows)
            out << row[0].toInt();
        return out;
    }

    int count() { return db->Query(QStringLiteral("SELECT COUNT(*) FROM T_PRUE")).rows[0][0].toInt(); }

    std::unique_ptr<TDbConnection> db;
};

TEST_P(DatabaseTest, ColumnsKeepTheirTypesAndValues)
{
    TDataPacket p = db->Query(QStringLiteral("SELECT * FROM T_PRUE WHERE COD = :COD"), {1});
    ASSERT_EQ(p.rows.size(), 1);
    struct Expected { const char* name; TFieldType type; int size; Variant value; };
    const Expected expected[] = {
        {"COD", TFieldType::ftSmallint, 0, Variant::SmallInt(1)},
        {"NOM", TFieldType::ftString, 10, Variant("uno")},
        {"VAL", TFieldType::ftFloat, 0, Variant(1500000.5)},
        {"IDE", TFieldType::ftFloat, 0, Variant(79123456.0)},
        {"FEC", TFieldType::ftDateTime, 0, Variant::Date(EncodeDate(2025, 12, 31))},
        {"DAT", TFieldType::ftBlob, 0, Variant(QByteArray("\x00\x01\xff", 3))},
        {"OBS", TFieldType::ftMemo, 0, Variant(QStringLiteral("línea 1\r\nlínea 2"))},
    };
    ASSERT_EQ(p.fields.size(), int(std::size(expected)));
    for (int i = 0; i < p.fields.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(p.fields[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(p.fields[i].type, expected[i].type);
        EXPECT_EQ(p.fields[i].size, expected[i].size);
        // The type is checked apart from the value because Variant equality crosses types: a
        // SmallInt 1 would also equal a double 1.0.
        EXPECT_EQ(p.rows[0][i].type(), expected[i].value.type());
        if (expected[i].type == TFieldType::ftBlob)
            EXPECT_EQ(p.rows[0][i].toByteArray(), expected[i].value.toByteArray());
        else
            EXPECT_TRUE(p.rows[0][i] == expected[i].value) << p.rows[0][i].toString().toStdString();
    }
}

struct DateFilter {
    const char* where;
    QVector<Variant> params;
    QList<int> expected;
};

TEST_P(DatabaseTest, DateLiteralsAndBoundDatesFindTheSameRows)
{
    const Variant dec31 = Variant::Date(EncodeDate(2025, 12, 31));
    // The literals inside the SQL are read day first, like bound text in that form. As plain text
    // 31/12/2024 would sort after 01/01/2025 and row 2 would be lost from the "before 2025" case.
    const DateFilter cases[] = {
        {"FEC = :F", {dec31}, {1}},
        {"FEC = '31/12/2025'", {}, {1}},
        {"FEC = :F", {QStringLiteral("31/12/2025")}, {1}},
        {"FEC = :F", {QStringLiteral("2025-12-31")}, {1}},
        {"FEC < '01/01/2025'", {}, {2, 12}},  // by date, not by text
        {"FEC > '01/01/2025' AND FEC < :F", {dec31}, {3}},
        {"FEC >= :A AND FEC <= :B", {Variant::Date(EncodeDate(2024, 12, 31)), dec31}, {1, 2, 3}},
        {"FEC = '15/01/2025'", {}, {}},  // that row has a time of day
        {"FEC = '15/01/2025 10:30:00'", {}, {3}},
    };
    for (const DateFilter& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(codes(QString::fromUtf8(c.where), c.params), c.expected);
    }
}

TEST_P(DatabaseTest, DatesOrderAndAggregateAsDates)
{
    TDataPacket ordered = db->Query(QStringLiteral("SELECT COD FROM T_PRUE ORDER BY FEC DESC"));
    QList<int> order;
    for (const QVector<Variant>& row : ordered.rows)
        order << row[0].toInt();
    EXPECT_EQ(order, (QList<int>{1, 3, 2, 12}));
    // Leaves rows 2, 3 and 12, whose latest date is that of row 3 with its 10:30. SQLite has no
    // declared type for an expression such as MAX, yet the field must still arrive as a date.
    TDataPacket max = db->Query(QStringLiteral("SELECT MAX(FEC) AS FEC FROM T_PRUE WHERE COD > :C"), {1});
    EXPECT_EQ(max.fields[0].type, TFieldType::ftDateTime);
    EXPECT_DOUBLE_EQ(max.rows[0][0].toDate(), ComposeDateTime(EncodeDate(2025, 1, 15), EncodeTime(10, 30, 0, 0)));
}

TEST_P(DatabaseTest, TextForANumberConvertsAsTheServerWould)
{
    EXPECT_EQ(codes(QStringLiteral("COD = :C"), {QStringLiteral("0012")}), QList<int>{12});
    EXPECT_EQ(codes(QStringLiteral("IDE = :I"), {QStringLiteral("79123456")}), QList<int>{1});
    // a number compared with a text column is compared as its text
    EXPECT_EQ(codes(QStringLiteral("NOM = :N"), {12}), QList<int>{12});
    // 12.0 becomes the text 12, without a decimal part, and so finds the name of row 12; 12.5
    // matches no name.
    EXPECT_EQ(codes(QStringLiteral("NOM = :N"), {12.0}), QList<int>{12});
    EXPECT_EQ(codes(QStringLiteral("NOM = :N"), {12.5}), QList<int>{});
}

struct RefusedStatement {
    const char* label;
    const char* sql;
    QVector<Variant> params;
    bool query;  // through Query (else Execute)
};

TEST_P(DatabaseTest, RefusedStatementsRaiseAndWriteNothing)
{
    // Both engines must refuse the same things. SQLite by default would store text in a numeric
    // column and ignore the 10 of VARCHAR(10), so there the refusal has to come from something
    // added to the engine's own rules.
    const RefusedStatement cases[] = {
        {"text for a number", "SELECT COD FROM T_PRUE WHERE COD = :C", {QStringLiteral("doce")}, true},
        {"text for a date", "SELECT COD FROM T_PRUE WHERE FEC = :F", {QStringLiteral("hoy")}, true},
        {"number for a date", "UPDATE T_PRUE SET NOM = 'x' WHERE FEC = :F", {42}, false},
        {"text into a money column", "UPDATE T_PRUE SET VAL = :V WHERE COD = 1", {QStringLiteral("mucho")}, false},
        {"too few values", "UPDATE T_PRUE SET NOM = :N WHERE COD = :C", {QStringLiteral("x")}, false},
        {"too many values", "DELETE FROM T_PRUE WHERE COD = :C", {1, 2}, false},
        {"two statements", "DELETE FROM T_PRUE WHERE COD = 1; DELETE FROM T_PRUE", {}, false},
        {"a write through a query", "DELETE FROM T_PRUE", {}, true},
        {"unknown column", "SELECT NADA FROM T_PRUE", {}, true},
        {"duplicate key", "UPDATE T_PRUE SET COD = 2 WHERE COD = :C", {1}, false},
        {"text too long", "UPDATE T_PRUE SET NOM = :N WHERE COD = 1", {QStringLiteral("demasiado largo")}, false},
    };
    for (const RefusedStatement& c : cases) {
        SCOPED_TRACE(c.label);
        const QString sql = QString::fromUtf8(c.sql);
        if (c.query)
            EXPECT_THROW(db->Query(sql, c.params), EDatabaseError);
        else
            EXPECT_THROW(db->Execute(sql, c.params), EDatabaseError);
    }
    // Proves that no refused statement left part of its work behind, including the first DELETE of
    // the two joined by a semicolon.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(codes(QStringLiteral("NOM = 'uno' AND VAL = 1500000.5"), {}), QList<int>{1});
}

TEST_P(DatabaseTest, LogLinesAppendWithChrLineBreaks)
{
    const QString append = QStringLiteral(
        " UPDATE T_PRUE SET  OBS = OBS || CHR(13)||CHR(10) || :PST_TXT_ERRO "
        " WHERE COD = :PSM_COD   AND UPPER(RTRIM(NOM)) = UPPER(:PST_NOM) ");
    // The column is trimmed and the parameter is not, so "DOS  " with its two blanks matches
    // nothing and 0 rows change; "Dos" matches through UPPER. The final text has three lines, so
    // the first call added none.
    EXPECT_EQ(db->Execute(append, {QStringLiteral("línea 3"), Variant::SmallInt(2), QStringLiteral("DOS  ")}), 0);
    EXPECT_EQ(db->Execute(append, {QStringLiteral("línea 3"), Variant::SmallInt(2), QStringLiteral("Dos")}), 1);
    TDataPacket p = db->Query(QStringLiteral("SELECT OBS FROM T_PRUE WHERE COD = 2"));
    EXPECT_EQ(VarToStr(p.rows[0][0]), QStringLiteral("línea 1\r\nlínea 2\r\nlínea 3"));
}

TEST_P(DatabaseTest, StatementsThatRefuseATransactionRunOutsideOne)
{
    // Both engines refuse VACUUM inside a transaction, so Execute must not wrap this statement in
    // one of its own; the second call shows the refusal once the caller has opened one.
    EXPECT_NO_THROW(db->Execute(QStringLiteral("VACUUM")));
    TDbTransaction transaction(*db);
    EXPECT_THROW(db->Execute(QStringLiteral("VACUUM")), EDatabaseError);
}

TEST_P(DatabaseTest, TransactionNotCommittedLeavesNoTrace)
{
    {
        TDbTransaction transaction(*db);
        // Codes 1, 2 and 3 go, and leaving the block without Commit brings them back.
        EXPECT_EQ(db->Execute(QStringLiteral("DELETE FROM T_PRUE WHERE COD < :C"), {10}), 3);
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(count(), 4);
    TDbTransaction transaction(*db);
    db->Execute(QStringLiteral("DELETE FROM T_PRUE WHERE COD = :C"), {12});
    transaction.Commit();
    EXPECT_EQ(count(), 3);
}

// A client re-queries one statement with new values: each call finds its own
// rows, a refused call leaves the statement usable, and a change of the
// table is seen by the same text afterwards.
TEST_P(DatabaseTest, OneStatementReusedWithOtherValuesAndAfterATableChange)
{
    const QString porCodigo = QStringLiteral("COD = :COD OR COD = :OTRO");
    // The first entry spells out its tuple type and the braced ones after it take that type, so
    // the first cannot be shortened the same way.
    for (const auto& [a, b, esperado] : {std::tuple{1, 2, QList<int>{1, 2}}, {3, 3, {3}}, {12, 99, {12}}, {99, 98, {}}})
        EXPECT_EQ(codes(porCodigo, {a, b}), esperado) << a << " " << b;
    EXPECT_THROW(codes(porCodigo, {1}), EDatabaseError);
    EXPECT_EQ(codes(porCodigo, {2, 3}), (QList<int>{2, 3}));
    db->Execute(QStringLiteral("ALTER TABLE T_PRUE ADD COLUMN EXT VARCHAR(5)"));
    const QString todo = QStringLiteral("SELECT * FROM T_PRUE WHERE COD = :COD");
    EXPECT_EQ(db->Query(todo, {1}).fields.size(), 8);
    db->Execute(QStringLiteral("UPDATE T_PRUE SET EXT = :EXT WHERE COD = :COD"), {QStringLiteral("x"), 1});
    EXPECT_EQ(db->Query(todo, {1}).rows[0][7].toString(), QStringLiteral("x"));
}

// Another connection makes the table again with another column type: the
// statement this connection keeps reads the new type, not the one it first saw.
TEST_P(DatabaseTest, AKeptStatementReadsTheTypeAnotherConnectionGaveTheColumn)
{
    // Both connections need the text of one database, so the test makes its own instead of using
    // db.
    const QString target = NewDatabase(GetParam());
    std::unique_ptr<TDbConnection> first = TDbConnection::Open(target);
    std::unique_ptr<TDbConnection> second = TDbConnection::Open(target);
    first->ExecuteScript(QStringLiteral("CREATE TABLE T_CAMB (COD SMALLINT NOT NULL, VAL SMALLINT)"));
    first->Execute(QStringLiteral("INSERT INTO T_CAMB (COD, VAL) VALUES (1, 7)"));
    const QString sql = QStringLiteral("SELECT VAL FROM T_CAMB WHERE COD = :COD");
    // This first run makes the connection meet the SMALLINT column before it is replaced; without
    // it no old type could linger.
    ASSERT_EQ(first->Query(sql, {1}).fields[0].type, TFieldType::ftSmallint);
    second->ExecuteScript(QStringLiteral("DROP TABLE T_CAMB"));
    second->ExecuteScript(QStringLiteral("CREATE TABLE T_CAMB (COD SMALLINT NOT NULL, VAL VARCHAR(10))"));
    second->Execute(QStringLiteral("INSERT INTO T_CAMB (COD, VAL) VALUES (1, 'siete')"));
    const TDataPacket after = first->Query(sql, {1});
    EXPECT_EQ(after.fields[0].type, TFieldType::ftString);
    ASSERT_EQ(after.rows.size(), 1);
    EXPECT_EQ(after.rows[0][0].toString(), QStringLiteral("siete"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         EngineLabel);

} // namespace

namespace {

// What the embedded engine says when its file cannot take a change reaches the
// user in the module's words, the engine's own text after them.
TEST(EmbeddedEngineMessages, SayWhatHappenedInSpanishWithTheEnginesText)
{
    struct Case {
        const char* what;
        std::function<void(const QString& file, TDbConnection& db)> spoil;
        const char *spanish, *engine;
    };
    // On Unix, removing the file leaves the connection with an open handle to a file that has no
    // name. A folder called like the journal keeps SQLite from creating its own file there.
    const Case cases[] = {
        {"its file removed under it", [](const QString& file, TDbConnection&) { QFile::remove(file); },
         "La base de datos %1 no admite cambios: ", "attempt to write a readonly database"},
        {"its journal cannot be written", [](const QString& file, TDbConnection&) { QDir().mkpath(file + "-journal"); },
         "Error al leer o escribir la base de datos %1: ", "disk I/O error"},
        {"no room left",
         [](const QString&, TDbConnection& db) {
             // SQLite does not lower this limit below the pages already in use, so the effect is
             // that the file cannot grow, and the 20000 characters inserted afterwards need
             // several more pages at the default page size of 4096 bytes.
             db.Execute(QStringLiteral("PRAGMA max_page_count = 1"));
         },
         "No queda espacio para la base de datos %1: ", "database or disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = NewDatabase(TDbEngine::SQLite);
        std::unique_ptr<TDbConnection> db = TDbConnection::Open(file);
        db->ExecuteScript(QStringLiteral("CREATE TABLE T_PRUE (COD INTEGER, OBS TEXT)"));
        // Runs on an open connection whose table already exists, so the error comes from the
        // INSERT and not from opening.
        c.spoil(file, *db);
        try {
            db->Execute(QStringLiteral("INSERT INTO T_PRUE (COD, OBS) VALUES (1, :OBS)"), {QString(20000, QLatin1Char('x'))});
            ADD_FAILURE() << "the change was taken";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message().toStdString(), (QString::fromUtf8(c.spanish).arg(file) + QString::fromUtf8(c.engine)).toStdString());
        }
    }
    // The path of a new SQLite database is turned into an ordinary file below, which makes
    // varnel.db the child of a file and impossible to open.
    const QString inAFile = NewDatabase(TDbEngine::SQLite) + QStringLiteral("/varnel.db");
    QFile(QFileInfo(inAFile).path()).open(QIODevice::WriteOnly);
    try {
        TDbConnection::Open(inAFile);
        ADD_FAILURE() << "opened inside a file";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message().toStdString(),
                  QStringLiteral("No se pudo abrir la base de datos %1: unable to open database file").arg(inAFile).toStdString());
    }
}

} // namespace
