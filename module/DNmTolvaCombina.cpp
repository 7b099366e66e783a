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
        DtmGnLibre->ReConsultar(QryNmEnti, {lVaEmpresa, lVaEmpleado, lVaContrato});

        // The whole row is formed before anything of it is written: an
        // employee whose texts cannot be formed (an amount too large for
        // words...) is reported by name and reason and takes no row and no
        // number, and the batch goes on with the others.
        QVector<Variant> lVaValores;
        try {
            LlenarConceptos();
            gStFondo = QryNmEnti->IsEmpty() ? QString() : DescompCadena1era_Muyu(Campo(QryNmEnti, "NOM_ENTI"));
            lVaValores = ValoresFila(lStSeccional, lStNivel, lInConsecutivo);
        } catch (const Exception& e) {
            DtmGnLibre->GrabarLogCli(lVaIdTexto, e.Message());
            QryNmTolva->Next();
            continue;
        }

        gInNumBases = QryNmBases->RecordCount();
        gInMaxBases = std::max(gInMaxBases, gInNumBases);
        if (lInFila > 1)
            lDocDatos.Tables().Item(1).Rows().Add();
        ++lInFila;
        LLenaDocTabla(lDocDatos, lInFila, lVaValores, gArNomConc, gArValBase, 1);
        if (gInNumBases > cInParesBase)
            DtmGnLibre->GrabarLogCli(lVaIdTexto, QStringLiteral("El Empleado Tiene %1 Conceptos de Base; los Conceptos "
                                                                "del %2 en Adelante se Suman en OTROS CONCEPTOS")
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

// The concept pairs of the current employee from QryNmBases. The data source
// holds 13 pairs: with more concepts the 13th carries the sum of the 13th and
// all later ones, so that the resolution's rows add up to its total base.
void TDtmNmTolva::LlenarConceptos()
{
    const int lInConceptos = QryNmBases->RecordCount();
    double lDbOtros = 0;
    QryNmBases->First();
    for (int n = 1; n <= lInConceptos; ++n, QryNmBases->Next()) {
        const double lDbBase = Valor(QryNmBases, "val_base");
        if (n >= cInParesBase && lInConceptos > cInParesBase) {
            lDbOtros += lDbBase;
            continue;
        }
        gArNomConc[n - 1] = DescompCadena1era_Muyu(Campo(QryNmBases, "nom_conc"));
        gArValBase[n - 1] = FormatoMonto(lDbBase);
    }
    if (lInConceptos > cInParesBase) {
        gArNomConc[cInParesBase - 1] = QStringLiteral("OTROS CONCEPTOS");
        gArValBase[cInParesBase - 1] = FormatoMonto(lDbOtros);
    }
}

// Columns 1 to 16 of the current employee, in header order.
QVector<Variant> TDtmNmTolva::ValoresFila(const QString& pStSeccional, const QString& pStNivel, int pInConsecutivo)
{
    const double lDbPces = Valor(QryNmTolva, "VAL_PCES");
    const double lDbPint = Valor(QryNmTolva, "VAL_PINT");
    const QString lStLetras = MontoConTextos(lDbPces + lDbPint, gTextosMoneda);
    const QString lStPeriodo = FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_DESD")))
        + QStringLiteral(" y el ") + FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_HAST")));
    const double lDbTrab = Valor(QryNmTolva, "DIA_TRAB");
    const double lDbNotr = Valor(QryNmTolva, "DIA_NOTR");
    return {NombreCompleto(QryNmTolva), FormatoCedula(Valor(QryNmTolva, "Cod_empl")), pStSeccional,
            CampoSiHay(QryBiCargo, "NOM_CARG"), pStNivel, lStPeriodo, TextoNumero(lDbNotr), TextoNumero(lDbTrab),
            TextoNumero((lDbTrab - lDbNotr) / 360), FormatoMonto(lDbPces), FormatoMonto(lDbPint),
            FormatoMonto(lDbPces + lDbPint), FormatoMonto(Valor(QryNmTolva, "BAS_LIQU")), Variant(pInConsecutivo),
            lStLetras, gStFondo};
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
