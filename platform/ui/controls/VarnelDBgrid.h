#pragma once
// The data grid: a table over the dataset of its data source, rows painted
// alternately in ColorFilaA and ColorFilaB and the current row in ColorFoco.
#include "Variant.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <functional>

class QToolButton;
class TDataSet;
class TDataSetModel;
class TDataSource;

class TVarnelDBgrid : public QTableView {
public:
    explicit TVarnelDBgrid(QWidget* parent = nullptr);

    QColor ColorFilaA;
    QColor ColorFilaB;
    QColor ColorFoco;
    // False after EstablecerColores(true, ...): rows keep the palette's colours.
    bool ColoresActivos() const { return m_colores; }

    // desactivar: the palette's colours. Otherwise by kind: "G" the default
    // colours, "A" row A, "B" row B, "F" the current row, each taking valor as
    // an RGB number (0xRRGGBB).
    void EstablecerColores(bool desactivar, const QString& tipo, const Variant& valor);

    // The grid follows the data source's dataset, also when the form moves the
    // source to another dataset.
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_source; }
    TDataSet* DataSet() const;

    // The grid's own columns, in order, by field name; width 0 keeps the
    // default. Without any, every visible field is a column. The current cell
    // of an ellipsis column carries a button that fires OnEditButtonClick.
    void AgregarColumna(const QString& fieldName, int width = 0, bool elipsis = false);
    // A grid whose columns the form lays out: the first own column does not
    // keep the default ones.
    void SoloColumnasPropias() { m_soloPropias = true; }
    // True: no column is narrower than its title.
    bool TitulosCompletos = false;
    // True: the columns are sized to their titles and values within the
    // grid's width at each opening, in place of the widths given.
    bool AnchoAlContenido = false;
    std::function<void()> OnEditButtonClick;

    // The editing option: typing, F2 or a click on the current cell edits a
    // data field; the dataset goes into edit with the first change and posts
    // when the grid moves to another row.
    void SetEdicion(bool edicion);
    bool Edicion() const { return m_edicion; }
    // What a cell editor commits: the text into the row's field.
    void EscribirCelda(const QModelIndex& index, const QString& texto);
    bool ColumnaConElipsis(int column) const;

    // The colour a row is painted with.
    QColor ColorDeFila(int row) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followSource();
    void fitRowHeight();
    void applyWidths();
    void fitColumnsToContent();
    void moveToRow(int row);
    void placeEditButton();

    QPointer<TDataSource> m_source;
    TDataSetModel* m_model;
    QStringList m_columns;
    QHash<QString, int> m_widths;   // by upper-cased field name
    bool m_colores = true;
    bool m_edicion = false;
    bool m_soloPropias = false;
    QSet<QString> m_elipsis;   // by upper-cased field name
    QToolButton* m_boton;
};
