/*
 * Sends packets of typed fields and rows through toXml and fromXml and checks what comes back,
 * then reads a packet written by hand, and last checks that faulty text is refused with an
 * EDatabaseError. The round trips compare the result with the packet that went in, so a mistake
 * that writer and reader share could pass them; the hand-written packet ties the reader to fixed
 * text instead. The refusals run through one parameterised test, whose table gives the faulty text
 * and a fragment the message must hold. Each test builds its own packet, so none depends on
 * another.
 */
#include "DataPacket.h"
#include "PacketColumn.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(DataPacket, EveryTypeSurvivesTheRoundTrip)
{
    TDataPacket p;
    // The order matters: the rows below give their values by position, and the loops compare
    // column by column.
    p.fields = {column("NOM_EMPL", TFieldType::ftString, 25), column("COD_EMPR", TFieldType::ftSmallint),
                column("RMT_CESA", TFieldType::ftInteger), column("BIG", TFieldType::ftLargeint),
                column("VAL_PCES", TFieldType::ftFloat), column("IND", TFieldType::ftBoolean),
                column("FEC_CESA", TFieldType::ftDate), column("ACT_HORA", TFieldType::ftDateTime),
                column("HORA", TFieldType::ftTime), column("OBS_SEVA", TFieldType::ftMemo),
                column("BMP_REPO", TFieldType::ftBlob), column("Nombre Empresa", TFieldType::ftString, 60),
                column("VAL", TFieldType::ftCurrency)};
    // Index 11 is "Nombre Empresa", so the one required field is also the one whose name holds a
    // space.
    p.fields[11].required = true;
    // Values at the edges of their types: 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so a detour through floating point would change it, and 1.0 / 86400 is one second. The
    // byte array gets its length of 3 explicitly, because its first byte is zero and would end a C
    // string at once. The quotes, "&", "<" and the line break need escaping to survive as XML
    // attributes.
    p.rows << QVector<Variant>{Variant("Peña & <Ñandú> \"x\""), Variant::SmallInt(-3), Variant(2147483647),
                               Variant(qint64(9007199254740993LL)), Variant(1234567.125), Variant(true),
                               Variant::Date(45291), Variant::Date(45291.5 + 1.0 / 86400),
                               Variant::Date(0.75), Variant("línea 1\r\nlínea 2"),
                               Variant(QByteArray("\x00\x01\xff", 3)), Variant("ACME"), Variant::Currency(12.3456)};
    p.rows << QVector<Variant>(p.fields.size(), Variant::Null());
    // Zero, false and empty text must come back as values; the loop below checks each against its
    // original, while the row above must come back as Null throughout. Negative dates lie before
    // day zero.
    p.rows << QVector<Variant>{Variant(""), Variant::SmallInt(0), Variant(0), Variant(qint64(0)), Variant(-0.5),
                               Variant(false), Variant::Date(-1), Variant::Date(-1.25), Variant::Date(0),
                               Variant(""), Variant(QByteArray()), Variant(""), Variant::Currency(0)};

    const TDataPacket back = TDataPacket::fromXml(p.toXml());
    // An assertion rather than an expectation, since the loop indexes both field lists with the
    // same counter.
    ASSERT_EQ(back.fields.size(), p.fields.size());
    for (int c = 0; c < p.fields.size(); ++c) {
        EXPECT_EQ(back.fields[c].name, p.fields[c].name);
        EXPECT_EQ(back.fields[c].type, p.fields[c].type) << c;
        EXPECT_EQ(back.fields[c].size, p.fields[c].size) << c;
        EXPECT_EQ(back.fields[c].required, p.fields[c].required) << c;
    }
    // The packet went out without row states, so the reader must not make up any, not even
    // rsOriginal for each row.
    EXPECT_TRUE(back.rowStates.isEmpty());
    ASSERT_EQ(back.rows.size(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < p.fields.size(); ++c) {
            const Variant& want = p.rows[r][c];
            const Variant& got = back.rows[r][c];
            // Null is settled first, so the comparisons by value below deal with real values
            // alone.
            if (want.isNull()) {
                EXPECT_TRUE(got.isNull()) << r << "," << c;
            } else if (p.fields[c].type == TFieldType::ftDateTime || p.fields[c].type == TFieldType::ftTime) {
                // The tolerance is in days: 1e-9 is about 0.09 milliseconds, enough for rounding
                // in the time's text form, while the one second of the first row (about 1.2e-5)
                // would be missed if lost.
                EXPECT_NEAR(got.toDate(), want.toDate(), 1e-9) << r << "," << c;
            } else if (p.fields[c].type == TFieldType::ftBlob) {
                EXPECT_EQ(got.toByteArray(), want.toByteArray()) << r << "," << c;
            } else {
                // The type is compared besides the value, so that an integer coming back as an
                // equal double still fails.
                EXPECT_EQ(got.type(), want.type()) << r << "," << c;
                EXPECT_TRUE(got == want) << r << "," << c << " " << got.toString().toStdString();
            }
        }
    }
}

TEST(DataPacket, DeltaKeepsRowStatesAndTellsUnchangedFromNull)
{
    TDataPacket p;
    p.fields = {column("COD_EMPR", TFieldType::ftSmallint), column("FIL_PLAN", TFieldType::ftString, 15),
                column("ACT_USUA", TFieldType::ftString, 8)};
    // In the modified row Variant() means that the column was not changed and Variant::Null() that
    // it was set to Null; the two must stay apart, or an update could wipe a column nobody
    // touched.
    p.rows << QVector<Variant>{Variant::SmallInt(1), Variant("a.doc"), Variant("ADM")}
           << QVector<Variant>{Variant(), Variant::Null(), Variant("JUAN")}
           << QVector<Variant>{Variant::SmallInt(2), Variant::Null(), Variant("ADM")};
    // One state for each row, in the same order as the rows.
    p.rowStates << rsOriginal << rsModified << rsInserted;

    const TDataPacket back = TDataPacket::fromXml(p.toXml());
    EXPECT_EQ(back.rowStates, p.rowStates);
    EXPECT_TRUE(back.rows[1][0].isEmpty());   // unchanged
    EXPECT_TRUE(back.rows[1][1].isNull());    // set to Null
    EXPECT_EQ(back.rows[1][2].toString(), QStringLiteral("JUAN"));
    EXPECT_TRUE(back.rows[2][1].isNull());    // absent in a plain row is Null
}

TEST(DataPacket, ReadsThePacketFormatWrittenByHand)
{
    // Covers what the round trip cannot show: subtypes, a PARAMS element that has to be accepted,
    // and a ROW without attributes.
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"TXT_ERRO\" fieldtype=\"string\" WIDTH=\"1024\"/>"
        "<FIELD attrname=\"TEX_EROR\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "<FIELD attrname=\"RMT\" fieldtype=\"i4\" SUBTYPE=\"Autoinc\"/>"
        "<FIELD attrname=\"IMP\" fieldtype=\"fixed\" WIDTH=\"15\" DECIMALS=\"2\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW TXT_ERRO=\"uno\" TEX_EROR=\"dos\" RMT=\"7\" IMP=\"10.25\"/><ROW/>"
        "</ROWDATA></DATAPACKET>";
    const TDataPacket p = TDataPacket::fromXml(xml);
    ASSERT_EQ(p.fields.size(), 4);
    // The subtype decides for bin.hex: "Text" makes it a memo. "Autoinc" leaves an i4 a plain
    // integer, and for "fixed" WIDTH becomes the precision and DECIMALS the scale.
    EXPECT_EQ(p.fields[1].type, TFieldType::ftMemo);
    EXPECT_EQ(p.fields[2].type, TFieldType::ftInteger);
    EXPECT_EQ(p.fields[3].type, TFieldType::ftBCD);
    EXPECT_EQ(p.fields[3].precision, 15);
    EXPECT_EQ(p.fields[3].scale, 2);
    // Names are found whatever their case, and an unknown name gives -1 instead of raising.
    EXPECT_EQ(p.fieldIndex(QStringLiteral("tex_eror")), 1);
    EXPECT_EQ(p.fieldIndex(QStringLiteral("nada")), -1);
    ASSERT_EQ(p.rows.size(), 2);
    // A memo's value is taken as text, although its fieldtype is bin.hex.
    EXPECT_EQ(p.rows[0][1].toString(), QStringLiteral("dos"));
    EXPECT_EQ(p.rows[0][2].toInt(), 7);
    EXPECT_DOUBLE_EQ(p.rows[0][3].toDouble(), 10.25);
    // The bare ROW still counts as a record, with its columns Null.
    EXPECT_TRUE(p.rows[1][0].isNull());
}

// One faulty packet: `what` names it in the failure report, `xml` is the text to read and
// `inMessage` the fragment the error must contain.
struct Malformed {
    const char* what;
    const char* xml;
    const char* inMessage;
};

class DataPacketMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(DataPacketMalformed, RaisesDatabaseErrorWithAClearMessage)
{
    // Text that is accepted reaches FAIL; an exception of another type is not caught here and
    // fails the test too.
    try {
        TDataPacket::fromXml(QByteArray(GetParam().xml));
        FAIL() << "accepted " << GetParam().what;
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Paquete de datos no válido"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().inMessage))) << e.what();
    }
}

// Works by joining adjacent string literals, so both arguments must be literals themselves.
#define PACKET(fields, rows) \
    "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" fields "</FIELDS></METADATA><ROWDATA>" rows "</ROWDATA></DATAPACKET>"

// The faults go from the document as a whole to the fields and then to the rows. Several values
// look right but break a rule: 40000 is above the 32767 of an i2, 20230230 is the 30th of
// February, and 2023-01-01 lacks the time that a dateTime needs.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataPacketMalformed,
    testing::Values(
        Malformed{"empty text", "", "vacío"},
        Malformed{"not xml", "esto no es XML", ""},
        Malformed{"wrong root", "<TABLE/>", "TABLE"},
        Malformed{"unclosed", "<DATAPACKET><METADATA>", ""},
        Malformed{"unknown type", PACKET("<FIELD attrname=\"A\" fieldtype=\"money\"/>", ""), "money"},
        Malformed{"field without name", PACKET("<FIELD fieldtype=\"i4\"/>", ""), "attrname"},
        Malformed{"repeated field", PACKET("<FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"A\" fieldtype=\"i2\"/>", ""), "repetido"},
        Malformed{"bad width", PACKET("<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"x\"/>", ""), "WIDTH"},
        Malformed{"text in integer", PACKET("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW A=\"doce\"/>"), "doce"},
        Malformed{"smallint overflow", PACKET("<FIELD attrname=\"A\" fieldtype=\"i2\"/>", "<ROW A=\"40000\"/>"), "40000"},
        Malformed{"bad date", PACKET("<FIELD attrname=\"A\" fieldtype=\"date\"/>", "<ROW A=\"20230230\"/>"), "20230230"},
        Malformed{"bad date-time", PACKET("<FIELD attrname=\"A\" fieldtype=\"dateTime\"/>", "<ROW A=\"2023-01-01\"/>"), "2023-01-01"},
        Malformed{"bad boolean", PACKET("<FIELD attrname=\"A\" fieldtype=\"boolean\"/>", "<ROW A=\"si\"/>"), "si"},
        Malformed{"bad blob", PACKET("<FIELD attrname=\"A\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>", "<ROW A=\"%%%\"/>"), "%%%"},
        Malformed{"unknown column in row", PACKET("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW B=\"1\"/>"), "B"},
        Malformed{"bad row state", PACKET("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW RowState=\"x\" A=\"1\"/>"), "RowState"}));

} // namespace
