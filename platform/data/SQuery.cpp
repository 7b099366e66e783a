#include "SQuery.h"
#include "DbConnection.h"
#include "SDatabase.h"
#include "SysUtils.h"

SQuery::SQuery(QObject* AOwner) : TDataSet(AOwner) {}

// As for the client dataset: lines that differ from the last look are the new statement.
void SQuery::syncStatement()
{
    if (m_sql.Lines() == m_linesSeen)
        return;
    m_linesSeen = m_sql.Lines();
    m_sqlSeen = m_sql.Text();
    m_params.ParseSQL(m_sqlSeen);
}

TParams& SQuery::Params()
{
    syncStatement();
    return m_params;
}

SDatabase* SQuery::database()
{
    if (!Connection)
        DatabaseError(QStringLiteral("Missing Connection"));
    return Connection;
}

void SQuery::OpenData()
{
    syncStatement();
    loadPacket(database()->connection().Query(m_sqlSeen, m_params.Values()));
}

void SQuery::ExecSQL()
{
    syncStatement();
    m_rowsAffected = database()->ExecSQL(m_sqlSeen, m_params.Values());
}
