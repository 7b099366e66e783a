/*
 * Fills a client dataset from a parked packet or from its provider, and sends each record change
 * back as a small packet of its own. Packets built here or read from XML go through openWith,
 * which leaves them in m_pending for OpenData to take; with none waiting, OpenData asks the
 * provider. The statement lives both as lines and as text, and syncStatement must run before the
 * text or the parameters are read, as CommandText and Params do.
 */
#include "SClientDataSet.h"
#include "FileWriting.h"
#include "SDCOMConnection.h"
#include "SysUtils.h"

#include <QFile>

SClientDataSet::SClientDataSet(QObject* AOwner) : TDataSet(AOwner) {}

// The lines have no change notice of their own: whenever the statement is
// needed, lines that differ from the last look become the statement.
void SClientDataSet::syncStatement() const
{
    // Unchanged lines share their storage with the copy kept: the test is cheap.
    if (m_sql.Lines() == m_linesSeen)
        return;
    m_linesSeen = m_sql.Lines();
    m_commandText = m_sql.Text();
    m_params.ParseSQL(m_commandText);
}

QString SClientDataSet::CommandText() const
{
    syncStatement();
    return m_commandText;
}

void SClientDataSet::SetCommandText(const QString& text)
{
    m_sql.SetText(text);
    // Marks these lines as seen, so that syncStatement does not replace the text by the lines'
    // joined form, which ends each line with CR LF.
    m_linesSeen = m_sql.Lines();
    m_commandText = text;
    m_params.ParseSQL(text);
}

TParams& SClientDataSet::Params()
{
    syncStatement();
    return m_params;
}

void SClientDataSet::openWith(const TDataPacket& packet)
{
    Close();
    m_pending = packet;
    try {
        Open();
    } catch (...) {
        // A packet left here after a failed open would be loaded by the next plain Open in place
        // of the provider's rows.
        m_pending.reset();
        throw;
    }
}

void SClientDataSet::CreateDataSet()
{
    TDataPacket packet;
    packet.fields = FieldDefs().items();
    if (packet.fields.isEmpty()) {
        // Without field definitions the declared fields give the structure; a field of another
        // kind than fkData gets no column.
        for (const auto& f : Fields()) {
            if (f->FieldKind() != fkData)
                continue;
            TPacketField col;
            col.name = f->FieldName();
            col.type = f->DataType();
            col.size = f->Size();
            col.required = f->Required();
            packet.fields << col;
        }
    }
    if (packet.fields.isEmpty())
        DatabaseError(QStringLiteral("Cannot create a dataset without fields or field definitions"));
    openWith(packet);
}

void SClientDataSet::EmptyDataSet()
{
    emptyRecords();
}

void SClientDataSet::OpenData()
{
    if (m_pending) {
        TDataPacket packet = std::move(*m_pending);
        // Emptied before loading, so that the packet serves one open only, even if loadPacket
        // raises.
        m_pending.reset();
        m_sentText.clear();
        loadPacket(std::move(packet));
        return;
    }
    if (ProviderName.isEmpty())
        DatabaseError(QStringLiteral("Missing data provider or data packet"));
    if (!RemoteServer)
        DatabaseError(QStringLiteral("Missing remote server"));
    // CommandText brings m_params up to date as well, so the values read on the next line belong
    // to this text.
    const QString text = CommandText();
    TDataPacket packet = RemoteServer->AppServer()->AS_GetRecords(ProviderName, text, m_params.Values());
    // Kept for ApplyRecord: lines edited while the rows are open do not change the statement sent
    // with their updates.
    m_sentText = text;
    loadPacket(std::move(packet));
}

void SClientDataSet::ApplyRecord(int rowState, const QVector<Variant>& oldValues,
                                 const QVector<Variant>& newValues)
{
    if (ProviderName.isEmpty())
        return;
    if (!RemoteServer)
        DatabaseError(QStringLiteral("Missing remote server"));
    TDataPacket delta;
    delta.fields = columns();
    // Rows and states pair up by index: a modified record gives two rows, old values as rsOriginal
    // and then new ones as rsModified, while an insert or a delete gives one.
    if (rowState == rsModified) {
        delta.rows << oldValues << newValues;
        delta.rowStates << rsOriginal << rsModified;
    } else if (rowState == rsInserted) {
        delta.rows << newValues;
        delta.rowStates << rsInserted;
    } else {
        delta.rows << oldValues;
        delta.rowStates << rsDeleted;
    }
    RemoteServer->AppServer()->AS_ApplyUpdates(ProviderName, m_sentText, delta);
}

void SClientDataSet::SaveToFile(const QString& fileName) const
{
    WriteFileAside(fileName, XMLData().toUtf8());
}

void SClientDataSet::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
    // The XML is parsed before openWith closes the dataset, so an exception from the parser leaves
    // the current rows open.
    openWith(TDataPacket::fromXml(file.readAll()));
}

QString SClientDataSet::XMLData() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    return QString::fromUtf8(currentPacket().toXml());
}

void SClientDataSet::SetXMLData(const QString& xml)
{
    openWith(TDataPacket::fromXml(xml.toUtf8()));
}
