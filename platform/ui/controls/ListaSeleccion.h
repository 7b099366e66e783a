#pragma once
// The small list dialog of the pickers: one row per choice, accepted with
// "Aceptar", Enter or a double click.
#include <QDialog>
#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;

class TListaSeleccion : public QDialog {
public:
    TListaSeleccion(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    // The chosen row after acceptance; -1 when none.
    int Elegido() const;
    QListWidget* Lista() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

    // Shows the dialog modally; the chosen row, or -1 when cancelled.
    static int Elegir(const QString& title, const QStringList& items, QWidget* parent);
    // Called with each dialog once it is shown (tests choose from here).
    static std::function<void(TListaSeleccion& dialog)> Hook;

private:
    QListWidget* m_list;
    QPushButton* m_ok;
};
