/*
 * Declares the modal dialog that takes the office code for a selection, and the global pointer
 * through which TFrmNmTolva creates and runs it.
 */
#pragma once
// The office filter of the employee selection.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QToolButton;

class TFrmFdespacho : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFdespacho(QWidget* AOwner = nullptr);

    QGroupBox* GroupBox1;
    QLineEdit* EdtDespacho;
    QToolButton* BitBCdesp;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;

    void BitBCdespClick(QObject* Sender);
    void SpeedButton7Click(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);
};

extern TFrmFdespacho* FrmFdespacho;
