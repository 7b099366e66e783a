#pragma once
// The political-division picker: a click lists the municipalities of the
// country with their departments; once the list closes, the chosen one is in
// Departamento/Municipio (Elegido false when none was chosen) and OnClick fires.
#include <QPushButton>
#include <QString>
#include <functional>

class SDCOMConnection;

class TVlDivPol : public QPushButton {
public:
    explicit TVlDivPol(QWidget* parent = nullptr);

    void SetServidor(SDCOMConnection* servidor) { Servidor = servidor; }
    SDCOMConnection* Servidor = nullptr;
    int Pais = 170;   // Colombia

    bool Elegido() const { return m_elegido; }
    int Departamento() const { return m_departamento; }
    int Municipio() const { return m_municipio; }
    QString NombreDepartamento() const { return m_nombreDepartamento; }
    QString NombreMunicipio() const { return m_nombreMunicipio; }

    std::function<void(QObject* Sender)> OnClick;
    // What a click does; errors of the server leave it.
    void Click();

private:
    bool m_elegido = false;
    int m_departamento = 0;
    int m_municipio = 0;
    QString m_nombreDepartamento;
    QString m_nombreMunicipio;
};
