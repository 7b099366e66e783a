#pragma once
// The office filter of the employee selection.
#include <QDialog>

class TFrmFdespacho : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFdespacho(QWidget* AOwner = nullptr);
};

extern TFrmFdespacho* FrmFdespacho;
