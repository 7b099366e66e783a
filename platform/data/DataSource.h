#pragma once
// The link between a dataset and the controls that show it: the controls hear
// of data and state changes through its events.
#include "DataSet.h"

#include <QObject>
#include <functional>

class TDataSource : public QObject, public TDataLink {
    Q_OBJECT
public:
    explicit TDataSource(QObject* AOwner = nullptr);

    TDataSet* DataSet() const { return linkedDataSet(); }
    void SetDataSet(TDataSet* dataSet) { linkTo(dataSet); }
    TDataSetState State() const { return DataSet() ? DataSet()->State() : dsInactive; }

    // Field is the changed field, or nullptr when the whole record or dataset changed.
    std::function<void(QObject* Sender, TField* Field)> OnDataChange;
    std::function<void(QObject* Sender)> OnStateChange;

    void DataEvent(TDataEvent event, TField* field) override;
};
