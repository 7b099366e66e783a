#pragma once
// The notes button: a click opens the user's notes on the form (TituloForma,
// Forma, CodUsuario) in a small editor; "Aceptar" keeps them. The notes of a
// form and user are kept in a text file of the suite folder.
#include <QPushButton>
#include <QString>
#include <functional>

class QDialog;
class QPlainTextEdit;
class SDCOMConnection;

class TVNotas : public QPushButton {
public:
    explicit TVNotas(QWidget* parent = nullptr);

    void SetServidor(SDCOMConnection* servidor) { Servidor = servidor; }
    SDCOMConnection* Servidor = nullptr;
    QString TituloForma;
    QString Forma;
    QString CodUsuario;

    bool ExistenNotas() const;
    QString Notas() const;
    // Empty text removes the notes. Raises EFCreateError when they cannot be written.
    void GuardarNotas(const QString& text) const;
    // The file the notes of this form and user are kept in.
    QString ArchivoNotas() const;

    void Click();

    // Called with the editor once it is shown (tests type into it from here).
    static std::function<void(QPlainTextEdit& editor, QDialog& dialog)> EditorHook;
};
