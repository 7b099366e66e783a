/*
 * Queries one level of a company's units into a temporary dataset, offers them as a list and
 * copies the chosen row into the picker. That copy is needed because the dataset dies with the
 * click.
 */
#include "VNivel.h"

#include "Field.h"
#include "Forms.h"
#include "ListaSeleccion.h"
#include "Param.h"
#include "SClientDataSet.h"
#include "SysUtils.h"

TVNivel::TVNivel(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Application->RunHandler([this] { Click(); }); });
}

void TVNivel::Click()
{
    if (!Servidor)
        throw Exception(QStringLiteral("El selector de nivel no tiene servidor"));
    SClientDataSet rows;
    rows.ProviderName = QStringLiteral("DtsPTemporal");
    rows.RemoteServer = Servidor;
    rows.SetCommandText(QStringLiteral("SELECT COD_NIVE, IDE_NIVE, NOM_NIVE FROM GN_NIVEL\r\n"
                                       "WHERE COD_EMPR = :PCODEMPR AND NUM_NIVE = :PNUMNIVE\r\n"
                                       "ORDER BY IDE_NIVE\r\n"));
    rows.ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(Empresa);
    rows.ParamByName(QStringLiteral("PNUMNIVE"))->SetAsInteger(Nivel);
    rows.Open();
    QStringList items;
    for (rows.First(); !rows.Eof(); rows.Next())
        items << rows.FieldByName(QStringLiteral("IDE_NIVE"))->AsString() + QStringLiteral(" - ")
                     + rows.FieldByName(QStringLiteral("NOM_NIVE"))->AsString();
    const int chosen = TListaSeleccion::Elegir(QStringLiteral("Niveles de la Organización"), items, window());
    // A negative index means nothing was chosen. Code and names then keep their earlier values, so
    // callers must ask Elegido first.
    m_elegido = chosen >= 0;
    if (m_elegido) {
        // Items were added in record order, so list index 2 is record 3.
        rows.SetRecNo(chosen + 1);
        m_codigo = rows.FieldByName(QStringLiteral("COD_NIVE"))->AsInteger();
        m_ide = rows.FieldByName(QStringLiteral("IDE_NIVE"))->AsString();
        m_nombre = rows.FieldByName(QStringLiteral("NOM_NIVE"))->AsString();
    }
    // Fires after a cancelled list too.
    if (OnClick)
        OnClick(this);
}
