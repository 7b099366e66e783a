// The report form's preview handler on the reports of given components: the
// preview window keeps only the system menu and takes the application title.
#include "test_UPARAREP_Entorno.h"

#include "Report.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <memory>

namespace {

class VistaReportes : public TEntornoForma {
protected:
    // A report of one page, prepared.
    static TReport* Reporte(QObject* pDueno, const QString& pStNombre)
    {
        auto lRpt = new TReport(pDueno);
        lRpt->setObjectName(pStNombre);
        lRpt->PreviewTitle = QStringLiteral("Título del reporte");
        lRpt->PrepareReport();
        return lRpt;
    }

    struct TVista {
        bool vista = false;
        QString titulo;
        Qt::WindowFlags banderas;
    };

    // Shows the report's preview window and reads it as the user sees it.
    static TVista Mostrar(TReport& pRpt)
    {
        TVista lVista;
        QTimer lCerrar;
        lCerrar.setInterval(50);
        QObject::connect(&lCerrar, &QTimer::timeout, [&] {
            if (auto* lDialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                lVista = {true, lDialogo->windowTitle(), lDialogo->windowFlags()};
                lDialogo->reject();
            }
        });
        lCerrar.start();
        pRpt.ShowPreparedReport();
        return lVista;
    }
};

TEST_F(VistaReportes, OwnedReportsPreviewWithTheApplicationTitleAndOnlyTheSystemMenu)
{
    Application->SetTitle(QStringLiteral("Resolución de Cesantías"));
    auto lForma = std::make_unique<TFrmPrueba>();
    QObject lModulo, lOtro;
    TReport* lPropio = Reporte(&lModulo, QStringLiteral("Propio"));
    TReport* lDeOtro = Reporte(&lOtro, QStringLiteral("DeOtro"));
    QObject* lInterno = new QObject(&lModulo);
    TReport* lNieto = Reporte(lInterno, QStringLiteral("Nieto"));
    lForma->HvAsignarRptPreview({&lModulo});

    const TVista lAsignado = Mostrar(*lPropio);
    ASSERT_TRUE(lAsignado.vista);
    EXPECT_EQ(lAsignado.titulo, QStringLiteral("Resolución de Cesantías"));
    EXPECT_TRUE(lAsignado.banderas.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(lAsignado.banderas.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(lAsignado.banderas.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(lAsignado.banderas.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(lAsignado.banderas.testFlag(Qt::WindowContextHelpButtonHint));

    // Reports of other components, and those a child of the component owns, keep their own window.
    for (TReport* lSinAsignar : {lDeOtro, lNieto}) {
        const TVista lVista = Mostrar(*lSinAsignar);
        ASSERT_TRUE(lVista.vista) << lSinAsignar->objectName().toStdString();
        EXPECT_EQ(lVista.titulo, QStringLiteral("Título del reporte"));
        EXPECT_TRUE(lVista.banderas.testFlag(Qt::WindowMaximizeButtonHint));
    }

    // Pages that go to a file have no window to change; a freed form changes nothing either.
    TReport::SetPreviewFolder(RaizPruebas().path());
    EXPECT_NO_THROW(lPropio->ShowPreparedReport());
    TReport::SetPreviewFolder(QString());
    lForma.reset();
    EXPECT_EQ(Mostrar(*lPropio).titulo, QStringLiteral("Título del reporte"));
}

} // namespace
