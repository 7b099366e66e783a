/*
 * Runs one query for the municipalities of a country, shows them in a modal list and keeps the
 * chosen row's codes and names. A click on the button goes through the application's handler,
 * while a direct call to Click lets exceptions out. The list position is the only link back to the
 * row, so the items must stay in the order of the query.
 */
#include "VlDivPol.h"

#include "Field.h"
#include "Forms.h"
#include "ListaSeleccion.h"
#include "Param.h"
#include "SClientDataSet.h"
#include "SysUtils.h"

TVlDivPol::TVlDivPol(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Application->RunHandler([this] { Click(); }); });
}

void TVlDivPol::Click()
{
    if (!Servidor)
        throw Exception(QStringLiteral("El selector de división política no tiene servidor"));
    // Department rows have municipality 0, municipality rows locality 0.
    SClientDataSet rows;
    rows.ProviderName = QStringLiteral("DtsPTemporal");
    rows.RemoteServer = Servidor;
    rows.SetCommandText(QStringLiteral(
        "SELECT D.cod_dpto, M.cod_mpio, D.nom_mpio AS nom_dpto, M.nom_mpio\r\n"
        "FROM gn_divip D, gn_divip M\r\n"
        "WHERE D.cod_pais = :PCODPAIS AND D.cod_mpio = 0 AND D.cod_loca = 0\r\n"
        "  AND M.cod_pais = D.cod_pais AND M.cod_dpto = D.cod_dpto AND M.cod_mpio <> 0 AND M.cod_loca = 0\r\n"
        "ORDER BY D.nom_mpio, M.nom_mpio\r\n"));
    rows.ParamByName(QStringLiteral("PCODPAIS"))->SetAsInteger(Pais);
    rows.Open();
    QStringList items;
    for (rows.First(); !rows.Eof(); rows.Next())
        items << rows.FieldByName(QStringLiteral("nom_mpio"))->AsString() + QStringLiteral(" (")
                     + rows.FieldByName(QStringLiteral("nom_dpto"))->AsString() + QLatin1Char(')');
    const int chosen = TListaSeleccion::Elegir(QStringLiteral("División Política"), items, window());
    // Without a choice the codes and names of the last one stay as they were, so read Elegido
    // before them. An exception before this point leaves even Elegido unchanged and OnClick
    // unfired.
    m_elegido = chosen >= 0;
    if (m_elegido) {
        // Record numbers start at 1 and list positions at 0: the first item, 0, is record 1.
        rows.SetRecNo(chosen + 1);
        m_departamento = rows.FieldByName(QStringLiteral("cod_dpto"))->AsInteger();
        m_municipio = rows.FieldByName(QStringLiteral("cod_mpio"))->AsInteger();
        m_nombreDepartamento = rows.FieldByName(QStringLiteral("nom_dpto"))->AsString();
        m_nombreMunicipio = rows.FieldByName(QStringLiteral("nom_mpio"))->AsString();
    }
    if (OnClick)
        OnClick(this);
}
