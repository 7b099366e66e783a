#pragma once
// The query button of the suite's forms: it carries the server, the program
// and the user that the suite's stored queries belong to. No form of this
// module has one; the forms' start-up still gives it its server and codes.
#include <QPushButton>
#include <QString>

class SDCOMConnection;

class TVPQuery : public QPushButton {
public:
    explicit TVPQuery(QWidget* parent = nullptr) : QPushButton(parent) {}

    void SetServidor(SDCOMConnection* servidor) { Servidor = servidor; }

    SDCOMConnection* Servidor = nullptr;
    QString CodPrograma;
    QString CodUsuario;
};
