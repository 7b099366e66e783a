#include "UNmFdes.h"

TFrmFdespacho* FrmFdespacho = nullptr;

TFrmFdespacho::TFrmFdespacho(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FrmFdespacho"));
    setWindowTitle(QStringLiteral("Resolucion de Cesantías  - Filtrar Despacho"));
    resize(461, 151);
}
