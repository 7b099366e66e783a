// The data source of the year-end merge (types 2 and 3): one row per selected
// employee with liquidation bases, 42 columns of text already formatted.
#include "DNmTolva.h"
#include "UNmFdesp.h"
#include "UNmTolva.h"

#include "Field.h"
#include "Forms.h"
#include "MontoEscrito.h"
#include "SClientDataSet.h"
#include "StrUtils.h"
#include "SysUtils.h"
#include "UGnLibre.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

int gInNumBases = 0;
int gInMaxBases = 0;
bool gBoHayDatos = false;
QString gArNomConc[cInMaxDespachos + 1];
QString gArValBase[cInMaxDespachos + 1];
QString gStFondo;

namespace {

QString EncabezadoDatos()
{
    QString lStEncabezado =
        QStringLiteral("NomEmple,CodEmple,Seccional,cargo,nivel,tserv,diai,dial,coef,totc,int,tliq,totb,cons,valletra,fondo");
    for (int n = 1; n <= cInParesBase; ++n)
        lStEncabezado += QStringLiteral(",con%1,bas%1").arg(n);
    return lStEncabezado;
}

// A user without a seccional row has no code: taken as 0, so the level name
// comes from the employee's level-4 unit, as for the central office.
int CodigoSeccional(TDataSet* pQryInfsc)
{
    const QString lStCodigo = Trim(CampoSiHay(pQryInfsc, "COD_SECC"));
    return lStCodigo.isEmpty() ? 0 : StrToInt(lStCodigo);
}

} // namespace

QString RutaDatosCombinacion()
{
    return QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk\\DataDoc") + FrmNmTolva->CodiUsua() + QStringLiteral(".doc");
}

void TDtmNmTolva::CrearCombCorrespondencia()
{
    gInNumBases = cInParesBase;
    gBoHayDatos = true;
    const QString lStEncabezado = EncabezadoDatos();
    QryNmTolva->First();

    const QString lStRuta = RutaDatosCombinacion();
    gVaCombinar->CreateDataSource(lStRuta, lStEncabezado);
    const TWordDocument lDocDatos = gVaWordApp->Documents().Open(lStRuta);

    int lInFila = 1;
    int lInConsecutivo = StrToInt(FrmNmTolva->Edtnumreso->text());
    const Variant lVaEmpresa(Application->Tag());
    const bool lBoSeccional = CodigoSeccional(QryGnInfsc) != 0;
    const QString lStSeccional = Trim(TextoMemo(FrmNmTolva->EdtSeccional));
    // The company's currency texts are the same for every employee: read once.
    CargarTextosMoneda(Application->Tag(), FrmNmTolva->CdsTemporal);

    while (!QryNmTolva->Eof()) {
        const double lDbEmpleado = Valor(QryNmTolva, "Cod_empl");
        const Variant lVaEmpleado(lDbEmpleado);
        const Variant lVaIdTexto(Campo(QryNmTolva, "Cod_empl"));
        const Variant lVaContrato(Campo(QryNmTolva, "nro_cont"));
        const Variant lVaFecCesa = Variant::Date(QryNmTolva->FieldByName(QStringLiteral("FEC_CESA"))->AsDateTime());
        DtmGnLibre->ReConsultar(QryNmBases, {lVaEmpresa, lVaEmpleado, lVaContrato, lVaFecCesa, lVaFecCesa});
        if (QryNmBases->IsEmpty()) {
            DtmGnLibre->GrabarLogCli(lVaIdTexto, QStringLiteral("El Empleado no Tiene Base para la Fecha de Liquidación "
                                                                "y/o Tiene Errado el Prototipo Seleccionado"));
            QryNmTolva->Next();
            continue;
        }
        if (lInFila > 1)
            lDocDatos.Tables().Item(1).Rows().Add();

        DtmGnLibre->ReConsultar(QryBiCargo, {lVaEmpresa, Variant(Campo(QryNmTolva, "COD_CARG"))});
        // Only the level dataset the seccional code chooses is read: the other one's row is never used.
        QString lStNivel;
        if (lBoSeccional) {
            DtmGnLibre->ReConsultar(QrygnNivel, {lVaEmpresa, lVaIdTexto});
            lStNivel = CampoSiHay(QrygnNivel, "nom_nive");
        } else {
            DtmGnLibre->ReConsultar(QrygnNivel1, {lVaEmpresa, lVaIdTexto, Variant(4), lVaContrato});
            lStNivel = CampoSiHay(QrygnNivel1, "nom_nive");
        }

        gInNumBases = QryNmBases->RecordCount();
        gInMaxBases = std::max(gInMaxBases, gInNumBases);
        // Only 13 pairs reach the data source; the slots hold no more than that many concepts.
        const int lInPares = std::min(gInNumBases, cInParesBase);
        QryNmBases->First();
        for (int n = 1; n <= lInPares; ++n, QryNmBases->Next()) {
            gArNomConc[n - 1] = DescompCadena1era_Muyu(Campo(QryNmBases, "nom_conc"));
            gArValBase[n - 1] = FormatoMonto(Valor(QryNmBases, "val_base"));
        }
        ++lInFila;

        const double lDbPces = Valor(QryNmTolva, "VAL_PCES");
        const double lDbPint = Valor(QryNmTolva, "VAL_PINT");
        const QString lStLetras = MontoConTextos(lDbPces + lDbPint, gTextosMoneda);
        const QString lStPeriodo = FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_DESD")))
            + QStringLiteral(" y el ") + FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_HAST")));
        DtmGnLibre->ReConsultar(QryNmEnti, {lVaEmpresa, lVaEmpleado, lVaContrato});
        gStFondo = QryNmEnti->IsEmpty() ? QString() : DescompCadena1era_Muyu(Campo(QryNmEnti, "NOM_ENTI"));

        const double lDbTrab = Valor(QryNmTolva, "DIA_TRAB");
        const double lDbNotr = Valor(QryNmTolva, "DIA_NOTR");
        const QVector<Variant> lVaValores = {
            NombreCompleto(QryNmTolva), FormatoCedula(lDbEmpleado), lStSeccional, CampoSiHay(QryBiCargo, "NOM_CARG"),
            lStNivel, lStPeriodo, TextoNumero(lDbNotr), TextoNumero(lDbTrab), TextoNumero((lDbTrab - lDbNotr) / 360),
            FormatoMonto(lDbPces), FormatoMonto(lDbPint), FormatoMonto(lDbPces + lDbPint),
            FormatoMonto(Valor(QryNmTolva, "BAS_LIQU")), Variant(lInConsecutivo), lStLetras, gStFondo};
        LLenaDocTabla(lDocDatos, lInFila, lVaValores, gArNomConc, gArValBase, 1);
        // The data source has no column for a 14th concept: the user must learn
        // that this resolution lists only part of the employee's bases.
        if (gInNumBases > cInParesBase)
            DtmGnLibre->GrabarLogCli(lVaIdTexto, QStringLiteral("El Empleado Tiene %1 Conceptos de Base; la Resolución "
                                                                "Muestra solo los Primeros %2")
                                                     .arg(gInNumBases)
                                                     .arg(cInParesBase));
        ++lInConsecutivo;
        QryNmTolva->Next();
    }

    QryNmTolva->First();
    // An empty selection writes no row: it ends as a batch without data, not
    // as a merge over a base table of no rows.
    gBoHayDatos = lInFila > 1;
    if (gBoHayDatos)
        lDocDatos.Save();
    lDocDatos.Close(false);
}

void TDtmNmTolva::LLenaDocTabla(const TWordDocument& pDocDatos, int pInFila, const QVector<Variant>& pVaValores,
                                const QString* pArNomConc, const QString* pArValBase, int pInTabla)
{
    const TWordTable lTabla = pDocDatos.Tables().Item(pInTabla);
    for (int c = 1; c <= pVaValores.size(); ++c) {
        const Variant& lVaValor = pVaValores[c - 1];
        const TWordRange lCelda = lTabla.Cell(pInFila, c).Range();
        if (lVaValor.type() == VarType::Integer)
            lCelda.InsertAfter(lVaValor.toInt());
        else
            lCelda.InsertAfter(lVaValor.toString());
    }
    for (int n = 1; n <= std::min(gInNumBases, cInParesBase); ++n) {
        lTabla.Cell(pInFila, 15 + 2 * n).Range().InsertAfter(pArNomConc[n - 1]);
        lTabla.Cell(pInFila, 16 + 2 * n).Range().InsertAfter(pArValBase[n - 1]);
    }
}
