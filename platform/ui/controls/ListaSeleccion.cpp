/*
 * Offers a list of texts in a modal dialog and answers with the number of the chosen row. Elegir
 * builds the dialog on the stack, runs it through Application->ExecModal and then asks Elegido,
 * which reads the dialog's result and the current row.
 */
#include "ListaSeleccion.h"

#include "Forms.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::function<void(TListaSeleccion& dialog)> TListaSeleccion::Hook;

TListaSeleccion::TListaSeleccion(const QString& title, const QStringList& items, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->addItems(items);
    // The first row is preselected, so Aceptar has a row to return; an empty list disables the
    // button instead.
    if (!items.isEmpty())
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    m_ok->setEnabled(!items.isEmpty());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
}

int TListaSeleccion::Elegido() const
{
    // The list keeps its current row after a cancel, so the result is tested first.
    return result() == QDialog::Accepted ? m_list->currentRow() : -1;
}

int TListaSeleccion::Elegir(const QString& title, const QStringList& items, QWidget* parent)
{
    TListaSeleccion dialog(title, items, parent);
    TNotifyEvent hook;
    if (Hook)
        hook = [&dialog] { Hook(dialog); };
    Application->ExecModal(dialog, hook);
    return dialog.Elegido();
}
