// Numbered and random file names and files in use by another process, with
// real files and a real second process holding locks on them.
#include "UGnLibre.h"

#include "SysUtils.h"
#include "TextFile.h"
#include "test_OtroProceso.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using otro_proceso::Bloqueo;
using otro_proceso::OtroProceso;

// Runs the library's file naming and file-in-use checks on real files in a temporary directory
// while a second process locks some of them. A test creates its files, starts OtroProceso on the
// ones that must look busy, and compares the answer or name that m_lib gives. Listo is asserted
// before an expectation relies on a lock, so a lock that was not obtained is not mistaken for a
// wrong answer. gtest builds a new fixture for each test, so no file or library state passes from
// one to the next.
class Archivos : public ::testing::Test {
protected:
    QString Ruta(const QString& pStNombre) const { return m_dir.filePath(pStNombre); }
    // Opening for writing creates the file, or empties one that exists. The QFile is closed at the
    // end of its iteration, so this process keeps no handle that could make the file look busy.
    // ASSERT_TRUE leaves this helper but not the calling test.
    void Crear(const QStringList& pStNombres) const
    {
        for (const QString& lStNombre : pStNombres) {
            QFile lArchivo(Ruta(lStNombre));
            ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly)) << lStNombre.toStdString();
        }
    }

    QTemporaryDir m_dir;
    TDtmGnLibre m_lib;
};

TEST_F(Archivos, ArchivoenUsoMeansAnotherHoldsALock)
{
    EXPECT_FALSE(m_lib.ArchivoenUso(Ruta(QStringLiteral("no-existe.txt"))));
    Crear({QStringLiteral("libre.txt")});
    EXPECT_FALSE(m_lib.ArchivoenUso(Ruta(QStringLiteral("libre.txt"))));
    // The two kinds of lock are separate mechanisms, so the check has to notice both. Both rounds
    // use the same file, and the second depends on Soltar having freed it in the first.
    for (Bloqueo lBloqueo : {Bloqueo::Registro, Bloqueo::Archivo}) {
        SCOPED_TRACE(lBloqueo == Bloqueo::Registro ? "record lock" : "whole-file lock");
        OtroProceso lOtro({Ruta(QStringLiteral("libre.txt"))}, lBloqueo);
        ASSERT_TRUE(lOtro.Listo());
        EXPECT_TRUE(m_lib.ArchivoenUso(Ruta(QStringLiteral("libre.txt"))));
        lOtro.Soltar();
        EXPECT_FALSE(m_lib.ArchivoenUso(Ruta(QStringLiteral("libre.txt"))));
    }
    TTextFile lTexto;
    lTexto.AssignFile(Ruta(QStringLiteral("libre.txt")));
    // The holder can also be this very process: a text file open for appending counts as in use
    // until CloseFile.
    lTexto.Append();
    EXPECT_TRUE(m_lib.ArchivoenUso(Ruta(QStringLiteral("libre.txt"))));
    lTexto.CloseFile();
    EXPECT_FALSE(m_lib.ArchivoenUso(Ruta(QStringLiteral("libre.txt"))));
}

TEST_F(Archivos, NumberedNames)
{
    // The number goes before the extension, padded to three digits, and the first one whose file
    // does not exist wins. With datos.2026_001.csv present, datos.2026.csv gives
    // datos.2026_002.csv.
    const struct { const char* caso; QStringList existen; const char* nombre; bool usarExistente; const char* espera; }
        casos[] = {
            {"none exists", {}, "informe.txt", false, "informe_001.txt"},
            {"the first exists", {"informe_001.txt"}, "informe.txt", false, "informe_002.txt"},
            {"the first two exist", {"informe_001.txt", "informe_002.txt"}, "informe.txt", false, "informe_003.txt"},
            {"an existing free one is reused", {"informe_001.txt"}, "informe.txt", true, "informe_001.txt"},
            {"no extension", {}, "informe", false, "informe_001"},
            {"a dot in the folder only", {}, "lote.2026/informe", false, "lote.2026/informe_001"},
            {"the last dot starts the extension", {"datos.2026_001.csv"}, "datos.2026.csv", false, "datos.2026_002.csv"},
        };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A directory per row keeps the files of one case from shifting the number expected in the
        // next.
        QTemporaryDir lDir;
        // The folder has a dot in its name and the file has none. Searching the whole path for the
        // last dot would put the number inside the folder name.
        QDir().mkpath(lDir.filePath(QStringLiteral("lote.2026")));
        for (const QString& lStNombre : c.existen) {
            QFile lArchivo(lDir.filePath(lStNombre));
            ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(m_lib.GenerarSecuenciaArchivo(lDir.filePath(QString::fromUtf8(c.nombre)), c.usarExistente),
                  lDir.filePath(QString::fromUtf8(c.espera)));
    }
}

TEST_F(Archivos, NumberedNameSkipsTheOnesInUse)
{
    // With reuse allowed, 001 and 002 are passed over as locked and 003 is returned although it
    // exists. Without reuse, existing is enough to rule a name out, so the answer is 004.
    Crear({QStringLiteral("informe_001.txt"), QStringLiteral("informe_002.txt"), QStringLiteral("informe_003.txt")});
    OtroProceso lOtro({Ruta(QStringLiteral("informe_001.txt")), Ruta(QStringLiteral("informe_002.txt"))},
                      Bloqueo::Registro);
    ASSERT_TRUE(lOtro.Listo());
    EXPECT_EQ(m_lib.GenerarSecuenciaArchivo(Ruta(QStringLiteral("informe.txt")), true),
              Ruta(QStringLiteral("informe_003.txt")));
    EXPECT_EQ(m_lib.GenerarSecuenciaArchivo(Ruta(QStringLiteral("informe.txt")), false),
              Ruta(QStringLiteral("informe_004.txt")));
}

TEST_F(Archivos, NumberedNamesGoOnPast999AndEndAt32767)
{
    QStringList lStNombres;
    // Three digits are a minimum width, so 1000 is written in full. Number i sits at index i - 1,
    // which makes mid(0, 999) the names r_001 to r_999.
    for (int i = 1; i <= 32767; ++i)
        lStNombres << QStringLiteral("r_%1").arg(i, 3, 10, QLatin1Char('0'));
    Crear(lStNombres.mid(0, 999));
    EXPECT_EQ(m_lib.GenerarSecuenciaArchivo(Ruta(QStringLiteral("r")), false), Ruta(QStringLiteral("r_1000")));
    // Fills r_1000 to r_32767. The next number would not fit in a signed 16-bit integer, and an
    // exception is expected instead of a wrapped number.
    Crear(lStNombres.mid(999));
    EXPECT_THROW(m_lib.GenerarSecuenciaArchivo(Ruta(QStringLiteral("r")), false), Exception);
}

TEST_F(Archivos, RandomNamesAreTheNameAndThreeDigits)
{
    // The first digit is fixed at 0, which leaves the hundred endings 000 to 099.
    static const QRegularExpression lForma(QStringLiteral("^errores0[0-9][0-9]\\.err$"));
    QSet<QString> lVistos;
    for (int i = 0; i < 300; ++i) {
        QString lStArchivo;
        m_lib.GenerarSecuenciaArchivo(Ruta(QStringLiteral("errores")), QStringLiteral("err"), lStArchivo);
        ASSERT_TRUE(lStArchivo.startsWith(m_dir.path() + QLatin1Char('/')));
        const QString lStNombre = lStArchivo.mid(m_dir.path().size() + 1);
        EXPECT_TRUE(lForma.match(lStNombre).hasMatch()) << lStNombre.toStdString();
        lVistos.insert(lStNombre);
    }
    // Among 300 draws from 100 names repeats are certain, so the test asks just that the name
    // varies.
    EXPECT_GT(lVistos.size(), 1);
}

TEST_F(Archivos, RandomNameTakesAFreeOneOrSaysNoneIsLeft)
{
    QStringList lStTodos;
    for (int i = 0; i < 100; ++i)
        lStTodos << Ruta(QStringLiteral("e%1.err").arg(i, 3, 10, QLatin1Char('0')));
    // All hundred names exist beforehand, so what makes one available is that nobody locks it. The
    // text inside shows later whether the search emptied the file.
    for (const QString& lStArchivo : lStTodos) {
        QFile lArchivo(lStArchivo);
        ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
        lArchivo.write("antes");
    }
    {
        // Index 57 is left out of the locked list, so e057.err is the single name the search may
        // return, however its random draws fall.
        OtroProceso lOtro(lStTodos.mid(0, 57) + lStTodos.mid(58), Bloqueo::Registro);
        ASSERT_TRUE(lOtro.Listo());
        QString lStArchivo;
        m_lib.GenerarSecuenciaArchivo(Ruta(QStringLiteral("e")), QStringLiteral("err"), lStArchivo);
        EXPECT_EQ(lStArchivo, lStTodos[57]);
    }
    QFile lLibre(lStTodos[57]);
    ASSERT_TRUE(lLibre.open(QIODevice::ReadOnly));
    EXPECT_EQ(lLibre.readAll(), QByteArray("antes"));

    // With the whole range locked the search has to end in an error rather than go on drawing. The
    // message must state how many names were tried, 100.
    OtroProceso lOtro(lStTodos, Bloqueo::Archivo);
    ASSERT_TRUE(lOtro.Listo());
    QString lStArchivo;
    try {
        m_lib.GenerarSecuenciaArchivo(Ruta(QStringLiteral("e")), QStringLiteral("err"), lStArchivo);
        FAIL() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("100"))) << e.Message().toStdString();
    }
}

} // namespace
