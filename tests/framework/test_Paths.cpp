/*
 * Tests the cleaning of paths and the building of work folders below the user's documents folder.
 * NormalizarRuta is checked with a plain table of inputs and results. The WorkFolders tests point
 * HOME and XDG_CONFIG_HOME to a temporary folder before they ask for the documents folder, so that
 * folders made through the create flag stay inside it, and set the variables back afterwards.
 */
#include "SuitePaths.h"
#include "UPathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(NormalizarRuta, OnlyTheFolderPartIsNormalised)
{
    // Separators are joined in pairs in one pass: two become one, but three and four both become
    // two. A pair at the very start stays, as it introduces a server name. Leading blanks go,
    // while those in the file name stay.
    const struct { const char* ruta; const char* esperado; } casos[] = {
        {"/home/ana/Documentos//Halvard/Varnel//VNmTolva/", "/home/ana/Documentos/Halvard/Varnel/VNmTolva/"},
        {"//servidor/docs//plantillas/", "//servidor/docs/plantillas/"},
        {"\\\\servidor\\docs\\VRCesadef.doc", "//servidor/docs/VRCesadef.doc"},
        {"/a///b/c.doc", "/a//b/c.doc"},
        {"/a////b/", "/a//b/"},
        {"/a//b//c.doc", "/a/b/c.doc"},
        {"/a\\\\b/\\c.doc", "/a/b/c.doc"},
        {"  \t/a/b/ nota .doc", "/a/b/ nota .doc"},
        {"/a/b//", "/a/b/"},
        {"VRCesadef.doc", "VRCesadef.doc"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NormalizarRuta(QString::fromLatin1(c.ruta)), QString::fromLatin1(c.esperado)) << c.ruta;
}

class WorkFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        // Has to follow the two qputenv calls; the check after it ends the test if the documents
        // folder would still be outside the temporary home.
        m_docs = QDir::cleanPath(PersonalDocumentsFolder());
        ASSERT_TRUE(m_docs.startsWith(m_home.path())) << m_docs.toStdString();
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        // qgetenv gives a null array for a variable that was not set, which differs from one set
        // to empty text.
        if (m_oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    QString m_docs;
};

TEST_F(WorkFolders, ProgramFolderIsCreatedWithSingleSeparators)
{
    QString lStRuta;
    RutaDocumentosProducto(QStringLiteral("\\VNmTolva\\"), true, lStRuta);
    EXPECT_EQ(lStRuta, m_docs + "/Halvard/Varnel/VNmTolva/");
    EXPECT_TRUE(QFileInfo(lStRuta).isDir());
}

TEST_F(WorkFolders, FileNameIsKeptAndOnlyItsFolderCreated)
{
    QString lStRuta;
    // Without a final separator the last part is a file name, so just its parent folder is
    // created.
    RutaDocumentosProducto(QStringLiteral("\\VNmTolva\\VRCesadef.doc"), true, lStRuta);
    EXPECT_EQ(lStRuta, m_docs + "/Halvard/Varnel/VNmTolva/VRCesadef.doc");
    EXPECT_TRUE(QFileInfo(m_docs + "/Halvard/Varnel/VNmTolva").isDir());
    EXPECT_FALSE(QFileInfo::exists(lStRuta));
}

TEST_F(WorkFolders, NothingIsCreatedWithoutTheFlag)
{
    QString lStRuta;
    RutaDocumentosProducto(QStringLiteral("/VNmTolva/"), false, lStRuta);
    EXPECT_EQ(lStRuta, m_docs + "/Halvard/Varnel/VNmTolva/");
    EXPECT_FALSE(QFileInfo::exists(m_docs + "/Halvard"));
}

TEST_F(WorkFolders, SpecialFolders)
{
    QString lStRuta;
    RutaMisDocumentos(QString(), false, lStRuta);
    EXPECT_EQ(lStRuta, m_docs);

    RutaMisDocumentos(QStringLiteral("informe.doc"), false, lStRuta);
    EXPECT_EQ(lStRuta, m_docs + "/informe.doc");

    CarpetaEspecial(CSIDL_PERSONAL, true, lStRuta);
    EXPECT_EQ(lStRuta, m_docs);
    EXPECT_TRUE(QFileInfo(m_docs).isDir());
}

TEST_F(WorkFolders, UnknownSpecialFolderGivesNoPathAndCreatesNothing)
{
    QString lStRuta = QStringLiteral("previo");
    CarpetaEspecial(0x2a, true, lStRuta);
    EXPECT_EQ(lStRuta, QString());
    lStRuta = QStringLiteral("previo");
    RutaCarpetaEspecial(0x2a, QStringLiteral("/Halvard/x/"), true, lStRuta);
    EXPECT_EQ(lStRuta, QString());
    // If the rest were still appended to the empty base, the folder would be made at the root of
    // the file system.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Halvard/x")));
}

}  // namespace
