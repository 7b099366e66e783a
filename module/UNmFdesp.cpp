#include "UNmFdesp.h"

TFrmNmFdesp* FrmNmFdesp = nullptr;

TFrmNmFdesp::TFrmNmFdesp(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FrmNmFdesp"));
    setWindowTitle(QStringLiteral("Resolución de Cesantías  - Despachos"));
    resize(393, 260);
}
