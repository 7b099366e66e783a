/*
 * Converts a data packet to XML and back. toXml describes the fields first and then writes one ROW
 * element per row, with the values as attributes; fromXml walks the elements in order and passes
 * each FIELD to readField and each ROW to readRow. A map from attribute name to column links the
 * two sections, so the fields must come before the rows. Both directions share the type table and
 * the rule that separates an unchanged value from a Null. Invalid input ends in fail, which raises
 * EDatabaseError.
 */
#include "DataPacket.h"
#include "SysUtils.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

// Links a field type to its fieldtype and SUBTYPE texts. An empty subtype means that toXml writes
// no SUBTYPE attribute.
struct TypeName {
    TFieldType type;
    const char* name;
    const char* subtype;
};

// The packet's type names; a memo and a blob share "bin.hex" and differ by subtype,
// as a float and a currency share "r8".
const TypeName kTypeNames[] = {
    {TFieldType::ftString, "string", ""},
    {TFieldType::ftWideString, "string.uni", ""},
    {TFieldType::ftShortint, "i1", ""},
    {TFieldType::ftSmallint, "i2", ""},
    {TFieldType::ftInteger, "i4", ""},
    {TFieldType::ftLargeint, "i8", ""},
    {TFieldType::ftByte, "ui1", ""},
    {TFieldType::ftWord, "ui2", ""},
    {TFieldType::ftLongWord, "ui4", ""},
    {TFieldType::ftBoolean, "boolean", ""},
    {TFieldType::ftFloat, "r8", ""},
    {TFieldType::ftCurrency, "r8", "Money"},
    {TFieldType::ftSingle, "r4", ""},
    {TFieldType::ftBCD, "fixed", ""},
    {TFieldType::ftDate, "date", ""},
    {TFieldType::ftTime, "time", ""},
    {TFieldType::ftDateTime, "dateTime", ""},
    {TFieldType::ftMemo, "bin.hex", "Text"},
    {TFieldType::ftBlob, "bin.hex", "Binary"},
};

// Being noreturn, it can end a function that returns a value, as in typeNameOf.
[[noreturn]] void fail(const QString& why)
{
    throw EDatabaseError(QStringLiteral("Paquete de datos no válido: %1").arg(why));
}

const TypeName& typeNameOf(TFieldType type)
{
    for (const TypeName& t : kTypeNames)
        if (t.type == type)
            return t;
    fail(QStringLiteral("tipo de campo sin representación (%1)").arg(int(type)));
}

TFieldType typeFromName(const QString& name, const QString& subtype)
{
    const TypeName* plain = nullptr;
    for (const TypeName& t : kTypeNames) {
        if (name != QLatin1String(t.name))
            continue;
        // The name must match exactly, the subtype in any letter case.
        if (subtype.compare(QLatin1String(t.subtype), Qt::CaseInsensitive) == 0)
            return t.type;
        // Remembers the first entry of that name, so table order matters: "r8" with an unknown
        // subtype reads as ftFloat, and "bin.hex" without one as ftMemo.
        if (!plain)
            plain = &t;
    }
    if (!plain)
        fail(QStringLiteral("tipo de campo desconocido \"%1\"").arg(name));
    // An unknown subtype (Autoinc, Fixed...) keeps the base type.
    return plain->type;
}

// Day zero of a TDateTime.
const QDate kDelphiEpoch(1899, 12, 30);

// Day and time-of-day parts as the class library splits a TDateTime:
// the integral part is the day, the absolute fraction the time.
QString dateText(TDateTime t)
{
    // Truncation goes toward zero: 2.75 is day 2, "19000101", and -1.25 is day -1, "18991229".
    return kDelphiEpoch.addDays(qint64(std::trunc(t))).toString(QStringLiteral("yyyyMMdd"));
}

QString timeText(TDateTime t)
{
    // The milliseconds follow the seconds without a separator: a fraction of 0.75 is 64800000 ms
    // and gives "18:00:00000".
    qint64 ms = qint64(std::llround(std::fabs(t - std::trunc(t)) * 86400000.0));
    // Rounding can reach a full day. The date part is already fixed by truncation and parseTime
    // refuses hour 24, so the value stops at 23:59:59.999.
    if (ms >= 86400000)
        ms = 86399999;
    return QStringLiteral("%1:%2:%3%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Reverses the split of dateText and timeText. Before day zero the time moves away from zero: day
// -1 with 0.25 is -1.25, not -0.75.
TDateTime combine(qint64 days, double time)
{
    return days < 0 ? double(days) - time : double(days) + time;
}

qint64 parseDate(const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (text.size() != 8 || !d.isValid())
        fail(QStringLiteral("fecha no válida \"%1\"").arg(text));
    // Dates before day zero give a negative count, which combine relies on.
    return kDelphiEpoch.daysTo(d);
}

double parseTime(const QString& text)
{
    // hh:nn:ss followed by milliseconds
    bool ok = text.size() == 11 && text[2] == QLatin1Char(':') && text[5] == QLatin1Char(':');
    int h = 0, n = 0, s = 0, ms = 0;
    if (ok) {
        bool a, b, c, d;
        h = text.mid(0, 2).toInt(&a);
        n = text.mid(3, 2).toInt(&b);
        s = text.mid(6, 2).toInt(&c);
        ms = text.mid(8, 3).toInt(&d);
        ok = a && b && c && d && h < 24 && n < 60 && s < 60;
    }
    if (!ok)
        fail(QStringLiteral("hora no válida \"%1\"").arg(text));
    // "06:00:00000" is 21600000 ms of 86400000, which gives 0.25.
    return (h * 3600000.0 + n * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

// Writes a value in the form parseValue reads for the same field type; the two must change
// together. Empty and Null values do not get here, since toXml handles them first.
QString valueText(const Variant& v, TFieldType type)
{
    switch (type) {
    case TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TFieldType::ftShortint: case TFieldType::ftSmallint: case TFieldType::ftInteger:
    case TFieldType::ftLargeint: case TFieldType::ftByte: case TFieldType::ftWord:
    case TFieldType::ftLongWord:
        return QString::number(v.toInt64());
    case TFieldType::ftFloat: case TFieldType::ftCurrency: case TFieldType::ftSingle:
    case TFieldType::ftBCD:
        // Uses the fewest digits that still read back as the same double.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TFieldType::ftDate:
        return dateText(v.toDate());
    case TFieldType::ftTime:
        return timeText(v.toDate());
    case TFieldType::ftDateTime:
        return dateText(v.toDate()) + QLatin1Char('T') + timeText(v.toDate());
    case TFieldType::ftBlob:
        // The bytes travel as Base64, whatever the type name says; parseValue decodes the same
        // form.
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return v.toString();
    }
}

Variant parseValue(const QString& text, const TPacketField& f)
{
    // Conversions report through ok, which is tested once after the switch, so the error can name
    // the field. The date and time parsers raise their own errors instead.
    bool ok = true;
    Variant result;
    switch (f.type) {
    case TFieldType::ftBoolean:
        if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            result = Variant(true);
        else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            result = Variant(false);
        else
            ok = false;
        break;
    case TFieldType::ftShortint: case TFieldType::ftInteger: {
        const int i = text.toInt(&ok);
        result = Variant(i);
        break;
    }
    case TFieldType::ftSmallint: {
        const short i = text.toShort(&ok);
        result = Variant::SmallInt(i);
        break;
    }
    case TFieldType::ftLargeint:
        result = Variant(text.toLongLong(&ok));
        break;
    case TFieldType::ftByte: {
        const uint i = text.toUInt(&ok);
        // Read as a wider number, so the range is checked before narrowing: "256" is refused
        // instead of wrapping to 0.
        ok = ok && i <= 255;
        result = Variant::Byte(uint8_t(i));
        break;
    }
    case TFieldType::ftWord:
        result = Variant::Word(text.toUShort(&ok));
        break;
    case TFieldType::ftLongWord:
        result = Variant::LongWord(text.toUInt(&ok));
        break;
    case TFieldType::ftFloat: case TFieldType::ftBCD:
        result = Variant(text.toDouble(&ok));
        break;
    case TFieldType::ftSingle:
        result = Variant::Single(text.toFloat(&ok));
        break;
    case TFieldType::ftCurrency:
        result = Variant::Currency(text.toDouble(&ok));
        break;
    case TFieldType::ftDate:
        result = Variant::Date(double(parseDate(text)));
        break;
    case TFieldType::ftTime:
        result = Variant::Date(parseTime(text));
        break;
    case TFieldType::ftDateTime: {
        // Eight date digits, the "T" and eleven time characters make 20. "19000101T18:00:00000"
        // gives day 2 and 0.75, so 2.75.
        if (text.size() != 20 || text[8] != QLatin1Char('T'))
            fail(QStringLiteral("fecha y hora no válida \"%1\" en el campo %2").arg(text, f.name));
        result = Variant::Date(combine(parseDate(text.left(8)), parseTime(text.mid(9))));
        break;
    }
    case TFieldType::ftBlob: {
        // Strict decoding refuses a malformed text; the default would skip the invalid characters.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        result = Variant(*decoded);
        break;
    }
    default:
        result = Variant(text);
    }
    if (!ok)
        fail(QStringLiteral("valor \"%1\" no válido para el campo %2").arg(text, f.name));
    return result;
}

// A field name that is not a valid XML name (blanks, parentheses...) travels
// under a made-up attribute name, with the real one beside it.
QString attributeNameFor(const QString& name, int index, QSet<QString>& used)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    QString attr = name;
    // XML reserves names that begin with "xml", RowState and NullFields are attributes of the row
    // itself, and an element cannot carry the same attribute twice. A field "Total (1)" at index 3
    // travels as "F3_".
    if (!valid.match(attr).hasMatch() || attr.startsWith(QLatin1String("xml"), Qt::CaseInsensitive)
        || attr == QLatin1String("RowState") || attr == QLatin1String("NullFields")
        || used.contains(attr))
        attr = QStringLiteral("F%1_").arg(index);
    used.insert(attr);
    return attr;
}

const QString kRowState = QStringLiteral("RowState");
const QString kNullFields = QStringLiteral("NullFields");

} // namespace

// Ignores letter case and returns the first match, or -1 when there is none.
int TDataPacket::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QByteArray TDataPacket::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    // Runs parallel to fields: the name chosen for a column in the metadata is the one its values
    // use in each row.
    QStringList attrs;
    QSet<QString> used;
    for (int i = 0; i < fields.size(); ++i) {
        const TPacketField& f = fields[i];
        const TypeName& t = typeNameOf(f.type);
        attrs << attributeNameFor(f.name, i, used);
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), attrs.last());
        // The real name is written only when it differs; readField falls back to attrname without
        // it.
        if (attrs.last() != f.name)
            w.writeAttribute(QStringLiteral("fieldname"), f.name);
        w.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(t.name));
        if (*t.subtype)
            w.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(t.subtype));
        // For a BCD field WIDTH carries the precision, not the size; readField makes the same
        // distinction.
        if (f.type == TFieldType::ftBCD) {
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.precision));
            w.writeAttribute(QStringLiteral("DECIMALS"), QString::number(f.scale));
        } else if (f.size > 0) {
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.size));
        }
        if (f.required)
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
    }
    w.writeEndElement(); // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (int r = 0; r < rows.size(); ++r) {
        // The state list may be shorter than the rows; a row beyond its end counts as unmodified.
        const int state = r < rowStates.size() ? rowStates[r] : int(rsUnmodified);
        w.writeEmptyElement(QStringLiteral("ROW"));
        // A packet without states writes no RowState, and fromXml then leaves the list empty
        // again.
        if (!rowStates.isEmpty())
            w.writeAttribute(kRowState, QString::number(state));
        QStringList nulls;
        // A row may hold fewer values than there are fields; the missing columns are simply not
        // written.
        for (int c = 0; c < fields.size() && c < rows[r].size(); ++c) {
            const Variant& v = rows[r][c];
            // An empty variant means no value was given and is left out in any state, while a Null
            // may need naming. In a modified row, readRow turns the absence back into an empty
            // variant.
            if (v.isEmpty())
                continue;
            if (v.isNull()) {
                // Absent means Null, except in the new values of a modified row,
                // where absent means unchanged and a Null is named.
                if (state & rsModified)
                    nulls << attrs[c];
                continue;
            }
            w.writeAttribute(attrs[c], valueText(v, fields[c].type));
        }
        // A blank can separate the names because no name from attributeNameFor contains one.
        if (!nulls.isEmpty())
            w.writeAttribute(kNullFields, nulls.join(QLatin1Char(' ')));
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    return out;
}

namespace {

// Returns the field and passes its attribute name back through attr, since the rows refer to the
// column by that name and not by the real one.
TPacketField readField(const QXmlStreamAttributes& a, QString& attr)
{
    TPacketField f;
    attr = a.value(QLatin1String("attrname")).toString();
    if (attr.isEmpty())
        fail(QStringLiteral("campo sin attrname"));
    f.name = a.hasAttribute(QLatin1String("fieldname")) ? a.value(QLatin1String("fieldname")).toString()
                                                        : attr;
    f.type = typeFromName(a.value(QLatin1String("fieldtype")).toString(),
                          a.value(QLatin1String("SUBTYPE")).toString());
    bool ok = true;
    // A missing WIDTH counts as 0; one that is present must be a non-negative number.
    const int width = a.hasAttribute(QLatin1String("WIDTH")) ? a.value(QLatin1String("WIDTH")).toInt(&ok) : 0;
    if (!ok || width < 0)
        fail(QStringLiteral("WIDTH no válido en el campo %1").arg(f.name));
    if (f.type == TFieldType::ftBCD) {
        f.precision = width;
        f.scale = a.value(QLatin1String("DECIMALS")).toInt();
    } else {
        f.size = width;
    }
    f.required = a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return f;
}

// Appends one row and one state together, which keeps the two lists parallel while fromXml reads.
void readRow(const QXmlStreamAttributes& a, TDataPacket& p, const QHash<QString, int>& columnOf)
{
    int state = rsUnmodified;
    if (a.hasAttribute(kRowState)) {
        bool ok;
        state = a.value(kRowState).toInt(&ok);
        // The state is a set of bits, so combinations up to 15 are accepted.
        if (!ok || state < 0 || state > 15)
            fail(QStringLiteral("RowState no válido \"%1\"").arg(a.value(kRowState)));
    }
    // Decides what a missing attribute means: unchanged in a modified row, Null in any other. The
    // row starts filled with this value and the attributes found then overwrite it.
    const Variant absent = (state & rsModified) ? Variant() : Variant::Null();
    QVector<Variant> row(p.fields.size(), absent);
    for (const QXmlStreamAttribute& attr : a) {
        const QString name = attr.qualifiedName().toString();
        if (name == kRowState)
            continue;
        if (name == kNullFields) {
            // Lists attribute names, not field names. Names without a column are skipped here,
            // while an unknown value attribute below raises an error.
            for (const QString& n : attr.value().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (columnOf.contains(n))
                    row[columnOf[n]] = Variant::Null();
            continue;
        }
        const auto it = columnOf.find(name);
        if (it == columnOf.end())
            fail(QStringLiteral("la fila trae el campo desconocido %1").arg(name));
        // The field's declared type decides how the text is read, which is why the metadata has to
        // be complete by now.
        row[*it] = parseValue(attr.value().toString(), p.fields[*it]);
    }
    p.rows << row;
    p.rowStates << state;
}

} // namespace

TDataPacket TDataPacket::fromXml(const QByteArray& xml)
{
    TDataPacket p;
    QHash<QString, int> columnOf;
    bool anyState = false;
    // Checked first, so blank input gets its own message instead of the parser's.
    if (xml.trimmed().isEmpty())
        fail(QStringLiteral("texto vacío"));
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement())
        fail(r.hasError() ? r.errorString() : QStringLiteral("texto vacío"));
    if (r.name() != QLatin1String("DATAPACKET"))
        fail(QStringLiteral("el elemento raíz es %1 y no DATAPACKET").arg(r.name()));
    // FIELD and ROW count only inside their sections; elements of the same name elsewhere are
    // ignored.
    bool inFields = false, inRows = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (r.name() == QLatin1String("FIELDS"))
                inFields = false;
            else if (r.name() == QLatin1String("ROWDATA"))
                inRows = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = r.name();
        if (name == QLatin1String("FIELDS")) {
            inFields = true;
        } else if (name == QLatin1String("ROWDATA")) {
            inRows = true;
        } else if (name == QLatin1String("FIELD") && inFields) {
            QString attr;
            p.fields << readField(r.attributes(), attr);
            // Two fields under one attribute name would make the row values ambiguous. The partly
            // filled packet is dropped with the exception.
            if (columnOf.contains(attr))
                fail(QStringLiteral("campo repetido %1").arg(attr));
            columnOf.insert(attr, p.fields.size() - 1);
        } else if (name == QLatin1String("ROW") && inRows) {
            // One row with a state is enough to keep the list; the rows without one then stay as
            // rsUnmodified.
            anyState = anyState || r.attributes().hasAttribute(kRowState);
            readRow(r.attributes(), p, columnOf);
        }
    }
    // Malformed XML also ends the loop, so the error has to be checked here before the packet is
    // returned.
    if (r.hasError())
        fail(r.errorString());
    // readRow stored a state for every row; without any RowState in the text they are dropped, so
    // an empty list tells a plain packet from one with states.
    if (!anyState)
        p.rowStates.clear();
    return p;
}
