/*
 * Checks message boxes and the accept and reject buttons of dialogs. Boxes are observed in three
 * ways: through a handler that receives the request and supplies the answer, through a file named
 * by an environment variable, and as a real QMessageBox. A real box blocks its caller in a modal
 * event loop, so those tests queue a zero timer first, and its callback examines and closes the
 * box from inside that loop. Handler and variable outlast a single test, so the fixture resets
 * both; the button test needs neither and runs without it.
 */
#include "Dialogs.h"
#include "Forms.h"
#include "ViewerKeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { Application->SetTitle(QStringLiteral("Resolución de Cesantías")); }
    void TearDown() override
    {
        // The tests of the real box depend on this: with a handler still installed, or the
        // variable still set, no window would open and their callbacks would find no modal widget.
        SetMessageBoxHandler(nullptr);
        qunsetenv("VNM_MESSAGEBOX_LOG");
    }
    // Answers every box with `answer`, keeping the last request.
    void Answer(int answer)
    {
        // The handler keeps a pointer to this fixture and writes to its `last`, so it must not
        // outlive the test; TearDown removes it. The answer is copied, and a further call replaces
        // the handler.
        SetMessageBoxHandler([this, answer](const TMessageBoxRequest& r) { last = r; return answer; });
    }
    TMessageBoxRequest last;
};

TEST_F(DialogsTest, MessageBoxFlagsGiveTypeAndButtons)
{
    struct Case { unsigned flags; TMsgDlgType type; TMsgDlgButtons buttons; };
    // A flag value combines a button group with an icon. Rows without an icon expect mtCustom, and
    // MB_ICONERROR and MB_ICONSTOP both lead to mtError.
    const Case cases[] = {
        {MB_OK, mtCustom, mbOK},
        {MB_OK | MB_ICONERROR, mtError, mbOK},
        {MB_YESNO | MB_ICONQUESTION, mtConfirmation, mbYes | mbNo},
        {MB_OKCANCEL | MB_ICONWARNING, mtWarning, mbOK | mbCancel},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, mtInformation, mbYes | mbNo | mbCancel},
        {MB_RETRYCANCEL, mtCustom, mbRetry | mbCancel},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, mtError, mbAbort | mbRetry | mbIgnore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The same answer is used for all rows, even where the box has no "No" button, which shows
        // that the handler's result is returned as it is.
        Answer(IDNO);
        EXPECT_EQ(MessageBox("texto", "Varnel", c.flags), IDNO);
        EXPECT_EQ(last.Type, c.type);
        EXPECT_EQ(last.Buttons, c.buttons);
        EXPECT_EQ(last.Caption, "Varnel");
    }
}

TEST_F(DialogsTest, CaptionIsTheApplicationTitleUnlessNamed)
{
    Answer(mrOk);
    ShowMessage("El usuario No Tiene Permisos Para Acceder Al programa");
    EXPECT_EQ(last.Caption, "Resolución de Cesantías");
    EXPECT_EQ(last.Type, mtCustom);
    EXPECT_EQ(last.Buttons, unsigned(mbOK));

    // The handler sees the "\r" unchanged; it becomes a line feed only in the real box, as
    // RealBoxShowsPlainTextAndReturnsThePressedButton checks.
    MessageDlg("Varnel\rNo Existe Usuario de Conexión a Varnel!!", mtError, mbOK);
    EXPECT_EQ(last.Caption, "Resolución de Cesantías");
    EXPECT_EQ(last.Text, "Varnel\rNo Existe Usuario de Conexión a Varnel!!");

    MessageBox("x", "", MB_OK);
    EXPECT_EQ(last.Caption, "Resolución de Cesantías");
}

TEST_F(DialogsTest, EnvironmentFileTakesTheBoxAndTheFirstButtonAnswers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("boxes.jsonl");
    qputenv("VNM_MESSAGEBOX_LOG", path.toUtf8());
    EXPECT_EQ(MessageDlg("¿Desea Guardar?", mtConfirmation, mbYes | mbNo), mrYes);
    // The buttons are bits, so the order in which they are written is lost. "First" means a fixed
    // order in which OK comes before Cancel, although Cancel is named first here.
    EXPECT_EQ(MessageDlg("Seguro", mtWarning, mbCancel | mbOK), mrOk);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first["text"].toString(), "¿Desea Guardar?");
    EXPECT_EQ(first["caption"].toString(), "Resolución de Cesantías");
    // Type and buttons are stored as numbers, so renumbering those constants would change the
    // meaning of the recorded lines.
    EXPECT_EQ(first["type"].toInt(), int(mtConfirmation));
    EXPECT_EQ(first["buttons"].toInt(), int(mbYes | mbNo));
}

// The real box, answered through its own buttons.
TEST_F(DialogsTest, RealBoxShowsPlainTextAndReturnsThePressedButton)
{
    // The format starts as AutoText, so the check for PlainText cannot pass unless the callback
    // has run.
    struct Seen { QString title, text; Qt::TextFormat format = Qt::AutoText; QStringList buttons; };
    Seen seen;
    // Capturing by reference works because the callback runs while MessageBox() below is still
    // waiting and the locals are alive.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        box->button(QMessageBox::No)->click();
    });
    const int result = MessageBox("Varnel\r<b>Bloqueado</b>", "", MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(seen.title, "Resolución de Cesantías");
    EXPECT_EQ(seen.text, "Varnel\n<b>Bloqueado</b>");
    EXPECT_EQ(seen.format, Qt::PlainText);
    // The order of the buttons depends on the platform's style, so the texts are sorted before
    // they are compared.
    seen.buttons.sort();
    EXPECT_EQ(seen.buttons, QStringList({"&No", "&Sí"}));
}

// A box stays above the word processor the module started, and shows the
// arrow also in the middle of a run under the wait cursor.
TEST_F(DialogsTest, RealBoxStaysOnTopWithTheArrowCursor)
{
    // Both variables start with the value that fails, so a callback that never ran is noticed.
    bool onTop = false;
    Qt::CursorShape shape = Qt::WaitCursor;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // No override cursor at all counts as the arrow too.
        shape = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        box->button(QMessageBox::Ok)->click();
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MessageBox("Se Genero el Reporte con Errores. Por Favor Verifique", "", MB_OK);
    // Override cursors form a stack. The box may put its own on top but has to take off exactly
    // that one; the test's wait cursor must still be there, and is then removed so that later
    // tests start without one.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the run's cursor comes back";
    QApplication::restoreOverrideCursor();
    EXPECT_TRUE(onTop);
    EXPECT_EQ(shape, Qt::ArrowCursor);
}

// A window of another program that takes the keyboard while the box is up
// (the word processor a run has just started) gets it taken back once; the
// user going to it afterwards keeps it there.
TEST_F(DialogsTest, RealBoxTakesTheKeyboardBackOnceFromAnotherProgram)
{
    // A window of this same process plays the part of the other program's window.
    QWindow viewer;
    viewer.resize(400, 300);
    TViewerKeyboard seen;
    bool leftToTheUser = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = ViewerTakesTheKeyboard(box, viewer);
        // Leaves time for a second, unwanted take-back to happen before the focus is read.
        QTest::qWait(100);
        leftToTheUser = QGuiApplication::focusWindow() == &viewer && !box->isActiveWindow();
        box->button(QMessageBox::Ok)->click();
    });
    MessageBox("Se Genero el Reporte con Errores. Por Favor Verifique", "", MB_OK);
    EXPECT_TRUE(seen.activeAtFirst);
    // "visor" is the viewer and "caja" the box: the viewer takes the keyboard, the box takes it
    // back, and the viewer's second turn lasts.
    EXPECT_EQ(seen.keyboard, QStringList({"visor", "caja", "visor"}));
    EXPECT_TRUE(leftToTheUser);
}

// Escape never answers "Yes".
TEST_F(DialogsTest, EscapeGivesTheRefusingAnswer)
{
    struct Case { unsigned flags; int expected; };
    // Cancel is the answer where the box has one, otherwise "No"; a box with OK alone can only
    // return IDOK.
    const Case cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Queued anew for each case, before the call that blocks, since a single shot fires once.
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(MessageBox("¿Desea Guardar La Nueva Configuración de Colores de La Grilla", "", c.flags), c.expected);
    }
}

TEST(OkCancelButtons, AcceptAndRejectTheirDialog)
{
    struct Case { QDialogButtonBox::StandardButton button; const char* text; int result; };
    const Case cases[] = {{QDialogButtonBox::Ok, "Aceptar", QDialog::Accepted},
                          {QDialogButtonBox::Cancel, "Cancelar", QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QDialog dialog;
        // Rejected is 0, which is also the result of a new dialog. Without this start value the
        // Cancel case would pass even if the click did nothing.
        dialog.setResult(-1);
        QDialogButtonBox* buttons = OkCancelButtons(dialog);
        // The dialog is the parent and so deletes the button box; the caller must not.
        ASSERT_EQ(buttons->parent(), &dialog);
        EXPECT_EQ(buttons->buttons().size(), 2);
        QPushButton* button = buttons->button(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        // The dialog is never shown: click() runs the connected slots at once, so the result can
        // be read on the next line.
        button->click();
        EXPECT_EQ(dialog.result(), c.result);
    }
}

} // namespace
