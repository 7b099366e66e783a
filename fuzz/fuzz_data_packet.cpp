// The XML data packet a server reply or a saved dataset holds.
#include "DataPacket.h"
#include "FuzzInput.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDataPacket packet;
    try {
        packet = TDataPacket::fromXml(FuzzBytes(data, size));
    } catch (const Exception&) {
        return 0;
    }
    // What was read is written and read back to the same rows.
    const TDataPacket again = TDataPacket::fromXml(packet.toXml());
    FUZZ_REQUIRE(again.rows.size() == packet.rows.size() && again.fields.size() == packet.fields.size());
    return 0;
}
