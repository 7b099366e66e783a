#pragma once
// A dataset as a Qt table: one column per visible field, titled with its
// display label, one row per record the filter lets through. The current row
// follows the dataset (currentRowChanged) and the grid's selection moves the
// dataset (setCurrentRow).
#include "DataSet.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class TDataSetModel : public QAbstractTableModel, private TDataLink {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);

    TDataSet* dataSet() const { return linkedDataSet(); }
    void setDataSet(TDataSet* dataSet);
    TField* fieldAt(int column) const { return m_columns.value(column); }
    // The grid's own columns, by field name (letter case ignored); a name the
    // dataset lacks shows no column. Empty: every visible field.
    void setColumnFields(const QStringList& fieldNames);
    // Data fields that are not read-only may then be edited; what a view
    // edits it writes into the fields itself.
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    void DataEvent(TDataEvent event, TField* field) override;
    void reset();

    QStringList m_columnFields;
    QVector<TField*> m_columns;
    int m_rows = 0;
    bool m_active = false;
    bool m_editable = false;
};
