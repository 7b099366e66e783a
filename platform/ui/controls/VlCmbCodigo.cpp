/*
 * Joins the combo's current index to the list of codes kept beside it, and sets text by editing or
 * by search as the box allows.
 */
#include "VlCmbCodigo.h"

#include <QLineEdit>

TVlCmbCodigo::TVlCmbCodigo(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

QString TVlCmbCodigo::Codigo() const
{
    return currentIndex() < 0 ? QString() : Codigos[currentIndex()];
}

void TVlCmbCodigo::SetText(const QString& text)
{
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchExactly));
}
