#include "Dialogs.h"
#include "HostTestSupport.h"
#include "HostWindow.h"
#include "LoginDialog.h"
#include "Registry.h"
#include "VOpParams.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLibrary>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString TodayArgument()
{
    return "1.0;" + QDate::currentDate().toString("dd/MM/yyyy");
}

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = dir.filePath("module.jsonl");
        qputenv("VNM_RECORDING_LOG", log.toUtf8());
        // An unset mode gives the module's plain behaviour; tests that want another one set it
        // themselves.
        qunsetenv("VNM_RECORDING_MODE");
        settings.User = "ADMIN";
        settings.Password = "clave";
        settings.Server = "";
        settings.Protocol = "DCOM";
        settings.Permissions = "01A";
        settings.LoginParam = "VARNEL";
        settings.Filter = "x y";
        settings.ModulePath = VNM_RECORDING_MODULE;
        // Captures this, so TearDown has to remove the handler before the fixture is destroyed.
        SetMessageBoxHandler([this](const TMessageBoxRequest& r) { boxes << r.Text; return int(mrOk); });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(nullptr);
        qunsetenv("VNM_RECORDING_MODE");
    }
    QList<QJsonObject> Calls(const QString& name) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& c : ReadJsonLines(log))
            if (c["call"].toString() == name)
                found << c;
        return found;
    }
    static QStringList Strings(const QJsonValue& array)
    {
        QStringList list;
        for (const QJsonValue& v : array.toArray())
            list << v.toString();
        return list;
    }

    QTemporaryDir dir;
    QString log;
    THostSettings settings;
    QStringList boxes;
};

// The user fills the login dialog and presses Aceptar.
void AnswerLogin(const QString& user, const QString& password, const QString& server, const QString& protocol,
                 const QString& permissions)
{
    // Fires once the modal dialog runs its own event loop, since the caller is blocked by then.
    // The strings are captured by value because the caller's temporaries are gone when it fires.
    QTimer::singleShot(0, [=] {
        auto* login = qobject_cast<TLoginDialog*>(QApplication::activeModalWidget());
        // A failure ends only this lambda; the test itself goes on.
        ASSERT_NE(login, nullptr);
        const std::pair<QLineEdit*, QString> edits[] = {
            {login->EdtUsuario, user}, {login->EdtClave, password}, {login->EdtServidor, server}, {login->EdtPermisos, permissions}};
        for (const auto& [edit, text] : edits) {
            // The dialog may come up filled from the settings, so old text is removed before
            // typing.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        }
        login->CmbProtocolo->setCurrentText(protocol);
        login->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

TEST_F(HostWindowTest, MenuLoadsTheModuleWithTheNineLoginValuesInOrder)
{
    // true brings up the login dialog, while false loads with the settings as given.
    THostWindow host(settings, true);
    host.show();
    AnswerLogin("SUPERV", "s3creta", "127.0.0.1", "NET", "7C0000S");
    host.ActResolucionCesantias->trigger();

    const QList<QJsonObject> loads = Calls("VOpLoadDllW");
    ASSERT_EQ(loads.size(), 1);
    const QStringList args = Strings(loads[0]["args"]);
    // Protocol, server, user, password and permissions come from the dialog; the login parameter
    // VARNEL and the filter come from the settings.
    const QStringList expected = {"", "NET", "VARNEL", "127.0.0.1", "SUPERV", "s3creta", "7C0000S", "x y", TodayArgument()};
    EXPECT_EQ(args, expected);
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
    EXPECT_EQ(LoadHostSettings().User, "SUPERV"); // remembered for the next login
}

TEST_F(HostWindowTest, ALoginWithoutCompanyOrUserTypeSaysSoAndStaysInTheDialog)
{
    const QString message = QString::fromUtf8("Digite en \"Empresa y permisos\" el código de la empresa seguido del "
                                              "tipo de usuario (C, D o A), por ejemplo 1A");
    for (const char* permissions : {"", "A", "xA", "1"}) {
        SCOPED_TRACE(permissions);
        boxes.clear();
        THostWindow host(settings, true);
        host.show();
        AnswerLogin("ADMIN", "clave", "", "DCOM", permissions);
        bool stillOpen = false;
        QTimer::singleShot(0, [&stillOpen] {
            auto* login = qobject_cast<TLoginDialog*>(QApplication::activeModalWidget());
            stillOpen = login && login->isVisible();
            if (login)
                QTest::keyClick(login, Qt::Key_Escape);
        });
        EXPECT_FALSE(host.OpenModule());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(boxes, QStringList{message});
        EXPECT_TRUE(Calls("VOpLoadDllW").isEmpty());
    }
}

TEST_F(HostWindowTest, TheWindowOpensWithinTheScreensFreeArea)
{
    THostWindow host(settings, false);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QRect free = host.screen()->availableGeometry();
    ASSERT_LT(free.width(), 1024);   // the offscreen screen is a small one
    EXPECT_TRUE(free.contains(host.frameGeometry())) << host.frameGeometry().width() << "x" << host.frameGeometry().height();
}

TEST_F(HostWindowTest, CancelledLoginLoadsNothing)
{
    THostWindow host(settings, true);
    host.show();
    QTimer::singleShot(0, [] {
        auto* login = qobject_cast<TLoginDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(login, nullptr);
        QTest::keyClick(login, Qt::Key_Escape);
    });
    EXPECT_FALSE(host.OpenModule());
    EXPECT_TRUE(Calls("VOpLoadDllW").isEmpty());
    EXPECT_EQ(host.ModuleForm(), nullptr);
}

TEST_F(HostWindowTest, LaunchHandOffIsWrittenBeforeTheLoad)
{
    // Blanks a value left by an earlier test, so that the match at the end comes from this load.
    TRegistry registry;
    if (registry.OpenKey("CoSymUndoAsq", false))
        registry.WriteString("CusVerK", "");
    THostWindow host(settings, false);
    ASSERT_TRUE(host.OpenModule());

    QLibrary params("VOpParams");
    auto get = reinterpret_cast<TGetParams>(params.resolve("GetParams"));
    ASSERT_NE(get, nullptr);
    std::u16string buffer(size_t(get(nullptr, 0)) + 1, u'\0');
    get(buffer.data(), int32_t(buffer.size()));
    const QString launch = QString::fromUtf16(buffer.c_str());
    EXPECT_TRUE(launch.startsWith("VNmTolva;ADMIN;" + QDate::currentDate().toString(Qt::ISODate))) << qPrintable(launch);

    TRegistry module;
    ASSERT_TRUE(module.OpenKey("CoSymUndoAsq", false));
    // The same launch text has to be in both places, the library and the registry value.
    EXPECT_EQ(module.ReadString("CusVerK"), launch);
}

TEST_F(HostWindowTest, FormIsEmbeddedAndEveryResizeIsForwarded)
{
    THostWindow host(settings, false);
    host.show();
    ASSERT_TRUE(host.OpenModule());
    QWidget* form = host.ModuleForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "FrmPrueba");
    EXPECT_EQ(form->parentWidget(), host.ModuleArea());
    // window() climbs to the top-level widget, so this proves the form sits inside the host and is
    // no window of its own.
    EXPECT_EQ(form->window(), &host);
    EXPECT_FALSE(form->isWindow());
    EXPECT_TRUE(form->isVisible());

    for (QSize size : {QSize(900, 640), QSize(1200, 800), QSize(640, 480)}) {
        SCOPED_TRACE(size.width());
        host.resize(size);
        // Lets pending resize events arrive before the log is read.
        QCoreApplication::processEvents();
        const QJsonObject last = Calls("CambiarTamanoW").last();
        EXPECT_EQ(last["height"].toInt(), host.ModuleArea()->height());
        EXPECT_EQ(last["width"].toInt(), host.ModuleArea()->width());
        EXPECT_TRUE(last["formEmbedded"].toBool());
    }
}

TEST_F(HostWindowTest, ClosingTheHostUnloadsTheModuleOnce)
{
    auto host = std::make_unique<THostWindow>(settings, false);
    host->show();
    ASSERT_TRUE(host->OpenModule());
    EXPECT_TRUE(host->OpenModule()); // already open: no second load
    host->close();
    EXPECT_EQ(host->ModuleForm(), nullptr);
    // Destroying a window that is already closed must not unload a second time.
    host.reset();

    EXPECT_EQ(Calls("VOpLoadDllW").size(), 1);
    const QList<QJsonObject> unloads = Calls("VOpUnLoadDll");
    ASSERT_EQ(unloads.size(), 1);
    EXPECT_TRUE(unloads[0]["formEmbedded"].toBool());
}

TEST_F(HostWindowTest, ModuleCanBeOpenedAgainAfterClosing)
{
    THostWindow host(settings, false);
    ASSERT_TRUE(host.OpenModule());
    host.close();
    ASSERT_TRUE(host.OpenModule());
    EXPECT_NE(host.ModuleForm(), nullptr);
    EXPECT_EQ(Calls("VOpLoadDllW").size(), 2);
    // One unload so far, as the second load is still open here.
    EXPECT_EQ(Calls("VOpUnLoadDll").size(), 1);
}

TEST_F(HostWindowTest, FailedLoadsAreReportedAndLeaveNothingLoaded)
{
    // unloads tells how far the load got. The first two paths never reach a module function, so 0;
    // in the last two VOpLoadDllW was entered and then threw or gave no handle, so the module
    // still gets its one unload.
    struct Case { const char* mode; QString modulePath; QString message; int unloads; };
    const Case cases[] = {
        {"", dir.filePath("libNoExiste.so"), "No se pudo cargar el módulo " + dir.filePath("libNoExiste.so"), 0},
        {"", QStringLiteral(VNM_HOST_PROGRAM), "No se pudo cargar el módulo", 0},
        {"throw", VNM_RECORDING_MODULE, "Error al cargar el módulo: fallo de prueba", 1},
        {"nohandle", VNM_RECORDING_MODULE, "El módulo no devolvió una ventana.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Without this the nohandle case would count 2 unloads, its own and the one from the throw
        // case.
        QFile::remove(log);
        boxes.clear();
        qputenv("VNM_RECORDING_MODE", c.mode);
        settings.ModulePath = c.modulePath;
        THostWindow host(settings, false);
        EXPECT_FALSE(host.OpenModule());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(c.message)) << qPrintable(boxes[0]);
        EXPECT_EQ(host.ModuleForm(), nullptr);
        EXPECT_EQ(Calls("VOpUnLoadDll").size(), c.unloads);
    }
}

// A server URI shows whole in the login dialog, stored or typed.
TEST(LoginDialogServer, ShowsAURIWhole)
{
    const QString uris[] = {QStringLiteral("postgresql://127.0.0.1:55444/vnm_compartida"),
                            QStringLiteral("postgresql://servidor-de-nomina.secretaria.gov.co:5432/varnel_cesantias_2026")};
    for (const QString& uri : uris) {
        SCOPED_TRACE(uri.toStdString());
        THostSettings values;
        values.Server = uri;
        TLoginDialog stored(values);
        stored.show();
        QApplication::processEvents();
        const auto room = [](QLineEdit* edit) {
            return edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right();
        };
        EXPECT_GE(room(stored.EdtServidor), stored.EdtServidor->fontMetrics().horizontalAdvance(uri));
        TLoginDialog typed(THostSettings{});
        typed.show();
        typed.EdtServidor->setText(uri + uri.right(20));
        QApplication::processEvents();
        EXPECT_GE(room(typed.EdtServidor), typed.EdtServidor->fontMetrics().horizontalAdvance(uri + uri.right(20)));
    }
}

} // namespace
