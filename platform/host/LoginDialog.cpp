/*
 * Asks for the login in a form that starts with the given settings. The caller runs the dialog
 * and, once it is accepted, takes the result from Values, which lays the edited fields over the
 * settings received at construction.
 */
#include "LoginDialog.h"

#include "Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>

namespace {

// The parent owns the edit and frees it; the object name lets the field be found by name among the
// dialog's children.
QLineEdit* Edit(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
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
    CmbProtocolo = new QComboBox(this);
    CmbProtocolo->setObjectName(QStringLiteral("CmbProtocolo"));
    CmbProtocolo->setEditable(true);
    CmbProtocolo->addItems({QStringLiteral("DCOM"), QStringLiteral("NET")});
    // Because the box is editable, a protocol outside the two listed is still shown and kept.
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
