#include "VarnelDBgrid.h"

#include "DataSetModel.h"
#include "DataSource.h"
#include "Field.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

QColor defaultRowA() { return Qt::white; }
QColor defaultRowB() { return QApplication::palette().color(QPalette::ToolTipBase); }
QColor defaultFocus() { return QApplication::palette().color(QPalette::Highlight); }

// Paints each cell on its row's colour, with text that stays readable on it.
class TRowColourDelegate : public QStyledItemDelegate {
public:
    explicit TRowColourDelegate(TVarnelDBgrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_grid->ColoresActivos()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QColor background = m_grid->ColorDeFila(index.row());
        painter->fillRect(option.rect, background);
        QStyleOptionViewItem plain = option;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.backgroundBrush = Qt::NoBrush;
        plain.palette.setColor(QPalette::Text, background.lightness() < 128 ? Qt::white : Qt::black);
        QStyledItemDelegate::paint(painter, plain, index);
    }

private:
    TVarnelDBgrid* m_grid;
};

} // namespace

TVarnelDBgrid::TVarnelDBgrid(QWidget* parent)
    : QTableView(parent), ColorFilaA(defaultRowA()), ColorFilaB(defaultRowB()), ColorFoco(defaultFocus()),
      m_model(new TDataSetModel(this))
{
    setModel(m_model);
    setItemDelegate(new TRowColourDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_model, &TDataSetModel::currentRowChanged, this, [this](int row) {
        if (currentIndex().row() != row)
            setCurrentIndex(m_model->index(row, std::max(0, currentIndex().column())));
        viewport()->update();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_model->setCurrentRow(current.row()); });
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
        viewport()->update();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TVarnelDBgrid::AgregarColumna(const QString& fieldName, int width)
{
    // The first own column replaces the default ones: keep those on screen.
    if (m_columns.isEmpty() && DataSet()) {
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
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int width = m_widths.value(m_model->fieldAt(c)->FieldName().toUpper());
        if (width > 0)
            setColumnWidth(c, width);
    }
}
