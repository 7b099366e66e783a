// General library: a form's dataset found by name and a grid's column found
// by its field.
#include "UGnLibre.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DataSource.h"
#include "Field.h"
#include "Forms.h"
#include "SysUtils.h"
#include "VarnelDBgrid.h"

#include <QApplication>
#include <QWidget>

namespace {

// A component the application owns: a data module or a window without parent.
QObject* ComponenteDeAplicacion(const QString& pStNombre)
{
    if (QObject* lComponente = Application->findChild<QObject*>(pStNombre, Qt::FindDirectChildrenOnly))
        return lComponente;
    for (QWidget* lVentana : QApplication::topLevelWidgets())
        if (lVentana->objectName() == pStNombre)
            return lVentana;
    return nullptr;
}

} // namespace

// A missing component or dataset is an error that names them, rather than a
// null dataset for the caller to trip over later.
TDataSet* TDtmGnLibre::BuscarDataset(TDataSet* pDataset) const
{
    const QString lStDueno = pDataset->parent() ? pDataset->parent()->objectName() : QString();
    if (!lStDueno.contains(QLatin1Char('_')))
        return pDataset;
    QObject* lComponente = ComponenteDeAplicacion(lStDueno);
    TDataSet* lDataSet = lComponente ? lComponente->findChild<TDataSet*>(pDataset->Name()) : nullptr;
    if (!lDataSet)
        throw Exception(QStringLiteral("BuscarDataset: no se encontró el conjunto de datos %1 en %2")
                            .arg(pDataset->Name(), lStDueno));
    return lDataSet;
}

// -1 when no column shows the field, so that it is never taken for the first column.
int TDtmGnLibre::NumeroColumna(TVarnelDBgrid* Grilla, const QString& NomCampo) const
{
    const auto* lModelo = qobject_cast<const TDataSetModel*>(Grilla->model());
    const int lInColumnas = lModelo ? lModelo->columnCount() : 0;
    for (int i = 0; i < lInColumnas; ++i)
        if (lModelo->fieldAt(i) && lModelo->fieldAt(i)->FieldName() == NomCampo)
            return i;
    return -1;
}
