#include "DataSource.h"

TDataSource::TDataSource(QObject* AOwner) : QObject(AOwner) {}

void TDataSource::DataEvent(TDataEvent event, TField* field)
{
    if (event == TDataEvent::StateChange) {
        if (OnStateChange)
            OnStateChange(this);
        return;
    }
    if (OnDataChange)
        OnDataChange(this, event == TDataEvent::RecordChange ? field : nullptr);
}
