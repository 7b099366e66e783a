#pragma once
// The query-by-example button: it owns the selection of one client dataset.
// The dataset's statement as the button received it is the base; each
// reopening rebuilds it from the base plus the current conditions, fires
// OnSetupParametros and opens. Lines added by OnSetupParametros or by the
// dataset's BeforeOpen count for that opening only. Every value the user
// types reaches the server as a bound parameter (:PQBE1, :PQBE2, ...).
#include "Classes.h"
#include "QbeDialog.h"

#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>

class SClientDataSet;

class TVLDBQbe : public QPushButton {
public:
    using TNotify = std::function<void(QObject* Sender)>;

    explicit TVLDBQbe(QWidget* parent = nullptr);

    // 1: the statement already has a WHERE clause, conditions are joined with
    // AND; 0: the first condition opens a WHERE clause.
    int Tag = 0;
    // Company code: with Tag 1 the selection keeps to the rows of this company.
    QString Empresa;
    // The server's short date format; dates typed in the dialog are read with it.
    QString FormatoFecha;
    // Fields kept out of the dialog (names, letter case ignored).
    TStringList ExcluirCampos;
    // Options the forms' resources set. SQLUpperCase: text values are compared
    // in upper case. PermiteFiltro and Refrescar are kept for those resources.
    bool PermiteFiltro = false;
    bool Refrescar = true;
    bool SQLUpperCase = false;

    TNotify OnClick;            // runs first; raising stops the selection
    TNotify OnSetupParametros;  // after the statement is rebuilt, before it opens

    void SetDataset(SClientDataSet* dataset);
    SClientDataSet* Dataset() const { return m_dataset; }
    // Administrators also see the audit fields (act_usua, act_hora, act_esta)
    // in the dialog. Forgets the current conditions.
    void Inicializar(bool administrador);
    // Replaces the conditions by this text, as it stands, and reopens.
    void Vquery(const QString& condition);
    // A click: OnClick, the dialog, and on its acceptance the reopening.
    // What OnClick or the reopening raise leaves this call; a click by the
    // user hands it to the application's exception display.
    void Click();

    // Called with each dialog once it is shown (tests drive it from here).
    static std::function<void(TQbeDialog& dialog)> DialogHook;

private:
    struct TBinding {
        QString Name;
        TFieldType Type;
        Variant Value;
    };

    void adoptStatementChanges();
    QVector<TQbeField> dialogFields() const;
    TFormatSettings dateSettings() const;
    void applyDialog(const TQbeDialog& dialog);
    QString conditionText(const TQbeCondition& c, const QString& expression);
    QString addBinding(TFieldType type, const Variant& value);
    QStringList companyLines();
    void reopen();

    SClientDataSet* m_dataset = nullptr;
    bool m_administrador = false;
    QStringList m_base;        // the statement as received
    QStringList m_rebuilt;     // the statement left on the dataset after the last opening
    QStringList m_conditions;  // condition lines of the current selection
    QString m_order;           // ORDER BY line, empty for none
    QVector<TBinding> m_bindings;
};
