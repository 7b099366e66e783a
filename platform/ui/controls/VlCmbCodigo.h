#pragma once
// The code combo: Items show names, Codigos holds the code of each item at
// the same index; the chosen code is Codigos[ItemIndex].
#include "Classes.h"

#include <QComboBox>
#include <functional>

class TVlCmbCodigo : public QComboBox {
public:
    explicit TVlCmbCodigo(QWidget* parent = nullptr);

    TStringList Codigos;

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    // The code of the chosen item; empty when none is chosen. Raises
    // EStringListError when Codigos is shorter than the items.
    QString Codigo() const;
    // Of a drop-down list: chooses the item of that text, or none.
    void SetText(const QString& text);

    // Fired when the user chooses an item, not when the code sets one.
    std::function<void(QObject* Sender)> OnChange;
};
