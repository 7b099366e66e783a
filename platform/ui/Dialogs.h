#pragma once
// Message boxes. Their caption is the application title unless the caller
// names one.
//
// Tests answer them without a window: an in-process handler set with
// SetMessageBoxHandler, or, for a process a test cannot reach (the host, a
// module loaded by it), the environment variable VNM_MESSAGEBOX_LOG naming a
// file to which each box is appended as one JSON line
// {"text","caption","type","buttons"}; such a box is answered with its first
// button.
#include <QString>
#include <functional>

class QDialog;
class QDialogButtonBox;

// MessageBox flags and results keep the platform's numbers.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// A set of buttons: or the values together.
enum : unsigned { mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8, mbAbort = 0x10, mbRetry = 0x20, mbIgnore = 0x40 };
using TMsgDlgButtons = unsigned;
// Modal results share the numbers of the MessageBox results.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct TMessageBoxRequest {
    QString Text;
    QString Caption;
    TMsgDlgType Type = mtCustom;
    TMsgDlgButtons Buttons = mbOK;
};
// Returns the modal result of the button "pressed".
using TMessageBoxHandler = std::function<int(const TMessageBoxRequest&)>;
// An empty handler brings back real modal boxes.
void SetMessageBoxHandler(TMessageBoxHandler handler);

// Empty caption: the application title. Returns IDOK, IDYES...
int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);
void ShowMessage(const QString& text);
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// "Aceptar" and "Cancelar" buttons that accept and reject `dialog`, for the
// caller to place in its layout.
QDialogButtonBox* OkCancelButtons(QDialog& dialog);
