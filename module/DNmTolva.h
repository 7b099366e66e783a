#pragma once
// The severance data module: every remote dataset of the module, read
// through the main form's connection.
#include <QObject>

class SClientDataSet;
class SDCOMConnection;

class TDtmNmTolva : public QObject {
    Q_OBJECT
public:
    explicit TDtmNmTolva(QObject* AOwner = nullptr);

    // The datasets' connection belongs to the main form, which is created
    // after this module: the form hands it over when it is built.
    void AsignarConexion(SDCOMConnection* pConexion);

    // Selection of types 0 to 3, 5 and 6.
    SClientDataSet* QryNmTolva;

private:
    void CrearQryNmTolva();
};

extern TDtmNmTolva* DtmNmTolva;
