/*
 * Reads and writes INI files through TIniFile and compares the outcome with the raw bytes on disk.
 * Each test gets a fresh temporary folder; the reading tests first lay down a file with WriteRaw,
 * and the writing tests check ReadRaw, so line ends, order and untouched lines all count. The
 * Version folder does not exist until WriteRaw or TIniFile makes it.
 */
#include "IniFiles.h"
#include "SysUtils.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay below dir: members are initialised in the order of declaration, and this one calls
    // dir.
    QString path = dir.filePath(QStringLiteral("Version/Textos.ini"));

    // Returns void because ASSERT_TRUE needs that; a failed open leaves this helper only, not the
    // calling test. The file is closed, and its bytes written out, when f goes out of scope,
    // before the test opens a TIniFile.
    void WriteRaw(const QByteArray& bytes)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Version")));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray ReadRaw()
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    // CRLF and bare LF are mixed on purpose. The blank after PESO is dropped from the value
    // because no quotes enclose it.
    WriteRaw("[MONTO0]\r\nunidad = PESO \r\nUnidades=\" PESOS \"\r\nvacio=\r\n; nota=no\r\n"
             "[FormatoFechaServidor]\nFormato=yyyy-mm-dd\n[VERSION]\nMSSQL=2008\n");
    const TIniFile ini(path);
    const struct { const char* section; const char* key; const char* value; } cases[] = {
        {"MONTO0", "unidad", "PESO"},
        {"monto0", "UNIDAD", "PESO"},
        {"Monto0", "unidades", " PESOS "},  // enclosing quotes keep the blanks
        {"MONTO0", "vacio", ""},            // present but empty is not the default
        {"MONTO0", "falta", "defecto"},
        {"MONTO0", "; nota", "defecto"},    // comment lines are no keys
        {"formatofechaservidor", "formato", "yyyy-mm-dd"},
        {"NADA", "unidad", "defecto"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("defecto")),
                  QString::fromUtf8(c.value))
            << c.section << "/" << c.key;
    // Unlike ReadString, which returns an empty value as it is, ReadInteger falls back to the
    // default both for text that is no number and for an empty value.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("version"), QStringLiteral("mssql"), 65), 2008);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MONTO0"), QStringLiteral("unidad"), 65), 65);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MONTO0"), QStringLiteral("vacio"), 65), 65);
}

TEST_F(IniFile, MissingFileGivesDefaults)
{
    // Opening a path that does not exist is no error; each read then returns the default it was
    // given.
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65")),
              QStringLiteral("65"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), 65), 65);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("X"), QStringLiteral("Y"), true));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("VERSION")));
}

TEST_F(IniFile, WritesKeepOtherSectionsAndLines)
{
    WriteRaw("; comentario\r\n[GRILLA]\r\nColorFilaA=clWhite\r\n\r\n[AYUDAS]\r\nVNmTolva=ayuda.chm\r\n");
    TIniFile ini(path);
    // An existing key is replaced in place and keeps its spelling from the file, ColorFilaA. The
    // next call adds a new key after the last entry of its section, before the blank line, and the
    // third adds a whole section at the end.
    ini.WriteString(QStringLiteral("grilla"), QStringLiteral("colorfilaa"), QStringLiteral("clYellow"));
    ini.WriteString(QStringLiteral("GRILLA"), QStringLiteral("ColorFoco"), QStringLiteral("$00FF00"));
    ini.WriteInteger(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), 2008);
    // The bytes are read while ini is still open, so each write must reach the disk by itself,
    // without a closing or flushing call.
    EXPECT_EQ(ReadRaw(), QByteArray("; comentario\r\n[GRILLA]\r\nColorFilaA=clYellow\r\nColorFoco=$00FF00\r\n\r\n"
                                    "[AYUDAS]\r\nVNmTolva=ayuda.chm\r\n[VERSION]\r\nMSSQL=2008\r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRILLA"), QStringLiteral("COLORFILAA"), QString()),
              QStringLiteral("clYellow"));
}

TEST_F(IniFile, WriteCreatesFileAndFolder)
{
    TIniFile ini(path);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("b"), true);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("texto"), QStringLiteral("año"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("s"), QStringLiteral("B"), false));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("texto"), QString()), QStringLiteral("año"));
    // Text is written as UTF-8 without a byte order mark: the ñ becomes the two bytes C3 B1. A
    // true boolean is stored as 1.
    EXPECT_EQ(ReadRaw(), QByteArray("[S]\r\nb=1\r\ntexto=a\xc3\xb1o\r\n"));
}

TEST_F(IniFile, SingleByteFilesStillRead)
{
    // In UTF-8 the byte D1 must be followed by a continuation byte, and the letter O is not one.
    // The file is therefore invalid as UTF-8 and has to be read as Latin-1, where D1 is Ñ.
    WriteRaw("[MONTO0]\r\nunidad=A\xd1O\r\n");  // Latin-1 capital N with tilde
    EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("MONTO0"), QStringLiteral("unidad"), QString()),
              QStringLiteral("AÑO"));
}

TEST_F(IniFile, SectionListingAndErasing)
{
    WriteRaw("[A]\r\nx=1\r\ny=2\r\n[Vacia]\r\n[B]\r\nz=3\r\n");
    TIniFile ini(path);
    // One list serves all three calls, so each of them must replace the earlier content and not
    // append to it.
    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list.Lines(), (QStringList{"A", "Vacia", "B"}));
    ini.ReadSection(QStringLiteral("a"), list);
    EXPECT_EQ(list.Lines(), (QStringList{"x", "y"}));
    ini.ReadSectionValues(QStringLiteral("A"), list);
    EXPECT_EQ(list.Lines(), (QStringList{"x=1", "y=2"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("b")));
    // A section with a header but no keys does not count as existing, although ReadSections lists
    // it.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Vacia")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("Y")));
    // Deleting a key removes only its line, while erasing a section removes the header as well.
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("X"));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(ReadRaw(), QByteArray("[A]\r\ny=2\r\n[Vacia]\r\n"));
}

TEST_F(IniFile, UnwritablePathRaises)
{
    WriteRaw("");
    // The constructor accepts the impossible path; the exception comes only with the first write.
    TIniFile ini(path + QStringLiteral("/dentro.ini"));  // a file where a folder would have to be
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")), EIniFileException);
}

}  // namespace
