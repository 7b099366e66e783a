#include "HostTestSupport.h"
#include "VOpError.h"
#include "VOpParams.h"
#include "ViewerKeyboard.h"

#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The pointer belongs to s, so it is good only while s lives. A temporary QString in the argument
// list lasts until the called function returns.
const char16_t* U(const QString& s)
{
    return reinterpret_cast<const char16_t*>(s.utf16());
}

// Loaded the way the modules load them: by bare name.
template <class F>
F Resolve(const char* library, const char* function)
{
    // Destroying a QLibrary does not unload the library, so the returned pointer stays valid after
    // lib is gone.
    QLibrary lib(QString::fromLatin1(library));
    EXPECT_TRUE(lib.load()) << qPrintable(lib.errorString());
    return reinterpret_cast<F>(lib.resolve(function));
}

QString ReadParams(TGetParams get)
{
    const int32_t length = get(nullptr, 0);
    // The filler is not zero, so finding a terminator below proves that GetParams wrote it.
    std::u16string buffer(size_t(length) + 1, u'\xFFFF');
    EXPECT_EQ(get(buffer.data(), int32_t(buffer.size())), length);
    EXPECT_EQ(buffer[size_t(length)], u'\0');
    return QString::fromUtf16(buffer.data(), length);
}

TEST(VOpParamsTest, LaunchTextRoundTrip)
{
    auto set = Resolve<TSetParams>("VOpParams", "SetParams");
    auto get = Resolve<TGetParams>("VOpParams", "GetParams");
    ASSERT_TRUE(set && get);
    // Lengths count UTF-16 units, so the emoji takes two of them. The 5000 characters check that
    // no small fixed buffer cuts the text.
    const QString texts[] = {
        "VNmTolva;ADMIN;2026-12-27T10:00:00",
        "Ñandú; áéíóú ü €",
        "dos\r\nlíneas",
        QString(5000, 'x'),
        QString::fromUtf16(u"\U0001F600 fuera del plano básico"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        EXPECT_EQ(set(U(text)), 0);
        EXPECT_EQ(ReadParams(get), text);
    }
    // Clearing, as the module does after reading it.
    for (const char16_t* empty : {static_cast<const char16_t*>(u""), static_cast<const char16_t*>(nullptr)}) {
        // Stores a text first, so a length of 0 shows that the clearing worked and not that
        // nothing was there.
        EXPECT_EQ(set(U("algo")), 0);
        EXPECT_EQ(set(empty), 0);
        EXPECT_EQ(get(nullptr, 0), 0);
        EXPECT_EQ(set(empty), 0); // clearing twice is no failure
    }
}

TEST(VOpParamsTest, ShortBufferGetsATerminatedPrefix)
{
    auto set = Resolve<TSetParams>("VOpParams", "SetParams");
    auto get = Resolve<TGetParams>("VOpParams", "GetParams");
    ASSERT_EQ(set(U("abcdef")), 0);
    struct Case { int32_t size; const char16_t* filled; };
    // The size includes the terminator: 6 leaves room for five characters, giving abcde, while 7
    // fits all six. The return value is the full length, 6, in both cases, so a caller can tell
    // that the text was cut.
    const Case cases[] = {{1, u""}, {2, u"a"}, {6, u"abcde"}, {7, u"abcdef"}, {20, u"abcdef"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::u16string buffer(size_t(c.size), u'#');
        EXPECT_EQ(get(buffer.data(), c.size), 6);
        EXPECT_EQ(std::u16string(buffer.c_str()), std::u16string(c.filled));
    }
    set(nullptr);
}

TEST(VOpParamsTest, TextIsPrivateToTheUser)
{
    auto set = Resolve<TSetParams>("VOpParams", "SetParams");
    ASSERT_EQ(set(U("secreto")), 0);
    const QFileInfo file(TestRuntimeDir() + "/varnel-launch-params");
    ASSERT_TRUE(file.exists());
    // Keeps just the group and other bits, which must all be off; the owner's are not looked at.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    set(nullptr);
}

class VOpErrorTest : public ::testing::Test {
protected:
    // A variable left set would send the dialog test's call to the log, and no box would open.
    void TearDown() override { qunsetenv("VNM_VOPERROR_LOG"); }
    TPGnMostrarError show = Resolve<TPGnMostrarError>("VOpError", "PGnMostrarError");
};

TEST_F(VOpErrorTest, EachCallReachesTheTestLogWithItsFiveArguments)
{
    ASSERT_NE(show, nullptr);
    QTemporaryDir dir;
    const QString log = dir.filePath("errores.jsonl");
    qputenv("VNM_VOPERROR_LOG", log.toUtf8());
    struct Case { uintptr_t window; QString kind, className, message; };
    const Case cases[] = {
        {4711, "D", "EDatabaseError", "No existe la tabla NM_CESAN"},
        {0, "C", "EConvertError", "'1x' is not a valid integer value"},
        {1, "R", "EOutOfResources", ""},
        {2, "X", "Exception", "Error al iniciar sesión: clave"},
        {3, "G", "", ""},
    };
    for (const Case& c : cases)
        show(c.window, U("Resolución de Cesantías"), U(c.kind), 0, U(c.className), U(c.message));
    show(9, nullptr, nullptr, 0, nullptr, nullptr);

    const QList<QJsonObject> calls = ReadJsonLines(log);
    ASSERT_EQ(calls.size(), int(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i]["window"].toString(), QString::number(cases[i].window));
        EXPECT_EQ(calls[i]["title"].toString(), "Resolución de Cesantías");
        EXPECT_EQ(calls[i]["kind"].toString(), cases[i].kind);
        // toInt(-1) gives -1 for a missing entry, which a plain toInt() would turn into the
        // expected 0.
        EXPECT_EQ(calls[i]["number"].toInt(-1), 0);
        EXPECT_EQ(calls[i]["class"].toString(), cases[i].className);
        EXPECT_EQ(calls[i]["message"].toString(), cases[i].message);
    }
    EXPECT_EQ(calls.last()["title"].toString(), "");
    EXPECT_EQ(calls.last()["message"].toString(), "");
}

// Without the hook: a modal dialog over the form found by its handle.
TEST_F(VOpErrorTest, DialogShowsTitleMessageAndKindOverTheForm)
{
    QWidget form;
    form.show();
    struct Seen { QString title, text, detail; QWidget* parent = nullptr; Qt::TextFormat format = Qt::AutoText; };
    Seen seen;
    // Capturing by reference relies on show returning only after the dialog is closed, while seen
    // is still alive.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Copied before accept(), as the box may be gone once show returns.
        seen = {box->windowTitle(), box->text(), box->informativeText(), box->parentWidget(), box->textFormat()};
        box->accept();
    });
    show(uintptr_t(form.winId()), U("Resolución de Cesantías"), U("D"), 0, U("EDatabaseError"),
         U("<i>tabla</i> inexistente"));
    EXPECT_EQ(seen.title, "Resolución de Cesantías");
    // The tags must come back as written; PlainText keeps Qt from reading them as formatting.
    EXPECT_EQ(seen.text, "<i>tabla</i> inexistente");
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.detail, "Base de datos") << "in Spanish, without the program's class name";
    EXPECT_EQ(seen.parent, &form);
}

// A window of another program (the word processor a run has just started)
// that takes the keyboard while the error is shown gets it taken back once.
TEST_F(VOpErrorTest, DialogTakesTheKeyboardBackOnceFromAnotherProgram)
{
    QWidget form;
    form.show();
    QWindow viewer;
    viewer.resize(400, 300);
    TViewerKeyboard seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = ViewerTakesTheKeyboard(box, viewer);
        box->accept();
    });
    show(uintptr_t(form.winId()), U("Resolución de Cesantías"), U("D"), 0, U("EDatabaseError"), U("tabla inexistente"));
    EXPECT_EQ(seen.keyboard, QStringList({"visor", "caja", "visor"}));
}

} // namespace
