// General library: the flags log (GN_DLOGF rows and a text file) and the
// per-table numbers reconciled with the table's own maximum (GN_CORMT).
#include "UGnLibre.h"

#include "DbConnection.h"
#include "SDatabase.h"
#include "SQuery.h"
#include "SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Writes each flag message to a text file and to a row of GN_DLOGF, and hands out consecutive
// numbers for any table that carries a company code. InicBanderas has to run first: it opens the
// file, creates the insert query and fixes the user, program, process date and number key that
// GenerarBandera reads for each row. GenerarBandera takes its RMT_FLAG from GenerarRMT, which
// works inside EnTransaccion so that reading and storing a number are one unit. After
// CerrarBanderas the query is gone, so InicBanderas is needed again before the next flag.
const QString kInsertarBandera = QStringLiteral(
    "INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,"
    "                      FEC_PROC, RMT_FLAG, TXT_FLAG )               VALUES(:PSTACT_USUA, :PDTACT_HORA,"
    "                      :PSTACT_ESTA, :PSMCOD_EMPR,                      :PINRMT_LOGP,"
    "                                    :PSTCOD_USUA, :PSTCOD_PROG,                      :PDTFEC_PROC, :PINRMT_FLAG,"
    "                      :PSTTXT_FLAG ) ");

// The caller's table and column are spliced into the statement, so nothing
// but a plain identifier may get there.
void ValidarIdentificador(const QString& pStNombre, const QString& pStQue)
{
    // Built once and reused by later calls. GN_DLOGF passes, while 1TABLA, an empty name or a
    // schema-qualified GN.TABLA throws.
    static const QRegularExpression lIdentificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!lIdentificador.match(pStNombre).hasMatch())
        throw Exception(QStringLiteral("GenerarRMT: \"%1\" no es un nombre de %2 válido").arg(pStNombre, pStQue));
}

// Lets one query object run several statements in turn. Parameters are set after this call,
// because they belong to the new text.
void Sentencia(SQuery& pQry, const QString& pStTexto)
{
    pQry.Close();
    pQry.SQL().Clear();
    pQry.SQL().Add(pStTexto);
}

} // namespace

void TDtmGnLibre::EnTransaccion(SDatabase* pDataBase, const std::function<void()>& pAccion)
{
    if (!pDataBase)
        throw EDatabaseError(QStringLiteral("No hay conexión con la base de datos"));
    TDbConnection& lDb = pDataBase->connection();
    // Inside a transaction that is already open the action joins it, and its owner decides the
    // commit. A number from GenerarRMT is then undone if that owner rolls back.
    if (lDb.InTransaction()) {
        pAccion();
        return;
    }
    // An exception from pAccion leaves before Commit, so nothing it did is committed here.
    TDbTransaction lTransaccion(lDb);
    pAccion();
    lTransaccion.Commit();
}

SDatabase* TDtmGnLibre::ConexionLibre()
{
    // Opens on first use, and again if the connection was closed meanwhile. CrearDBGnLibre must
    // already have created the object.
    if (!DBGnLibre->Connected())
        DBGnLibre->Open();
    return DBGnLibre;
}

void TDtmGnLibre::InicBanderas(const QString& pStArchivoBanderas, SDatabase* pDataBase, const QString& pStCodUsua,
                               TDateTime pDtFecProc)
{
    // Opening a file does not create its folders, so missing ones are made first.
    QDir().mkpath(QFileInfo(pStArchivoBanderas).absolutePath());
    for (SQuery* lQry : findChildren<SQuery*>(QString(), Qt::FindDirectChildrenOnly))
        lQry->Connection = pDataBase;
    // Created without a parent, so the loop above and the one in InicLog do not reach it: flags
    // stay on DBGnLibre whatever database the other queries are given.
    gQrTemporalB = std::make_unique<SQuery>();
    gQrTemporalB->Connection = DBGnLibre;
    // A program or user already set, for instance by InicLog, wins over the fallback.
    if (gStCodProg.isEmpty())
        gStCodProg = NombreEjecutable();
    if (gStCodUsua.isEmpty())
        gStCodUsua = pStCodUsua;
    gDtFecProc = pDtFecProc;
    // Company, table and column in the order GenerarRMT reads them. The company is copied here, so
    // gSmCodigoEmpresa must be set before this call.
    gDataIB = Variant(QVector<Variant>{Variant::SmallInt(gSmCodigoEmpresa), QStringLiteral("GN_DLOGF"),
                                       QStringLiteral("RMT_FLAG")});
    // The flags file opens here, where its name is given, and at its end, so
    // that the flags of earlier runs written to the same file are kept.
    if (gBoBanderasAbierto)
        gTxArcBand.CloseFile();
    // Stays false until the new file is open, so that if opening throws, CerrarBanderas does not
    // try to close it.
    gBoBanderasAbierto = false;
    gTxArcBand.AssignFile(pStArchivoBanderas);
    gTxArcBand.Append();
    gBoBanderasAbierto = true;
}

void TDtmGnLibre::GenerarBandera(const QString& pStMenBand)
{
    // The file comes first, so the message is kept there even when the database part below throws.
    gTxArcBand.Writeln(pStMenBand);
    ConexionLibre();
    Sentencia(*gQrTemporalB, kInsertarBandera);
    gQrTemporalB->ParamByName(QStringLiteral("PSTACT_USUA"))->SetAsString(gStCodUsua);
    gQrTemporalB->ParamByName(QStringLiteral("PDTACT_HORA"))->SetAsDateTime(Now());
    gQrTemporalB->ParamByName(QStringLiteral("PSTACT_ESTA"))->SetAsString(QStringLiteral("A"));
    gQrTemporalB->ParamByName(QStringLiteral("PSMCOD_EMPR"))->SetAsSmallInt(gSmCodigoEmpresa);
    gQrTemporalB->ParamByName(QStringLiteral("PINRMT_LOGP"))->SetAsInteger(gInRmtLogP);
    gQrTemporalB->ParamByName(QStringLiteral("PSTCOD_USUA"))->SetAsString(gStCodUsua);
    gQrTemporalB->ParamByName(QStringLiteral("PSTCOD_PROG"))->SetAsString(gStCodProg);
    gQrTemporalB->ParamByName(QStringLiteral("PDTFEC_PROC"))->SetAsDateTime(gDtFecProc);
    // GenerarRMT uses a query of its own, so the parameters already set here survive. Unless a
    // transaction was already open, the number is committed before the insert runs, and a failed
    // insert leaves a gap in the sequence.
    gQrTemporalB->ParamByName(QStringLiteral("PINRMT_FLAG"))->SetAsInteger(GenerarRMT(gDataIB));
    gQrTemporalB->ParamByName(QStringLiteral("PSTTXT_FLAG"))->SetAsString(pStMenBand);
    gQrTemporalB->ExecSQL();
}

void TDtmGnLibre::CerrarBanderas(TDateTime, TDateTime)
{
    // The state is cleared before the file is closed, so an error while closing still leaves it
    // marked as closed, and a second call does nothing.
    const bool lBoAbierto = gBoBanderasAbierto;
    gBoBanderasAbierto = false;
    gQrTemporalB.reset();
    if (lBoAbierto)
        gTxArcBand.CloseFile();
}

// The number is read and written in one transaction with the (company,
// table) key locked, so two writers never get the same number: SQLite's
// transaction holds the database's write lock from its start, PostgreSQL
// takes a lock on the key that lasts until the transaction ends.
int32_t TDtmGnLibre::GenerarRMT(const Variant& pDataIn)
{
    const Variant lVaEmpresa = Variant::SmallInt(int16_t(pDataIn[0].toInt()));
    const QString lStTabla = VarToStr(pDataIn[1]);
    const QString lStColumna = VarToStr(pDataIn[2]);
    // Both names are checked before the connection is opened or any SQL is built, since an
    // identifier cannot be bound as a parameter.
    ValidarIdentificador(lStTabla, QStringLiteral("tabla"));
    ValidarIdentificador(lStColumna, QStringLiteral("columna"));

    SDatabase* lDb = ConexionLibre();
    int32_t lInNumero = 0;
    EnTransaccion(lDb, [&] {
        SQuery lQry;
        lQry.Connection = lDb;
        if (lDb->connection().Engine() == TDbEngine::PostgreSQL) {
            // The name is upper-cased before hashing so that gn_dlogf and GN_DLOGF take the same
            // lock, just as the searches below treat them as one table.
            Sentencia(lQry, QStringLiteral("SELECT pg_advisory_xact_lock(:P_COD_EMPR, hashtext(UPPER(:P_NOM_TABL)))"));
            lQry.ParamByName(QStringLiteral("P_COD_EMPR"))->SetValue(lVaEmpresa);
            lQry.ParamByName(QStringLiteral("P_NOM_TABL"))->SetAsString(lStTabla);
            lQry.Open();
        }
        Sentencia(lQry, QStringLiteral(" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  "
                                       "(UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "));
        lQry.ParamByName(QStringLiteral("P_COD_EMPR"))->SetValue(lVaEmpresa);
        lQry.ParamByName(QStringLiteral("P_NOM_TABL"))->SetAsString(lStTabla);
        lQry.Open();
        // A row without a maximum is updated: inserting it again would break its key.
        const bool lBoSinFila = lQry.IsEmpty();
        // The test for a missing row goes first, so the field is only read when there is a row.
        const bool lBoSinMaximo = lBoSinFila || lQry.FieldByName(QStringLiteral("RMT_MAXI"))->IsNull();
        const int32_t lInMaximo = lBoSinMaximo ? 0 : lQry.FieldByName(QStringLiteral("RMT_MAXI"))->AsInteger();

        // MAX over no rows still returns one row, holding null, so no check for an empty result is
        // needed here.
        Sentencia(lQry, QStringLiteral(" SELECT MAX (") + lStColumna + QStringLiteral(") AS SECUENCIAL ")
                            + QStringLiteral(" FROM ") + lStTabla + QStringLiteral(" WHERE (COD_EMPR = :P_COD_EMPR) "));
        lQry.ParamByName(QStringLiteral("P_COD_EMPR"))->SetValue(lVaEmpresa);
        lQry.Open();
        const int32_t lInSecuencial = lQry.FieldByName(QStringLiteral("SECUENCIAL"))->AsInteger();

        // With 40 stored and 43 in the table the result is 44; with 50 stored and 43 in the table
        // it is 51, so numbers of deleted rows are not given again. Without a stored maximum, the
        // table's 43 alone gives 44.
        lInNumero = lBoSinMaximo ? lInSecuencial + 1 : std::max(lInMaximo, lInSecuencial) + 1;
        if (lBoSinFila) {
            // No column list is given, so the values must follow the column order of GN_CORMT.
            Sentencia(lQry, QStringLiteral(" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), "
                                           ":P_RMT_MAXI) "));
        } else {
            Sentencia(lQry, QStringLiteral(" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = "
                                           ":P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "));
        }
        // Both statements use the same three parameter names, so one set of bindings serves
        // either.
        lQry.ParamByName(QStringLiteral("P_COD_EMPR"))->SetValue(lVaEmpresa);
        lQry.ParamByName(QStringLiteral("P_NOM_TABL"))->SetAsString(lStTabla);
        lQry.ParamByName(QStringLiteral("P_RMT_MAXI"))->SetAsInteger(lInNumero);
        lQry.ExecSQL();
    });
    return lInNumero;
}
