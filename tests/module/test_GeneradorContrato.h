#pragma once
// The resolutions written from a contract row of QryNmcontr (zero value and
// deceased former employee): the form's inputs, the selection, one document
// generated as the run generates it, and the bases table read back.
#include "test_Generador.h"

#include "MontoEscrito.h"

#include <algorithm>
#include <functional>

class GeneradorContrato : public Generador {
protected:
    void Preparar() override
    {
        DatosComunes();
        forma->Edtnumreso->setText(QStringLiteral("0456"));
        forma->EdtFecreso->setText(QStringLiteral("5/3/2026"));
        forma->Edtfecpago->setText(QString());   // these types ask for no cut-off date
        gBoVistaPrev = true;
    }

    void SeleccionarContrato(int pInTipo, double pDbEmpleado)
    {
        gInTipReso = pInTipo;
        dtm->QryNmcontr->Close();
        dtm->QryNmcontr->Open();
        ASSERT_TRUE(dtm->QryNmcontr->Locate(QStringLiteral("COD_EMPL"), Variant(pDbEmpleado)));
    }

    // The template fetched from the server and opened, then the generator.
    void Abrir(const char* pStPlantilla)
    {
        gStInfoSecc = dtm->BuscaInfosecc();
        gStRutaPlan = forma->RecibeArchivo(QString::fromLatin1(pStPlantilla));
        dtm->ConexionWord(QString::fromLatin1(pStPlantilla), QStringLiteral("contrato"));
    }

    TDocumento Generar(const char* pStPlantilla, const std::function<void()>& pGenerador)
    {
        Abrir(pStPlantilla);
        pGenerador();
        const QString ruta = gVaWordDoc.FullName();
        QCoreApplication::processEvents();
        return generador::LeerDocx(ruta);
    }

    static QString Palabras(double pDbValor)
    {
        QString texto;
        MontoEnLetras(1, FrmNmTolva->CdsTemporal, texto, pDbValor);
        return texto;
    }

    // The rows of a table in a fixed order: without a prototype the bases
    // statement orders nothing.
    static QVector<QVector<QString>> Ordenadas(QVector<QVector<QString>> pFilas)
    {
        std::sort(pFilas.begin(), pFilas.end());
        return pFilas;
    }

    static QString Subrayado() { return QString(52, QLatin1Char('_')); }

    // The notification block and what follows it, for the employee named.
    static QStringList Notificacion(const QString& pStNombre, const QString& pStCedula)
    {
        return {"NOTIFICACIÓN", "",
                "EN LA FECHA______________DE ___________DEL AÑO__________________",
                "NOTIFIQUÉ PERSONALMENTE DEL CONTENIDO DE LA PRESENTE RESOLUCIÓN A " + pStNombre
                    + ", QUIEN SE IDENTIFICA CON CÉDULA DE CIUDADANÍA No. " + pStCedula + ".",
                "",
                "SE DEJA CONSTANCIA QUE EL INTERESADO HA RECIBIDO UNA COPIA INTEGRA, AUTENTICA Y GRATUITA DEL PRESENTE "
                "ACTO ADMINISTRATIVO.",
                "", "",
                "RENUNCIA A TERMINOS SI _____  NO _____ ", "",
                "EL NOTIFICADO" + Subrayado(), "", "", "",
                "EL NOTIFICADOR" + Subrayado(), "", ""};
    }

    static int Tamano(const QVector<TBloque>& pBloques, const QString& pStInicio)
    {
        for (const TBloque& b : pBloques)
            if (!b.tabla && b.texto.startsWith(pStInicio))
                return b.medios;
        return -1;
    }
};
