// The data grid's row colours, as painted, and the navigator's buttons over
// an in-memory table.
#include "DataSetModel.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "Field.h"
#include "Forms.h"
#include "SClientDataSet.h"
#include "SysUtils.h"
#include "VNavegador.h"
#include "VarnelDBgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Checks TVarnelDBgrid and TVNavegador over a small in-memory SClientDataSet. fill builds the
// rows, a TDataSource links the dataset to the widget, and each fixture wires these together anew
// for each test. The grid tests grab the viewport and compare pixels, or send keys and clicks and
// read the dataset back; the navigator tests press the real buttons and check record number, state
// and count. Record numbers start at 1 and grid rows at 0, so grid row 2 is RecNo 3.
void fill(SClientDataSet& ds, int rows)
{
    ds.FieldDefs().Add("COD", TFieldType::ftInteger);
    ds.FieldDefs().Add("NOM", TFieldType::ftString, 20);
    ds.FieldDefs().Add("ACT_USUA", TFieldType::ftString, 8);
    // The dataset is built from the definitions above, so they have to come first.
    ds.CreateDataSet();
    // Row 3, for example, gets COD 3 and NOM "F3"; ACT_USUA stays unset.
    for (int i = 1; i <= rows; ++i) {
        ds.Append();
        ds.FieldByName("COD")->SetAsInteger(i);
        ds.FieldByName("NOM")->SetAsString(QStringLiteral("F%1").arg(i));
        ds.Post();
    }
    // Appending leaves the cursor on the last row, while the tests count on starting at record 1.
    ds.First();
}

class Grid : public testing::Test {
protected:
    void SetUp() override
    {
        fill(ds, 4);
        source.SetDataSet(&ds);
        grid.SetDataSource(&source);
        // Three clearly different colours, so that a single pixel tells which rule painted a row.
        grid.ColorFilaA = Qt::white;
        grid.ColorFilaB = Qt::yellow;
        grid.ColorFoco = Qt::blue;
        // Rows 0 to 3 are read from the viewport's image, so all four have to fit in this height.
        grid.resize(420, 260);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.activateWindow();
        // Keys are sent to QApplication::focusWidget(), which needs an active window. A failure
        // here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    // The colour painted at the empty right end of a row's name cell.
    QColor painted(int row)
    {
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.visualRect(grid.model()->index(row, 1));
        // Three pixels in from the right edge stays clear of the cell's border and of short,
        // left-aligned names such as "F1".
        return image.pixelColor(cell.right() - 3, cell.center().y());
    }

    QVector<QColor> paintedRows()
    {
        // Each row is grabbed afresh, so the list shows the grid as it is at the time of the call.
        QVector<QColor> colours;
        for (int row = 0; row < 4; ++row)
            colours << painted(row);
        return colours;
    }

    // Members are destroyed in reverse order: the grid goes first, then the source, and the
    // dataset they refer to last.
    SClientDataSet ds;
    TDataSource source;
    TVarnelDBgrid grid;
};

TEST_F(Grid, RowsAlternateAndTheCurrentRowTakesTheFocusColour)
{
    // Even rows take ColorFilaA and odd rows ColorFilaB, but ColorFoco wins on the current row.
    // Row 0 is therefore blue here and turns white again once the cursor leaves it.
    EXPECT_EQ(paintedRows(), (QVector<QColor>{Qt::blue, Qt::yellow, Qt::white, Qt::yellow}));

    // Item views take their mouse events on the viewport, and visualRect gives viewport
    // coordinates, so the click goes there.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 0)).center());
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(paintedRows(), (QVector<QColor>{Qt::white, Qt::yellow, Qt::blue, Qt::yellow}));

    ds.Last();   // the dataset moves, the grid follows
    EXPECT_EQ(paintedRows(), (QVector<QColor>{Qt::white, Qt::yellow, Qt::white, Qt::blue}));
}

// The text of a row stays readable on its colour: light on the blue of the
// current row, dark on the others.
TEST_F(Grid, TheTextContrastsWithItsRowsColour)
{
    const QImage image = grid.viewport()->grab().toImage();
    // Returns the lightest and darkest grey level found in the name cell, background and text
    // together.
    auto extremes = [&image, this](int row) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 1));
        int lightest = 0, darkest = 255;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const int l = qGray(image.pixel(x, y));
                lightest = std::max(lightest, l);
                darkest = std::min(darkest, l);
            }
        return std::pair{lightest, darkest};
    };
    // Pure blue has a qGray of 39 and yellow one of 215. A level above 200 on the blue row can
    // thus only come from the text, and so can one below 80 on the yellow row.
    EXPECT_GT(extremes(0).first, 200) << "light text on blue";
    EXPECT_LT(extremes(1).second, 80) << "dark text on yellow";
}

TEST_F(Grid, EstablecerColoresByKind)
{
    // The expected theme colours are read at run time, so the test holds under whatever palette
    // the application has.
    const QPalette palette = QApplication::palette();
    struct Case {
        bool disable;
        QString kind;
        Variant value;
        QVector<QColor> rows;
    };
    // The cases run in order on one grid and build on each other: "A" sets the even rows, "B" the
    // odd ones and "F" the current one. The red of the first case is still there in the fourth,
    // where a Null value changes nothing. "G" puts all three back to defaults. Values read as
    // RRGGBB, so 0xFF0000 is red.
    const Case cases[] = {
        {false, "A", Variant(0xFF0000), {Qt::blue, Qt::yellow, Qt::red, Qt::yellow}},
        {false, "B", Variant(0x00FF00), {Qt::blue, Qt::green, Qt::red, Qt::green}},
        {false, "F", Variant(0x000000), {Qt::black, Qt::green, Qt::red, Qt::green}},
        {false, "A", Variant::Null(), {Qt::black, Qt::green, Qt::red, Qt::green}},
        {false, "G", Variant::Null(),
         {palette.color(QPalette::Highlight), palette.color(QPalette::ToolTipBase), Qt::white,
          palette.color(QPalette::ToolTipBase)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        grid.EstablecerColores(c.disable, c.kind, c.value);
        EXPECT_EQ(paintedRows(), c.rows);
    }
    // Green is set first so that the disabling call has a custom colour to suppress; otherwise row
    // 1 would show it below.
    grid.EstablecerColores(false, "B", Variant(0x00FF00));
    grid.EstablecerColores(true, "G", Variant::Null());
    EXPECT_FALSE(grid.ColoresActivos());
    // Row 0 is left out because it is the current row and is not painted in the plain base colour.
    for (int row : {1, 2, 3})
        EXPECT_EQ(painted(row), palette.color(QPalette::Base)) << row;
}

TEST_F(Grid, FollowsTheDataSourceToAnotherDatasetAndAddsColumns)
{
    ds.FieldByName("ACT_USUA")->SetVisible(false);
    // The name is matched to its field without regard to case, and the header shows the field's
    // own spelling.
    grid.AgregarColumna("act_usua", 70);
    ASSERT_EQ(grid.model()->columnCount(), 3);
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "ACT_USUA");
    EXPECT_EQ(grid.columnWidth(2), 70);
    grid.AgregarColumna("NOM");   // a column already there is not repeated
    EXPECT_EQ(grid.model()->columnCount(), 3);

    SClientDataSet other;
    fill(other, 2);
    source.SetDataSet(&other);
    // Grabbing forces a paint over the new dataset, which has two rows where the old one had four.
    grid.viewport()->grab();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->columnCount(), 3);   // its own columns stay
}

// Typing into a cell: the first key opens its editor, Enter commits the text
// (from the event loop, as the editor asks).
void typeInto(TVarnelDBgrid& grid, int row, int column, const QString& text)
{
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(row, column));
    // The focus widget is looked up again for each key, because the first one may move the focus
    // from the grid into the editor it opens. With editing off, the keys keep going to the grid.
    for (QChar key : text)
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

TEST_F(Grid, EditingOptionEditsDataFieldsAndPostsOnLeavingTheRow)
{
    ds.FieldByName("COD")->SetReadOnly(true);
    struct Case {
        const char* what;
        bool editing;
        int column;
        QString after;
    };
    // The order matters: the second case leaves "Nuevo" in record 2, and the check after the loop
    // types the same text again.
    const Case cases[] = {
        {"editing off: typing changes nothing", false, 1, "F2"},
        {"editing on: the text goes into the field", true, 1, "Nuevo"},
        {"a read-only field takes no text", true, 0, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.SetEdicion(c.editing);
        EXPECT_EQ(grid.Edicion(), c.editing);
        typeInto(grid, 1, c.column, QStringLiteral("Nuevo"));
        EXPECT_EQ(ds.RecNo(), 2);
        EXPECT_EQ(ds.Fields()[c.column]->AsString(), c.after);
        // Committing the cell changes the field but does not post, so the dataset stays in dsEdit
        // until the row is left. Where nothing was taken, it must not have entered dsEdit at all.
        EXPECT_EQ(ds.State(), c.after == QLatin1String("Nuevo") ? dsEdit : dsBrowse);
        // Leaving the row posts it.
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(ds.RecNo(), 3);
        EXPECT_EQ(ds.State(), dsBrowse);
        // Back to record 2, to see that the value outlived the post and was not just held in the
        // edit buffer.
        ds.SetRecNo(2);
        EXPECT_EQ(ds.Fields()[c.column]->AsString(), c.after);
    }
    // The same text again is no change: the record stays unedited.
    typeInto(grid, 1, 1, QStringLiteral("Nuevo"));
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(Grid, NumbersStandRightTextsLeftAlsoInTheCellEditor)
{
    grid.SetEdicion(true);
    // Row 2 is measured because its white background lies far from the ink threshold of 128. The
    // blue and yellow rows have a lightness of about half the scale, right beside it.
    const QImage image = grid.viewport()->grab().toImage();
    // Where a cell's ink lies: -1 all in its left half, 1 all in its right half.
    auto side = [&](int column) {
        // The inset of two pixels keeps grid lines from counting as ink.
        const QRect cell = grid.visualRect(grid.model()->index(2, column)).adjusted(2, 2, -2, -2);
        int left = 0, right = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (image.pixelColor(x, y).lightness() < 128)
                    (x < cell.center().x() ? left : right)++;
        // Ink in both halves, or none at all, gives 0, so a centred or an empty cell fails both
        // checks.
        return left && !right ? -1 : right && !left ? 1 : 0;
    };
    EXPECT_EQ(side(0), 1);    // COD, an integer
    EXPECT_EQ(side(1), -1);   // NOM, a text
    for (int column : {0, 1}) {
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(1, column));
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        // The mask drops the vertical flags, which are not under test.
        EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, column == 0 ? Qt::AlignRight : Qt::AlignLeft);
        // Closes the editor without committing, so that the next column starts from the grid.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

TEST_F(Grid, ARecordThatCannotBePostedKeepsTheGridOnItsRowAndSaysWhy)
{
    QStringList shown;
    QObject owner;
    Application->SetOnException([&](const std::exception* e) { shown << ExceptionMessage(*e); }, &owner);
    // This makes the post fail once NOM is Null.
    ds.FieldByName("NOM")->SetRequired(true);
    grid.SetEdicion(true);
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(1, 1));
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    static_cast<QLineEdit*>(editor)->clear();
    // Committing the emptied cell is what puts the dataset into dsEdit.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ds.FieldByName("NOM")->Clear();   // a string text cannot be made Null from the cell: clear it here
    // Leaving the row tries to post. The post fails, the error goes to the application's handler,
    // and both the dataset and the grid stay on record 2, grid row 1.
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("NOM"));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    // Drops the edit that cannot be posted, so it is not pending at teardown.
    ds.Cancel();
}

TEST_F(Grid, TheCurrentCellOfAnEllipsisColumnCarriesItsButton)
{
    auto* button = grid.findChild<QToolButton*>("BotonElipsis");
    ASSERT_TRUE(button);
    grid.AgregarColumna("COD");
    // The third argument makes this an ellipsis column; COD is added without it and shows no
    // button.
    grid.AgregarColumna("NOM", 0, true);
    int clicks = 0;
    // The second click throws, to show that an exception from the handler is reported through the
    // application's handler and does not escape through Qt's event dispatch.
    grid.OnEditButtonClick = [&] {
        ++clicks;
        if (clicks == 2)
            throw Exception("falla del manejador");
    };
    QStringList shown;
    QObject owner;
    Application->SetOnException([&](const std::exception* e) { shown << ExceptionMessage(*e); }, &owner);

    grid.setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_FALSE(button->isVisible());
    // Two rows give two clicks, and the second is the one that throws.
    for (int row : {2, 0}) {
        grid.setCurrentIndex(grid.model()->index(row, 1));
        ASSERT_TRUE(button->isVisible());
        const QRect cell = grid.visualRect(grid.currentIndex());
        // This comparison holds only while the button's geometry is in viewport coordinates, as
        // visualRect is.
        EXPECT_TRUE(cell.contains(button->geometry())) << row;
        EXPECT_EQ(button->geometry().right(), cell.right());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(shown, QStringList({"falla del manejador"}));
    // The button follows its cell when the column grows.
    grid.setColumnWidth(1, 150);
    EXPECT_EQ(button->geometry().right(), grid.visualRect(grid.currentIndex()).right());
    // An editor in the cell leaves the button free.
    grid.SetEdicion(true);
    grid.setFocus();
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    EXPECT_LE(editor->geometry().right(), button->geometry().left());
}

// What the cell shows stays beside its ellipsis button: nothing of the value
// is painted where the button lies, and the value is painted beside it.
TEST_F(Grid, TheEllipsisButtonLeavesTheValueOfItsCellInSight)
{
    auto* button = grid.findChild<QToolButton*>("BotonElipsis");
    ASSERT_TRUE(button);
    grid.AgregarColumna("COD", 60, true);
    grid.AgregarColumna("NOM", 90, true);
    ds.First();
    ds.Edit();
    // Fifteen characters, meant to run on under the button if the text were laid out over the
    // whole cell. The right-aligned code would land there even when short.
    ds.FieldByName("NOM")->SetAsString("PLANTILLA_LARGA");
    ds.Post();
    const struct { const char* caso; int column; } cases[] = {{"a code, right-aligned", 0}, {"a long name", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        grid.setCurrentIndex(grid.model()->index(0, c.column));
        ASSERT_TRUE(button->isVisible());
        // Shrunk by two pixels so that the cell's border does not count as text.
        const QRect under = button->geometry().adjusted(2, 2, -2, -2);
        const QRect beside(grid.visualRect(grid.currentIndex()).left(), under.top(),
                           button->geometry().left() - grid.visualRect(grid.currentIndex()).left(), under.height());
        // The button is hidden for the grab, so that the image shows what the grid itself painted
        // beneath it.
        button->hide();
        const QImage image = grid.viewport()->grab().toImage();
        button->show();
        const auto textPixels = [&image](const QRect& area) {
            int n = 0;
            for (int x = area.left(); x <= area.right(); ++x)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    n += image.pixelColor(x, y) != QColor(Qt::blue);
            return n;
        };
        EXPECT_EQ(textPixels(under), 0);
        EXPECT_GT(textPixels(beside), 0);
    }
}

class Navigator : public testing::Test {
protected:
    void SetUp() override
    {
        fill(ds, 4);
        source.SetDataSet(&ds);
        nav.SetDataSource(&source);
        nav.VisibleButtons = {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel};
        nav.resize(400, 28);
        nav.show();
    }
    void press(TNavigateBtn button) { QTest::mouseClick(nav.Boton(button), Qt::LeftButton); }

    SClientDataSet ds;
    TDataSource source;
    TVNavegador nav;
};

TEST_F(Navigator, MovementButtonsMoveTheDataset)
{
    struct Case {
        TNavigateBtn button;
        int from, to;
    };
    // The last case presses "prior" on the first record, which has to stay where it is.
    const Case cases[] = {{nbFirst, 3, 1}, {nbPrior, 3, 2}, {nbNext, 3, 4}, {nbLast, 1, 4}, {nbPrior, 1, 1}};
    for (const Case& c : cases) {
        ds.SetRecNo(c.from);
        press(c.button);
        EXPECT_EQ(ds.RecNo(), c.to) << c.button;
    }
}

TEST_F(Navigator, EditingButtonsAndTheDeleteConfirmation)
{
    ds.SetRecNo(2);
    press(nbEdit);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName("NOM")->SetAsString("CAMBIADO");
    press(nbPost);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName("NOM")->AsString(), "CAMBIADO");

    press(nbInsert);
    EXPECT_EQ(ds.State(), dsInsert);
    // Cancelling throws the new row away, so the count is still the 4 of fill.
    press(nbCancel);
    EXPECT_EQ(ds.RecordCount(), 4);

    // Answering No keeps the 4 records, then Yes leaves 3.
    for (const int answer : {int(mrNo), int(mrYes)}) {
        int asked = 0;
        // Answers in place of the modal box, which would otherwise wait for a person. It captures
        // loop locals by reference, so it is removed after the loop.
        SetMessageBoxHandler([&](const TMessageBoxRequest&) { ++asked; return answer; });
        const int before = ds.RecordCount();
        press(nbDelete);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(ds.RecordCount(), answer == mrYes ? before - 1 : before);
    }
    SetMessageBoxHandler(nullptr);
}

TEST_F(Navigator, VisibleButtonsAndHints)
{
    nav.hide();
    nav.VisibleButtons = {nbFirst, nbPrior, nbNext, nbLast};
    ASSERT_EQ(BtnHintOpcion.size(), 12);
    for (const QString& hint : BtnHintOpcion)
        nav.Hints.Add(hint);
    nav.show();
    // The button's enum value indexes the hint list, so both must keep the same order.
    for (int b = nbFirst; b <= nbCancelUpdates; ++b) {
        // isVisibleTo asks about the button's own flag relative to the navigator, whether or not
        // the window is on screen.
        EXPECT_EQ(nav.Boton(TNavigateBtn(b))->isVisibleTo(&nav), b <= nbLast) << b;
        EXPECT_EQ(nav.Boton(TNavigateBtn(b))->toolTip(), BtnHintOpcion[b]);
    }
    // Buttons left out of VisibleButtons are hidden, not destroyed.
    EXPECT_EQ(nav.findChildren<QToolButton*>().size(), 12);
}

} // namespace
