#pragma once
// The list of offices a selection is restricted to.
#include <QDialog>

class TFrmNmFdesp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNmFdesp(QWidget* AOwner = nullptr);
};

extern TFrmNmFdesp* FrmNmFdesp;
