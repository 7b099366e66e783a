#pragma once
// The dataset of the class library: typed fields over a list of records, a
// current record with Bof/Eof navigation, local filters, Locate, and the
// Edit/Insert/Post/Cancel/Delete state machine with its events. Subclasses
// supply the rows (OpenData) and decide where a posted change goes
// (ApplyRecord); without one the records live only in memory.
#include "DataPacket.h"
#include "FieldDefs.h"
#include "Fields.h"
#include "Variant.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

class TDataSet;
class TFilterExpression;
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

// What a data source or grid hears from its dataset.
enum class TDataEvent {
    DataSetChange,  // opened, closed, rows added or removed, filter changed
    RecordChange,   // a value of the current record changed
    Scroll,         // the current record moved
    StateChange     // browse, edit, insert...
};

class TDataLink {
public:
    virtual ~TDataLink();
    virtual void DataEvent(TDataEvent event, TField* field) = 0;

protected:
    void linkTo(TDataSet* dataSet);
    TDataSet* linkedDataSet() const { return m_linked; }

private:
    friend class TDataSet;
    TDataSet* m_linked = nullptr;
};

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* AOwner = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    // Opening and closing
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    void Open();
    void Close();
    TDataSetState State() const { return m_target && m_targetState == dsCalcFields ? dsCalcFields : m_state; }
    bool Modified() const { return m_modified; }

    // Navigation; RecordCount and RecNo count the records the filter lets through.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const;       // raises on a closed dataset
    int RecNo() const;             // 1-based; 0 when empty or closed
    void SetRecNo(int recNo);
    bool IsEmpty() const { return !Active() || (m_view.isEmpty() && m_state != dsInsert); }

    // Several key fields are separated by ';' and take a variant array of values.
    // Text fields compare as text (loCaseInsensitive, loPartialKey: leading match);
    // other fields compare the key converted to the field's type.
    bool Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options = 0);
    // The result field(s) of the first matching record, without moving; Null when none.
    Variant Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields);

    // Local filter: comparisons (= <> < > <= >=, IS [NOT] NULL) of fields and
    // literals joined by AND, OR, NOT and parentheses, e.g. "cod_pais > 0".
    const QString& Filter() const { return m_filter; }
    void SetFilter(const QString& filter);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);

    // Editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();   // posts a modified record, cancels an unmodified one

    // Fields
    TFields& Fields() { return m_fields; }
    const TFields& Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.Count(); }
    TField* FieldByName(const QString& name) const;   // raises "Field 'X' not found"
    TField* FindField(const QString& name) const { return m_fields.FindField(name); }
    TFieldDefs& FieldDefs() { return m_fieldDefs; }

    // Persistent fields declared by the code, kept across Close and Open. When a
    // dataset declares data fields, they are its only data fields and each must
    // come in the rows it opens; otherwise a field is made for every column,
    // which lives until the dataset closes.
    TField* AddField(const QString& name, TFieldType type, int size = 0, const QString& displayLabel = {});
    TField* AddCalcField(const QString& name, TFieldType type, int size = 0,
                         const QString& displayLabel = {});
    TField* AddLookupField(const QString& name, TFieldType type, int size, const QString& displayLabel,
                           TDataSet* lookupDataSet, const QString& keyFields,
                           const QString& lookupKeyFields, const QString& lookupResultField);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Events, bound as the forms and data modules bind them.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;

    // For fields, data links and grids.
    Variant fieldValue(const TField* field) const;
    void setFieldValue(TField* field, const Variant& value);
    // The value of a field in the record at a 0-based position, without moving.
    Variant valueAt(int row, const TField* field) const;
    void addLink(TDataLink* link);
    void removeLink(TDataLink* link);
    // Raises EDatabaseError with the dataset's name in front, as the class library does.
    [[noreturn]] void DatabaseError(const QString& message) const;

protected:
    // Loads the rows of an opening through loadPacket; raises to abandon it.
    virtual void OpenData() = 0;
    // A posted or deleted record: rsModified (old and new values, unchanged
    // ones Empty), rsInserted (new values) or rsDeleted (old values). Raising
    // keeps the record as it was before the change.
    virtual void ApplyRecord(int rowState, const QVector<Variant>& oldValues,
                             const QVector<Variant>& newValues);
    // False for datasets whose records cannot be changed.
    virtual bool CanModify() const { return true; }

    // Takes the packet's rows over: a large opening is held once, not twice.
    void loadPacket(TDataPacket packet);
    TDataPacket currentPacket() const;   // columns and rows, without row states
    const QVector<TPacketField>& columns() const { return m_columns; }
    void emptyRecords();

private:
    struct Record {
        QVector<Variant> data;   // by column
        QVector<Variant> calc;   // by calculated slot
        bool calcValid = false;
    };
    class TargetGuard;

    TField* addPersistent(std::unique_ptr<TField> field);
    void bindFields();
    void removeDynamicFields();
    void checkActive() const;
    void checkModify() const;
    Record* activeRecord() const;
    void ensureCalculated(Record& record) const;
    Variant lookupValue(const TField* field) const;
    QVector<TField*> fieldList(const QString& names) const;
    int findRecord(const QVector<TField*>& fields, const Variant& keyValues, TLocateOptions options) const;
    bool matches(int record, const QVector<TField*>& fields, const QVector<Variant>& keys,
                 TLocateOptions options) const;
    void rebuildView(int keepRecord);
    void applyFilter();
    void moveTo(int position);
    void setState(TDataSetState state);
    void discardBuffer();
    void notify(TDataEvent event, TField* field = nullptr);
    void fire(const TDataSetNotifyEvent& event) { if (event) event(this); }

    TDataSetState m_state = dsInactive;
    TFields m_fields;
    TFieldDefs m_fieldDefs;
    QVector<TPacketField> m_columns;
    QVector<Record> m_records;
    QVector<int> m_view;            // records the filter lets through, in order
    int m_cur = -1;                 // position in m_view
    bool m_bof = true, m_eof = true;
    Record m_buffer;                // the record being edited or inserted
    int m_insertAt = 0;
    bool m_modified = false;
    int m_calcCount = 0;
    mutable Record* m_target = nullptr;   // record read while calculating or by valueAt
    mutable TDataSetState m_targetState = dsInactive;
    QString m_filter;
    bool m_filtered = false;
    std::unique_ptr<TFilterExpression> m_filterExpr;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    QVector<TDataLink*> m_links;
};
