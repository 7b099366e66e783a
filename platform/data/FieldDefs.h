/*
 * Keeps an ordered list of packet field descriptions, built one at a time or replaced whole.
 */
#pragma once
// The column definitions an in-memory table is created from.
#include "DataPacket.h"

#include <QString>
#include <QVector>

class TFieldDefs {
public:
    void Add(const QString& name, TFieldType dataType, int size = 0, bool required = false);
    void Clear() { m_items.clear(); }
    int Count() const { return m_items.size(); }
    // The index must lie from 0 to Count() - 1, as QVector::at() requires.
    const TPacketField& operator[](int index) const { return m_items.at(index); }
    const QVector<TPacketField>& items() const { return m_items; }
    void assign(const QVector<TPacketField>& items) { m_items = items; }

private:
    QVector<TPacketField> m_items;
};
