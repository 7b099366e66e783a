/*
 * Exercises the Application object: exceptions go to a handler or to a message box, dialogs and
 * boxes are bracketed by modal events, hints follow the mouse, and termination ends the event
 * loop. The tests share that one object, so the fixture sets the title before each test and takes
 * the handlers off after it. Message boxes are caught by swapping in a message box handler,
 * through the recorder or directly. Handlers mostly write into local variables that the test then
 * compares.
 */
#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Every box shown while a test runs, answered with OK.
struct BoxRecorder {
    // Kept in the order shown. An empty list after a step proves that the step asked for no box.
    std::vector<TMessageBoxRequest> boxes;
    BoxRecorder()
    {
        // The lambda holds this recorder's address, so the recorder has to stay in place,
        // uncopied, for as long as the handler is installed.
        SetMessageBoxHandler([this](const TMessageBoxRequest& r) { boxes.push_back(r); return mrOk; });
    }
    // Goes back to no handler, not to an earlier one, so two recorders must not be alive at once:
    // the first to go would also disconnect the other.
    ~BoxRecorder() { SetMessageBoxHandler(nullptr); }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application->SetTitle(QStringLiteral("Resolución de Cesantías")); }
    // Handlers set with a null owner stay until they are replaced. Most capture locals of the test
    // by reference, so one left behind would write into a finished stack frame during a later
    // test.
    void TearDown() override
    {
        Application->SetOnException(nullptr, nullptr);
        Application->SetOnHint(nullptr, nullptr);
        Application->SetOnModalBegin(nullptr, nullptr);
        Application->SetOnModalEnd(nullptr, nullptr);
    }
};

// Throws exactly E, so a table row picks the dynamic type the handler will see. The text is read
// as UTF-8 to keep accented letters whole.
template <class E>
void Raise(const char* text) { throw E(QString::fromUtf8(text)); }

struct RoutedCase {
    const char* name;
    std::function<void()> raise;
    QString expectedClass; // empty: no exception object
};

TEST_F(ApplicationTest, RoutesEachExceptionToTheHandlerWithItsObject)
{
    // The rows go from the base Exception through derived classes to a standard exception and a
    // plain int, which has no exception object to hand over.
    const RoutedCase cases[] = {
        {"framework", [] { Raise<Exception>("Tipo de Usuario Invalido"); }, "Exception"},
        {"conversion", [] { Raise<EConvertError>("'x' no es un entero"); }, "EConvertError"},
        {"database", [] { Raise<EDatabaseError>("tabla"); }, "EDatabaseError"},
        {"resources", [] { Raise<EOutOfResources>("sin recursos"); }, "EOutOfResources"},
        {"standard library", [] { throw std::runtime_error("runtime"); }, "std"},
        {"not an exception", [] { throw 42; }, ""},
    };
    for (const RoutedCase& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        QString seen;
        // The null second argument means no owner. EventsOfAFreedFormAreDropped covers the other
        // form, where the handler goes away with its owner.
        Application->SetOnException([&](const std::exception* e) {
            ++calls;
            // The null test has to come first: dynamic_cast of a null pointer also gives null, and
            // the thrown 42 would then be reported as "std".
            if (!e)
                seen.clear();
            else if (auto own = dynamic_cast<const Exception*>(e))
                seen = own->ClassName();
            else
                seen = "std";
        }, nullptr);
        // Installed only to show that it stays empty: a handler replaces the box, it does not add
        // to it.
        BoxRecorder recorder;
        try {
            c.raise();
        } catch (...) {
            // Must be called inside the catch block. Outside it, current_exception returns null
            // and the thrown object is lost.
            Application->HandleException(std::current_exception());
        }
        // Needed beside the class check: in the int case the expected class is empty, which a
        // handler that was never called would also leave behind.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, c.expectedClass);
        EXPECT_TRUE(recorder.boxes.empty());
    }
}

TEST_F(ApplicationTest, WithoutHandlerShowsTheMessageCaptionedWithTheTitle)
{
    struct Case { std::function<void()> raise; QString shown; };
    // A full stop is added when the text does not already end in punctuation: "Error: clave" gains
    // one, while endings in ".", "!" or ")" stay as they are. Empty text stays empty, and a thrown
    // int gets a fixed message because it carries no text.
    const Case cases[] = {
        {[] { Raise<Exception>("Fallo de conexión"); }, "Fallo de conexión."},
        {[] { Raise<Exception>("Ya terminado."); }, "Ya terminado."},
        {[] { Raise<Exception>("Varnel!!"); }, "Varnel!!"},
        {[] { Raise<Exception>("Valor (3)"); }, "Valor (3)"},
        {[] { Raise<Exception>("Error: clave"); }, "Error: clave."},
        {[] { Raise<Exception>(""); }, ""},
        {[] { throw std::runtime_error("sin memoria"); }, "sin memoria."},
        {[] { throw 7; }, "Error desconocido."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        BoxRecorder recorder;
        try {
            c.raise();
        } catch (...) {
            Application->HandleException(std::current_exception());
        }
        // An assertion that stops the test, because boxes[0] below does not exist when no box was
        // recorded.
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].Text, c.shown);
        EXPECT_EQ(recorder.boxes[0].Caption, "Resolución de Cesantías");
        EXPECT_EQ(recorder.boxes[0].Type, mtError);
    }
}

TEST_F(ApplicationTest, WhatTheHandlerRaisesLeavesHandleException)
{
    // HandleException lets the handler's own exception pass to its caller. RunHandler, in the next
    // test, keeps it in.
    Application->SetOnException([](const std::exception*) {
        throw Exception("No se ha sido posible cargar la librería de Errores: VOpError.dll.");
    }, nullptr);
    try {
        Application->HandleException(EConvertError("x"));
        // Reached only when HandleException returns normally, which would otherwise let the test
        // pass without checking anything.
        FAIL() << "nothing left HandleException";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No se ha sido posible cargar la librería de Errores: VOpError.dll.");
    }
}

TEST_F(ApplicationTest, RunHandlerRoutesWhatTheHandlerRaises)
{
    QStringList seen;
    // Notes every message, and raises again only for "otra vez", so a single handler serves both
    // the plain cases and the failing one.
    Application->SetOnException([&](const std::exception* e) {
        const auto own = dynamic_cast<const Exception*>(e);
        // The thrown 3 arrives as a null pointer, the cast stays null, and "?" is noted.
        seen << (own ? own->Message() : QStringLiteral("?"));
        if (own && own->Message() == QLatin1String("otra vez"))
            throw Exception("desde el manejador");
    }, nullptr);
    int runs = 0;
    Application->RunHandler([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(seen.isEmpty());
    Application->RunHandler([] { Raise<EDatabaseError>("tabla"); });
    Application->RunHandler([] { throw 3; });
    EXPECT_EQ(seen, (QStringList{"tabla", "?"}));
    // A display that fails is itself shown by the default display, on screen:
    // nothing leaves for Qt's dispatch.
    QStringList boxes;
    // Catches the default display. "otra vez" reaches the handler, the handler raises "desde el
    // manejador", and that second text is the one shown, with its full stop added.
    SetMessageBoxHandler([&](const TMessageBoxRequest& r) { boxes << r.Text; return IDOK; });
    EXPECT_NO_THROW(Application->RunHandler([] { Raise<Exception>("otra vez"); }));
    // Taken off here because the lambda refers to the local list, and the fixture's TearDown does
    // not reset the message box handler.
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(boxes, QStringList{"desde el manejador."});
}

TEST_F(ApplicationTest, ExecModalBracketsTheDialogAndCancelsWhatTheHookLeavesOpen)
{
    QStringList events;
    // A form's begin handler processes pending events before the dialog is up.
    Application->SetOnModalBegin([&] { events << "begin"; Application->ProcessMessages(); }, nullptr);
    Application->SetOnModalEnd([&] { events << "end"; }, nullptr);
    struct Case { const char* name; bool accept; int result; };
    // Both rows use the same hook. When it does not accept, ExecModal still returns, with
    // Rejected, so no user is needed to close the dialog.
    const Case cases[] = {{"the hook accepts", true, QDialog::Accepted}, {"the hook leaves it open", false, QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        QDialog dialog;
        bool shown = false;
        const int result = Application->ExecModal(dialog, [&] {
            // Visibility is noted inside the hook, since the dialog is already closed when
            // ExecModal returns.
            shown = dialog.isVisible();
            events << "hook";
            if (c.accept)
                dialog.accept();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(shown);
        // The hook runs between the two events, and each of them fires once per dialog.
        EXPECT_EQ(events, (QStringList{"begin", "hook", "end"}));
    }
}

TEST_F(ApplicationTest, EventsOfAFreedFormAreDropped)
{
    auto form = std::make_unique<QWidget>();
    int exceptionCalls = 0, hintCalls = 0;
    // The form is passed as owner, which ties the handler's life to the form's.
    Application->SetOnException([&](const std::exception*) { ++exceptionCalls; }, form.get());
    Application->SetOnHint([&] { ++hintCalls; }, form.get());
    Application->SetHint("antes");
    Application->HandleException(Exception("antes"));
    EXPECT_EQ(exceptionCalls, 1);
    EXPECT_EQ(hintCalls, 1);

    // Destroying the owner is all it takes to drop both handlers; nothing calls SetOnException or
    // SetOnHint with null here.
    form.reset();
    EXPECT_FALSE(Application->HasOnException());
    EXPECT_FALSE(Application->HasOnHint());
    // Created after the first exception, which went to the handler. The one box expected below
    // therefore belongs to "después".
    BoxRecorder recorder;
    Application->SetHint("después");
    Application->HandleException(Exception("después"));
    EXPECT_EQ(exceptionCalls, 1);
    EXPECT_EQ(hintCalls, 1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].Text, "después.");
}

TEST_F(ApplicationTest, HintFollowsTheStatusTipOfTheControlUnderTheMouse)
{
    QWidget form;
    auto* button = new QWidget(&form);
    button->setStatusTip("Selección y ordenamientos");
    auto* plain = new QWidget(&form);
    form.show();
    QStringList seen;
    // Reads the hint back from Application, as the handler itself receives no text.
    Application->SetOnHint([&] { seen << Application->Hint(); }, &form);

    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and no real mouse is needed.
    auto enter = [](QWidget* w) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    };
    auto leave = [](QWidget* w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    };
    enter(button);
    leave(button);
    enter(plain); // no tip: the hint stays as it is
    // The first entry comes from entering the button and the empty one from leaving it. A third
    // entry would mean that the control without a tip had changed the hint.
    EXPECT_EQ(seen, QStringList({"Selección y ordenamientos", ""}));
}

TEST_F(ApplicationTest, MessageBoxesAreBracketedByModalEvents)
{
    QStringList order;
    // Declared after the list its handlers write to, so it is destroyed first and takes the
    // handlers off while the list still exists.
    QObject owner;
    Application->SetOnModalBegin([&] { order << "begin"; }, &owner);
    Application->SetOnModalEnd([&] { order << "end"; }, &owner);
    SetMessageBoxHandler([&](const TMessageBoxRequest&) { order << "box"; return mrOk; });
    ShowMessage("El usuario No Tiene Permisos Para Acceder Al programa");
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(order, QStringList({"begin", "box", "end"}));
}

TEST_F(ApplicationTest, TagHoldsAnyCompanyCode)
{
    // Covers zero, both signs and both ends of the 32-bit range. The lowest value is written as a
    // subtraction because 2147483648 does not fit an int.
    for (int32_t code : {0, 1, -1, 2147483647, int32_t(-2147483647 - 1)}) {
        Application->SetTag(code);
        EXPECT_EQ(Application->Tag(), code);
    }
}

// Last in this file: the request stays set for the rest of the process.
TEST_F(ApplicationTest, TerminateTakesEffectWhenTheLoopRuns)
{
    EXPECT_FALSE(Application->Terminated());
    bool loopRan = false;
    // The zero timer cannot fire before exec runs, so Terminate is called from inside the loop it
    // has to end.
    QTimer::singleShot(0, [&] {
        loopRan = true;
        Application->Terminate();
        EXPECT_TRUE(Application->Terminated());
    });
    // Safety net only: a lost quit request ends the loop with 99.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    // Tells the two exits apart: 0 comes from Terminate, 99 from the guard.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(loopRan);
    EXPECT_TRUE(Application->Terminated());
}

} // namespace
