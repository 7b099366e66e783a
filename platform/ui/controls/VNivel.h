#pragma once
// The organisation-level picker: a click lists the units of one level of
// the company's organisation tree; once the list closes, the chosen unit is
// in CodNivel/IdeNivel/NomNivel (Elegido false when none was chosen) and
// OnClick fires.
#include <QPushButton>
#include <QString>
#include <functional>

class SDCOMConnection;

class TVNivel : public QPushButton {
public:
    explicit TVNivel(QWidget* parent = nullptr);

    void SetServidor(SDCOMConnection* servidor) { Servidor = servidor; }
    SDCOMConnection* Servidor = nullptr;
    int Empresa = 0;
    int Nivel = 1;

    bool Elegido() const { return m_elegido; }
    int CodNivel() const { return m_codigo; }
    QString IdeNivel() const { return m_ide; }
    QString NomNivel() const { return m_nombre; }

    std::function<void(QObject* Sender)> OnClick;
    // What a click does; errors of the server leave it.
    void Click();

private:
    bool m_elegido = false;
    int m_codigo = 0;
    QString m_ide;
    QString m_nombre;
};
