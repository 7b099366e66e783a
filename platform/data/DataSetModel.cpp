/*
 * Serves a table view from a cached column list and row count, while cell values are read from the
 * dataset on demand. Both caches are rebuilt together in one model reset, which runs when the
 * dataset or the chosen columns change and when the dataset reports a change of rows or opens or
 * closes. Dataset events come in through DataEvent and leave as model signals; the view's
 * selection goes back through setCurrentRow.
 */
#include "DataSetModel.h"
#include "SysUtils.h"

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataSetModel::setDataSet(TDataSet* dataSet)
{
    linkTo(dataSet);
    reset();
}

void TDataSetModel::setColumnFields(const QStringList& fieldNames)
{
    m_columnFields = fieldNames;
    reset();
}

void TDataSetModel::reset()
{
    beginResetModel();
    m_columns.clear();
    m_rows = 0;
    TDataSet* ds = dataSet();
    m_active = ds && ds->Active();
    if (m_active && m_columnFields.isEmpty()) {
        for (const auto& f : ds->Fields())
            if (f->Visible())
                m_columns << f.get();
    }
    // Chosen columns of declared fields keep their titles while the dataset
    // is closed, so an empty grid still says what it will list.
    if (ds) {
        // Names are taken in the order given, and a field that is not Visible still gets its
        // column here.
        for (const QString& name : m_columnFields)
            if (TField* f = ds->FindField(name))
                m_columns << f;
    }
    // RecordCount raises on a closed dataset, so the count is asked for only when active.
    m_rows = m_active ? ds->RecordCount() : 0;
    endResetModel();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    TField* f = index.isValid() && dataSet() ? m_columns.value(index.column()) : nullptr;
    if (!f)
        return {};
    // Numbers to the right, everything else to the left, as a Windows data grid aligns them.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (IsNumericType(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // A grid paints from the event loop: a failing calculated field shows empty.
    try {
        // valueAt reads by row without moving the current record, so painting causes no scrolling.
        const Variant v = dataSet()->valueAt(index.row(), f);
        return role == Qt::DisplayRole ? f->DisplayText(v) : f->FormatValue(v);
    } catch (const Exception&) {
        return QString();
    }
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const TField* f = m_columns.value(index.column());
    if (m_editable && f && f->FieldKind() == fkData && !f->ReadOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    TField* f = m_columns.value(section);
    return f ? f->DisplayLabel() : QVariant();
}

void TDataSetModel::setCurrentRow(int row)
{
    TDataSet* ds = dataSet();
    // Rows are 0-based and RecNo 1-based: with RecNo 5, row 4 is already current and is ignored,
    // which ends the echo when a view answers currentRowChanged by selecting that row.
    if (ds && ds->Active() && row >= 0 && row < m_rows && row != ds->RecNo() - 1)
        ds->SetRecNo(row + 1);
}

void TDataSetModel::DataEvent(TDataEvent event, TField*)
{
    TDataSet* ds = dataSet();
    switch (event) {
    case TDataEvent::DataSetChange:
        reset();
        if (ds && ds->Active() && ds->RecNo() > 0)
            emit currentRowChanged(ds->RecNo() - 1);
        break;
    case TDataEvent::RecordChange:
        // RecNo is 0 when there is no current record, which would give row -1. The whole row is
        // refreshed, whichever field changed.
        if (ds && ds->RecNo() > 0)
            emit dataChanged(index(ds->RecNo() - 1, 0), index(ds->RecNo() - 1, m_columns.size() - 1));
        break;
    case TDataEvent::Scroll:
        if (ds && ds->RecNo() > 0)
            emit currentRowChanged(ds->RecNo() - 1);
        break;
    case TDataEvent::StateChange:
        // Going from browse to edit leaves Active equal to m_active, so the view is not reset;
        // opening or closing makes them differ.
        if (!ds || ds->Active() != m_active)
            reset();
        break;
    }
}
