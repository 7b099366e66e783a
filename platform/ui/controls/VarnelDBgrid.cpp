/*
 * Shows a dataset as a table and keeps the grid's current cell and the dataset's current record in
 * step. Selecting a row goes through moveToRow to the model, and the model's currentRowChanged
 * signal moves the grid's cell in turn. The delegate asks the grid for row colours and ellipsis
 * columns, and hands edited text to EscribirCelda, which writes it to the dataset's field. Column
 * widths are reapplied at each model reset, and the ellipsis button is placed again when the
 * current cell, the scrolling or the geometry changes.
 */
#include "VarnelDBgrid.h"

#include "DataSetModel.h"
#include "DataSource.h"
#include "Field.h"
#include "Forms.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <limits>

namespace {

// The rows whose values size a column: enough for any lookup, bounded for a long table.
constexpr int kRowsMeasured = 2000;

QColor defaultRowA() { return Qt::white; }
QColor defaultRowB() { return QApplication::palette().color(QPalette::ToolTipBase); }
QColor defaultFocus() { return QApplication::palette().color(QPalette::Highlight); }

// Paints each cell on its row's colour, with text that stays readable on it.
class TRowColourDelegate : public QStyledItemDelegate {
public:
    explicit TRowColourDelegate(TVarnelDBgrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& cell, const QModelIndex& index) const override
    {
        // The value is drawn beside the cell's ellipsis button, not under it.
        QStyleOptionViewItem option = cell;
        // The button is a square as wide as the cell is high, so a cell 120 wide and 20 high
        // leaves 100 for the value.
        if (index == m_grid->currentIndex() && m_grid->ColumnaConElipsis(index.column()))
            option.rect.setRight(option.rect.right() - option.rect.height());
        if (!m_grid->ColoresActivos()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QColor background = m_grid->ColorDeFila(index.row());
        painter->fillRect(cell.rect, background);
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // With these states the style would lay its own selection highlight over the row colour
        // just filled; the background brush is cleared for the same reason.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.backgroundBrush = Qt::NoBrush;
        // By how light the eye sees the colour: pure blue is dark, whatever its lightness.
        const double luma = 0.299 * background.red() + 0.587 * background.green() + 0.114 * background.blue();
        // Pure blue has a luma of 0.114 * 255, about 29, and gets white text; pure yellow, about
        // 226, gets black. Set after initStyleOption, which may put the model's own text colour in
        // the palette.
        plain.palette.setColor(QPalette::Text, luma < 140 ? Qt::white : Qt::black);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    }

    // A value its column cuts shows whole in the cell's tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // Measured unbounded: within the cell's width the text would wrap to fit.
        QStyleOptionViewItem unbounded = option;
        unbounded.rect = QRect();
        if (sizeHint(unbounded, index).width() > option.rect.width())
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view, option.rect);
        else
            QToolTip::hideText();
        return true;
    }

    // The cell's editor keeps the cell's alignment.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto edit = qobject_cast<QLineEdit*>(editor))
            edit->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The model argument is ignored: the text goes through the grid, so that the right record
        // is current and in edit before the field changes.
        if (auto edit = qobject_cast<QLineEdit*>(editor))
            m_grid->EscribirCelda(index, edit->text());
    }

    // The editor leaves the cell's ellipsis button free.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QRect rect = option.rect;
        if (m_grid->ColumnaConElipsis(index.column()))
            rect.setRight(rect.right() - rect.height());
        editor->setGeometry(rect);
    }

private:
    TVarnelDBgrid* m_grid;
};

} // namespace

TVarnelDBgrid::TVarnelDBgrid(QWidget* parent)
    : QTableView(parent), ColorFilaA(defaultRowA()), ColorFilaB(defaultRowB()), ColorFoco(defaultFocus()),
      m_model(new TDataSetModel(this)), m_boton(new QToolButton(viewport()))
{
    // The model comes before the selectionModel() connection below, because setModel gives the
    // view a new selection model.
    setModel(m_model);
    setItemDelegate(new TRowColourDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    fitRowHeight();
    m_boton->setObjectName(QStringLiteral("BotonElipsis"));
    m_boton->setText(QStringLiteral("..."));
    m_boton->setFocusPolicy(Qt::NoFocus);
    m_boton->hide();
    connect(m_boton, &QToolButton::clicked, this, [this] {
        if (OnEditButtonClick)
            Application->RunHandler(OnEditButtonClick);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditButton(); });
    connect(m_model, &TDataSetModel::currentRowChanged, this, [this](int row) {
        // Only a differing row moves the cell: the move itself triggers moveToRow, and this test
        // ends the exchange once both sides agree. Column 0 is taken when there was no current
        // cell.
        if (currentIndex().row() != row)
            setCurrentIndex(m_model->index(row, std::max(0, currentIndex().column())));
        viewport()->update();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { moveToRow(current.row()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
}

QColor TVarnelDBgrid::ColorDeFila(int row) const
{
    if (!m_colores)
        return palette().color(QPalette::Base);
    if (row == currentIndex().row())
        return ColorFoco;
    return row % 2 == 0 ? ColorFilaA : ColorFilaB;
}

void TVarnelDBgrid::EstablecerColores(bool desactivar, const QString& tipo, const Variant& valor)
{
    m_colores = !desactivar;
    if (!desactivar) {
        // A null or empty value gives an invalid QColor, so "A", "B" and "F" then leave their
        // colour as it was; "G" does not look at valor. As an RGB number, 255 is pure blue and
        // 16711680 (0xFF0000) pure red.
        const QColor colour = valor.isNull() || valor.isEmpty() ? QColor() : QColor(QRgb(valor.toInt()));
        if (tipo == QLatin1String("G")) {
            ColorFilaA = defaultRowA();
            ColorFilaB = defaultRowB();
            ColorFoco = defaultFocus();
        } else if (colour.isValid() && tipo == QLatin1String("A")) {
            ColorFilaA = colour;
        } else if (colour.isValid() && tipo == QLatin1String("B")) {
            ColorFilaB = colour;
        } else if (colour.isValid() && tipo == QLatin1String("F")) {
            ColorFoco = colour;
        }
    }
    viewport()->update();
}

// Rows as high as their text, as a Windows data grid draws them, so that
// the grid shows as many records as its height allows.
void TVarnelDBgrid::fitRowHeight()
{
    // Text 16 pixels high gives rows of 20. The minimum is set as well, since the header's own
    // minimum section size could be higher than that.
    const int h = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(h);
    verticalHeader()->setDefaultSectionSize(h);
}

void TVarnelDBgrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

void TVarnelDBgrid::SetDataSource(TDataSource* source)
{
    m_source = source;
    followSource();
}

TDataSet* TVarnelDBgrid::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TVarnelDBgrid::followSource()
{
    if (m_model->dataSet() != DataSet())
        m_model->setDataSet(DataSet());
}

// The data source has no notice of its dataset changing: the grid looks
// before it paints.
bool TVarnelDBgrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint && m_model->dataSet() != DataSet()) {
        followSource();
        // This paint is dropped and another asked for, so the rows are drawn with the model
        // already on the new dataset.
        viewport()->update();
        return true;
    }
    return QTableView::viewportEvent(event);
}

// Leaving a row posts its changes; a record that cannot be posted keeps the grid on it.
void TVarnelDBgrid::moveToRow(int row)
{
    Application->RunHandler([this, row] { m_model->setCurrentRow(row); });
    // The dataset may have stayed where it was, so its position is read back. RecNo counts from 1
    // and rows from 0: if row 4 was asked for and RecNo is still 3, the cell returns to row 2.
    // That enters this method again with a row that matches, which ends the loop.
    TDataSet* ds = DataSet();
    if (ds && ds->Active() && ds->RecNo() > 0 && ds->RecNo() - 1 != row)
        setCurrentIndex(m_model->index(ds->RecNo() - 1, std::max(0, currentIndex().column())));
}

void TVarnelDBgrid::SetEdicion(bool edicion)
{
    m_edicion = edicion;
    m_model->setEditable(edicion);
    setEditTriggers(edicion ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::SelectedClicked
                            : QAbstractItemView::NoEditTriggers);
}

void TVarnelDBgrid::EscribirCelda(const QModelIndex& index, const QString& texto)
{
    TField* field = m_model->fieldAt(index.column());
    TDataSet* ds = DataSet();
    // Text equal to the formatted value writes nothing, so opening and closing an editor without a
    // change does not put the dataset into edit.
    if (!field || !ds || !ds->Active() || field->FormatValue(ds->valueAt(index.row(), field)) == texto)
        return;
    Application->RunHandler([&] {
        // The field writes to the dataset's current record, so the edited row must be made current
        // first: row 4 is record 5.
        if (ds->RecNo() - 1 != index.row())
            ds->SetRecNo(index.row() + 1);
        // A dataset that is already editing or inserting stays in that state.
        if (ds->State() == dsBrowse)
            ds->Edit();
        field->SetAsString(texto);
    });
}

bool TVarnelDBgrid::ColumnaConElipsis(int column) const
{
    const TField* field = m_model->fieldAt(column);
    return field && m_elipsis.contains(field->FieldName().toUpper());
}

void TVarnelDBgrid::placeEditButton()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !ColumnaConElipsis(current.column())) {
        m_boton->hide();
        return;
    }
    const QRect cell = visualRect(current);
    // QRect::right() is the last pixel inside the cell: with right 199 and height 20 the button
    // covers 180 to 199, just beyond the 179 at which the delegate ends the value and the editor.
    m_boton->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
    m_boton->show();
    m_boton->raise();
}

void TVarnelDBgrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    placeEditButton();
}

void TVarnelDBgrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeEditButton();
}

void TVarnelDBgrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (AnchoAlContenido)
        fitColumnsToContent();
}

void TVarnelDBgrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeEditButton();
}

// Calling this again for a field, in whatever letter case, adds no second column: a width above 0
// replaces the stored one, 0 keeps it, and an ellipsis once given stays. The default columns are
// kept only if the dataset is already there at the first call, and SoloColumnasPropias must come
// before that call to have effect.
void TVarnelDBgrid::AgregarColumna(const QString& fieldName, int width, bool elipsis)
{
    if (elipsis)
        m_elipsis.insert(fieldName.toUpper());
    // The first own column replaces the default ones: keep those on screen.
    if (m_columns.isEmpty() && DataSet() && !m_soloPropias) {
        for (const auto& f : DataSet()->Fields()) {
            if (f->Visible())
                m_columns << f->FieldName();
        }
    }
    if (!m_columns.contains(fieldName, Qt::CaseInsensitive))
        m_columns << fieldName;
    if (width > 0)
        m_widths.insert(fieldName.toUpper(), width);
    m_model->setColumnFields(m_columns);
    applyWidths();
}

void TVarnelDBgrid::applyWidths()
{
    if (AnchoAlContenido) {
        fitColumnsToContent();
        return;
    }
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int width = m_widths.value(m_model->fieldAt(c)->FieldName().toUpper());
        // A column without a stored width counts here as the header's default size; a stored 40
        // under a title that needs 75 becomes 75.
        if (TitulosCompletos)
            width = std::max(width > 0 ? width : horizontalHeader()->defaultSectionSize(),
                             horizontalHeader()->sectionSizeHint(c));
        if (width > 0)
            setColumnWidth(c, width);
    }
}

// Each column as wide as its title and the values in sight; when they do not
// all fit, the widest share what the narrower ones leave, equally.
void TVarnelDBgrid::fitColumnsToContent()
{
    const int count = m_model->columnCount();
    const int rows = std::min(m_model->rowCount(), kRowsMeasured);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QVector<int> widths(count);
    for (int c = 0; c < count; ++c) {
        widths[c] = horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r)
            widths[c] = std::max(widths[c], itemDelegate()->sizeHint(option, m_model->index(r, c)).width() + (showGrid() ? 1 : 0));
    }
    QVector<int> ascending = widths;
    std::sort(ascending.begin(), ascending.end());
    int room = viewport()->width();
    // Room is taken for the vertical scroll bar the rows are about to bring.
    if (!verticalScrollBar()->isVisible() && m_model->rowCount() * verticalHeader()->defaultSectionSize() > viewport()->height())
        room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The largest int stands for no cap: when the columns all fit, they keep their measured widths
    // and the spare room stays empty.
    int cap = std::numeric_limits<int>::max();
    // From the narrowest up, a column that needs less than an equal share leaves the rest to the
    // others. With 300 pixels and widths 50, 120 and 200: 50 is under 100, leaving 250; 120 is
    // under 125, leaving 130; 200 exceeds 130, so the cap is 130 and the columns fill the 300
    // exactly.
    for (int i = 0; i < count; ++i) {
        const int share = room / (count - i);
        if (ascending[i] > share) {
            cap = share;
            break;
        }
        room -= ascending[i];
    }
    for (int c = 0; c < count; ++c)
        setColumnWidth(c, std::min(widths[c], cap));
}
