/*
 * Declares the dialog that ties companies to their Word templates; its handlers act on the shared
 * dataset in DtmNmTolva, so the class holds no rows of its own.
 */
#pragma once
// The per-company Word template table (NM_RCERT).
#include <QDialog>

class QFileDialog;
class QLabel;
class QPushButton;
class TVNavegador;
class TVPField;
class TVarnelDBgrid;

class TFrmNmFiles : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNmFiles(QWidget* AOwner = nullptr);

    QLabel* Label1;
    TVarnelDBgrid* DBGrid1;
    TVPField* VPField1;
    TVNavegador* VNavegador1;
    QPushButton* Button1;
    QFileDialog* OpenDialog1;

    void VPField1Click(QObject* Sender);
    void DBGrid1EditButtonClick(QObject* Sender);

private:
    QString CampoSeleccionado() const;
};

extern TFrmNmFiles* FrmNmFiles;
