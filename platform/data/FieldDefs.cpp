/*
 * Appends column definitions in call order, without comparing their names.
 */
#include "FieldDefs.h"

void TFieldDefs::Add(const QString& name, TFieldType dataType, int size, bool required)
{
    TPacketField f;
    f.name = name;
    f.type = dataType;
    f.size = size;
    f.required = required;
    m_items << f;
}
