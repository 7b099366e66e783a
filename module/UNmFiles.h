#pragma once
// The per-company Word template table (NM_RCERT).
#include <QDialog>

class TFrmNmFiles : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNmFiles(QWidget* AOwner = nullptr);
};

extern TFrmNmFiles* FrmNmFiles;
