#include "DataSource.h"

TDataSource::TDataSource(QObject* AOwner) : QObject(AOwner) {}

void TDataSource::DataEvent(TDataEvent event, TField* field)
{
    if (event == TDataEvent::StateChange) {
        if (OnStateChange)
            OnStateChange(this);
        return;
    }
    // A closed dataset has no data to change: controls hear of it as a state change.
    if (OnDataChange && DataSet() && DataSet()->Active())
        OnDataChange(this, event == TDataEvent::RecordChange ? field : nullptr);
}
