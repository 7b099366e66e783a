/*
 * Turns the message box calls into one request and brings back the modal result of the chosen
 * button. The flag-based and typed entry points both end in Show, which fills in an empty caption
 * and tells Application that a modal box begins and ends. Between those two calls the answer comes
 * from the installed handler, else from the log file named by the environment, else from a real
 * window. One button table drives the order, captions, default and results for both the window and
 * the automatic answers.
 */
#include "Dialogs.h"
#include "Forms.h"
#include "RecobraTeclado.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

// A function-local static is built at first use, so a handler can be installed even during static
// initialisation.
TMessageBoxHandler& Handler()
{
    static TMessageBoxHandler handler;
    return handler;
}

struct TButton {
    unsigned set;
    QMessageBox::StandardButton standard;
    int result;
    const char* caption;
};

// In the order the buttons appear; the first one is the default answer.
const TButton kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes, "&Sí"},
    {mbNo, QMessageBox::No, mrNo, "&No"},
    {mbOK, QMessageBox::Ok, mrOk, "Aceptar"},
    {mbCancel, QMessageBox::Cancel, mrCancel, "Cancelar"},
    {mbAbort, QMessageBox::Abort, mrAbort, "&Anular"},
    {mbRetry, QMessageBox::Retry, mrRetry, "&Reintentar"},
    {mbIgnore, QMessageBox::Ignore, mrIgnore, "&Omitir"},
};

// Follows table order, not bit order: mbOK | mbCancel gives mrOk, mbYes | mbNo gives mrYes. An
// empty set gives mrOk.
int FirstButton(TMsgDlgButtons buttons)
{
    for (const TButton& b : kButtons)
        if (buttons & b.set)
            return b.result;
    return mrOk;
}

// A file named by the environment takes the box instead of the screen.
bool AnswerFromEnvironment(const TMessageBoxRequest& r, int& result)
{
    const QString path = qEnvironmentVariable("VNM_MESSAGEBOX_LOG");
    if (path.isEmpty())
        return false;
    QFile log(path);
    // If the file can't be opened the line is lost, but the box is still answered and no window
    // appears.
    if (log.open(QIODevice::Append)) {
        QJsonObject line{{"text", r.Text}, {"caption", r.Caption},
                         {"type", int(r.Type)}, {"buttons", int(r.Buttons)}};
        log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
    result = FirstButton(r.Buttons);
    return true;
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

int ShowModalBox(const TMessageBoxRequest& r)
{
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : Application->MainForm();
    QString text = r.Text;
    // The pairs go first; otherwise each "\r\n" would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    QMessageBox box(IconOf(r.Type), r.Caption, text, QMessageBox::NoButton, parent);
    // Server and user texts are shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    for (const TButton& b : kButtons) {
        if (!(r.Buttons & b.set))
            continue;
        box.addButton(b.standard)->setText(QString::fromUtf8(b.caption));
        // Only the first button added finds no default yet, so it becomes the one Enter presses.
        if (!box.defaultButton())
            box.setDefaultButton(b.standard);
    }
    // Above the word processor the module may have just started, and with
    // the arrow, also when a run shows it under its wait cursor.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The box is its QObject parent and deletes it.
    new TRecobraTeclado(box);
    // Override cursors stack, so the restore after exec brings back the wait cursor that was in
    // force.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
    for (const TButton& b : kButtons)
        if (box.clickedButton() == box.button(b.standard))
            return b.result;
    // Closed without a button: the refusing answer, never a "Yes".
    if (r.Buttons & mbCancel)
        return mrCancel;
    return (r.Buttons & mbNo) ? mrNo : FirstButton(r.Buttons);
}

int Show(TMessageBoxRequest r)
{
    // Filled in before the dispatch, so a handler and the log see the final caption too.
    if (r.Caption.isEmpty())
        r.Caption = Application->Title();
    Application->ModalStarted();
    int result = 0;
    if (Handler())
        result = Handler()(r);
    else if (!AnswerFromEnvironment(r, result))
        result = ShowModalBox(r);
    Application->ModalFinished();
    return result;
}

TMsgDlgType TypeOfFlags(unsigned flags)
{
    // The icon sits in the second hex digit and the buttons in the first: MB_YESNO |
    // MB_ICONWARNING is 0x34, which gives 0x30, mtWarning, here and 0x4, Yes and No, in
    // ButtonsOfFlags.
    switch (flags & 0xF0) {
    case MB_ICONERROR: return mtError;
    case MB_ICONQUESTION: return mtConfirmation;
    case MB_ICONWARNING: return mtWarning;
    case MB_ICONINFORMATION: return mtInformation;
    }
    return mtCustom;
}

TMsgDlgButtons ButtonsOfFlags(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL: return mbOK | mbCancel;
    case MB_ABORTRETRYIGNORE: return mbAbort | mbRetry | mbIgnore;
    case MB_YESNOCANCEL: return mbYes | mbNo | mbCancel;
    case MB_YESNO: return mbYes | mbNo;
    case MB_RETRYCANCEL: return mbRetry | mbCancel;
    }
    // MB_OK and any unlisted value end here, so a box always has a button.
    return mbOK;
}

} // namespace

void SetMessageBoxHandler(TMessageBoxHandler handler)
{
    Handler() = std::move(handler);
}

int MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    return Show({text, caption, TypeOfFlags(flags), ButtonsOfFlags(flags)});
}

void ShowMessage(const QString& text)
{
    Show({text, QString(), mtCustom, mbOK});
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/)
{
    return Show({text, QString(), type, buttons});
}

// The dialog is the parent of the returned box and deletes it; the caller must not.
QDialogButtonBox* OkCancelButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
