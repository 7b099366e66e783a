#pragma once
// An installation of its own for the general library's tests: a suite folder
// (VARNEL_HOME while it lives), the demo database on SQLite (the embedded
// file) or on PostgreSQL (a database of its own on VNM_PG_URI's cluster), a
// server connection logged in as ADMIN for company 1, and the settings of the
// library's direct connection pointing at that same database.
#include "AppServer.h"
#include "DbConnection.h"
#include "IniFiles.h"
#include "LocalAppServer.h"
#include "PgDemoDatabase.h"
#include "SDCOMConnection.h"
#include "SysUtils.h"
#include "UGnLibre.h"
#include "test_ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace instalacion_prueba {

enum class Motor { SQLite, PostgreSQL };

inline std::string NombreMotor(Motor pMotor)
{
    return pMotor == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

class Instalacion {
public:
    // False, with the reason, when the engine cannot be reached in this run.
    bool Preparar(Motor pMotor, std::string& pStRazon)
    {
        m_motor = pMotor;
        m_home.emplace("VARNEL_HOME", m_suite.path().toUtf8());
        m_clave.emplace("VNM_DEMO_PASSWORD", kClave);
        RegisterLocalAppServer();
        if (pMotor == Motor::PostgreSQL) {
            m_servidor = qEnvironmentVariable("VNM_PG_URI");
            if (m_servidor.isEmpty()) {
                pStRazon = "VNM_PG_URI is not set";
                return false;
            }
            static int lInContador = 0;
            m_baseDatos = QStringLiteral("vnm_libre_%1_%2").arg(QCoreApplication::applicationPid()).arg(++lInContador);
            m_uri = CreatePgDemoDatabase(m_servidor, m_baseDatos, QString::fromLatin1(kClave));
        }
        if (!Conectar(Conexion, pStRazon))
            return false;
        EscribirConexionIni();
        return true;
    }

    // Opens pConexion on the installation's server and logs in as ADMIN.
    bool Conectar(SDCOMConnection& pConexion, std::string& pStRazon) const
    {
        pConexion.ComputerName = m_uri;
        pConexion.Open();
        Variant lVaSolicitud(QVector<Variant>{QString(), QStringLiteral("ADMIN"), QString::fromLatin1(kClave),
                                              QString(), 1, QStringLiteral("VNmTolva"), QStringLiteral("127.0.0.1"),
                                              QStringLiteral("DCOM")});
        Variant lVaRespuesta, lVaError;
        if (pConexion.AppServer()->Call(QStringLiteral("ProgramLogin"), {&lVaSolicitud, &lVaRespuesta, &lVaError})
                .toInt() == 1) {
            pStRazon = "login refused: " + VarToStr(lVaError).toStdString();
            return false;
        }
        return true;
    }

    ~Instalacion()
    {
        Conexion.Close();
        if (!m_baseDatos.isEmpty())
            TDbConnection::Open(m_servidor)->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_baseDatos));
    }

    Motor motor() const { return m_motor; }
    QString Suite() const { return m_suite.path(); }

    // A direct connection of the test's own to the installation's database.
    std::unique_ptr<TDbConnection> Base() const
    {
        return m_motor == Motor::SQLite ? TDbConnection::OpenSQLite(EmbeddedDatabasePath())
                                        : TDbConnection::Open(m_uri);
    }

    // The settings of the library's direct connection for this database.
    void EscribirConexionIni() const
    {
        QDir().mkpath(m_suite.filePath(QStringLiteral("Version")));
        TIniFile lIni(m_suite.filePath(QStringLiteral("Version/Conexion.ini")));
        if (m_motor == Motor::SQLite) {
            lIni.WriteString(QStringLiteral("DBGnLibre"), QStringLiteral("DriverID"), QStringLiteral("SQLite"));
            lIni.WriteString(QStringLiteral("DBGnLibre"), QStringLiteral("Database"), EmbeddedDatabasePath());
            return;
        }
        const QUrl lUrl(m_uri);
        lIni.WriteString(QStringLiteral("DBGnLibre"), QStringLiteral("DriverID"), QStringLiteral("PG"));
        lIni.WriteString(QStringLiteral("DBGnLibre"), QStringLiteral("Server"), lUrl.host());
        lIni.WriteString(QStringLiteral("DBGnLibre"), QStringLiteral("Port"), QString::number(lUrl.port(5432)));
        lIni.WriteString(QStringLiteral("DBGnLibre"), QStringLiteral("Database"), m_baseDatos);
        lIni.WriteString(QStringLiteral("DBGnLibre"), QStringLiteral("User_Name"), lUrl.userName());
    }

    SDCOMConnection Conexion;

private:
    static constexpr const char* kClave = "clave-libreria-general";
    Motor m_motor = Motor::SQLite;
    QTemporaryDir m_suite;
    std::optional<entorno_prueba::ScopedEnv> m_home;
    std::optional<entorno_prueba::ScopedEnv> m_clave;
    QString m_servidor;
    QString m_baseDatos;
    QString m_uri;
};

// A general library of its own on an installation of its own, per engine.
class LibreriaInstalada : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        std::string lStRazon;
        if (!m_instalacion.Preparar(GetParam(), lStRazon))
            GTEST_SKIP() << lStRazon;
        m_lib = std::make_unique<TDtmGnLibre>();
    }

    // The first column of the statement's first row; -1 when it gives no row.
    qint64 Valor(const QString& pStSql) const
    {
        const TDataPacket lPaquete = m_instalacion.Base()->Query(pStSql);
        return lPaquete.rows.isEmpty() ? -1 : lPaquete.rows[0][0].toInt64();
    }

    Instalacion m_instalacion;
    std::unique_ptr<TDtmGnLibre> m_lib;
};

} // namespace instalacion_prueba
