#pragma once
// The data packet that travels between a provider and a client dataset:
// field definitions, rows of variants and, for a delta, each row's state.
// Its text form is the XML data-packet format (DATAPACKET / METADATA / ROWDATA).
#include "Variant.h"
#include <QByteArray>
#include <QString>
#include <QVector>

enum class TFieldType {
    ftString, ftSmallint, ftInteger, ftLargeint, ftWord, ftBoolean,
    ftFloat, ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftMemo, ftBlob,
    // Kept after the first ones so that their order stays as it was.
    ftUnknown,          // an untyped parameter; never a packet column
    ftShortint, ftByte, ftLongWord, ftSingle, ftWideString
};

struct TPacketField {
    QString name;
    TFieldType type = TFieldType::ftString;
    int size = 0;          // characters for strings, 0 otherwise
    int precision = 0;     // digits of a BCD column
    int scale = 0;         // decimals of a BCD column
    bool required = false;
};

// Row states of a delta packet, as bit flags.
enum TRowState : int {
    rsUnmodified = 0,
    rsOriginal = 1,        // the old values of a modified row (followed by its new values)
    rsDeleted = 2,
    rsInserted = 4,
    rsModified = 8         // the new values; an unchanged field is Empty
};

struct TDataPacket {
    QVector<TPacketField> fields;
    QVector<QVector<Variant>> rows;
    QVector<int> rowStates;          // parallel to rows; empty for a plain data packet

    int fieldIndex(const QString& name) const;   // case-insensitive, -1 when absent

    QByteArray toXml() const;
    // Raises EDatabaseError with a clear message for text that is not a valid packet.
    static TDataPacket fromXml(const QByteArray& xml);
};
