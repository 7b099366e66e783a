#include "LoginDialog.h"

#include "Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The parent owns the edit and frees it; the object name lets the field be found by name among the
// dialog's children.
QLineEdit* Edit(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The server field is as wide as its text, at least as a usual URI: a
// server is checked by reading it whole.
void FitServer(QLineEdit& edit)
{
    const QString widest = std::max(edit.text(), QStringLiteral("postgresql://servidor.empresa.gov.co:5432/varnel"),
                                    [&](const QString& a, const QString& b) {
                                        return edit.fontMetrics().horizontalAdvance(a) < edit.fontMetrics().horizontalAdvance(b);
                                    });
    const QMargins margins = edit.textMargins() + edit.contentsMargins();
    edit.setMinimumWidth(edit.fontMetrics().horizontalAdvance(widest) + margins.left() + margins.right()
                         + 4 * edit.fontMetrics().averageCharWidth());
}

// The module takes the company code from what stands before the user type
// letter (the first C, else D, else A) and needs both.
bool PermissionsGiven(const QString& permissions)
{
    qsizetype letter = -1;
    for (QChar type : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('A')})
        if (letter < 0)
            letter = permissions.indexOf(type);
    static const QRegularExpression company(QStringLiteral("^[0-9]{1,5}$"));
    return letter > 0 && company.match(permissions.left(letter)).hasMatch();
}

} // namespace

TLoginDialog::TLoginDialog(const THostSettings& values, QWidget* parent)
    : QDialog(parent), m_values(values)
{
    setWindowTitle(QStringLiteral("Ingreso a Varnel"));
    EdtUsuario = Edit("EdtUsuario", values.User, this);
    EdtClave = Edit("EdtClave", values.Password, this);
    EdtClave->setEchoMode(QLineEdit::Password);
    EdtServidor = Edit("EdtServidor", values.Server, this);
    EdtServidor->setPlaceholderText(QStringLiteral("base de datos local"));
    FitServer(*EdtServidor);
    connect(EdtServidor, &QLineEdit::textChanged, this, [this] { FitServer(*EdtServidor); });
    CmbProtocolo = new QComboBox(this);
    CmbProtocolo->setObjectName(QStringLiteral("CmbProtocolo"));
    CmbProtocolo->setEditable(true);
    CmbProtocolo->addItems({QStringLiteral("DCOM"), QStringLiteral("NET")});
    CmbProtocolo->setCurrentText(values.Protocol);
    EdtPermisos = Edit("EdtPermisos", values.Permissions, this);

    QDialogButtonBox* buttons = OkCancelButtons(*this);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Usuario"), EdtUsuario);
    form->addRow(QStringLiteral("Clave"), EdtClave);
    form->addRow(QStringLiteral("Servidor"), EdtServidor);
    form->addRow(QStringLiteral("Protocolo"), CmbProtocolo);
    form->addRow(QStringLiteral("Empresa y permisos"), EdtPermisos);
    form->addRow(buttons);
    (values.User.isEmpty() ? EdtUsuario : EdtClave)->setFocus();
}

THostSettings TLoginDialog::Values() const
{
    // Starting from the copy carries over what has no field here: LoginParam, Filter and
    // ModulePath.
    THostSettings values = m_values;
    values.User = EdtUsuario->text();
    values.Password = EdtClave->text();
    // A server of blanks alone becomes empty, which means the embedded database. User and password
    // are kept exactly as typed.
    values.Server = EdtServidor->text().trimmed();
    values.Protocol = CmbProtocolo->currentText().trimmed();
    values.Permissions = EdtPermisos->text().trimmed();
    return values;
}

// An unusable value stops here, with the dialog still open for the user to
// mend it: the module would fail on it with an empty form.
void TLoginDialog::accept()
{
    if (!PermissionsGiven(EdtPermisos->text().trimmed())) {
        MessageBox(QStringLiteral("Digite en \"Empresa y permisos\" el código de la empresa seguido del tipo de "
                                  "usuario (C, D o A), por ejemplo 1A"),
                   windowTitle(), MB_OK | MB_ICONWARNING);
        EdtPermisos->setFocus();
        return;
    }
    QDialog::accept();
}
