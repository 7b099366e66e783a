#pragma once
// A query on the direct database connection: the statement as lines, its
// parameters by name (bound by position), Open for rows and ExecSQL for any
// other statement. Its rows are read-only: changes go through ExecSQL.
#include "Classes.h"
#include "DataSet.h"
#include "Params.h"

class SDatabase;

class SQuery : public TDataSet {
    Q_OBJECT
    // The lines also as a property, for code that sets the statement of any dataset by name.
    Q_PROPERTY(QStringList SQL READ sqlLines WRITE setSqlLines)
public:
    explicit SQuery(QObject* AOwner = nullptr);

    SDatabase* Connection = nullptr;

    TStringList& SQL() { return m_sql; }
    TParams& Params();
    TParam* ParamByName(const QString& name) { return Params().ParamByName(name); }

    // Runs the statement with the parameter values; RowsAffected tells how many rows it changed.
    void ExecSQL();
    qint64 RowsAffected() const { return m_rowsAffected; }

protected:
    void OpenData() override;
    bool CanModify() const override { return false; }

private:
    QStringList sqlLines() const { return m_sql.Lines(); }
    void setSqlLines(const QStringList& lines) { m_sql = TStringList(lines); }
    void syncStatement();
    SDatabase* database();

    TStringList m_sql;
    QStringList m_linesSeen;
    QString m_sqlSeen;
    TParams m_params;
    qint64 m_rowsAffected = -1;
};
