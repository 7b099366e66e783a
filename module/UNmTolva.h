#pragma once
// The module's main form: resolution type, dates, responsible persons and
// the employee selection, over the session start-up of the report form.
#include "UPARAREP.h"

class TFrmNmTolva : public TfrmFormaReporte {
    Q_OBJECT
public:
    explicit TFrmNmTolva(QWidget* parent = nullptr);

    void FormCreate(QObject* Sender) override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_mostrada = false;
    bool m_reubicada = false;
};

extern TFrmNmTolva* FrmNmTolva;
