#pragma once
// A column of a data packet, as the tests of this folder build their packets.
#include "DataPacket.h"

inline TPacketField column(const char* name, TFieldType type, int size = 0)
{
    TPacketField f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = size;
    return f;
}
