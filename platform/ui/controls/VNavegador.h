#pragma once
// The navigator: buttons that move through and edit the dataset of its data
// source. Button i shows Hints[i] as its hint; a form whose navigator has no
// hints gives it BtnHintOpcion.
#include "Classes.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <initializer_list>

class QToolButton;
class TDataSource;

enum TNavigateBtn {
    nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh,
    nbApplyUpdates, nbCancelUpdates
};

// The default hints, one per button in the order above.
extern const QStringList BtnHintOpcion;

class TVNavegador : public QWidget {
public:
    // A set of buttons that shows or hides the navigator's buttons when assigned.
    class TButtonSet {
    public:
        explicit TButtonSet(TVNavegador* owner);
        TButtonSet& operator=(std::initializer_list<TNavigateBtn> buttons);
        bool contains(TNavigateBtn button) const { return m_set.contains(button); }

    private:
        TVNavegador* m_owner;
        QSet<TNavigateBtn> m_set;
    };

    explicit TVNavegador(QWidget* parent = nullptr);

    TButtonSet VisibleButtons;
    TStringList Hints;      // shown when the navigator is shown
    bool Flat = false;      // applied when the navigator is shown

    void SetDataSource(TDataSource* source) { m_source = source; }
    TDataSource* DataSource() const { return m_source; }
    QToolButton* Boton(TNavigateBtn button) const { return m_buttons[button]; }
    // What pressing the button does.
    void BtnClick(TNavigateBtn button);

protected:
    void showEvent(class QShowEvent* event) override;

private:
    void applyVisible();

    QPointer<TDataSource> m_source;
    QToolButton* m_buttons[nbCancelUpdates + 1];
};
