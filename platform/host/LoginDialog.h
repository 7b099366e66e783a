#pragma once
// The login the menu asks for before it loads a module.
#include "HostSettings.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

class TLoginDialog : public QDialog {
    Q_OBJECT
public:
    TLoginDialog(const THostSettings& values, QWidget* parent = nullptr);
    // The values given, with what the user typed.
    THostSettings Values() const;
    void accept() override;

    QLineEdit* EdtUsuario;
    QLineEdit* EdtClave;
    QLineEdit* EdtServidor;
    QComboBox* CmbProtocolo;
    QLineEdit* EdtPermisos;

private:
    THostSettings m_values;
};
