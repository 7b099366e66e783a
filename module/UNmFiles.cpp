#include "UNmFiles.h"

TFrmNmFiles* FrmNmFiles = nullptr;

TFrmNmFiles::TFrmNmFiles(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FrmNmFiles"));
    setWindowTitle(QStringLiteral("Plantillas de Word"));
    resize(631, 256);
}
