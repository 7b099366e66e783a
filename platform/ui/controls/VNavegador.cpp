/*
 * Lays out twelve tool buttons in a row and turns each press into a call on the dataset of the
 * data source. The enum value of a button is its index in the captions, the hints and the button
 * array, so the three orders must agree. Visibility reaches the buttons as soon as a set is
 * assigned; hints and flatness wait for the next show.
 */
#include "VNavegador.h"

#include "DataSource.h"
#include "Dialogs.h"
#include "Forms.h"

#include <QHBoxLayout>
#include <QToolButton>

const QStringList BtnHintOpcion = {
    QStringLiteral("Primer registro"),    QStringLiteral("Registro anterior"),
    QStringLiteral("Registro siguiente"), QStringLiteral("Último registro"),
    QStringLiteral("Insertar registro"),  QStringLiteral("Borrar registro"),
    QStringLiteral("Editar registro"),    QStringLiteral("Grabar cambios"),
    QStringLiteral("Cancelar cambios"),   QStringLiteral("Refrescar datos"),
    QStringLiteral("Aplicar cambios"),    QStringLiteral("Deshacer cambios"),
};

namespace {

const char* const kCaptions[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x", "\u21bb", "\u2191", "\u21b6"};

} // namespace

TVNavegador::TButtonSet::TButtonSet(TVNavegador* owner) : m_owner(owner)
{
    // Stops at nbRefresh, so the apply and undo buttons start hidden. The set is filled directly
    // because this runs while the navigator is still being constructed, before its buttons exist;
    // applyVisible here would read unset pointers.
    for (int b = nbFirst; b <= nbRefresh; ++b)
        m_set.insert(TNavigateBtn(b));
}

TVNavegador::TButtonSet& TVNavegador::TButtonSet::operator=(std::initializer_list<TNavigateBtn> buttons)
{
    m_set = QSet<TNavigateBtn>(buttons.begin(), buttons.end());
    m_owner->applyVisible();
    return *this;
}

TVNavegador::TVNavegador(QWidget* parent) : QWidget(parent), VisibleButtons(this)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int b = nbFirst; b <= nbCancelUpdates; ++b) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("TNavButton%1").arg(b));
        button->setText(QString::fromUtf8(kCaptions[b]));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        m_buttons[b] = button;
        connect(button, &QToolButton::clicked, this,
                [this, b] { Application->RunHandler([this, b] { BtnClick(TNavigateBtn(b)); }); });
    }
    applyVisible();
}

void TVNavegador::applyVisible()
{
    for (int b = nbFirst; b <= nbCancelUpdates; ++b)
        m_buttons[b]->setVisible(VisibleButtons.contains(TNavigateBtn(b)));
}

void TVNavegador::showEvent(QShowEvent* event)
{
    for (int b = nbFirst; b <= nbCancelUpdates; ++b) {
        m_buttons[b]->setAutoRaise(Flat);
        // A short hint list is allowed: with three hints, button 3 and those after it get empty
        // ones.
        const QString hint = b < Hints.Count() ? Hints[b] : QString();
        m_buttons[b]->setToolTip(hint);
        m_buttons[b]->setStatusTip(hint);
    }
    QWidget::showEvent(event);
}

// Changes reach the server when posted, so applying them is posting and
// undoing them is cancelling the record being edited.
void TVNavegador::BtnClick(TNavigateBtn button)
{
    // The guarded pointer reads null once the source is destroyed, and a press then does nothing.
    TDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbDelete:
        // An empty dataset is ruled out first, so the question is not asked when there is nothing
        // to delete.
        if (!ds->IsEmpty() && MessageDlg(QStringLiteral("¿Borrar el registro?"), mtConfirmation, mbYes | mbNo) == mrYes)
            ds->Delete();
        break;
    case nbEdit: ds->Edit(); break;
    case nbPost:
    case nbApplyUpdates: ds->CheckBrowseMode(); break;
    case nbCancel:
    case nbCancelUpdates: ds->Cancel(); break;
    case nbRefresh:
        ds->Close();
        ds->Open();
        break;
    }
}
