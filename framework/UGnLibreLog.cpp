// General library: the error log kept in the database (GN_DLOGE) through a
// direct connection, line by line or through a cache written 50 rows at a
// time, and the error text file.
#include "UGnLibre.h"

#include "DbConnection.h"
#include "SClientDataSet.h"
#include "SDatabase.h"
#include "SQuery.h"
#include "StrUtils.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Caps the text that GrabarLog stores in a new or cached row, counting the <b> tags and the code
// as well as the message. Text appended to an existing row is not cut.
constexpr int LongitudLineaError = 1024;
// The 50th pending row triggers a write. When that write fails the rows stay, so the count is
// still 50 or more and the next line tries again.
constexpr int LoteLogCache = 50;

// CrearQrysLog and AgregarLogCache pair this list by position with their own arrays: index 8,
// RMT_ERRO, takes the ftInteger type and the value 0. A name added here needs an entry at the same
// place in both.
const char* const CamposDloge[] = {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP", "COD_USUA",
                                   "COD_PROG", "FEC_PROC", "RMT_ERRO", "RMT_THRD", "TXT_ERRO"};

// The owner matters: InicLog finds these queries among the module's direct children to give them
// their database. An empty list makes a query whose text ConstruirSentenciasLog fills in later.
SQuery* ConsultaLog(QObject* pDueno, const char* pStNombre, const QStringList& pStLineas)
{
    auto* lQry = new SQuery(pDueno);
    lQry->SetName(QString::fromLatin1(pStNombre));
    for (const QString& lStLinea : pStLineas)
        lQry->SQL().Add(lStLinea);
    return lQry;
}

// Closes the query however the routine that opened it ends.
struct TCerrarAlSalir {
    // Borrowed, not owned: the query is closed, never deleted, and the pointer must not be null.
    SQuery* qry;
    ~TCerrarAlSalir() { qry->Close(); }
};

} // namespace

// Stands in for a blank program name in InicLog. The suffix goes whatever its case, so a file
// called Lista.EXE gives Lista.
QString TDtmGnLibre::NombreEjecutable()
{
    QString lStNombre = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return lStNombre.remove(QStringLiteral(".exe"), Qt::CaseInsensitive);
}

// Must run before InicLog, which uses these queries at once. Nothing here has a database yet;
// InicLog assigns it.
void TDtmGnLibre::CrearQrysLog()
{
    QryGnProgr = ConsultaLog(this, "QryGnProgr",
                             {QStringLiteral("SELECT COD_PROG"), QStringLiteral("FROM GN_PROGR"),
                              QStringLiteral("WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)")});
    // RTRIM and UPPER on the columns let padded or mixed-case values match the trimmed, upper-case
    // parameters. The conditions are those of the UPDATE, so a count above zero means that the
    // UPDATE has a row to change.
    QryGnDlogeCount = ConsultaLog(this, "QryGnDlogeCount",
                                  {QStringLiteral("SELECT COUNT(COD_EMPR) AS CONTEO"), QStringLiteral("FROM GN_DLOGE"),
                                   QStringLiteral("WHERE COD_EMPR = :PSM_COD_EMPR"),
                                   QStringLiteral("  AND RMT_LOGP = :PIN_RMT_LOGP"),
                                   QStringLiteral("  AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)"),
                                   QStringLiteral("  AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)"),
                                   QStringLiteral("  AND RMT_THRD = :PIN_RMT_THRD")});
    QryUpdGnDloge = ConsultaLog(this, "QryUpdGnDloge", {});
    QryGnDlogeIns = ConsultaLog(this, "QryGnDlogeIns", {});

    QryInsGnDlogeCache = new SClientDataSet(this);
    QryInsGnDlogeCache->SetName(QStringLiteral("QryInsGnDlogeCache"));
    // One type and size for each name of CamposDloge, in the same order. Only the strings need a
    // size; the error text is a memo and has no length to keep to.
    const struct { TFieldType tipo; int tamano; } Tipos[] = {
        {TFieldType::ftString, 8},  {TFieldType::ftDateTime, 0}, {TFieldType::ftString, 1},
        {TFieldType::ftSmallint, 0}, {TFieldType::ftInteger, 0},  {TFieldType::ftString, 8},
        {TFieldType::ftString, 8},  {TFieldType::ftDateTime, 0}, {TFieldType::ftInteger, 0},
        {TFieldType::ftInteger, 0}, {TFieldType::ftMemo, 0}};
    for (int i = 0; i < int(std::size(CamposDloge)); ++i)
        QryInsGnDlogeCache->AddField(QString::fromLatin1(CamposDloge[i]), Tipos[i].tipo, Tipos[i].tamano);
}

// Neither engine generates RMT_ERRO, so both take the statements of an engine
// without an identity column: the line number is written as 0 and a line is
// appended with CHR(13) || CHR(10).
void TDtmGnLibre::ConstruirSentenciasLog()
{
    // Cleared first because InicLog can run more than once, and adding to the old lines would
    // double the statement.
    QryUpdGnDloge->SQL().Clear();
    for (const char* lStLinea :
         {" UPDATE GN_DLOGE SET ", " TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ",
          " WHERE COD_EMPR = :PSM_COD_EMPR ", "   AND RMT_LOGP = :PIN_RMT_LOGP ",
          "   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) ", "   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) ",
          "   AND RMT_THRD = :PIN_RMT_THRD "})
        QryUpdGnDloge->SQL().Add(QString::fromLatin1(lStLinea));
    QryGnDlogeIns->SQL().Clear();
    // The order of the parameters is also a contract with AplicarLogCache, which sends its values
    // by position: RMT_THRD, TXT_ERRO and RMT_ERRO come last here, unlike in CamposDloge.
    for (const char* lStLinea :
         {" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, ", "                       COD_EMPR, RMT_LOGP, COD_USUA, ",
          "                       COD_PROG, FEC_PROC, ", "                       RMT_THRD, TXT_ERRO  ", ", RMT_ERRO ", ") ",
          " VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, ", "         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, ",
          "         :PST_COD_PROG, :PDT_FEC_PROC, ", "         :PIN_RMT_THRD, :PST_TXT_ERRO  ", ", :PIN_RMT_ERRO ", ") "})
        QryGnDlogeIns->SQL().Add(QString::fromLatin1(lStLinea));
}

// Fixes the identity that every later line carries (company, session, user, program, thread) and
// checks the program against GN_PROGR. When the check throws, the user, program, company and
// connections have already changed.
void TDtmGnLibre::InicLog(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                          SDatabase* pDataBase, const QString& pStCodUsua, TDateTime pDtFecProc, const QString&,
                          int32_t pInThreadID)
{
    // A user that is already set wins over the argument; only a blank one is replaced.
    if (Trim(gStCodUsua).isEmpty())
        gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    InicLog();
    for (SQuery* lQry : findChildren<SQuery*>(QString(), Qt::FindDirectChildrenOnly))
        lQry->Connection = pDataBase;
    // The cache keeps this database: InicBanderas moves the queries, not it.
    gDbLogCache = pDataBase;
    if (Trim(gStCodProg).isEmpty())
        gStCodProg = NombreEjecutable();

    {
        // Declared before the query opens, so that the throw below closes it too.
        TCerrarAlSalir lCerrar{QryGnProgr};
        QryGnProgr->Close();
        QryGnProgr->ParamByName(QStringLiteral("PSTCODPROG"))->SetAsString(gStCodProg);
        QryGnProgr->Open();
        if (Trim(gStCodProg).isEmpty() || QryGnProgr->IsEmpty())
            throw Exception(QStringLiteral("Error al iniciar Log de Errores: El código de programa no ha sido "
                                           "encontrado en el maestro de programas."));
        // The search ignores case, so the spelling stored in the master replaces the one received.
        gStCodProg = Trim(QryGnProgr->FieldByName(QStringLiteral("COD_PROG"))->AsString());
    }
    gDtFecProc = pDtFecProc;
    gInRmtLogP = pInSessionID;
    gInRmtThrd = pInThreadID;
    ConstruirSentenciasLog();
}

// The flag is set last, so a start that throws leaves the mode as it was. Fewer than 50 rows stay
// in memory until AplicarLogCache is called, so the end of a process has to call it.
void TDtmGnLibre::InicLogCache(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                               SDatabase* pDataBase, const QString& pStCodUsua, TDateTime pDtFecProc,
                               const QString& pStSqlQbe, int32_t pInThreadID)
{
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pStSqlQbe, pInThreadID);
    gBoCacheLogErrores = true;
}

void TDtmGnLibre::GrabarLog(const Variant& pVaCodigo, const QString& pStMenErro)
{
    const QString lStMensaje = LimpiarMensajeError(pStMenErro);
    // Set before writing, so the error is remembered even if the write itself throws.
    gBoIndErro = true;
    const QString lStLinea = QStringLiteral("<b>") + TextoCodigo(pVaCodigo) + QStringLiteral("</b>  ") + lStMensaje;
    EscribirLineaLog(Copy(lStLinea, 1, LongitudLineaError), lStLinea);
}

// Unlike GrabarLog, it adds no code and cuts nothing: a new row and an appended line get the same
// text.
void TDtmGnLibre::GrabarLogQ2(const QString& pStMenErro)
{
    const QString lStMensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    EscribirLineaLog(lStMensaje, lStMensaje);
}

// pStPrimera is what a new row holds, pStAgregada what is appended to an existing one.
void TDtmGnLibre::EscribirLineaLog(const QString& pStPrimera, const QString& pStAgregada)
{
    // Cache mode counts nothing and appends to no existing row: every line becomes a row of its
    // own, made from pStPrimera.
    if (gBoCacheLogErrores) {
        AgregarLogCache(pStPrimera);
        return;
    }
    try {
        // An earlier call that threw may have left the query open, so it is closed before it takes
        // new parameters.
        QryGnDlogeCount->Close();
        QryGnDlogeCount->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(gSmCodigoEmpresa);
        QryGnDlogeCount->ParamByName(QStringLiteral("PIN_RMT_LOGP"))->SetAsInteger(gInRmtLogP);
        QryGnDlogeCount->ParamByName(QStringLiteral("PST_COD_USUA"))->SetAsString(UpperCase(Trim(gStCodUsua)));
        QryGnDlogeCount->ParamByName(QStringLiteral("PST_COD_PROG"))->SetAsString(UpperCase(Trim(gStCodProg)));
        QryGnDlogeCount->ParamByName(QStringLiteral("PIN_RMT_THRD"))->SetAsInteger(gInRmtThrd);
        QryGnDlogeCount->Open();
        const int lInConteo = QryGnDlogeCount->FieldByName(QStringLiteral("CONTEO"))->AsInteger();
        QryGnDlogeCount->Close();
        // Three errors under the same company, session, user, program and thread leave one row
        // with three lines: the first inserts, the other two append.
        if (lInConteo <= 0)
            InsertarLineaLog(pStPrimera);
        else
            AgregarLineaLog(pStAgregada);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Error GrabarLog: ") + e.Message());
    }
}

void TDtmGnLibre::InsertarLineaLog(const QString& pStTexto)
{
    QryGnDlogeIns->ParamByName(QStringLiteral("PST_ACT_USUA"))->SetAsString(gStCodUsua);
    QryGnDlogeIns->ParamByName(QStringLiteral("PDT_ACT_HORA"))->SetAsDateTime(Now());
    QryGnDlogeIns->ParamByName(QStringLiteral("PST_ACT_ESTA"))->SetAsString(QStringLiteral("A"));
    QryGnDlogeIns->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDlogeIns->ParamByName(QStringLiteral("PIN_RMT_LOGP"))->SetAsInteger(gInRmtLogP);
    // Stored as received, without trimming or changing case, which is why the count and the UPDATE
    // normalise the column.
    QryGnDlogeIns->ParamByName(QStringLiteral("PST_COD_USUA"))->SetAsString(gStCodUsua);
    QryGnDlogeIns->ParamByName(QStringLiteral("PST_COD_PROG"))->SetAsString(gStCodProg);
    QryGnDlogeIns->ParamByName(QStringLiteral("PDT_FEC_PROC"))->SetAsDateTime(gDtFecProc);
    QryGnDlogeIns->ParamByName(QStringLiteral("PIN_RMT_ERRO"))->SetAsInteger(0);
    QryGnDlogeIns->ParamByName(QStringLiteral("PIN_RMT_THRD"))->SetAsInteger(gInRmtThrd);
    QryGnDlogeIns->ParamByName(QStringLiteral("PST_TXT_ERRO"))->SetAsString(pStTexto);
    QryGnDlogeIns->ExecSQL();
}

// The line break comes from the statement, so the parameter carries the new line alone. With "a"
// stored, "b" leaves "a", CR LF, "b".
void TDtmGnLibre::AgregarLineaLog(const QString& pStTexto)
{
    QryUpdGnDloge->ParamByName(QStringLiteral("PST_TXT_ERRO"))->SetAsString(pStTexto);
    QryUpdGnDloge->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(gSmCodigoEmpresa);
    QryUpdGnDloge->ParamByName(QStringLiteral("PIN_RMT_LOGP"))->SetAsInteger(gInRmtLogP);
    QryUpdGnDloge->ParamByName(QStringLiteral("PST_COD_USUA"))->SetAsString(UpperCase(Trim(gStCodUsua)));
    QryUpdGnDloge->ParamByName(QStringLiteral("PST_COD_PROG"))->SetAsString(UpperCase(Trim(gStCodProg)));
    QryUpdGnDloge->ParamByName(QStringLiteral("PIN_RMT_THRD"))->SetAsInteger(gInRmtThrd);
    QryUpdGnDloge->ExecSQL();
}

void TDtmGnLibre::AgregarLogCache(const QString& pStTexto)
{
    if (!QryInsGnDlogeCache->Active())
        QryInsGnDlogeCache->CreateDataSet();
    // Now() is taken here, so a row keeps the time of its error and not that of the later write.
    const Variant lVaValores[] = {gStCodUsua,       Variant::Date(Now()), QStringLiteral("A"),
                                  Variant::SmallInt(gSmCodigoEmpresa), gInRmtLogP, gStCodUsua,
                                  gStCodProg,       Variant::Date(gDtFecProc), 0,
                                  gInRmtThrd,       pStTexto};
    QryInsGnDlogeCache->Append();
    for (int i = 0; i < int(std::size(CamposDloge)); ++i)
        QryInsGnDlogeCache->FieldByName(QString::fromLatin1(CamposDloge[i]))->SetValue(lVaValores[i]);
    QryInsGnDlogeCache->Post();
    if (QryInsGnDlogeCache->RecordCount() >= LoteLogCache)
        AplicarLogCache();
}

// All pending rows reach the table in one transaction or none does, so a
// failed apply leaves them pending without writing any of them twice later.
void TDtmGnLibre::AplicarLogCache()
{
    // The set does not exist until the first cached line creates it, so Active is asked before
    // IsEmpty.
    if (!QryInsGnDlogeCache->Active() || QryInsGnDlogeCache->IsEmpty())
        return;
    try {
        EnTransaccion(gDbLogCache, [this] {
            for (QryInsGnDlogeCache->First(); !QryInsGnDlogeCache->Eof(); QryInsGnDlogeCache->Next()) {
                QVector<Variant> lVaValores;
                for (const char* lStCampo : {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP", "COD_USUA",
                                             "COD_PROG", "FEC_PROC", "RMT_THRD", "TXT_ERRO", "RMT_ERRO"})
                    lVaValores << QryInsGnDlogeCache->FieldByName(QString::fromLatin1(lStCampo))->Value();
                // Only the text of QryGnDlogeIns is used; the connection kept for the cache runs
                // it, with the values in the order of the VALUES list.
                gDbLogCache->ExecSQL(QryGnDlogeIns->SQL().Text(), lVaValores);
            }
        });
    } catch (const Exception&) {
        return;
    }
    // Reached only when the transaction ended well. Emptying any earlier would lose the rows of a
    // failed write.
    QryInsGnDlogeCache->EmptyDataSet();
}

// Goes to the text file alone and leaves gBoIndErro untouched, so a title does not count as an
// error.
void TDtmGnLibre::GrabarTitulo(const QString& pStMenErro)
{
    gTxArcErro.Writeln(pStMenErro + QLatin1Char(' '));
}
