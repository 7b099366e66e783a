#pragma once
// The lookup dialog behind every pick button: the user picks one row of the
// result of the caller's SQL text and the chosen row's values go back to the
// caller (and, with a target dataset, into that dataset's fields).
#include "Classes.h"

#include <QDialog>
#include <QString>
#include <exception>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SClientDataSet;
class SDCOMConnection;
class TDataSet;
class TDataSource;
class TField;
class TVLDBQbe;
class TVNavegador;
class TVPField;
class TVarnelDBgrid;
class TVlCmbCodigo;

class TCaptura : public QDialog {
public:
    explicit TCaptura(QWidget* AOwner = nullptr);
    ~TCaptura() override;

    // Components
    QFrame* Panel2;
    QPushButton* BitBtnAceptar;
    QPushButton* BitBtn2;
    TVLDBQbe* VLDBQbe1;
    QPushButton* BitBtn3;
    QFrame* PnlAcerca;
    QLabel* Label1;
    QLabel* LblVersion;
    TDataSource* Datos1;
    TVlCmbCodigo* CmbCampos;
    QLabel* Label3;
    QLineEdit* edtBusqueda;
    QLabel* Label4;
    QLineEdit* edtValor;
    QLabel* Label5;
    QToolButton* SpeedButton1;
    QLabel* LblNmVersion;
    QLabel* ImgVarnel;
    SClientDataSet* CdsTmp;
    TVNavegador* VNavegador1;
    TVarnelDBgrid* DBGrid1;

    // Handlers
    void FormShow(QObject* Sender);
    void BitBtnAceptarClick(QObject* Sender);
    void Datos1DataChange(QObject* Sender, TField* Field);
    void CdsTmpAfterOpen(TDataSet* DataSet);
    void DBGrid1DblClick(QObject* Sender);
    void CmbCamposClick(QObject* Sender);
    void edtBusquedaKeyPress(QObject* Sender);
    void edtBusquedaChange(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend bool EjecutarCaptura(SDCOMConnection*, TDataSet*, const TStringList&, const TStringList&,
                                const TStringList&, TStringList&, const TStringList&, const QString&);
    friend bool CapturarVPField(TVPField* pVPField);

    void ConstruirBusqueda();
    void ConstruirGrilla();
    void ConstruirBotones();
    void ConstruirAcerca();
    bool HayRegistros() const;
    void EscribirDestino(int pInLinea, const QString& pStVariable);
    void AsignarValorLookUp();

    bool FBoAbrir = true;
    TStringList FValores;
    TStringList FVariables;
    TStringList FDestino;
    TDataSet* FDataSet = nullptr;
    // What FormShow raised: Qt events cannot carry it, EjecutarCaptura rethrows it.
    std::exception_ptr m_errorAlMostrar;
};

extern TCaptura* Captura;

// The lookup of a pick button: Tag 0 opens every row at once, any other Tag
// starts with the query-by-example dialog. True when a row was accepted; its
// values are then in the button's Valores.
bool CapturarVPField(TVPField* pVPField);
// True when the user accepted a row ("Aceptar" or a double click); pValores
// then holds the row's values, one line per variable line.
bool EjecutarCaptura(SDCOMConnection* pServidor, TDataSet* pDataSet, const TStringList& pSQL,
                     const TStringList& pVariables, const TStringList& pDestino, TStringList& pValores,
                     const TStringList& pTitulos, const QString& pTitulo);
