/*
 * Holds the rows of a dataset in memory and serves fields, grids and filters through one cursor.
 * m_records keeps the loaded rows, m_view the indexes of those that pass the filter, and m_cur a
 * position in m_view, so the current row is m_records[m_view[m_cur]]. Reads go through
 * activeRecord, which picks a targeted row, the edit buffer or the current row. Open must come
 * first; Edit or Insert then fills m_buffer, and Post writes it back once ApplyRecord has accepted
 * it. Linked objects hear of changes through notify.
 */
#include "DataSet.h"
#include "FilterExpression.h"
#include "Param.h"
#include "SysUtils.h"

#include <algorithm>

// Points reads at one record (while computing its calculated fields, or for a
// grid reading a row) and puts things back however the reader leaves.
class TDataSet::TargetGuard {
public:
    // Guards nest, because each one saves the target it replaces. A filter reads row 4 under
    // dsBrowse; a calculated field in it sets up a second guard with dsCalcFields, whose end
    // brings back dsBrowse for row 4.
    TargetGuard(const TDataSet* ds, Record* target, TDataSetState state)
        : m_ds(ds), m_oldTarget(ds->m_target), m_oldState(ds->m_targetState)
    {
        ds->m_target = target;
        ds->m_targetState = state;
    }
    ~TargetGuard()
    {
        m_ds->m_target = m_oldTarget;
        m_ds->m_targetState = m_oldState;
    }

private:
    const TDataSet* m_ds;
    Record* m_oldTarget;
    TDataSetState m_oldState;
};

TDataLink::~TDataLink()
{
    if (m_linked)
        m_linked->removeLink(this);
}

void TDataLink::linkTo(TDataSet* dataSet)
{
    if (m_linked == dataSet)
        return;
    if (m_linked)
        m_linked->removeLink(this);
    if (dataSet)
        dataSet->addLink(this);
}

TDataSet::TDataSet(QObject* AOwner) : QObject(AOwner) {}

// Clears the back pointers, since a link may outlive its dataset and would otherwise call
// removeLink on a destroyed object from its own destructor.
TDataSet::~TDataSet()
{
    for (TDataLink* link : m_links)
        link->m_linked = nullptr;
}

void TDataSet::DatabaseError(const QString& message) const
{
    throw EDatabaseError(Name().isEmpty() ? message : Name() + QStringLiteral(": ") + message);
}

void TDataSet::checkActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkModify() const
{
    checkActive();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// ---- fields -------------------------------------------------------------

TField* TDataSet::addPersistent(std::unique_ptr<TField> field)
{
    // Slots are handed out when the columns are loaded, so a field added to an open dataset would
    // have none that is valid.
    if (Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (m_fields.FindField(field->FieldName()))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(field->FieldName()));
    field->m_persistent = true;
    return m_fields.Add(std::move(field));
}

TField* TDataSet::AddField(const QString& name, TFieldType type, int size, const QString& displayLabel)
{
    TField* f = addPersistent(std::make_unique<TField>(this, name, type, size, fkData));
    f->SetDisplayLabel(displayLabel);
    return f;
}

TField* TDataSet::AddCalcField(const QString& name, TFieldType type, int size, const QString& displayLabel)
{
    TField* f = addPersistent(std::make_unique<TField>(this, name, type, size, fkCalculated));
    f->SetDisplayLabel(displayLabel);
    return f;
}

TField* TDataSet::AddLookupField(const QString& name, TFieldType type, int size, const QString& displayLabel,
                                 TDataSet* lookupDataSet, const QString& keyFields,
                                 const QString& lookupKeyFields, const QString& lookupResultField)
{
    TField* f = addPersistent(std::make_unique<TField>(this, name, type, size, fkLookup));
    f->SetDisplayLabel(displayLabel);
    f->LookupDataSet = lookupDataSet;
    f->KeyFields = keyFields;
    f->LookupKeyFields = lookupKeyFields;
    f->LookupResultField = lookupResultField;
    return f;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    if (TField* f = m_fields.FindField(name))
        return f;
    DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

QVector<TField*> TDataSet::fieldList(const QString& names) const
{
    QVector<TField*> list;
    // Names are separated by semicolons: "A; B" gives two fields, and an empty part as in "A;;B"
    // is skipped. An unknown name throws.
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        list << FieldByName(name.trimmed());
    return list;
}

// Makes the fields of the columns just loaded: the declared data fields bind
// to their columns by name, or every column gets a field of its own.
void TDataSet::removeDynamicFields()
{
    QVector<TField*> dynamic;
    for (const auto& f : m_fields)
        if (!f->m_persistent)
            dynamic << f.get();
    for (TField* f : dynamic)
        m_fields.Remove(f);
}

void TDataSet::bindFields()
{
    removeDynamicFields();

    bool declaresData = false;
    // One declared data field is enough to switch off the automatic ones: columns without a
    // declared field then stay in the rows but have no TField. Declared calculated or lookup
    // fields do not count.
    for (const auto& f : m_fields)
        declaresData = declaresData || f->FieldKind() == fkData;

    if (declaresData) {
        for (const auto& f : m_fields) {
            if (f->FieldKind() != fkData)
                continue;
            int col = -1;
            for (int c = 0; c < m_columns.size() && col < 0; ++c)
                if (m_columns[c].name.compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                    col = c;
            if (col < 0)
                DatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
            f->m_slot = col;
            f->m_required = f->m_required || m_columns[col].required;
        }
    } else {
        for (int c = 0; c < m_columns.size(); ++c) {
            const TPacketField& col = m_columns[c];
            TField* f = m_fields.Insert(c, std::make_unique<TField>(this, col.name, col.type, col.size, fkData));
            f->m_slot = c;
            f->m_required = col.required;
        }
    }
    // Data fields use m_slot as an index into Record::data, the other kinds as an index into
    // Record::calc, so these are numbered again from 0.
    m_calcCount = 0;
    for (const auto& f : m_fields)
        if (f->FieldKind() != fkData)
            f->m_slot = m_calcCount++;
}

// ---- reading and writing values ----------------------------------------

TDataSet::Record* TDataSet::activeRecord() const
{
    // The target comes before the edit buffer, so other rows can be read while one is being
    // edited. With no target, no edit and no current row the result is null, which fieldValue
    // turns into a Null value.
    if (m_target)
        return m_target;
    if (m_state == dsEdit || m_state == dsInsert)
        return const_cast<Record*>(&m_buffer);
    if (m_state == dsBrowse && m_cur >= 0 && m_cur < m_view.size())
        return const_cast<Record*>(&m_records[m_view[m_cur]]);
    return nullptr;
}

void TDataSet::ensureCalculated(Record& record) const
{
    if (record.calcValid)
        return;
    // Set before the handler runs: OnCalcFields may read a calculated field of the same row, which
    // comes back here and would otherwise recurse without end.
    record.calcValid = true;
    record.calc = QVector<Variant>(m_calcCount, Variant::Null());
    if (!OnCalcFields)
        return;
    TargetGuard guard(this, &record, dsCalcFields);
    try {
        OnCalcFields(const_cast<TDataSet*>(this));
    } catch (...) {
        record.calcValid = false;   // computed again at the next read, failing again if it must
        throw;
    }
}

Variant TDataSet::lookupValue(const TField* field) const
{
    TDataSet* source = field->LookupDataSet;
    if (!source || !source->Active())
        return Variant::Null();
    QVector<Variant> keys;
    for (TField* key : fieldList(field->KeyFields))
        keys << key->Value();
    return source->Lookup(field->LookupKeyFields, keys.size() == 1 ? keys[0] : Variant(keys),
                          field->LookupResultField);
}

Variant TDataSet::fieldValue(const TField* field) const
{
    Record* record = activeRecord();
    if (!record)
        return Variant::Null();
    switch (field->FieldKind()) {
    case fkData:
        return field->m_slot < record->data.size() ? record->data[field->m_slot] : Variant::Null();
    case fkCalculated:
        ensureCalculated(*record);
        return record->calc.value(field->m_slot, Variant::Null());
    case fkLookup:
        return lookupValue(field);
    }
    return Variant::Null();
}

Variant TDataSet::valueAt(int row, const TField* field) const
{
    if (!Active() || row < 0 || row >= m_view.size())
        return Variant::Null();
    // Only the row under edit is read from the buffer, so a grid shows what has been typed. During
    // an insert m_cur still points at an old row, which is read as stored.
    if (row == m_cur && m_state == dsEdit)
        return fieldValue(field);
    TargetGuard guard(this, const_cast<Record*>(&m_records[m_view[row]]), dsBrowse);
    return fieldValue(field);
}

void TDataSet::setFieldValue(TField* field, const Variant& value)
{
    // Inside a TargetGuard the guard's state rules, so a row that is targeted under dsBrowse
    // cannot be written even while m_state is dsEdit.
    const TDataSetState state = m_target ? m_targetState : m_state;
    const bool calculating = state == dsCalcFields && field->FieldKind() == fkCalculated;
    if (!calculating && state != dsEdit && state != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->FieldKind() == fkLookup || (field->ReadOnly() && !calculating))
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    const Variant converted = field->Convert(value);
    Record* record = activeRecord();
    if (field->FieldKind() == fkCalculated) {
        if (record->calc.size() < m_calcCount)
            record->calc.resize(m_calcCount);
        record->calc[field->m_slot] = converted;
        return;
    }
    record->data[field->m_slot] = converted;
    record->calcValid = false;
    m_modified = true;
    notify(TDataEvent::RecordChange, field);
}

// ---- opening and closing -----------------------------------------------

void TDataSet::loadPacket(TDataPacket packet)
{
    // m_view still holds indexes of the previous rows after this method; it has to be rebuilt
    // before rows are read, as Open does with applyFilter.
    m_columns = std::move(packet.fields);
    bindFields();
    // A declared type wins over the column's: values are converted once here.
    QVector<const TField*> converted;
    for (const auto& f : m_fields) {
        if (f->FieldKind() != fkData)
            continue;
        TPacketField& col = m_columns[f->m_slot];
        if (col.type != f->DataType() || (IsStringType(f->DataType()) && f->Size() > 0)) {
            converted << f.get();
            col.type = f->DataType();
            if (f->Size() > 0)
                col.size = f->Size();
        }
    }
    m_records.clear();
    m_records.reserve(packet.rows.size());
    for (QVector<Variant>& row : packet.rows) {
        Record r;
        r.data = std::move(row);
        // A short row is padded and a long one cut: with 4 columns and 3 values, the fourth cell
        // gets a default Variant. The conversion below and Post index rows by column and need the
        // full width.
        if (r.data.size() != m_columns.size())
            r.data.resize(m_columns.size());
        for (const TField* f : converted)
            r.data[f->m_slot] = f->Convert(r.data[f->m_slot]);
        m_records << std::move(r);
    }
    packet.rows.clear();
    m_fieldDefs.assign(m_columns);
}

TDataPacket TDataSet::currentPacket() const
{
    TDataPacket p;
    p.fields = m_columns;
    for (const Record& r : m_records)
        p.rows << r.data;
    return p;
}

void TDataSet::emptyRecords()
{
    checkActive();
    CheckBrowseMode();
    m_records.clear();
    rebuildView(-1);
    m_bof = m_eof = true;
    notify(TDataEvent::DataSetChange);
}

void TDataSet::Open()
{
    if (Active())
        return;
    fire(BeforeOpen);
    OpenData();
    m_modified = false;
    // Set only after OpenData has succeeded, so a failed load leaves the dataset closed. It has to
    // precede AfterOpen, whose handlers may already read and move.
    m_state = dsBrowse;
    notify(TDataEvent::StateChange);
    try {
        applyFilter();
    } catch (...) {
        m_state = dsInactive;
        m_records.clear();
        m_view.clear();
        throw;
    }
    fire(AfterOpen);
    if (!IsEmpty())
        fire(AfterScroll);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    // A pending edit is dropped here, not posted; code that wants to keep it has to call Post
    // before Close.
    discardBuffer();
    m_state = dsInactive;
    m_records.clear();
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    // Fields made from the columns are destroyed now, so a TField pointer kept by a caller stays
    // valid over Close only for a declared field.
    removeDynamicFields();
    notify(TDataEvent::StateChange);
    fire(AfterClose);
}

// ---- filter and view ---------------------------------------------------

void TDataSet::SetFilter(const QString& filter)
{
    m_filter = filter;
    m_filterExpr.reset();
    if (Active() && m_filtered)
        applyFilter();
}

void TDataSet::SetFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (Active())
        applyFilter();
}

void TDataSet::applyFilter()
{
    // Pending edits are settled while the old view is still in place, since Post finds its record
    // through m_view.
    if (Active())
        CheckBrowseMode();
    m_filterExpr.reset();
    if (m_filtered && !m_filter.trimmed().isEmpty())
        m_filterExpr = std::make_unique<TFilterExpression>(
            m_filter, [this](const QString& name) { return FieldByName(name); });
    rebuildView(-1);
    m_bof = true;
    m_eof = m_view.isEmpty();
    m_cur = m_view.isEmpty() ? -1 : 0;
    notify(TDataEvent::DataSetChange);
}

// Recomputes the visible records; the current record becomes keepRecord when
// it is visible, else the one at the same position.
void TDataSet::rebuildView(int keepRecord)
{
    m_view.clear();
    m_view.reserve(m_records.size());
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_filterExpr) {
            // The filter reads through fieldValue, so each record is made the target in turn, and
            // calculated or lookup fields can be used in the filter as well.
            TargetGuard guard(this, &m_records[i], dsBrowse);
            if (!m_filterExpr->Matches([this](const TField* f) { return fieldValue(f); }))
                continue;
        }
        m_view << i;
    }
    const int at = keepRecord >= 0 ? int(m_view.indexOf(keepRecord)) : -1;
    if (at >= 0)
        m_cur = at;
    else
        m_cur = std::min(std::max(m_cur, 0), int(m_view.size()) - 1);
}

// ---- navigation --------------------------------------------------------

int TDataSet::RecordCount() const
{
    checkActive();
    return m_view.size();
}

int TDataSet::RecNo() const
{
    if (!Active() || m_view.isEmpty() || m_state == dsInsert)
        return 0;
    return m_cur + 1;
}

void TDataSet::moveTo(int position)
{
    // position is an index into m_view, or -1 for no row. m_bof and m_eof are left to the callers,
    // because they depend on the kind of move.
    fire(BeforeScroll);
    m_cur = position;
    notify(TDataEvent::Scroll);
    fire(AfterScroll);
}

void TDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    moveTo(m_view.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void TDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    const int target = std::clamp(m_cur + distance, 0, std::max(int(m_view.size()) - 1, 0));
    const int moved = target - m_cur;
    moveTo(m_view.isEmpty() ? -1 : target);
    m_bof = distance < 0 && moved != distance;
    // Eof means that the move was cut short, not that the last row was reached. With 5 rows and
    // m_cur at 3, Next goes to 4 and m_eof stays false; a second Next moves 0 instead of 1 and
    // sets it.
    m_eof = distance > 0 && moved != distance;
    return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    if (m_view.isEmpty())
        return;
    moveTo(std::clamp(recNo, 1, int(m_view.size())) - 1);
    m_bof = m_eof = false;
}

// ---- Locate and Lookup -------------------------------------------------

bool TDataSet::matches(int record, const QVector<TField*>& fields, const QVector<Variant>& keys,
                       TLocateOptions options) const
{
    TargetGuard guard(this, const_cast<Record*>(&m_records[record]), dsBrowse);
    for (int i = 0; i < fields.size(); ++i) {
        const Variant value = fieldValue(fields[i]);
        const bool valueNull = value.isNull() || value.isEmpty();
        const bool keyNull = keys[i].isNull() || keys[i].isEmpty();
        // A Null or empty Variant matches only another one, so a key set to Null finds the rows
        // that have no value in that field.
        if (valueNull || keyNull) {
            if (valueNull != keyNull)
                return false;
            continue;
        }
        if (IsStringType(fields[i]->DataType())) {
            const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = value.toString(), key = keys[i].toString();
            if ((options & loPartialKey) ? !text.startsWith(key, cs) : text.compare(key, cs) != 0)
                return false;
        } else if (Variant::compare(value, keys[i]) != 0) {
            return false;
        }
    }
    return true;
}

int TDataSet::findRecord(const QVector<TField*>& fields, const Variant& keyValues, TLocateOptions options) const
{
    checkActive();
    QVector<Variant> keys;
    // A single key may come bare or as an array of one; several keys need an array of exactly
    // their number.
    if (fields.size() == 1)
        keys << (keyValues.isArray() && keyValues.arrayCount() == 1 ? keyValues[0] : keyValues);
    else if (keyValues.isArray() && keyValues.arrayCount() == fields.size())
        keys = keyValues.items();
    else
        DatabaseError(QStringLiteral("Locate needs one value per key field"));
    // The key takes the field's type first, so a value that cannot be one fails clearly.
    for (int i = 0; i < fields.size(); ++i)
        if (!IsStringType(fields[i]->DataType()))
            keys[i] = VariantAsFieldType(keys[i], fields[i]->DataType());
    // Searches the view from the top, so the first match wins and rows hidden by the filter are
    // not found. The result is a position in the view.
    for (int pos = 0; pos < m_view.size(); ++pos)
        if (matches(m_view[pos], fields, keys, options))
            return pos;
    return -1;
}

bool TDataSet::Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options)
{
    // Posting a pending edit can change the view, so it comes before the search. If nothing is
    // found the cursor stays, but the edit has been settled all the same.
    CheckBrowseMode();
    const int pos = findRecord(fieldList(keyFields), keyValues, options);
    if (pos < 0)
        return false;
    moveTo(pos);
    m_bof = m_eof = false;
    return true;
}

Variant TDataSet::Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields)
{
    // Unlike Locate, this leaves the cursor and a pending edit alone and fires no scroll events.
    // One result field gives a bare value, several give an array.
    const int pos = findRecord(fieldList(keyFields), keyValues, 0);
    if (pos < 0)
        return Variant::Null();
    QVector<Variant> values;
    for (TField* f : fieldList(resultFields))
        values << valueAt(pos, f);
    return values.size() == 1 ? values[0] : Variant(values);
}

// ---- editing -----------------------------------------------------------

void TDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify(TDataEvent::StateChange);
}

void TDataSet::discardBuffer()
{
    m_buffer = Record();
    m_modified = false;
    if (m_state == dsEdit || m_state == dsInsert)
        setState(dsBrowse);
}

void TDataSet::Edit()
{
    checkModify();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    if (m_view.isEmpty()) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    m_buffer = m_records[m_view[m_cur]];
    m_modified = false;
    setState(dsEdit);
    fire(AfterEdit);
}

void TDataSet::Insert()
{
    checkModify();
    CheckBrowseMode();
    fire(BeforeInsert);
    // An index into m_records, not into the view: with m_view {2, 5, 7} and m_cur 1, the new row
    // goes in at 5.
    m_insertAt = m_view.isEmpty() ? int(m_records.size()) : m_view[m_cur];
    m_buffer = Record();
    m_buffer.data = QVector<Variant>(m_columns.size(), Variant::Null());
    setState(dsInsert);
    fire(OnNewRecord);
    // Defaults set by OnNewRecord do not count as changes. A new row that the user leaves
    // untouched is cancelled by CheckBrowseMode and not posted.
    m_modified = false;
    fire(AfterInsert);
}

void TDataSet::Append()
{
    Insert();
    m_insertAt = int(m_records.size());
}

void TDataSet::Post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // Runs before the required fields are checked, so a handler can still fill them. A missing
    // value throws with the edit still open, and the row can be completed.
    fire(BeforePost);
    for (const auto& f : m_fields)
        if (f->FieldKind() == fkData && f->Required() && !f->ReadOnly() && f->IsNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));

    const bool inserting = m_state == dsInsert;
    const int record = inserting ? -1 : m_view[m_cur];
    try {
        if (inserting) {
            ApplyRecord(rsInserted, {}, m_buffer.data);
        } else {
            const QVector<Variant>& old = m_records[record].data;
            // Cells that did not change keep a default Variant. From (1, "A", 5) to (1, "B", 5),
            // only the second cell of changed is filled.
            QVector<Variant> changed(old.size());
            bool any = false;
            for (int c = 0; c < old.size(); ++c) {
                const Variant& now = m_buffer.data[c];
                const bool same = now.type() == old[c].type() && (now.isNull() || now.isEmpty() || now == old[c]);
                if (!same) {
                    changed[c] = now;
                    any = true;
                }
            }
            if (any)
                ApplyRecord(rsModified, old, changed);
        }
    } catch (...) {
        // The change did not reach its destination: the record stays as it was.
        discardBuffer();
        notify(TDataEvent::DataSetChange);
        throw;
    }

    Record posted = m_buffer;
    posted.calcValid = false;
    int keep;
    if (inserting) {
        m_records.insert(m_insertAt, posted);
        keep = m_insertAt;
        // A row at the end shifts no other index, so without a filter the view can simply grow by
        // one. An insert further up moves all later records and needs a full rebuild.
        if (!m_filterExpr && m_insertAt == m_records.size() - 1) {
            m_view << keep;
            m_cur = int(m_view.size()) - 1;
        } else {
            rebuildView(keep);
        }
    } else {
        m_records[record] = posted;
        keep = record;
        if (m_filterExpr)
            rebuildView(keep);
    }
    discardBuffer();
    m_bof = m_eof = false;
    notify(TDataEvent::DataSetChange);
    fire(AfterPost);
}

void TDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    fire(BeforeCancel);
    discardBuffer();
    notify(TDataEvent::DataSetChange);
    fire(AfterCancel);
}

void TDataSet::CheckBrowseMode()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // Post can throw, for instance on a missing required value. Callers run this first, so a move,
    // filter or insert then does not take place.
    if (m_modified)
        Post();
    else
        Cancel();
}

void TDataSet::Delete()
{
    checkActive();
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_state == dsEdit)
        Cancel();
    checkModify();
    if (m_view.isEmpty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(BeforeDelete);
    const int record = m_view[m_cur];
    // Comes before the removal, so a change refused with an exception leaves the row in place.
    ApplyRecord(rsDeleted, m_records[record].data, {});
    m_records.remove(record);
    // Removing shifts the indexes of later records, so the view is built anew. m_cur keeps its
    // value: deleting B from A, B, C puts the cursor on C.
    rebuildView(-1);
    m_eof = m_view.isEmpty();
    m_bof = m_view.isEmpty();
    notify(TDataEvent::DataSetChange);
    fire(AfterDelete);
    if (!m_view.isEmpty())
        fire(AfterScroll);
}

// The base keeps changes in memory only. An override can carry them elsewhere; it gets the kind of
// change, the old values and the new ones, and refuses by throwing.
void TDataSet::ApplyRecord(int, const QVector<Variant>&, const QVector<Variant>&) {}

// ---- data links --------------------------------------------------------

void TDataSet::DisableControls()
{
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    // Calls nest, and only the last EnableControls reports. However many events were held back,
    // links get a single DataSetChange, and none if nothing happened.
    if (m_disableCount > 0 && --m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notify(TDataEvent::DataSetChange);
    }
}

void TDataSet::notify(TDataEvent event, TField* field)
{
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    // Loops over a copy, because a link may join or leave the dataset while it handles the event.
    const QVector<TDataLink*> links = m_links;
    for (TDataLink* link : links)
        link->DataEvent(event, field);
}

void TDataSet::addLink(TDataLink* link)
{
    if (!m_links.contains(link))
        m_links << link;
    link->m_linked = this;
}

void TDataSet::removeLink(TDataLink* link)
{
    m_links.removeAll(link);
    link->m_linked = nullptr;
}
