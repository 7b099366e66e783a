#include "DateUtils.h"
#include "DemoDatabase.h"
#include "PasswordHash.h"
#include "SchemaScript.h"
#include "ClientAccess.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include "VNmTolvaDmr.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Rows of our own, so that the cases do not depend on the demo data.
const char* const kRows[] = {
    "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR) VALUES (1, 'EMP1', 'Empresa Uno', 800100200, 57)",
    "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR) VALUES (2, 'EMP2', 'Empresa, Dos S.A.', 900, 57)",
    "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR) VALUES (3, 'EMP3', 'Tres', 1, 57)",
    "INSERT INTO GN_USUAR (COD_USUA, NOM_USUA) VALUES ('ANA', 'Ana Gómez')",
    "INSERT INTO GN_USUAR (COD_USUA, NOM_USUA) VALUES ('BETO', 'Alberto Ruiz')",
    "INSERT INTO GN_USUAR (COD_USUA, NOM_USUA) VALUES ('CARL', 'Carla Díaz')",
    "INSERT INTO GN_USUAR (COD_USUA, NOM_USUA) VALUES ('DORA', 'Dora León')",
    "INSERT INTO GN_USUAR (COD_USUA, NOM_USUA) VALUES ('EVA', 'Eva Sin Empresa')",
    "INSERT INTO SV_USUAR (COD_USUA, TIP_USUA, IND_BLOQ, MEN_BLOQ, IND_MENU) VALUES ('ANA', 'C', 'N', NULL, 'N')",
    "INSERT INTO SV_USUAR (COD_USUA, TIP_USUA, IND_BLOQ, MEN_BLOQ, IND_MENU) VALUES ('BETO', 'A', 'N', NULL, 'N')",
    "INSERT INTO SV_USUAR (COD_USUA, TIP_USUA, IND_BLOQ, MEN_BLOQ, IND_MENU) VALUES ('CARL', 'C', 'S', 'Usuario suspendido', 'N')",
    "INSERT INTO SV_USUAR (COD_USUA, TIP_USUA, IND_BLOQ, MEN_BLOQ, IND_MENU) VALUES ('DORA', 'D', 'N', NULL, 'S')",
    "INSERT INTO SV_USUAR (COD_USUA, TIP_USUA, IND_BLOQ, MEN_BLOQ, IND_MENU) VALUES ('EVA', 'D', 'N', NULL, 'N')",
    "INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES ('ANA', 1)",
    "INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES ('ANA', 2)",
    "INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES ('BETO', 1)",
    "INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES ('CARL', 1)",
    "INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES ('DORA', 1)",
    "INSERT INTO SV_PERMI (COD_USUA, COD_PROG, FLG_PERM) VALUES ('ANA', 'VNmTolva', 'NNNNS')",
    "INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RUT_PROG) VALUES ('VNmTolva', 'Cesantías', 'C:\\Varnel\\VNmTolva.dll')",
    "INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RUT_PROG) VALUES ('VBiEmple', 'Empleados', '/programas/vbiemple')",
    "INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RUT_PROG) VALUES ('VNmTprot', 'Prototipos', '/programas/con blanco')",
    "INSERT INTO gn_paise (cod_pais, nom_pais) VALUES (57, 'Colombia')",
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) VALUES (57, 5, 0, 0, 'ANTIOQUIA')",
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) VALUES (57, 5, 1, 0, 'MEDELLIN')",
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) VALUES (57, 5, 1, 3, 'EL POBLADO')",
    "INSERT INTO NM_CESAN (COD_EMPR, RMT_CESA, COD_EMPL, NRO_CONT, SEC_EMPL, PER_LIQU, TIP_CESA, VAL_CUOT)"
    " VALUES (1, 77, 79123456, '0001', 1, 2025, 'D', 0)",
    "INSERT INTO NM_RCERT (COD_EMPR, FIL_PLAN, ACT_ESTA) VALUES (1, 'VRCesadef.doc', 'A')",
};

class ServerMethodsTest : public testing::TestWithParam<TDbEngine> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_ENGINE(GetParam());
        target = NewDatabase(GetParam());
        std::unique_ptr<TDbConnection> db = TDbConnection::Open(target);
        QFile schema(QDir(SchemaDirectory()).filePath(QStringLiteral("schema.sql")));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        RunSchemaScript(*db, QString::fromUtf8(schema.readAll()));
        for (const char* row : kRows)
            db->Execute(QString::fromUtf8(row));
        for (const char* user : {"ANA", "BETO", "CARL", "DORA", "EVA"}) {
            const QString salt = NewPasswordSalt();
            db->Execute(QStringLiteral("UPDATE SV_USUAR SET SAL_CLAV = :S, HAS_CLAV = :H WHERE COD_USUA = :U"),
                        {salt, PasswordHash(salt, QString::fromUtf8(kTestPassword)), QString::fromUtf8(user)});
        }
        db->Execute(QStringLiteral("INSERT INTO SV_PLANT (NOM_ARCH, CON_ARCH) VALUES (:N, :C)"),
                    {QStringLiteral("VRCesadef.doc"), Variant(template_)});
        db->Execute(QStringLiteral("INSERT INTO SV_PLANT (NOM_ARCH, CON_ARCH) VALUES ('vacia.doc', NULL)"));
        GrantClientAccess(*db, QString::fromUtf8(kTestPassword), true);
        server = std::make_unique<TVNmTolvaDmr>(TDbConnection::Open(target));
    }

    // Builds the eight-element request that ProgramLogin takes; elements 1, 2, 4 and 5 (user,
    // password, company, program) are the ones that tests vary. The defaults are an acceptable
    // login for ANA, so a test names only what it wants to be different. The return value is the
    // status, and the two outputs stay in the fixture for the test to inspect.
    int login(const QString& user, const Variant& company = 1, const QString& program = QStringLiteral("VNmTolva"),
              const QString& password = QString::fromUtf8(kTestPassword))
    {
        Variant request(QVector<Variant>{QStringLiteral("param"), user, password, QStringLiteral("C"), company,
                                         program, QStringLiteral("10.0.0.8"), QStringLiteral("DCOM")});
        // Both outputs are cleared first, so that a value left by an earlier login in the same
        // test cannot satisfy an expectation.
        reply = Variant();
        error = Variant();
        return server->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt();
    }

    // Opens a new connection for each query, so the result shows what is in the database itself
    // and does not depend on the state of the server's session or connection.
    TDataPacket query(const QString& sql, const QVector<Variant>& params = {})
    {
        return TDbConnection::Open(target)->Query(sql, params);
    }

    // Element 0 of data is the statement and the rest are the values for its placeholders, in the
    // order in which these appear. An empty data sends an array without any statement.
    int ejecutar(const QVector<Variant>& data, Variant& errorText)
    {
        Variant in(data), out;
        return server->Call(QStringLiteral("EjecutarSQL"), {&in, &out, &errorText}).toInt();
    }

    // Relies on the single NM_CESAN row with RMT_CESA 77; if that row were gone, rows[0] would
    // have nothing to read.
    double valCuot() { return query(QStringLiteral("SELECT VAL_CUOT FROM NM_CESAN WHERE RMT_CESA = 77")).rows[0][0].toDouble(); }

    // The explicit length is needed because a constructor without one stops at the first NUL. Four
    // signature bytes, a blank, the nine letters of the word and the NUL make 15, so a store that
    // cuts content at NUL returns 14 bytes and fails the comparison.
    const QByteArray template_ = QByteArray("PK\x03\x04 plantilla\x00\xff", 15);
    QString target;
    std::unique_ptr<TVNmTolvaDmr> server;
    Variant reply, error;
};

struct LoginCase {
    const char* label;
    const char* user;
    const char* password;  // nullptr: the right one
    // A Variant and not an int, so that a case can send a company that is not a number.
    Variant company;
    const char* program;
    int status;
    const char* error;
};

// Wrong password, empty password and unknown user must all give the same text, so the answer does
// not reveal whether a user code exists. User and program codes match in any case.
TEST_P(ServerMethodsTest, LoginStatusesAndErrorTexts)
{
    const LoginCase cases[] = {
        {"accepted", "ANA", nullptr, 1, "VNmTolva", 0, ""},
        {"user code in another case", "ana", nullptr, 1, "VNmTolva", 0, ""},
        {"program code in another case", "ANA", nullptr, 1, "VNMTOLVA", 0, ""},
        {"wrong password", "ANA", "otra", 1, "VNmTolva", 1, "Usuario o contraseña incorrectos"},
        {"empty password", "ANA", "", 1, "VNmTolva", 1, "Usuario o contraseña incorrectos"},
        {"unknown user", "NADIE", nullptr, 1, "VNmTolva", 1, "Usuario o contraseña incorrectos"},
        {"unknown program", "ANA", nullptr, 1, "VNoExiste", 1, "El programa VNoExiste no está registrado en el servidor"},
        {"company that is no number", "ANA", nullptr, Variant("abc"), "VNmTolva", 1, "Código de empresa inválido: abc"},
        {"only through the menu", "DORA", nullptr, 1, "VNmTolva", 2, ""},
        {"blocked", "CARL", nullptr, 1, "VNmTolva", 0, ""},
    };
    // All cases share one server, so a refused login is followed by others on the same object and
    // must not get in their way.
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty password is a case of its own, so the right password is chosen by a null
        // pointer and not by an empty string.
        const QString password = c.password ? QString::fromUtf8(c.password) : QString::fromUtf8(kTestPassword);
        EXPECT_EQ(login(QString::fromUtf8(c.user), c.company, QString::fromUtf8(c.program), password), c.status);
        EXPECT_EQ(VarToStr(error), QString::fromUtf8(c.error));
    }
    // A plain string in place of the request array has to come back as a status and a text, not as
    // an exception.
    Variant notAnArray = QStringLiteral("ANA");
    EXPECT_EQ(server->Call(QStringLiteral("ProgramLogin"), {&notAnArray, &reply, &error}).toInt(), 1);
    EXPECT_EQ(VarToStr(error), QStringLiteral("Solicitud de inicio de sesión inválida"));
}

// Clients read the reply by position, so this test fixes the index and format of its elements;
// moving one breaks them even if every value is still present.
TEST_P(ServerMethodsTest, LoginReplyLayout)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    ASSERT_EQ(reply.arrayCount(), 16);
    EXPECT_EQ(VarToStr(reply[0]), GetParam() == TDbEngine::PostgreSQL ? QStringLiteral("PG") : QStringLiteral("SQLITE"));
    EXPECT_FALSE(VarToStr(reply[1]).isEmpty());
    EXPECT_EQ(VarToStr(reply[3]), QString());
    EXPECT_FALSE(reply[4].toBool());
    EXPECT_TRUE(reply[6].toBool());
    EXPECT_EQ(VarToStr(reply[7]), QStringLiteral("1,2"));
    // The names travel as one comma-separated text. The quotes are what keep "Empresa, Dos S.A." a
    // single name, since its own comma would otherwise split it and shift the names against the
    // codes in element 7.
    EXPECT_EQ(VarToStr(reply[8]), QStringLiteral("\"Empresa Uno\",\"Empresa, Dos S.A.\""));
    EXPECT_EQ(VarToStr(reply[10]), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Three parts run together: the company code, the user's type from SV_USUAR and the flags from
    // SV_PERMI, so 1 + C + NNNNS. With company 2 the same user gets 2CNNNNS below.
    EXPECT_EQ(VarToStr(reply[11]), QStringLiteral("1CNNNNS"));
    EXPECT_GT(reply[12].toInt(), 0);
    EXPECT_EQ(VarToStr(reply[13]), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(reply[14].toInt(), 1);
    EXPECT_FALSE(reply[15].toBool());
    // Kept as a plain int before the next login, which replaces the whole reply.
    const int first = reply[12].toInt();
    ASSERT_EQ(login(QStringLiteral("ANA"), 2), 0);
    EXPECT_EQ(VarToStr(reply[11]), QStringLiteral("2CNNNNS"));
    EXPECT_GT(reply[12].toInt(), first);
    // Each accepted login leaves its own row in SV_SESIO; the second does not overwrite the first.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM SV_SESIO WHERE COD_USUA = 'ANA'")).rows[0][0].toInt(), 2);
}

// Expected reply elements per user: blocked is element 4, message 3, companies 6, codes 7 and
// permissions 11.
struct ReplyCase {
    const char* user;
    int company;
    bool blocked;
    const char* message;
    bool companies;
    const char* codes;
    const char* permissions;
};

// These logins all return status 0, so the differences lie only in the reply: a blocked user is
// reported through elements 3 and 4, and a user without companies through element 6. The type
// letter comes from the user's row, not from the "C" in the request: BETO sends "C" and gets "1A".
TEST_P(ServerMethodsTest, LoginReplyForEachKindOfUser)
{
    const ReplyCase cases[] = {
        // an administrator asking for a company of someone else gets his own; no flags row, no flags
        {"BETO", 2, false, "", true, "1", "1A"},
        {"CARL", 1, true, "Usuario suspendido", true, "1", "1C"},
        {"EVA", 1, false, "", false, "", "1D"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_EQ(login(QString::fromUtf8(c.user), c.company), 0);
        EXPECT_EQ(reply[4].toBool(), c.blocked);
        EXPECT_EQ(VarToStr(reply[3]), QString::fromUtf8(c.message));
        EXPECT_EQ(reply[6].toBool(), c.companies);
        EXPECT_EQ(VarToStr(reply[7]), QString::fromUtf8(c.codes));
        EXPECT_EQ(VarToStr(reply[11]), QString::fromUtf8(c.permissions));
    }
}

// Covers three states without a session: before any login, after the login of a blocked user, and
// after a failed login. A blocked user's status is 0, so the status alone does not mean that
// queries will be served.
TEST_P(ServerMethodsTest, NothingIsServedBeforeALogin)
{
    EXPECT_THROW(server->AS_GetRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM GN_EMPRE"), {}),
                 EDatabaseError);
    Variant errorText;
    EXPECT_EQ(ejecutar({QStringLiteral("DELETE FROM NM_RCERT")}, errorText), 1);
    EXPECT_EQ(VarToStr(errorText), QStringLiteral("No ha iniciado sesión en el servidor de aplicaciones"));
    // a blocked user is not logged in either, nor is one whose password was wrong
    ASSERT_EQ(login(QStringLiteral("CARL")), 0);
    EXPECT_THROW(server->AS_GetRecords(QStringLiteral("DtsGnEmpre"), {}, {1}), EDatabaseError);
    // A good login comes first so that there is a session to lose: the failed attempt after it
    // must end the session, not leave ANA's in place.
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    ASSERT_EQ(login(QStringLiteral("ANA"), 1, QStringLiteral("VNmTolva"), QStringLiteral("mala")), 1);
    EXPECT_THROW(server->AS_GetRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1 AS X FROM GN_EMPRE"), {}),
                 EDatabaseError);
    // Reads the table itself, since a status of 1 would not show whether the refused DELETE had
    // run anyway.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM NM_RCERT")).rows[0][0].toInt(), 1);
}

TEST_P(ServerMethodsTest, ProvidersByName)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    for (const char* provider : {"DtsX", "", "Dts", "DtsP", "DtsP Temporal", "DtsP;x", "Provider"}) {
        SCOPED_TRACE(provider);
        EXPECT_THROW(server->AS_GetRecords(QString::fromUtf8(provider), QStringLiteral("SELECT * FROM GN_EMPRE"), {}),
                     EDatabaseError);
    }
    TDataPacket rows = server->AS_GetRecords(QStringLiteral("DtsPNmTolva"),
                                             QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR > :P"), {1});
    // on PostgreSQL the row policy shows only ANA's companies (1 and 2)
    EXPECT_EQ(rows.rows.size(), GetParam() == TDbEngine::PostgreSQL ? 1 : 2);
    EXPECT_THROW(server->AS_GetRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("  "), {}), EDatabaseError);
    for (const char* write : {"DELETE FROM GN_EMPRE",
                              "WITH D AS (DELETE FROM GN_EMPRE RETURNING COD_EMPR) SELECT COD_EMPR FROM D",
                              "SELECT COD_EMPR FROM GN_EMPRE; DELETE FROM GN_EMPRE"}) {
        SCOPED_TRACE(write);
        EXPECT_THROW(server->AS_GetRecords(QStringLiteral("DtsPTemporal"), QString::fromUtf8(write), {}),
                     EDatabaseError);
    }
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE")).rows[0][0].toInt(), 3);
}

// DtsGnEmpre takes no statement, just the company code as its parameter. For a company that exists
// but is not the user's, it returns no rows instead of raising.
TEST_P(ServerMethodsTest, CompanyRowOnlyForTheUsersCompanies)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    TDataPacket own = server->AS_GetRecords(QStringLiteral("DtsGnEmpre"), QString(), {Variant::SmallInt(2)});
    ASSERT_EQ(own.rows.size(), 1);
    QStringList names;
    for (const TPacketField& f : own.fields)
        names << f.name;
    // The column order is part of the contract: the next check reads NOM_EMPR by its position, 2.
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("COD_EMPR,INI_EMPR,NOM_EMPR,BMP_REPO,NIT_EMPR,PAI_EMPR"));
    EXPECT_EQ(VarToStr(own.rows[0][2]), QStringLiteral("Empresa, Dos S.A."));
    EXPECT_TRUE(server->AS_GetRecords(QStringLiteral("DtsGnEmpre"), QString(), {Variant::SmallInt(3)}).rows.isEmpty());
}

TEST_P(ServerMethodsTest, AsignaEmpresaKeepsOnlyTheUsersCompanies)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    struct { qint64 company; int status; int kept; } cases[] = {
        {2, 0, 2}, {3, 1, 2}, {1, 0, 1},
        // codes beyond a small integer are not the granted company their low bits name
        {65538, 1, 1}, {-65534, 1, 1}, {4294967298, 1, 1}, {65536 + 65536 * 65536LL + 2, 1, 1}};
    for (const auto& c : cases) {
        Variant arg(QVector<Variant>{c.company});
        EXPECT_EQ(server->Call(QStringLiteral("AsignaEmpresa"), {&arg}).toInt(), c.status);
        EXPECT_EQ(server->Session().company, c.kept);
    }
}

struct FileCase {
    const char* function;
    const char* name;
    int status;
    const char* error;  // reply element 0 when the status is not 0
};

// Names are looked up in SV_PLANT exactly as stored, so another case is another file. Names with a
// path, in either slash style, as well as ".." and the empty name, are refused with a different
// text from a name that is merely absent.
TEST_P(ServerMethodsTest, GetFileServesOnlyTheTemplateStore)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    const FileCase cases[] = {
        {"GetFile", "VRCesadef.doc", 0, ""},
        {"GetFile", "vacia.doc", 0, ""},
        {"GetFile", "../schema/schema.sql", 1, "Nombre de archivo no permitido: ../schema/schema.sql"},
        {"GetFile", "..", 1, "Nombre de archivo no permitido: .."},
        {"GetFile", "sub/VRCesadef.doc", 1, "Nombre de archivo no permitido: sub/VRCesadef.doc"},
        {"GetFile", "C:\\Varnel\\VRCesadef.doc", 1, "Nombre de archivo no permitido: C:\\Varnel\\VRCesadef.doc"},
        {"GetFile", "", 1, "Nombre de archivo no permitido: "},
        {"GetFile", "NoExiste.doc", 1, "El archivo NoExiste.doc no existe en el servidor"},
        {"GetFile", "vrcesadef.doc", 1, "El archivo vrcesadef.doc no existe en el servidor"},
        {"PutFile", "VRCesadef.doc", 1, "Función no disponible en el servidor: PutFile"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Variant request(QVector<Variant>{QString::fromUtf8(c.function), QString::fromUtf8(c.name)}), answer;
        EXPECT_EQ(server->Call(QStringLiteral("Generic"), {&request, &answer}).toInt(), c.status);
        if (c.status == 0) {
            ASSERT_EQ(answer.arrayCount(), 2);
            // On success the content is element 1. A NULL content arrives as an empty byte array
            // with status 0, not as an error.
            EXPECT_EQ(answer[1].toByteArray(),
                      QString::fromUtf8(c.name) == QLatin1String("vacia.doc") ? QByteArray() : template_);
        } else {
            ASSERT_GE(answer.arrayCount(), 1);
            EXPECT_EQ(VarToStr(answer[0]), QString::fromUtf8(c.error));
        }
    }
}

// One accepted update sets a distinctive value, and every refused case afterwards must leave that
// value alone. The row is loaded with VAL_CUOT 0, so 125000.75 can only come from that update.
TEST_P(ServerMethodsTest, EjecutarSQLWithBoundValues)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    const QString update = QStringLiteral(
        "UPDATE NM_CESAN SET VAL_CUOT = :PVALCUOT WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = :PCODEMPL"
        " AND NRO_CONT = :PNROCONT AND RMT_CESA = :PRMTCESA");
    Variant errorText;
    // The values fill the placeholders from left to right: 125000.75 goes to :PVALCUOT, 1 to
    // :PCODEMPR, 79123456.0 to :PCODEMPL, "0001" to :PNROCONT and 77 to :PRMTCESA. The employee
    // code is sent as a double and still has to match its row.
    EXPECT_EQ(ejecutar({update, 125000.75, Variant::SmallInt(1), 79123456.0, QStringLiteral("0001"), 77}, errorText), 0);
    EXPECT_EQ(VarToStr(errorText), QString());
    EXPECT_DOUBLE_EQ(valCuot(), 125000.75);

    struct Refused { const char* label; QVector<Variant> data; };
    // The second-statement case begins with an UPDATE that is valid alone and would set VAL_CUOT
    // to 1, so the check on the value proves that the first half was not applied either.
    const Refused refused[] = {
        {"value that does not convert", {update, QStringLiteral("mucho"), 1, 79123456.0, QStringLiteral("0001"), 77}},
        {"missing value", {update, 1.0, 1, 79123456.0, QStringLiteral("0001")}},
        {"second statement", {QStringLiteral("UPDATE NM_CESAN SET VAL_CUOT = 1; DELETE FROM NM_CESAN")}},
        {"unknown table", {QStringLiteral("UPDATE NM_NADA SET X = 1")}},
        {"no statement", {}},
        {"schema change", {QStringLiteral("DROP TABLE NM_CESAN")}},
        {"query", {QStringLiteral("SELECT * FROM NM_CESAN")}},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.label);
        // Cleared in each round, or the text of the previous refusal would satisfy the check that
        // there is one.
        errorText = Variant();
        EXPECT_EQ(ejecutar(c.data, errorText), 1);
        EXPECT_FALSE(VarToStr(errorText).isEmpty());
        EXPECT_DOUBLE_EQ(valCuot(), 125000.75);
    }
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt(), 1);
}

// The statement keeps irregular blanks and a space between UPPER and its parenthesis, which the
// server must accept as they are. The row holds 'Ana' and 'vnmtolva' while the values are 'ANA'
// and 'VNmTolva', so it is found only through UPPER on both sides.
TEST_P(ServerMethodsTest, EjecutarSQLDeletesALogWhateverTheCaseAndBlanks)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    TDbConnection& db = server->Database();
    db.Execute(QStringLiteral("INSERT INTO GN_RGPRO (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG) VALUES (1, 9, 'Ana', 'vnmtolva')"));
    const QString del = QStringLiteral(
        " DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND"
        "        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ");
    Variant errorText;
    EXPECT_EQ(ejecutar({del, Variant::SmallInt(1), 9, QStringLiteral("ANA"), QStringLiteral("VNmTolva")}, errorText), 0)
        << VarToStr(errorText).toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM GN_RGPRO")).rows[0][0].toInt(), 0);
}

// A null error means that some text is required but its wording is not fixed.
struct DiviPolCase {
    QVector<Variant> codes;
    int status;
    QStringList names;
    const char* error;
};

// The codes go from country down to locality, and each name is looked up under all the codes
// before it. In gn_divip the levels below the named one are 0: (57, 5, 0, 0) is the department and
// (57, 5, 1, 0) the municipality. A NULL or 0 in the last position therefore gives an empty name
// with status 0, while a code that is not found gives status 1.
TEST_P(ServerMethodsTest, DiviPolNamesEachLevel)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    const DiviPolCase cases[] = {
        {{57}, 0, {QStringLiteral("Colombia")}, ""},
        {{57, 5, 1, 3}, 0, {QStringLiteral("Colombia"), QStringLiteral("ANTIOQUIA"), QStringLiteral("MEDELLIN"),
                            QStringLiteral("EL POBLADO")}, ""},
        {{57, 5, 1, Variant::Null()}, 0, {QStringLiteral("Colombia"), QStringLiteral("ANTIOQUIA"),
                                          QStringLiteral("MEDELLIN"), QString()}, ""},
        {{QStringLiteral("57"), 5, 0}, 0, {QStringLiteral("Colombia"), QStringLiteral("ANTIOQUIA"), QString()}, ""},
        {{57, 9}, 1, {}, "No existe el departamento con código 9"},
        {{57, 5, 1, 4}, 1, {}, "No existe la localidad con código 4"},
        {{QStringLiteral("x")}, 1, {}, nullptr},
        {{}, 1, {}, "Se esperaban de uno a cuatro códigos de división política"},
    };
    for (const DiviPolCase& c : cases) {
        Variant codes(c.codes), names, errorText;
        EXPECT_EQ(server->Call(QStringLiteral("DiviPol"), {&codes, &names, &errorText}).toInt(), c.status);
        if (c.status == 0) {
            QStringList got;
            for (const Variant& v : names.items())
                got << VarToStr(v);
            EXPECT_EQ(got, c.names);
        } else if (c.error) {
            EXPECT_EQ(VarToStr(errorText), QString::fromUtf8(c.error));
        } else {
            EXPECT_FALSE(VarToStr(errorText).isEmpty());
        }
    }
}

// The paths come back as one text in the order of the request: a repeated program is answered
// twice, a path with a blank is quoted and an unknown program gives "". The client can thus match
// paths to programs by position.
TEST_P(ServerMethodsTest, ServerDateAndProgramPaths)
{
    ASSERT_EQ(login(QStringLiteral("ANA")), 0);
    Variant date = server->Call(QStringLiteral("BuscarFechaServidor"), {});
    EXPECT_EQ(date.type(), VarType::Date);
    // A tolerance is needed because the server and the test read the time at different moments.
    EXPECT_LT(std::abs(date.toDate() - Now()), 1.0);

    Variant programs(QVector<Variant>{QStringLiteral("\"VBiEmple\",\"VBiEmple\",\"VNmTprot\",\"VNada\"")});
    Variant type, user, result;
    Variant credentials = QStringLiteral("ANA clave 1C");
    server->Call(QStringLiteral("BuscarPathProgramaArreglo"), {&programs, &credentials, &type, &user, &result});
    ASSERT_EQ(result.arrayCount(), 1);
    EXPECT_EQ(VarToStr(result[0]),
              QStringLiteral("/programas/vbiemple,/programas/vbiemple,\"/programas/con blanco\",\"\""));
    EXPECT_EQ(VarToStr(type), QStringLiteral("C"));
    EXPECT_EQ(VarToStr(user), QStringLiteral("ANA"));
    // The credentials text has to name the user of the session; ANA is logged in, so BETO's is
    // refused with an exception.
    Variant otherUser = QStringLiteral("BETO clave 1A");
    EXPECT_THROW(server->Call(QStringLiteral("BuscarPathProgramaArreglo"), {&programs, &otherUser, &type, &user, &result}),
                 EDatabaseError);
}

// A wrong method name or too few arguments is an error in the call itself, so it raises instead of
// giving a status. No login comes first: Set_Appserver has to work without a session.
TEST_P(ServerMethodsTest, UnknownMethodsAndMissingArgumentsRaise)
{
    Variant a, b;
    EXPECT_THROW(server->Call(QStringLiteral("BorrarTodo"), {&a}), EVariantError);
    EXPECT_THROW(server->Call(QStringLiteral("ProgramLogin"), {&a, &b}), EVariantError);
    Variant protocol = QStringLiteral("NET"), computer = QStringLiteral("srv");
    EXPECT_EQ(server->Call(QStringLiteral("Set_Appserver"), {&protocol, &computer}).toInt(), 0);
    EXPECT_EQ(server->Session().protocol, QStringLiteral("NET"));
}

// Every TEST_P above runs once per engine, so a new test needs SQL that both understand or a
// branch on GetParam().
INSTANTIATE_TEST_SUITE_P(Engines, ServerMethodsTest, testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         EngineLabel);

} // namespace
