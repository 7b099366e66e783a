#include "DNmTolva.h"

#include "SClientDataSet.h"

TDtmNmTolva* DtmNmTolva = nullptr;

TDtmNmTolva::TDtmNmTolva(QObject* AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("DtmNmTolva"));
    CrearQryNmTolva();
}

void TDtmNmTolva::AsignarConexion(SDCOMConnection* pConexion)
{
    QryNmTolva->RemoteServer = pConexion;
}

void TDtmNmTolva::CrearQryNmTolva()
{
    QryNmTolva = new SClientDataSet(this);
    QryNmTolva->SetName(QStringLiteral("QryNmTolva"));
    QryNmTolva->ProviderName = QStringLiteral("DtsPNmTolva");
    QryNmTolva->Company = 0;
    QryNmTolva->SAuditFields = false;
    for (const char* lLinea : {"SELECT DISTINCT  A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.FEC_DESD,B.FEC_HAST,",
                               "       B.DIA_TRAB,B.DIA_NOTR,B.FEC_CESA,B.VAL_PCES,B.VAL_PINT,B.RMT_CESA,B.VAL_SCES,",
                               "       A.COD_NIV1,B.PER_LIQU,BAS_LIQU, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4,A.COD_NIV5,",
                               "      A.COD_NIV6, A.COD_CCOS",
                               "FROM NM_CONTR  A, NM_CESAN B",
                               "WHERE A.COD_EMPR = B.COD_EMPR",
                               "  AND A.COD_EMPL = B.COD_EMPL",
                               "  AND A.NRO_CONT = B.NRO_CONT"})
        QryNmTolva->SQL().Add(QString::fromUtf8(lLinea));

    struct TCampo {
        const char* nombre;
        TFieldType tipo;
        int tamano;
        const char* titulo;
    };
    using enum TFieldType;
    const TCampo lCampos[] = {
        {"Cod_empl", ftFloat, 0, "Identificación"},
        {"nro_cont", ftString, 12, "Contrato"},
        {"COD_CARG", ftString, 6, "Cargo"},
        {"FEC_DESD", ftDateTime, 0, "Fecha Desde"},
        {"FEC_HAST", ftDateTime, 0, "Fecha Hasta"},
        {"DIA_TRAB", ftFloat, 0, "Días Trabajados"},
        {"DIA_NOTR", ftFloat, 0, "Días No Trabajados"},
        {"FEC_CESA", ftDateTime, 0, "Fecha Pago de Cesantía"},
        {"VAL_PCES", ftFloat, 0, "Valor Pagado por Cesantía"},
        {"VAL_PINT", ftFloat, 0, "Valor Pagado Por Intereses"},
        {"RMT_CESA", ftInteger, 0, "Consecutivo"},
        {"VAL_SCES", ftFloat, 0, "Valor Saldo"},
        {"COD_NIV1", ftInteger, 0, "Nivel 1"},
        {"PER_LIQU", ftSmallint, 0, "Periodo Liquidado"},
        {"BAS_LIQU", ftFloat, 0, "Base Liqudación"},
        {"COD_NIV2", ftInteger, 0, "Nivel 2"},
        {"COD_NIV3", ftInteger, 0, "Nivel 3"},
        {"COD_NIV4", ftInteger, 0, "Nivel 4"},
        {"COD_NIV5", ftInteger, 0, "Nivel 5"},
        {"COD_NIV6", ftInteger, 0, "Nivel 6"},
        {"COD_CCOS", ftSmallint, 0, "Centro Costo"},
    };
    for (const TCampo& c : lCampos)
        QryNmTolva->AddField(QString::fromUtf8(c.nombre), c.tipo, c.tamano, QString::fromUtf8(c.titulo));
    QryNmTolva->AddCalcField(QStringLiteral("DtfApeEmpl"), ftString, 60, QStringLiteral("Apellidos"));
    QryNmTolva->AddCalcField(QStringLiteral("DtfNomEmpl"), ftString, 40, QStringLiteral("Nombre"));
    QryNmTolva->AddCalcField(QStringLiteral("DtfSexEmpl"), ftString, 1, QStringLiteral("Sexo"));
}
