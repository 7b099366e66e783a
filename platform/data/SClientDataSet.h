#pragma once
// The client dataset: its rows come from a provider of the application server
// (ProviderName, RemoteServer), which runs the statement the dataset sends with
// the parameter values by position; each posted or deleted record goes back to
// that provider at once. Without a provider it is an in-memory table
// (CreateDataSet, LoadFromFile, XMLData).
#include "Classes.h"
#include "DataSet.h"
#include "Params.h"

#include <QString>
#include <optional>

class SDCOMConnection;

class SClientDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit SClientDataSet(QObject* AOwner = nullptr);

    QString ProviderName;
    SDCOMConnection* RemoteServer = nullptr;
    int Company = 0;
    bool SAuditFields = false;

    // One statement, as lines or as one text. The lines are sent each followed
    // by CR LF; a text set as a whole is sent as it stands.
    TStringList& SQL() { return m_sql; }
    QString CommandText() const;
    void SetCommandText(const QString& text);

    // One input parameter per ":name" of the statement, rebuilt whenever the
    // statement changes; a parameter keeps the type and value it had under its name.
    TParams& Params();
    TParam* ParamByName(const QString& name) { return Params().ParamByName(name); }

    // In-memory tables: the structure of FieldDefs (or of the declared fields).
    void CreateDataSet();
    void EmptyDataSet();      // local only: nothing is sent to a provider
    void SaveToFile(const QString& fileName) const;   // EFCreateError
    void LoadFromFile(const QString& fileName);       // EFOpenError
    QString XMLData() const;
    void SetXMLData(const QString& xml);

protected:
    void OpenData() override;
    void ApplyRecord(int rowState, const QVector<Variant>& oldValues,
                     const QVector<Variant>& newValues) override;

private:
    void syncStatement() const;
    void openWith(const TDataPacket& packet);

    TStringList m_sql;
    mutable QStringList m_linesSeen;  // the lines when last looked at
    mutable QString m_commandText;
    mutable TParams m_params;
    QString m_sentText;              // the statement of the current rows
    std::optional<TDataPacket> m_pending;
};
