/*
 * Fixes the behaviour of SClientDataSet for code that relies on it: moving, searching, filtering,
 * computed and lookup fields, editing, events, and keeping a table as XML. Most tests load a
 * packet of five employees, which opens the dataset, and then work through fields found by name. A
 * TField reads the current record, so a pointer taken once shows other values after a move.
 * Declared fields are added before loading, because the opening matches them against the packet.
 * Each test has its own datasets, and failures are expected as exceptions, often followed by a
 * check that nothing else changed.
 */
#include "DataSource.h"
#include "PacketColumn.h"
#include "SClientDataSet.h"
#include "SysUtils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Employees as a provider would send them; COD_PAIS 0 is the row filters hide.
TDataPacket employees()
{
    // Tests count on this order: record 1 is ANA, 2 Andrés, 3 LUIS, 4 the Null name and 5 luisa.
    // LUIS and luisa differ in case and share their first letters, which the searches below use,
    // and three of the rows have COD_PAIS 170.
    TDataPacket p;
    p.fields = {column("COD_EMPL", TFieldType::ftFloat), column("NOM_EMPL", TFieldType::ftString, 25),
                column("COD_PAIS", TFieldType::ftSmallint)};
    auto row = [](double id, const Variant& name, int pais) {
        return QVector<Variant>{Variant(id), name, Variant::SmallInt(int16_t(pais))};
    };
    p.rows << row(10, "ANA", 170) << row(12, "Andrés", 170) << row(15, "LUIS", 58) << row(20, Variant::Null(), 0)
           << row(25, "luisa", 170);
    return p;
}

// Opens `ds` with the rows of `p`. They pass through the XML writer and reader on the way, so a
// test sees them as a received packet would give them.
void load(SClientDataSet& ds, const TDataPacket& p)
{
    ds.SetXMLData(QString::fromUtf8(p.toXml()));
}

// Walks the visible records and so leaves the dataset at its end: check RecNo before calling this,
// not after. A Null name appears as empty text.
QStringList names(SClientDataSet& ds)
{
    QStringList list;
    for (ds.First(); !ds.Eof(); ds.Next())
        list << ds.FieldByName(QStringLiteral("NOM_EMPL"))->AsString();
    return list;
}

TEST(DataSet, NavigationSetsBofAndEof)
{
    SClientDataSet ds;
    // While closed, counting records raises but IsEmpty answers true, so a caller may ask IsEmpty
    // without checking Active first.
    EXPECT_THROW(ds.RecordCount(), EDatabaseError);
    EXPECT_TRUE(ds.IsEmpty());
    load(ds, employees());
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.Next();
    EXPECT_FALSE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Last();
    // Last sets Eof at once, without a further Next; a Next from there changes nothing, and Prior
    // clears it.
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);
    ds.Prior();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 4);
    // MoveBy returns the steps really taken: from record 4 just three lead back to record 1, so
    // -10 gives -3, and the dataset is then at Bof.
    EXPECT_EQ(ds.MoveBy(-10), -3);
    EXPECT_TRUE(ds.Bof());
    ds.SetRecNo(3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("nom_empl"))->AsString(), QStringLiteral("LUIS"));
    EXPECT_EQ(names(ds).size(), 5);
    ds.Close();
    EXPECT_TRUE(ds.Eof() && ds.Bof() && ds.IsEmpty());
    EXPECT_EQ(ds.FieldCount(), 0);   // fields made at opening go with the rows
}

TEST(DataSet, EmptyDatasetIsBothBofAndEof)
{
    // The fields remain without rows, so they can be found and read: they give Null, or 0 as an
    // integer. RecNo is 0 here because there is no record, and deleting raises.
    TDataPacket p = employees();
    p.rows.clear();
    SClientDataSet ds;
    load(ds, p);
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("COD_EMPL"))->IsNull());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_EMPL"))->AsInteger(), 0);
    EXPECT_THROW(ds.Delete(), EDatabaseError);
}

// One search: `fields` may name several columns separated by semicolons, and `keys` is then an
// array with one value for each.
struct LocateCase {
    const char* fields;
    Variant keys;
    TLocateOptions options;
    int recNo;   // 0: not found
};

class DataSetLocate : public testing::TestWithParam<LocateCase> {};

TEST_P(DataSetLocate, FindsTheFirstMatchingRecord)
{
    SClientDataSet ds;
    load(ds, employees());
    // Starting at record 2 tells a miss, which stays there, from a jump to record 1. The cases
    // that find record 2 show that the current record is searched too.
    ds.SetRecNo(2);
    const LocateCase& c = GetParam();
    EXPECT_EQ(ds.Locate(QString::fromUtf8(c.fields), c.keys, c.options), c.recNo != 0);
    EXPECT_EQ(ds.RecNo(), c.recNo != 0 ? c.recNo : 2);   // a miss leaves the position
}

// The pairs differ in one option at a time: "lu" as a partial key finds record 5, because LUIS
// does not match in case, and record 3 once case is ignored. "AN" without loPartialKey finds
// nothing although ANA begins with it. Keys are converted to the field's type, so "0012" finds the
// number 12, and a Null key finds the Null name. In the last case 58 and ANA both exist but in
// different records, and all the keys must match in one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataSetLocate,
    testing::Values(LocateCase{"NOM_EMPL", Variant("LUIS"), 0, 3},
                    LocateCase{"NOM_EMPL", Variant("luis"), 0, 0},
                    LocateCase{"NOM_EMPL", Variant("luis"), loCaseInsensitive, 3},
                    LocateCase{"NOM_EMPL", Variant("LUISA"), loCaseInsensitive, 5},
                    LocateCase{"NOM_EMPL", Variant("lu"), loPartialKey, 5},
                    LocateCase{"NOM_EMPL", Variant("lu"), loPartialKey | loCaseInsensitive, 3},
                    LocateCase{"NOM_EMPL", Variant("AN"), 0, 0},
                    LocateCase{"NOM_EMPL", Variant("andrÉs"), loCaseInsensitive, 2},
                    LocateCase{"COD_EMPL", Variant(15), 0, 3},
                    LocateCase{"COD_EMPL", Variant("0012"), 0, 2},
                    LocateCase{"COD_EMPL", Variant(1), loPartialKey, 0},   // numbers match whole
                    LocateCase{"NOM_EMPL", Variant::Null(), 0, 4},
                    LocateCase{"cod_pais;nom_empl", Variant(QVector<Variant>{Variant(170), Variant("luisa")}), 0, 5},
                    LocateCase{"COD_PAIS;NOM_EMPL", Variant(QVector<Variant>{Variant(58), Variant("ANA")}), 0, 0}));

TEST(DataSet, LocateFailsClearlyOnBadKeys)
{
    SClientDataSet ds;
    load(ds, employees());
    // Three faults: a key that cannot become the field's type, a field that does not exist, and
    // two fields with a single key. The first is a conversion error and the others are dataset
    // errors, so a handler for one type would not get them all.
    EXPECT_THROW(ds.Locate(QStringLiteral("COD_EMPL"), Variant("doce"), 0), EVariantTypeCastError);
    EXPECT_THROW(ds.Locate(QStringLiteral("NO_EXISTE"), Variant(1), 0), EDatabaseError);
    EXPECT_THROW(ds.Locate(QStringLiteral("COD_EMPL;COD_PAIS"), Variant(1), 0), EDatabaseError);
}

TEST(DataSet, LookupReadsWithoutMoving)
{
    SClientDataSet ds;
    load(ds, employees());
    ds.SetRecNo(4);
    // Finds a record as Locate does but gives back the value of another field; without a match the
    // result is Null, and the position stays at 4 either way.
    EXPECT_EQ(ds.Lookup(QStringLiteral("COD_EMPL"), Variant(15), QStringLiteral("NOM_EMPL")).toString(),
              QStringLiteral("LUIS"));
    EXPECT_TRUE(ds.Lookup(QStringLiteral("COD_EMPL"), Variant(99), QStringLiteral("NOM_EMPL")).isNull());
    EXPECT_EQ(ds.RecNo(), 4);
}

// A filter and the names it must leave visible, in record order; the Null name counts as empty
// text.
struct FilterCase {
    const char* filter;
    QStringList names;
};

class DataSetFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(DataSetFilter, ShowsOnlyMatchingRecords)
{
    SClientDataSet ds;
    load(ds, employees());
    ds.SetFilter(QString::fromUtf8(GetParam().filter));
    // SetFilter only keeps the text; turning it on is what hides records. RecordCount then counts
    // the visible ones, and turning it off brings all five back.
    ds.SetFiltered(true);
    EXPECT_EQ(names(ds), GetParam().names);
    EXPECT_EQ(ds.RecordCount(), GetParam().names.size());
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}

// In the NOT case ANA passes through COD_EMPL <= 10, LUIS through its 58 and the Null name through
// its 0. Text compares with regard to case, so 'luisa' comes after 'M' while 'LUIS' does not.
// Field names and the word "and" work in either case, and a blank filter hides nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataSetFilter,
    testing::Values(FilterCase{"cod_pais > 0", {"ANA", "Andrés", "LUIS", "luisa"}},
                    FilterCase{"COD_PAIS = 170 AND NOM_EMPL <> 'ANA'", {"Andrés", "luisa"}},
                    FilterCase{"NOT (COD_PAIS = 170) OR COD_EMPL <= 10", {"ANA", "LUIS", ""}},
                    FilterCase{"NOM_EMPL IS NULL", {""}},
                    FilterCase{"NOM_EMPL IS NOT NULL and cod_empl >= 20", {"luisa"}},
                    FilterCase{"NOM_EMPL = 'LUIS'", {"LUIS"}},
                    FilterCase{"NOM_EMPL > 'M'", {"luisa"}},   // the Null row compares false
                    FilterCase{"COD_EMPL = 12.0", {"Andrés"}},
                    // an integer too long for 64 bits is read as the number it is, not 0
                    FilterCase{"COD_EMPL < 99999999999999999999", {"ANA", "Andrés", "LUIS", "", "luisa"}},
                    FilterCase{"COD_EMPL > -99999999999999999999 AND COD_EMPL <> 0", {"ANA", "Andrés", "LUIS", "", "luisa"}},
                    FilterCase{"  ", {"ANA", "Andrés", "LUIS", "", "luisa"}}));

TEST(DataSet, FilterHidesRecordsFromLocate)
{
    SClientDataSet ds;
    load(ds, employees());
    ds.SetFilter(QStringLiteral("cod_pais > 0"));
    ds.SetFiltered(true);
    // The record with COD_PAIS 0 is still loaded but hidden by the filter, and neither Locate nor
    // Lookup may reach it.
    EXPECT_FALSE(ds.Locate(QStringLiteral("COD_PAIS"), Variant(0), 0));
    EXPECT_TRUE(ds.Lookup(QStringLiteral("COD_PAIS"), Variant(0), QStringLiteral("COD_EMPL")).isNull());
}

TEST(DataSet, MalformedFilterRaises)
{
    // In turn: a missing right side, an unknown field, an open quote, an open bracket and an
    // unknown operator. The error comes when the filter is turned on, not when its text is set.
    // Each filter gets a new dataset, so that one failure cannot affect the next.
    for (const char* filter : {"COD_PAIS >", "NO_EXISTE = 1", "COD_PAIS = 'abierto", "(COD_PAIS = 1", "COD_PAIS ~ 1"}) {
        SClientDataSet ds;
        load(ds, employees());
        ds.SetFilter(QString::fromUtf8(filter));
        EXPECT_THROW(ds.SetFiltered(true), EDatabaseError) << filter;
    }
}

TEST(DataSet, FiltersNestedBeyondAnyRealOneAreRefused)
{
    // Depth has a limit somewhere between 400 brackets, which must work, and 100000, which must be
    // refused. It also covers chains of NOT and a row of 20000 terms joined by AND, which has no
    // brackets at all. The refusal has to be an ordinary EDatabaseError that the caller can
    // handle; running out of stack would end the whole process.
    const QString term = QStringLiteral("COD_PAIS = 170");
    const struct { QString filter; bool accepted; } cases[] = {
        {QString(400, QLatin1Char('(')) + term + QString(400, QLatin1Char(')')), true},
        {QString(100000, QLatin1Char('(')) + term + QString(100000, QLatin1Char(')')), false},
        {QStringLiteral("NOT ").repeated(100000) + term, false},
        {QStringList(QVector<QString>(20000, term).toList()).join(QStringLiteral(" AND ")), false},
    };
    for (const auto& c : cases) {
        SClientDataSet ds;
        load(ds, employees());
        ds.SetFilter(c.filter);
        if (c.accepted) {
            ds.SetFiltered(true);
            // Three of the five employees have COD_PAIS 170, so the accepted filter is also
            // evaluated correctly.
            EXPECT_EQ(ds.RecordCount(), 3);
        } else {
            // Only the first 40 characters go into the report, as the filters are up to hundreds
            // of thousands long.
            EXPECT_THROW(ds.SetFiltered(true), EDatabaseError) << c.filter.left(40).toStdString();
        }
    }
}

TEST(DataSet, CalculatedFieldsAreComputedOncePerRecordWhenRead)
{
    SClientDataSet ds;
    ds.AddField(QStringLiteral("COD_EMPL"), TFieldType::ftFloat, 0, QStringLiteral("Identificación"));
    ds.AddField(QStringLiteral("NOM_EMPL"), TFieldType::ftString, 25);
    TField* calc = ds.AddCalcField(QStringLiteral("DtfNomEmpl"), TFieldType::ftString, 40, QStringLiteral("Nombre"));
    int calls = 0;
    // The handler runs for one record at a time in the state dsCalcFields. There it may write
    // calculated fields, while writing a field of the data raises.
    ds.OnCalcFields = [&](TDataSet* d) {
        ++calls;
        EXPECT_EQ(d->State(), dsCalcFields);
        const QString name = d->FieldByName(QStringLiteral("NOM_EMPL"))->AsString();
        d->FieldByName(QStringLiteral("DtfNomEmpl"))->SetAsString(QStringLiteral("Sr. ") + name);
        EXPECT_THROW(d->FieldByName(QStringLiteral("NOM_EMPL"))->SetAsString(QStringLiteral("x")), EDatabaseError);
    };
    load(ds, employees());
    EXPECT_EQ(ds.FieldCount(), 3);   // COD_PAIS of the packet is not a field: the code declares them
    // Loading computes nothing. The first read calls the handler and the second uses the value
    // kept for that record, so the count stays at 1.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(calc->AsString(), QStringLiteral("Sr. ANA"));
    EXPECT_EQ(calc->AsString(), QStringLiteral("Sr. ANA"));
    EXPECT_EQ(calls, 1);
    ds.Next();
    EXPECT_EQ(calc->AsString(), QStringLiteral("Sr. Andrés"));
    EXPECT_EQ(calls, 2);
    // valueAt counts rows from 0, so 4 is record 5. The value is computed for that row while the
    // dataset stays at record 2.
    EXPECT_EQ(ds.valueAt(4, calc).toString(), QStringLiteral("Sr. luisa"));
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOM_EMPL"))->SetAsString(QStringLiteral("ANDREA"));
    // The change of NOM_EMPL makes the kept value stale; the next read must compute it again from
    // the new name.
    ds.Post();
    EXPECT_EQ(calc->AsString(), QStringLiteral("Sr. ANDREA"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("cod_empl"))->DisplayLabel(), QStringLiteral("Identificación"));
    // A field declared without a label shows its own name.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOM_EMPL"))->DisplayLabel(), QStringLiteral("NOM_EMPL"));
}

TEST(DataSet, DeclaredFieldsConvertThePacketsTypes)
{
    TDataPacket p = employees();
    // The packet's type and its values are changed together, so that it stays consistent and the
    // difference is between packet and declaration alone.
    p.fields[0].type = TFieldType::ftInteger;   // the server sends whole numbers
    for (auto& row : p.rows)
        row[0] = Variant(row[0].toInt());
    SClientDataSet ds;
    TField* id = ds.AddField(QStringLiteral("Cod_empl"), TFieldType::ftFloat);
    TField* name = ds.AddField(QStringLiteral("NOM_EMPL"), TFieldType::ftString, 3);
    load(ds, p);
    // The declared type wins: the integer 10 of the packet is read as a double.
    EXPECT_EQ(id->Value().type(), VarType::Double);
    EXPECT_EQ(name->AsString(), QStringLiteral("ANA"));
    ds.Next();
    EXPECT_EQ(name->AsString(), QStringLiteral("And"));   // a String(3) field holds three characters
}

TEST(DataSet, DeclaredFieldMissingFromThePacketStopsTheOpening)
{
    SClientDataSet ds;
    // The name is set because the error message starts with it, which tells which of several
    // datasets could not open.
    ds.SetName(QStringLiteral("QryNmTolva"));
    ds.AddField(QStringLiteral("COD_EMPL"), TFieldType::ftFloat);
    ds.AddField(QStringLiteral("FEC_CESA"), TFieldType::ftDateTime);
    try {
        load(ds, employees());
        FAIL() << "opened without FEC_CESA";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("QryNmTolva: Field 'FEC_CESA' not found"));
    }
    // The failed opening leaves the dataset closed, not half open with the fields that did match.
    EXPECT_FALSE(ds.Active());
}

TEST(DataSet, FieldTextFollowsTheFormatSettings)
{
    TDataPacket p;
    p.fields = {column("VAL_PCES", TFieldType::ftFloat), column("FEC_CESA", TFieldType::ftDateTime),
                column("RMT_CESA", TFieldType::ftInteger), column("FIL_PLAN", TFieldType::ftString, 15)};
    // 45291 is the day number of 31/12/2023; a date without a time shows as the date alone.
    p.rows << QVector<Variant>{Variant(1234.5), Variant::Date(45291), Variant(7), Variant("a.doc")};
    SClientDataSet ds;
    load(ds, p);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VAL_PCES"))->AsString(), QStringLiteral("1234,5"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FEC_CESA"))->AsString(), QStringLiteral("31/12/2023"));
    ds.Edit();
    ds.FieldByName(QStringLiteral("VAL_PCES"))->SetAsString(QStringLiteral("10,25"));
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("VAL_PCES"))->AsFloat(), 10.25);
    // Clearing the text of a number field makes it Null, not 0, whereas text that is no number
    // raises.
    ds.FieldByName(QStringLiteral("RMT_CESA"))->SetAsString(QString());
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("RMT_CESA"))->IsNull());
    EXPECT_THROW(ds.FieldByName(QStringLiteral("RMT_CESA"))->SetAsString(QStringLiteral("siete")), EConvertError);
    // Text longer than the field is cut without an error: the first 15 characters are
    // "plantilla_larga".
    ds.FieldByName(QStringLiteral("FIL_PLAN"))->SetAsString(QStringLiteral("plantilla_larga_2024.doc"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FIL_PLAN"))->AsString(), QStringLiteral("plantilla_larga"));
    ds.FieldByName(QStringLiteral("RMT_CESA"))->SetAsInteger(2147483647);
    // One more than the largest 32-bit integer. Numbers are refused rather than cut, and the field
    // keeps the value it had.
    EXPECT_THROW(ds.FieldByName(QStringLiteral("RMT_CESA"))->SetValue(Variant(qint64(2147483648LL))), EDatabaseError);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("RMT_CESA"))->AsInteger(), 2147483647);
    ds.FieldByName(QStringLiteral("FEC_CESA"))->SetAsString(QStringLiteral("01/02/2024"));
    // The day comes first in the text: 45323 is the 1st of February, 32 days after 45291; read the
    // other way it would be the 2nd of January.
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("FEC_CESA"))->AsDateTime(), 45323.0);
}

TEST(DataSet, WritingOutsideEditRaises)
{
    SClientDataSet ds;
    load(ds, employees());
    try {
        ds.FieldByName(QStringLiteral("NOM_EMPL"))->SetAsString(QStringLiteral("X"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("not in edit or insert mode")));
    }
}

TEST(DataSet, EditCancelAndPost)
{
    SClientDataSet ds;
    load(ds, employees());
    // Taken once and used through edits and moves; it shows whatever the current record holds at
    // the time.
    TField* name = ds.FieldByName(QStringLiteral("NOM_EMPL"));
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    name->SetAsString(QStringLiteral("ANITA"));
    EXPECT_TRUE(ds.Modified());
    // Cancel drops the new value and returns to browsing, so the name is the one loaded.
    ds.Cancel();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(name->AsString(), QStringLiteral("ANA"));
    ds.Edit();
    name->SetAsString(QStringLiteral("ANITA"));
    ds.Next();   // moving posts a modified record
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.First();
    EXPECT_EQ(name->AsString(), QStringLiteral("ANITA"));
}

TEST(DataSet, InsertAppendAndDeleteWithTheirEvents)
{
    SClientDataSet ds;
    load(ds, employees());
    QStringList log;
    // Makes a handler that notes its own name. It captures the pointer `what`, which stays valid
    // because every caller passes a string literal, and refers to `log`, which is declared after
    // `ds` but outlives every call made here.
    auto record = [&log](const char* what) { return [&log, what](TDataSet*) { log << QString::fromUtf8(what); }; };
    ds.BeforeInsert = record("BeforeInsert");
    ds.AfterInsert = record("AfterInsert");
    ds.BeforePost = record("BeforePost");
    ds.AfterPost = record("AfterPost");
    ds.BeforeDelete = record("BeforeDelete");
    ds.AfterDelete = record("AfterDelete");
    // Called between BeforeInsert and AfterInsert, which makes it the place to fill in default
    // values.
    ds.OnNewRecord = [&log](TDataSet* d) {
        log << QStringLiteral("OnNewRecord");
        d->FieldByName(QStringLiteral("COD_PAIS"))->SetAsInteger(170);
    };

    // Insert puts the new record before the current one, so it takes number 2 and Andrés moves to
    // 3.
    ds.SetRecNo(2);
    ds.Insert();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_PAIS"))->AsInteger(), 170);
    EXPECT_FALSE(ds.Modified());   // values of OnNewRecord alone do not make a change
    ds.FieldByName(QStringLiteral("NOM_EMPL"))->SetAsString(QStringLiteral("NUEVO"));
    ds.Post();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost"}));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(names(ds), (QStringList{"ANA", "NUEVO", "Andrés", "LUIS", "", "luisa"}));

    ds.Append();
    ds.FieldByName(QStringLiteral("NOM_EMPL"))->SetAsString(QStringLiteral("ULTIMO"));
    ds.Post();
    // Five loaded records and two new ones: the appended record is the last.
    EXPECT_EQ(ds.RecNo(), 7);

    ds.Insert();
    ds.First();   // an untouched new record is dropped
    EXPECT_EQ(ds.RecordCount(), 7);

    log.clear();
    ds.SetRecNo(1);
    // After a deletion the record that followed becomes current, here NUEVO. When the last one is
    // deleted there is none, and the new last record becomes current.
    ds.Delete();
    EXPECT_EQ(log, (QStringList{"BeforeDelete", "AfterDelete"}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOM_EMPL"))->AsString(), QStringLiteral("NUEVO"));
    ds.Last();
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOM_EMPL"))->AsString(), QStringLiteral("luisa"));
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(DataSet, EditOnAnEmptyDatasetInserts)
{
    TDataPacket p = employees();
    p.rows.clear();
    SClientDataSet ds;
    load(ds, p);
    // There is no record to edit, so Edit starts a new one instead of raising.
    ds.Edit();
    EXPECT_EQ(ds.State(), dsInsert);
}

TEST(DataSet, RequiredFieldKeepsTheRecordInInsert)
{
    SClientDataSet ds;
    // The last argument makes COD_EMPR required. CreateDataSet then opens an empty table from
    // these definitions, with no packet involved.
    ds.FieldDefs().Add(QStringLiteral("COD_EMPR"), TFieldType::ftSmallint, 0, true);
    ds.FieldDefs().Add(QStringLiteral("FIL_PLAN"), TFieldType::ftString, 15);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("FIL_PLAN"))->SetAsString(QStringLiteral("a.doc"));
    // The refused Post keeps the record and what was typed in it, so the missing value can be
    // filled in and the same record posted.
    EXPECT_THROW(ds.Post(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName(QStringLiteral("COD_EMPR"))->SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(DataSet, InMemoryTableRoundTripsThroughXml)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("errores.xml"));
    SClientDataSet errors;
    errors.FieldDefs().Add(QStringLiteral("TXT_ERRO"), TFieldType::ftString, 1024);
    errors.FieldDefs().Add(QStringLiteral("FEC_PROC"), TFieldType::ftDateTime);
    errors.CreateDataSet();
    // Text with tags, quotes and an ampersand must come back letter for letter, and the empty line
    // must still be a record.
    const QStringList lines{"<b>12</b>  El Empleado no Tiene Base", "línea con \"comillas\" & <marcas>", ""};
    for (const QString& line : lines) {
        errors.Append();
        errors.FieldByName(QStringLiteral("TXT_ERRO"))->SetAsString(line);
        errors.FieldByName(QStringLiteral("FEC_PROC"))->SetAsDateTime(45291.25);
        errors.Post();
    }
    errors.SaveToFile(file);

    SClientDataSet copy;
    copy.LoadFromFile(file);
    ASSERT_EQ(copy.RecordCount(), 3);
    QStringList read;
    for (copy.First(); !copy.Eof(); copy.Next()) {
        read << copy.FieldByName(QStringLiteral("TXT_ERRO"))->AsString();
        // An exact comparison, without tolerance, since the quarter of a day is 06:00 and has no
        // rounding in binary.
        EXPECT_DOUBLE_EQ(copy.FieldByName(QStringLiteral("FEC_PROC"))->AsDateTime(), 45291.25);
    }
    EXPECT_EQ(read, lines);
    // The width travels with the file, so the copy cuts long text at the same place.
    EXPECT_EQ(copy.FieldByName(QStringLiteral("TXT_ERRO"))->Size(), 1024);

    SClientDataSet viaText;
    // The same table by way of a string instead of a file.
    viaText.SetXMLData(errors.XMLData());
    EXPECT_EQ(viaText.RecordCount(), 3);

    // EmptyDataSet removes the records and leaves the table open; Close below gives up the table
    // itself.
    errors.EmptyDataSet();
    EXPECT_TRUE(errors.IsEmpty());
    errors.Close();
    EXPECT_THROW(errors.Open(), EDatabaseError);   // the memory table went with the closing
    // A file that is not there and a folder that is not there raise different exceptions, so a
    // caller can tell reading from writing.
    EXPECT_THROW(copy.LoadFromFile(dir.filePath(QStringLiteral("no.xml"))), EFOpenError);
    EXPECT_THROW(copy.SaveToFile(dir.filePath(QStringLiteral("no/existe/x.xml"))), EFCreateError);
}

TEST(DataSet, LookupFieldReadsAnotherDataset)
{
    TDataPacket companies;
    companies.fields = {column("COD_EMPR", TFieldType::ftSmallint), column("NOM_EMPR", TFieldType::ftString, 80)};
    companies.rows << QVector<Variant>{Variant::SmallInt(1), Variant("Alcaldía")}
                   << QVector<Variant>{Variant::SmallInt(2), Variant("Gobernación")};
    SClientDataSet cdsGnEmpre;
    load(cdsGnEmpre, companies);

    SClientDataSet rcert;
    rcert.AddField(QStringLiteral("COD_EMPR"), TFieldType::ftSmallint, 0, QStringLiteral("Empresa"));
    rcert.AddField(QStringLiteral("FIL_PLAN"), TFieldType::ftString, 15, QStringLiteral("Plantilla"));
    // The value is not in the packet: it is found in cdsGnEmpre by matching COD_EMPR on both sides
    // and taking NOM_EMPR. That dataset has to be open when the field is read.
    TField* name = rcert.AddLookupField(QStringLiteral("DtfNmbEmpresa"), TFieldType::ftString, 60,
                                        QStringLiteral("Nombre Empresa"), &cdsGnEmpre, QStringLiteral("COD_EMPR"),
                                        QStringLiteral("COD_EMPR"), QStringLiteral("NOM_EMPR"));
    TDataPacket rows;
    rows.fields = {column("COD_EMPR", TFieldType::ftSmallint), column("FIL_PLAN", TFieldType::ftString, 15)};
    // Company 9 is not in the other dataset, so its name is Null and reading it does not raise.
    rows.rows << QVector<Variant>{Variant::SmallInt(2), Variant("b.doc")}
              << QVector<Variant>{Variant::SmallInt(9), Variant("c.doc")};
    load(rcert, rows);
    EXPECT_EQ(name->AsString(), QStringLiteral("Gobernación"));
    rcert.Next();
    EXPECT_TRUE(name->IsNull());
    rcert.Edit();
    // The name follows the key during the edit, before any Post, so a form shows the right company
    // while the code is being changed. The lookup field itself cannot be written.
    rcert.FieldByName(QStringLiteral("COD_EMPR"))->SetAsInteger(1);
    EXPECT_EQ(name->AsString(), QStringLiteral("Alcaldía"));
    EXPECT_THROW(name->SetAsString(QStringLiteral("x")), EDatabaseError);
    // a SmallInt field refuses what does not fit instead of cutting it
    EXPECT_THROW(rcert.FieldByName(QStringLiteral("COD_EMPR"))->SetAsInteger(65537), EDatabaseError);
    EXPECT_EQ(rcert.FieldByName(QStringLiteral("COD_EMPR"))->AsInteger(), 1);
}

TEST(DataSet, DisabledControlsHearOneChangeAtTheEnd)
{
    SClientDataSet ds;
    load(ds, employees());
    TDataSource source;
    source.SetDataSet(&ds);
    int changes = 0;
    source.OnDataChange = [&](QObject*, TField*) { ++changes; };
    // Between DisableControls and EnableControls the source hears nothing, however many records
    // are passed. One change at the end stands for all of them, so a grid redraws once.
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
    }
    EXPECT_EQ(changes, 0);
    ds.EnableControls();
    EXPECT_EQ(changes, 1);
    ds.First();
    EXPECT_EQ(changes, 2);

    // the dialog's "Aceptar" follows the record count, read in the handler
    int states = 0;
    source.OnStateChange = [&](QObject*) { ++states; };
    // Adds 1 when the handler finds records and 100 when it finds none, so a call made before the
    // rows are in place would show in the total.
    source.OnDataChange = [&](QObject*, TField*) { changes += ds.RecordCount() > 0 ? 1 : 100; };
    ds.Close();
    // Closing is announced as a change of state and adds nothing to `changes`. Opening again gives
    // one of each, with the records already there.
    EXPECT_EQ(states, 1);
    EXPECT_EQ(changes, 2);
    load(ds, employees());
    EXPECT_EQ(states, 2);
    EXPECT_EQ(changes, 3);
}

TEST(DataSet, StatementLinesAndCommandTextAreOneStatement)
{
    SClientDataSet q;
    q.SQL().Add(QStringLiteral("SELECT COD_USUA,NOM_USUA"));
    q.SQL().Add(QStringLiteral("FROM GN_USUAR"));
    q.SQL().Add(QStringLiteral("WHERE COD_USUA =:PCODUSUA"));
    // Each line ends with CR LF, the last one too, so words on neighbouring lines cannot run
    // together.
    EXPECT_EQ(q.CommandText(), QStringLiteral("SELECT COD_USUA,NOM_USUA\r\nFROM GN_USUAR\r\nWHERE COD_USUA =:PCODUSUA\r\n"));
    ASSERT_EQ(q.Params().Count(), 1);
    q.ParamByName(QStringLiteral("PCODUSUA"))->SetAsString(QStringLiteral("ADM"));
    // Adding a line looks for parameters again. PFECESA is new, and PCODUSUA has to keep the value
    // given before the line was added.
    q.SQL().Add(QStringLiteral(" AND B.FEC_CESA = :PFECESA "));
    ASSERT_EQ(q.Params().Count(), 2);
    EXPECT_EQ(q.Params()[0]->AsString(), QStringLiteral("ADM"));
    q.ParamByName(QStringLiteral("PFECESA"))->SetAsDateTime(45291);

    // Replaces all the lines. The text is given back as it was set, with no line end added;
    // PFECESA goes because the statement no longer names it, and PCODUSUA keeps "ADM" because its
    // name is still there.
    q.SetCommandText(QStringLiteral("SELECT A FROM T WHERE B = :PCODUSUA ORDER BY A"));
    EXPECT_EQ(q.CommandText(), QStringLiteral("SELECT A FROM T WHERE B = :PCODUSUA ORDER BY A"));
    EXPECT_EQ(q.SQL().Count(), 1);
    ASSERT_EQ(q.Params().Count(), 1);
    EXPECT_EQ(q.Params()[0]->AsString(), QStringLiteral("ADM"));
    // Without lines there is no statement, and the parameters go with it.
    q.SQL().Clear();
    EXPECT_EQ(q.Params().Count(), 0);
    EXPECT_TRUE(q.CommandText().isEmpty());
}

} // namespace

namespace {

TEST(DataSet, AFailingCalculationIsTriedAgainAtTheNextRead)
{
    SClientDataSet ds;
    ds.AddField(QStringLiteral("COD_EMPL"), TFieldType::ftFloat);
    TField* calc = ds.AddCalcField(QStringLiteral("DtfNomEmpl"), TFieldType::ftString, 40);
    int calls = 0;
    ds.OnCalcFields = [&](TDataSet* d) {
        // Fails on the first call alone, like a server that is back by the next attempt.
        if (++calls == 1)
            throw EDatabaseError(QStringLiteral("servidor caído"));
        d->FieldByName(QStringLiteral("DtfNomEmpl"))->SetAsString(QStringLiteral("ANA"));
    };
    load(ds, employees());
    // The error reaches whoever reads the field. The record must not be marked as computed, or the
    // second read would give an empty value without calling the handler again; the count of 2
    // shows that it was called.
    EXPECT_THROW(calc->AsString(), EDatabaseError);
    EXPECT_EQ(calc->AsString(), QStringLiteral("ANA"));
    EXPECT_EQ(calls, 2);
}

} // namespace
