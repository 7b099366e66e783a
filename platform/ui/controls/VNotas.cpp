#include "VNotas.h"
#include "FileWriting.h"

#include "Dialogs.h"
#include "Forms.h"
#include "SuitePaths.h"
#include "SysUtils.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

std::function<void(QPlainTextEdit& editor, QDialog& dialog)> TVNotas::EditorHook;

namespace {

// Form and user names become part of a file name: nothing but letters,
// digits, '-' and '_' may reach it.
QString safeName(const QString& name)
{
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

} // namespace

TVNotas::TVNotas(QWidget* parent) : QPushButton(parent)
{
    // Connected first, so that the form's own click handler sees the notes as saved.
    connect(this, &QPushButton::clicked, this, [this] { Application->RunHandler([this] { Click(); }); });
}

// Decision: the suite's server keeps no notes table, so the notes of a form
// and user live in the suite folder, one text file each.
QString TVNotas::ArchivoNotas() const
{
    return SuiteRoot() + QStringLiteral("/Notas/") + safeName(Forma) + QLatin1Char('_') + safeName(CodUsuario)
           + QStringLiteral(".txt");
}

QString TVNotas::Notas() const
{
    QFile file(ArchivoNotas());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool TVNotas::ExistenNotas() const
{
    return !Notas().trimmed().isEmpty();
}

void TVNotas::GuardarNotas(const QString& text) const
{
    const QString path = ArchivoNotas();
    if (text.trimmed().isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(SuiteRoot() + QStringLiteral("/Notas"));
    WriteFileAside(path, text.toUtf8());
}

void TVNotas::Click()
{
    QDialog dialog(window());
    dialog.setWindowTitle(QStringLiteral("Notas - ") + TituloForma);
    auto* layout = new QVBoxLayout(&dialog);
    auto* editor = new QPlainTextEdit(&dialog);
    editor->setPlainText(Notas());
    layout->addWidget(editor);
    layout->addWidget(OkCancelButtons(dialog));
    TNotifyEvent hook;
    if (EditorHook)
        hook = [&] { EditorHook(*editor, dialog); };
    const bool accepted = Application->ExecModal(dialog, hook) == QDialog::Accepted;
    if (accepted)
        GuardarNotas(editor->toPlainText());
}
