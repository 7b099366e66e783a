// A dataset's local filter text over a small dataset.
#include "DataPacket.h"
#include "FuzzInput.h"
#include "SClientDataSet.h"
#include "SysUtils.h"

namespace {

// The second row has a fractional id and null name and date, so a filter meets missing values as
// well as filled ones.
TDataPacket employees()
{
    TDataPacket p;
    p.fields = {{QStringLiteral("COD_EMPL"), TFieldType::ftFloat, 0},
                {QStringLiteral("NOM_EMPL"), TFieldType::ftString, 25},
                {QStringLiteral("FEC_INGR"), TFieldType::ftDateTime, 0}};
    p.rows << QVector<Variant>{Variant(10.0), Variant(QStringLiteral("ANA")), Variant::Date(45000)}
           << QVector<Variant>{Variant(12.5), Variant::Null(), Variant::Null()};
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SClientDataSet ds;
    // The rows enter through the same XML form that a server reply has.
    ds.SetXMLData(QString::fromUtf8(employees().toXml()));
    try {
        ds.SetFilter(FuzzText(data, size));
        ds.SetFiltered(true);
        // A filter can hide rows but never add any, so two is the ceiling.
        FUZZ_REQUIRE(ds.RecordCount() <= 2);
    } catch (const Exception&) {
    }
    return 0;
}
