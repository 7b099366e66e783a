/*
 * Checks TRegistry's keys and values against a temporary directory that stands in for the user's
 * settings. The directory is shared by the whole suite, so a key written by one test is visible to
 * the next, and each test uses key names of its own.
 */
#include "Registry.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        store = new QTemporaryDir;
        // Has to come before the first TRegistry, since QSettings expects its path to be set
        // before any settings object exists.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store->path());
    }
    // Deleting the QTemporaryDir also removes the files in it.
    static void TearDownTestSuite() { delete store; }
    static QTemporaryDir* store;
};
QTemporaryDir* RegistryTest::store = nullptr;

TEST_F(RegistryTest, MissingKeyIsNotOpenedNorCreatedWithoutCanCreate)
{
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("SinClave"));
    EXPECT_FALSE(reg.OpenKey("SinClave", false));
    EXPECT_FALSE(reg.KeyExists("SinClave"));
    // Reading with no key open throws, whereas a missing value in an open key reads as empty text.
    EXPECT_THROW(reg.ReadString("CusVerK"), ERegistryException);
}

// What one writer stores, a later reader finds; the value written empty
// keeps its key, as the launch hand-off clears it.
TEST_F(RegistryTest, LaunchValueRoundTrip)
{
    {
        TRegistry host;
        ASSERT_TRUE(host.OpenKey("CoSymUndoAsq", true));
        host.WriteString("CusVerK", "VNmTolva|ADMIN|ñandú");
    }
    TRegistry module;
    ASSERT_TRUE(module.KeyExists("CoSymUndoAsq"));
    ASSERT_TRUE(module.OpenKey("CoSymUndoAsq", false));
    EXPECT_EQ(module.ReadString("CusVerK"), "VNmTolva|ADMIN|ñandú");
    module.WriteString("CusVerK", "");

    // Opened while the previous object is still alive, so the emptied value must be visible
    // without waiting for its writer to be destroyed.
    TRegistry again;
    EXPECT_TRUE(again.OpenKey("CoSymUndoAsq", false));
    EXPECT_EQ(again.ReadString("CusVerK"), "");
    // Never written, yet it reads the same as the emptied value: ReadString does not tell the two
    // apart.
    EXPECT_EQ(again.ReadString("OtroValor"), "");
}

TEST_F(RegistryTest, KeyPathsTakeEitherSeparator)
{
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Varnel\\Menu", true));
    writer.WriteString("Ultimo", "NM");
    // Leading and trailing separators are ignored as well.
    const char* spellings[] = {"Software\\Varnel\\Menu", "Software/Varnel/Menu", "\\Software\\Varnel\\Menu\\"};
    for (const char* key : spellings) {
        SCOPED_TRACE(key);
        TRegistry reader;
        ASSERT_TRUE(reader.OpenKey(key, false));
        EXPECT_EQ(reader.ReadString("Ultimo"), "NM");
    }
    TRegistry parent;
    // Exists only through its subkey; nothing was written in it directly.
    EXPECT_TRUE(parent.KeyExists("Software\\Varnel"));
    EXPECT_FALSE(parent.KeyExists("Software\\Varnel\\Menu\\Ultimo\\Nada"));
}

} // namespace
