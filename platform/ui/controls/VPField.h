#pragma once
// The pick button: it carries the configuration of a lookup (server,
// statement, result columns, titles) and, after one, the chosen row's values.
// The form's click handler runs the lookup with it.
#include "Classes.h"

#include <QPushButton>
#include <QString>

class SDCOMConnection;
class TDataSet;

class TVPField : public QPushButton {
public:
    // A speed button: clicking it leaves the focus, and the edit's exit check, where they are.
    explicit TVPField(QWidget* parent = nullptr) : QPushButton(parent) { setFocusPolicy(Qt::NoFocus); }

    void SetServidor(SDCOMConnection* servidor) { Servidor = servidor; }

    SDCOMConnection* Servidor = nullptr;
    TDataSet* DataSet = nullptr;   // target of the values; none when they are only returned
    TStringList SQL;
    TStringList Variables;   // result columns, one per line
    TStringList Destino;     // target fields, parallel to Variables
    TStringList Titulos;     // column titles
    TStringList Valores;     // the chosen row's values, in Variables order
    QString Titulo;          // caption of the lookup
    QString LookUpField;
    QString ValorLookUp;
    int Tag = 0;             // 0: the lookup lists every row at once
};
