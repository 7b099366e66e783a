/*
 * Starts the host program as a child process and judges it by its exit code, its error stream and
 * the calls that a recording module wrote to a log. RunHost does the whole round and hands back a
 * HostRun, so the tests choose arguments, module path and mode and then check the result. The
 * launch text is read back afterwards through the VOpParams library, in this process.
 */
#include "HostTestSupport.h"
#include "VOpParams.h"

#include <QDate>
#include <QJsonArray>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    // Stays -1 on a timeout or a failed start, and a crash gives -1 too, so tests that expect 0 or
    // 1 fail in these cases.
    int exitCode = -1;
    QString errors;
    QList<QJsonObject> calls;
};

HostRun RunHost(const QStringList& arguments, const QString& modulePath, const QString& mode = QString())
{
    QTemporaryDir dir;
    const QString log = dir.filePath("module.jsonl");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VNM_MODULE_PATH", modulePath);
    env.insert("VNM_RECORDING_LOG", log);
    env.insert("VNM_USER", "ADMIN");
    env.insert("VNM_PASSWORD", "clave");
    env.insert("VNM_SERVER", "");
    env.insert("VNM_PERMISSIONS", "01A");
    env.insert("VNM_RECORDING_MODE", mode);
    QProcess host;
    host.setProcessEnvironment(env);
    host.start(VNM_HOST_PROGRAM, arguments);
    HostRun run;
    if (!host.waitForFinished(60000)) {
        host.kill();
        host.waitForFinished();
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.errors = QString::fromUtf8(host.readAllStandardError());
    // Has to happen before the return, because dir deletes its folder and the log with it.
    run.calls = ReadJsonLines(log);
    return run;
}

TEST(HostProgramTest, UnattendedRunLoadsEmbedsResizesAndUnloads)
{
    const HostRun run = RunHost({"--auto-login", "--quit-after", "1500"}, VNM_RECORDING_MODULE);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    QStringList order;
    for (const QJsonObject& c : run.calls)
        order << c["call"].toString();
    // Stops here on a short list, since first() and last() need at least one entry. Load, resize
    // and unload make three.
    ASSERT_GE(order.size(), 3) << qPrintable(order.join(' '));
    EXPECT_EQ(order.first(), "VOpLoadDllW");
    EXPECT_EQ(order.last(), "VOpUnLoadDll");
    EXPECT_EQ(order.count("VOpLoadDllW"), 1);
    EXPECT_EQ(order.count("VOpUnLoadDll"), 1);
    EXPECT_GE(order.count("CambiarTamanoW"), 1);

    QStringList args;
    for (const QJsonValue& v : run.calls.first()["args"].toArray())
        args << v.toString();
    // RunHost sets no protocol, login parameter or filter, so the second value is the default DCOM
    // and the third and eighth are empty.
    const QStringList expected = {"", "DCOM", "", "", "ADMIN", "clave", "01A", "",
                                  "1.0;" + QDate::currentDate().toString("dd/MM/yyyy")};
    EXPECT_EQ(args, expected);
    for (const QJsonObject& c : run.calls.mid(1))
        EXPECT_TRUE(c["formEmbedded"].toBool()) << qPrintable(c["call"].toString());

    // The hand-off the program left is readable from this other process.
    QLibrary params("VOpParams");
    auto get = reinterpret_cast<TGetParams>(params.resolve("GetParams"));
    ASSERT_NE(get, nullptr);
    // A null buffer asks for the length without the terminator, so six characters need room for
    // seven.
    std::u16string buffer(size_t(get(nullptr, 0)) + 1, u'\0');
    get(buffer.data(), int32_t(buffer.size()));
    EXPECT_TRUE(QString::fromUtf16(buffer.c_str()).startsWith("VNmTolva;ADMIN;"));
}

// Without --quit-after only the module's request can end the program; the
// unload waits until the load has returned.
TEST(HostProgramTest, ModulesTerminateRequestEndsTheProgramAfterAnUnload)
{
    for (const char* mode : {"terminate", "terminate-then-wait"}) {
        SCOPED_TRACE(mode);
        const HostRun run = RunHost({"--auto-login"}, VNM_RECORDING_MODULE, mode);
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        ASSERT_FALSE(run.calls.isEmpty());
        EXPECT_EQ(run.calls.first()["call"].toString(), "VOpLoadDllW");
        EXPECT_EQ(run.calls.last()["call"].toString(), "VOpUnLoadDll");
        EXPECT_TRUE(run.calls.last()["formEmbedded"].toBool());
        EXPECT_FALSE(run.calls.last()["duringLoad"].toBool());
    }
}

TEST(HostProgramTest, UnattendedRunWithoutModuleFailsOnTheErrorStream)
{
    const HostRun run = RunHost({"--auto-login", "--quit-after", "1500"}, "/nonexistent/libVNmTolva.so");
    // 1 and not -1: the program ended by itself instead of crashing or hanging.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("No se pudo cargar el módulo /nonexistent/libVNmTolva.so")) << qPrintable(run.errors);
    // With no module to write the log the file is missing, which ReadJsonLines turns into an empty
    // list.
    EXPECT_TRUE(run.calls.isEmpty());
}

} // namespace
