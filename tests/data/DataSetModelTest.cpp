/*
 * Checks how TDataSetModel shows a dataset as a table: which columns it offers, their titles, the
 * text and alignment of cells, and the current row. Most tests attach the model to an
 * SClientDataSet and then open, close, move or edit the dataset, expecting the model to follow
 * without being attached again. Model rows and columns count from 0 while the dataset's RecNo
 * counts from 1, so row 0 is record 1. Columns come from the dataset's visible fields unless
 * setColumnFields names others.
 */
#include "DataSetModel.h"
#include "PacketColumn.h"
#include "SClientDataSet.h"

#include <gtest/gtest.h>

namespace {

// Opens `ds` with two records by setting its XML; the second has a Null VAL_PCES. Calling it after
// Close opens the dataset again with the same rows.
void loadSelection(SClientDataSet& ds)
{
    TDataPacket p;
    p.fields = {column("COD_EMPL", TFieldType::ftFloat), column("NRO_CONT", TFieldType::ftString, 12),
                column("VAL_PCES", TFieldType::ftFloat)};
    p.rows << QVector<Variant>{Variant(51789234.0), Variant("C-1"), Variant(1500000.5)}
           << QVector<Variant>{Variant(79456123.0), Variant("C-2"), Variant::Null()};
    ds.SetXMLData(QString::fromUtf8(p.toXml()));
}

TEST(DataSetModel, ShowsVisibleFieldsWithTheirLabels)
{
    // Fields declared before the opening decide the columns. With NRO_CONT hidden, the model's
    // columns are 0 COD_EMPL, 1 VAL_PCES and 2 the calculated DtfNomEmpl.
    SClientDataSet ds;
    ds.AddField(QStringLiteral("COD_EMPL"), TFieldType::ftFloat, 0, QStringLiteral("Identificación"));
    ds.AddField(QStringLiteral("NRO_CONT"), TFieldType::ftString, 12, QStringLiteral("Contrato"))->SetVisible(false);
    ds.AddField(QStringLiteral("VAL_PCES"), TFieldType::ftFloat, 0, QStringLiteral("Valor Pagado por Cesantía"));
    TField* name = ds.AddCalcField(QStringLiteral("DtfNomEmpl"), TFieldType::ftString, 40, QStringLiteral("Nombre"));
    // Reads the hidden NRO_CONT, which shows that hiding a field takes away its column but not its
    // value.
    ds.OnCalcFields = [](TDataSet* d) {
        d->FieldByName(QStringLiteral("DtfNomEmpl"))->SetAsString(d->FieldByName(QStringLiteral("NRO_CONT"))->AsString());
    };
    TDataSetModel model;
    // Attached while the dataset is closed, so the rows checked further on can only come from the
    // model noticing the opening.
    model.setDataSet(&ds);
    EXPECT_EQ(model.rowCount(), 0);   // closed

    loadSelection(ds);
    ASSERT_EQ(model.columnCount(), 3);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Identificación"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    EXPECT_EQ(model.fieldAt(2), name);
    // Cells show the field's text, with a decimal comma; a Null shows as empty text.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1500000,5"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QString());
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("C-2"));   // computed for that row
    // Reading cells of the second row has not moved the dataset, so painting a grid does not
    // disturb whoever is using the current record.
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataSetModel, GridColumnsByFieldName)
{
    SClientDataSet ds;
    loadSelection(ds);
    TDataSetModel model;
    model.setDataSet(&ds);
    // The columns follow the order asked for, and case does not matter in the names. ACT_USUA is
    // not in the packet and is passed over, so three names give two columns and COD_EMPL becomes
    // column 1.
    model.setColumnFields({QStringLiteral("nro_cont"), QStringLiteral("ACT_USUA"), QStringLiteral("COD_EMPL")});
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NRO_CONT"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("79456123"));
    ds.Close();
    EXPECT_EQ(model.columnCount(), 0);   // the packet's fields went with it
    loadSelection(ds);
    EXPECT_EQ(model.columnCount(), 2);   // kept across reopenings
}

// A grid of its own columns says what it will list before any selection.
TEST(DataSetModel, ChosenColumnsOfDeclaredFieldsKeepTheirTitlesWhileClosed)
{
    SClientDataSet ds;
    ds.AddField(QStringLiteral("COD_EMPL"), TFieldType::ftFloat, 0, QStringLiteral("Identificación"));
    ds.AddField(QStringLiteral("VAL_PCES"), TFieldType::ftFloat, 0, QStringLiteral("Valor Pagado por Cesantias"));
    TDataSetModel model;
    model.setDataSet(&ds);
    model.setColumnFields({QStringLiteral("VAL_PCES"), QStringLiteral("COD_EMPL")});
    // The first pass starts with a dataset never opened and the second with one just closed;
    // titles must be there in both, since declared fields outlive the rows.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(model.columnCount(), 2) << "pass " << pass;
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Valor Pagado por Cesantias"));
        EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Identificación"));
        loadSelection(ds);
        EXPECT_EQ(model.rowCount(), 2);
        ds.Close();
    }
}

TEST(DataSetModel, CurrentRowFollowsTheDatasetAndTheSelection)
{
    SClientDataSet ds;
    loadSelection(ds);
    TDataSetModel model;
    model.setDataSet(&ds);
    QVector<int> current;
    QObject::connect(&model, &TDataSetModel::currentRowChanged, [&](int row) { current << row; });
    ds.Next();
    // Next goes from record 1 to record 2, which the model reports once, as row 1.
    EXPECT_EQ(current, QVector<int>{1});
    // The other direction: choosing row 0 in the model moves the dataset to record 1.
    model.setCurrentRow(0);
    EXPECT_EQ(ds.RecNo(), 1);
    // Row 5 does not exist among two records, and the dataset stays where it was.
    model.setCurrentRow(5);
    EXPECT_EQ(ds.RecNo(), 1);

    ds.Append();
    ds.FieldByName(QStringLiteral("NRO_CONT"))->SetAsString(QStringLiteral("C-3"));
    ds.Post();
    // The posted record reaches the model without the packet being loaded again.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("C-3"));
}

TEST(DataSetModel, NumbersAlignRightAndEverythingElseLeft)
{
    // Each type with the horizontal alignment expected; the columns are built from this table in
    // the same order.
    const std::pair<TFieldType, Qt::Alignment> cases[] = {
        {TFieldType::ftSmallint, Qt::AlignRight}, {TFieldType::ftInteger, Qt::AlignRight},
        {TFieldType::ftLargeint, Qt::AlignRight}, {TFieldType::ftFloat, Qt::AlignRight},
        {TFieldType::ftCurrency, Qt::AlignRight}, {TFieldType::ftBCD, Qt::AlignRight},
        {TFieldType::ftString, Qt::AlignLeft},    {TFieldType::ftDate, Qt::AlignLeft},
        {TFieldType::ftDateTime, Qt::AlignLeft},  {TFieldType::ftBoolean, Qt::AlignLeft},
        {TFieldType::ftMemo, Qt::AlignLeft},
    };
    TDataPacket p;
    QVector<Variant> row;
    for (const auto& c : cases) {
        // Names run C0, C1 and so on, from the number of fields added so far. Only the string
        // column gets a width.
        p.fields << column(qPrintable(QStringLiteral("C%1").arg(p.fields.size())), c.first,
                           c.first == TFieldType::ftString ? 10 : 0);
        row << Variant::Null();
    }
    // A single row of Nulls gives the model cells to be asked about, and shows that alignment
    // comes from the field's type and not from the value.
    p.rows << row;
    SClientDataSet ds;
    ds.SetXMLData(QString::fromUtf8(p.toXml()));
    TDataSetModel model;
    model.setDataSet(&ds);
    // Must hold before the loop, which indexes `cases` with the model's column number.
    ASSERT_EQ(model.columnCount(), int(std::size(cases)));
    for (int c = 0; c < model.columnCount(); ++c) {
        const auto alignment = Qt::Alignment(model.data(model.index(0, c), Qt::TextAlignmentRole).toInt());
        // The model adds vertical centring to the horizontal alignment, so the table's value is
        // combined with it before comparing.
        EXPECT_EQ(alignment, cases[c].second | Qt::AlignVCenter) << "column " << c;
    }
}

} // namespace
