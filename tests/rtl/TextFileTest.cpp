/*
 * Checks a text file object through its cycle of naming, opening, writing and closing, and
 * compares the bytes on disk with what was written. A name must be assigned before opening, and
 * the file must be open for writing or closing; other orders raise EInOutError.
 */
#include "TextFile.h"
#include "SysUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TextFile : public ::testing::Test {
protected:
    QByteArray Contenido() const
    {
        QFile f(path);
        // The marker text tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // The folder must stay declared before path, whose initializer uses it: members are built in
    // declaration order.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("banderas.txt"));
};

TEST_F(TextFile, AppendKeepsRewriteEmptiesEachLineEndsInCrLf)
{
    TTextFile f;
    f.AssignFile(path);
    // The file does not exist yet, so Append has to create it. The name stays assigned after
    // CloseFile, which lets the later opens go without another AssignFile.
    f.Append();
    f.Writeln(QStringLiteral("uno"));
    f.CloseFile();
    f.Append();
    f.Writeln(QStringLiteral("dos ñ"));
    EXPECT_EQ(Contenido(), QByteArray("uno\r\ndos \xc3\xb1\r\n"));   // on disk before the close
    f.CloseFile();
    f.Rewrite();
    f.Writeln(QString());
    f.CloseFile();
    EXPECT_EQ(Contenido(), QByteArray("\r\n"));
}

TEST_F(TextFile, UseWhileClosedOrWithoutANameRaises)
{
    TTextFile f;
    EXPECT_THROW(f.Rewrite(), EInOutError);
    f.AssignFile(path);
    EXPECT_THROW(f.Writeln(QStringLiteral("x")), EInOutError);
    EXPECT_THROW(f.CloseFile(), EInOutError);
    TTextFile enCarpetaQueFalta;
    enCarpetaQueFalta.AssignFile(dir.filePath(QStringLiteral("no/existe/x.txt")));
    EXPECT_THROW(enCarpetaQueFalta.Append(), EInOutError);
}

TEST_F(TextFile, ASecondOpenFindsTheFileInUseAndLeavesItsLines)
{
    TTextFile primero, segundo;
    primero.AssignFile(path);
    primero.Rewrite();
    primero.Writeln(QStringLiteral("del primero"));
    segundo.AssignFile(path);
    // The refused Rewrite must fail before it empties the file, or the first writer's line would
    // be lost.
    EXPECT_THROW(segundo.Rewrite(), EInOutError);
    EXPECT_THROW(segundo.Append(), EInOutError);
    EXPECT_FALSE(segundo.IsOpen());
    EXPECT_EQ(Contenido(), QByteArray("del primero\r\n"));
    primero.CloseFile();
    segundo.Append();
    segundo.Writeln(QStringLiteral("del segundo"));
    segundo.CloseFile();
    EXPECT_EQ(Contenido(), QByteArray("del primero\r\ndel segundo\r\n"));
}

} // namespace
