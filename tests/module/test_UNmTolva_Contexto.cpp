// The main form's context: texts that follow the company and seccional, the
// responsible persons and the prototype, picked or typed.
#include "test_UNmTolva_Entorno.h"

#include "DLLUFORM.h"
#include "DbConnection.h"
#include "LocalAppServer.h"
#include "SClientDataSet.h"
#include "VPField.h"
#include "VlCmbCodigo.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Drives the main form through its own widgets and checks the texts, globals and messages that
// each choice leaves behind. A test that opens a lookup arms ResponderCaptura before the click,
// and the answer then comes from a timer while the modal dialog is up. The table-driven suites
// first plant marker values in the fields and globals, so that "filled", "emptied" and "left
// alone" can be told apart afterwards.
const QString kEncabezado = QStringLiteral("Dirección Ejecutiva de Ostreval ");

class Contexto : public TEntornoPrincipal {
protected:
    // Answers the next lookup: notes the values of its first column and
    // accepts the row whose first column holds pStValor (none: cancels).
    void ResponderCaptura(const QString& pStValor)
    {
        // The timer belongs to the form, so one that never meets a lookup is destroyed with it.
        // The lambda takes pStValor by value because this method returns long before the first
        // tick.
        auto lTimer = new QTimer(f);
        lTimer->setInterval(20);
        QObject::connect(lTimer, &QTimer::timeout, [this, lTimer, pStValor] {
            auto lCaptura = dynamic_cast<TCaptura*>(QApplication::activeModalWidget());
            // Until a lookup is the active modal window, each tick does nothing and the timer
            // tries again 20 ms later.
            if (!lCaptura || !lCaptura->isVisible())
                return;
            // Deleted later, not at once, because this code runs inside the timer's own signal.
            // Deletion waits for the event loop, so the stop keeps another tick from answering
            // twice.
            lTimer->deleteLater();
            lTimer->stop();
            TDataSet* lDatos = lCaptura->CdsTmp;
            // Cleared only when a lookup is answered. If none opens, the list keeps what it held,
            // which is empty in a fresh test.
            m_listados.clear();
            for (lDatos->First(); !lDatos->Eof(); lDatos->Next())
                m_listados << lDatos->Fields()[0]->AsString();
            // The loop above ends past the last row, so Locate is also what puts the cursor on the
            // row to accept. A value that is not listed cancels, just as an empty one does.
            if (pStValor.isEmpty() || !lDatos->Locate(lDatos->Fields()[0]->FieldName(), Variant(pStValor))) {
                lCaptura->reject();
                return;
            }
            QTest::mouseClick(lCaptura->BitBtnAceptar, Qt::LeftButton);
        });
        lTimer->start();
    }

    // First-column values of the last lookup answered, in the order the dataset gave them.
    QStringList m_listados;
};

} // namespace

TEST_F(Contexto, TheCompanyFillsSeccionalCityAndPreparer)
{
    // ADMIN's seccional in company 1 has code 0: the bare header.
    EXPECT_EQ(f->EdtSeccional->toPlainText(), kEncabezado);
    EXPECT_TRUE(f->MemExp->toPlainText().startsWith(QStringLiteral("el Jefe de la Sección de Prestaciones Sociales de la \n")));
    EXPECT_EQ(f->VlCmbProIng->currentText(), QStringLiteral("NIVEL CENTRAL"));
    EXPECT_EQ(f->EdtCiudad->text(), QStringLiteral("BOGOTA D.C."));
    EXPECT_EQ(f->EdtRealizo->text(), QStringLiteral("ADMINISTRADOR VARNEL"));
    // Only seccionales whose NIT is above 200, codes aligned with names.
    EXPECT_EQ(f->VlCmbProIng->count(), 4);
    // Codes run parallel to the items: position 2 holds code "2" and the name SECCIONAL MEDELLIN.
    EXPECT_EQ(f->VlCmbProIng->Codigos.Lines(), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(f->VlCmbProIng->itemText(2), QStringLiteral("SECCIONAL MEDELLIN"));
}

// The user's seccional need not be one the list offers (its NIT is 200 or
// less): its name still heads the documents and shows in the list.
TEST_F(Contexto, ASeccionalOutsideTheListStillNamesTheTexts)
{
    // Code 9 is written straight to the database, and the change handler is then called by hand
    // because the chosen company itself stays the same. The row is put back before the checks, so
    // a failing check cannot leave the 9 behind.
    TDbConnection::OpenSQLite(EmbeddedDatabasePath())
        ->Execute(QStringLiteral("UPDATE GN_REUSC SET COD_SECC = '9' WHERE COD_EMPR = 1 AND COD_USUA = 'ADMIN'"));
    f->cmbEmpresaChange(f->cmbEmpresa);
    TDbConnection::OpenSQLite(EmbeddedDatabasePath())
        ->Execute(QStringLiteral("UPDATE GN_REUSC SET COD_SECC = '0' WHERE COD_EMPR = 1 AND COD_USUA = 'ADMIN'"));
    EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
    // No item is selected, so the name can only appear as the placeholder. The documents get the
    // same name in lower case.
    EXPECT_EQ(f->VlCmbProIng->currentIndex(), -1);
    EXPECT_EQ(f->VlCmbProIng->placeholderText(), QStringLiteral("SECCIONAL EN LIQUIDACION"));
    EXPECT_EQ(f->EdtSeccional->toPlainText(), kEncabezado + QStringLiteral("seccional en liquidacion"));
    EXPECT_TRUE(f->MemExp->toPlainText().endsWith(QStringLiteral("Ostreval seccional en liquidacion")));
    EXPECT_EQ(f->MemDiv->toPlainText(), QStringLiteral("la División de Tesorería de la Dirección  seccional en liquidacion"));
}

TEST_F(Contexto, ChangingTheCompanyTwiceLeavesTheSecondCompanysSeccionales)
{
    f->cmbEmpresa->setFocus();
    // Each pass starts from the first company and moves to the second with a key press, as a user
    // would. If a reload added to the list instead of replacing it, the count below would grow
    // beyond 3.
    for (int lInVeces = 0; lInVeces < 2; ++lInVeces) {
        f->cmbEmpresa->setCurrentIndex(0);
        QTest::keyClick(f->cmbEmpresa, Qt::Key_Down);
    }
    // Fatal on purpose: the checks on the list mean nothing if the company did not change.
    ASSERT_EQ(Application->Tag(), 2) << Mostrados();
    EXPECT_EQ(f->VlCmbProIng->count(), 3);
    EXPECT_EQ(f->VlCmbProIng->Codigos.Lines(), QStringList({"0", "1", "2"}));
    EXPECT_EQ(f->VlCmbProIng->itemText(1), QStringLiteral("OFICINA REGIONAL DUITAMA"));
    EXPECT_EQ(f->VlCmbProIng->currentText(), QStringLiteral("SEDE PRINCIPAL TUNJA"));
}

// The status bar shows each company's initials whole, also on a narrow window.
TEST_F(Contexto, TheStatusBarShowsTheInitialsOfEveryCompanyWhole)
{
    f->resize(640, f->height());
    f->cmbEmpresa->setFocus();
    const QStringList lIniciales = {QStringLiteral("DEO"), QStringLiteral("IVT"), QStringLiteral("FPPB")};
    for (int i = 0; i < lIniciales.size(); ++i) {
        SCOPED_TRACE(lIniciales[i].toStdString());
        // The first company is expected without any key press, and each later one is a single Down
        // away.
        if (i > 0)
            QTest::keyClick(f->cmbEmpresa, Qt::Key_Down);
        // Lets pending layout and paint events run, so the widths below are those of the new text.
        QApplication::processEvents();
        ASSERT_EQ(f->dbtEmpresa->text().trimmed(), lIniciales[i]) << Mostrados();
        // Measured in the label's own font. The label must be at least this wide and also lie
        // inside its panel, which would otherwise cut it off.
        const int lInTexto = f->dbtEmpresa->fontMetrics().horizontalAdvance(f->dbtEmpresa->text());
        EXPECT_GE(f->dbtEmpresa->width(), lInTexto);
        EXPECT_TRUE(f->pnlEmpresa->contentsRect().contains(f->dbtEmpresa->geometry()));
    }
}

TEST_F(Contexto, ASeccionalChoiceRewritesHeaderIssuerAndPayingDivision)
{
    f->VlCmbProIng->setFocus();
    // Starting from position 0 makes the Down key land on code 1 whatever was selected before.
    f->VlCmbProIng->setCurrentIndex(0);
    QTest::keyClick(f->VlCmbProIng, Qt::Key_Down);
    EXPECT_EQ(f->EdtSeccional->toPlainText(), kEncabezado + QStringLiteral("seccional bogota"));
    EXPECT_EQ(f->MemExp->toPlainText(),
              QStringLiteral("el Jefe de la Sección de Prestaciones Sociales de la Unidad De Recursos Humanos de la "
                             "Dirección Ejecutiva de Ostreval seccional bogota"));
    EXPECT_EQ(f->MemDiv->toPlainText(), QStringLiteral("la División de Tesorería de la Dirección  seccional bogota"));
    // Back to code 0: the bare header, the other two keep their texts.
    QTest::keyClick(f->VlCmbProIng, Qt::Key_Up);
    EXPECT_EQ(f->EdtSeccional->toPlainText(), kEncabezado);
    EXPECT_TRUE(f->MemDiv->toPlainText().endsWith(QStringLiteral("seccional bogota")));
}

// One typed code and the state expected afterwards. The same case is run on both groups of
// responsible persons.
struct TCasoResponsable {
    const char* nombre;
    const char* tecleado;
    QStringList campos;   // name, surnames, position code, position name; empty: emptied
    const char* sexo;
    const char* mensaje;  // shown by the error display, "" for none; {grupo}: the group's title
};

void PrintTo(const TCasoResponsable& c, std::ostream* os) { *os << c.nombre; }

class ResponsableTecleado : public Contexto, public testing::WithParamInterface<TCasoResponsable> {};

TEST_P(ResponsableTecleado, FillsOrEmptiesTheGroup)
{
    const TCasoResponsable& c = GetParam();
    // "?" is neither "M" nor "F", so finding it afterwards shows that the lookup did not set the
    // sex.
    gStSexResp = QStringLiteral("?");
    gStSexRespC = QStringLiteral("?");
    struct TGrupo {
        QLineEdit* codigo;
        QList<QLineEdit*> campos;
        QString* sexo;
        QString titulo;
    };
    // The four fields are listed in the order of TCasoResponsable::campos, since they are compared
    // by position.
    const TGrupo lGrupos[] = {
        {f->EdtIdentEmpl, {f->EdtNomEmpl, f->EdtApeEmpl, f->EdtCodCar, f->EdtCargoR}, &gStSexResp,
         QStringLiteral("Responsable de la Resolución")},
        {f->EdtCodRespc, {f->EdtNomRespC, f->EdtApeRespC, f->EdtCodCargC, f->EdtNomCargC}, &gStSexRespC,
         QStringLiteral("Responsable de la Certificación")}};
    QStringList lEsperados;
    f->PgcLiqDef->setCurrentWidget(f->TabSheet1);
    for (const TGrupo& g : lGrupos) {
        // With this text in place, an unknown code (fields emptied) differs from a code that is
        // not a number (fields kept).
        for (QLineEdit* lEdit : g.campos)
            lEdit->setText(QStringLiteral("previo"));
        Digitar(g.codigo, QString::fromLatin1(c.tecleado));
        QStringList lCampos;
        for (QLineEdit* lEdit : g.campos) {
            lCampos << lEdit->text();
            // setText leaves the cursor at the end, position 6 after "previo", so 0 shows that it
            // was moved back even where the text was kept.
            EXPECT_EQ(lEdit->cursorPosition(), 0) << "a filled-in name reads from its start";
        }
        EXPECT_EQ(lCampos, c.campos.isEmpty() ? QStringList(4, QString()) : c.campos);
        EXPECT_EQ(*g.sexo, QString::fromLatin1(c.sexo));
        EXPECT_EQ(g.codigo->text(), QString::fromLatin1(c.tecleado));
        // Messages pile up over both groups and are compared once, in group order. "unknown"
        // expects the same text twice, while "12a" expects one message with each group's title.
        if (*c.mensaje)
            lEsperados << QString::fromUtf8(c.mensaje).replace(QStringLiteral("{grupo}"), g.titulo);
    }
    EXPECT_EQ(MensajesMostrados(), lEsperados) << Mostrados();
}

INSTANTIATE_TEST_SUITE_P(
    UNmTolva, ResponsableTecleado,
    testing::Values(
        // An inactive contract counts for a typed id.
        TCasoResponsable{"inactive", "70123987",
                         {"GUSTAVO ADOLFO", "RESTREPO ARANGO", "SEC03", "SECRETARIO DE JUZGADO"}, "M", ""},
        TCasoResponsable{"active", "51789234",
                         {"GLORIA ESPERANZA", "BELTRAN ACOSTA", "JEF01", "JEFE SECCION PRESTACIONES SOCIALES"}, "F", ""},
        TCasoResponsable{"unknown", "12345", {}, "?", "Codigo de Responsable no Existe"},
        TCasoResponsable{"not a number", "12a", {"previo", "previo", "previo", "previo"}, "?",
                         "{grupo}: '12a' no es un número entero válido"}));

TEST_F(Contexto, PickedResponsibleFillsTheGroupAndItsLinkAndCancelEmptiesIt)
{
    f->PgcLiqDef->setCurrentWidget(f->TabSheet1);
    // Armed before the click, because the lookup is modal and has to be answered while it is open.
    ResponderCaptura(QStringLiteral("51789234"));
    QTest::mouseClick(f->VPFRespon, Qt::LeftButton);
    EXPECT_EQ(f->EdtIdentEmpl->text(), QStringLiteral("51789234")) << Mostrados();
    EXPECT_EQ(f->EdtCargoR->text(), QStringLiteral("JEFE SECCION PRESTACIONES SOCIALES"));
    EXPECT_EQ(f->EdtCargoR->cursorPosition(), 0) << "the picked name reads from its start";
    EXPECT_EQ(gStSexResp, QStringLiteral("F"));
    EXPECT_EQ(f->DBEdit3->text(), QStringLiteral("51789234"));
    // Active contracts only: the inactive one is not offered.
    EXPECT_FALSE(m_listados.contains(QStringLiteral("70123987")));
    // An empty value cancels. The code and the position name are emptied, but the sex of the
    // earlier pick stays.
    ResponderCaptura(QString());
    QTest::mouseClick(f->VPFRespon, Qt::LeftButton);
    EXPECT_TRUE(f->EdtIdentEmpl->text().isEmpty());
    EXPECT_TRUE(f->EdtCargoR->text().isEmpty());
    EXPECT_EQ(gStSexResp, QStringLiteral("F"));
}

// A typed responsible is checked when the user moves on to another input of
// the form, not when a pick button is clicked or another window takes the
// focus: the lookup opens on what was typed.
TEST_F(Contexto, TheExitCheckWaitsForAnotherInputOfTheForm)
{
    f->PgcLiqDef->setCurrentWidget(f->TabSheet1);
    f->EdtIdentEmpl->setFocus();
    f->EdtIdentEmpl->setText(QStringLiteral("12345"));
    ResponderCaptura(QString());
    QTest::mouseClick(f->VPFRespon, Qt::LeftButton);
    EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
    EXPECT_TRUE(m_listados.contains(QStringLiteral("51789234"))) << "the lookup opened";

    // Typed again because cancelling the lookup empties the group.
    f->EdtIdentEmpl->setFocus();
    f->EdtIdentEmpl->setText(QStringLiteral("12345"));
    QWidget lOtra;
    lOtra.show();
    lOtra.activateWindow();
    // The wait makes sure the focus has really left the form; without it the checks below could
    // pass with nothing having happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lOtra));
    EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
    EXPECT_EQ(f->EdtIdentEmpl->text(), QStringLiteral("12345"));
    lOtra.hide();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));

    f->EdtIdentEmpl->setFocus();
    QTest::keyClick(f->EdtIdentEmpl, Qt::Key_Tab);
    // Exactly one message: the Tab key triggers the check, and the earlier moves added none.
    EXPECT_EQ(MensajesMostrados(), QStringList{QStringLiteral("Codigo de Responsable no Existe")});
}

// A cut-off date and a typed code, with the name, global and message expected afterwards.
struct TCasoPrototipo {
    const char* nombre;
    const char* fecha;
    const char* codigo;
    const char* nombreProto;   // Edtnomprot afterwards
    int codProt;               // gInCodProt afterwards
    const char* mensaje;       // "" none, "*" the conversion error
};

void PrintTo(const TCasoPrototipo& c, std::ostream* os) { *os << c.nombre; }

class PrototipoTecleado : public Contexto, public testing::WithParamInterface<TCasoPrototipo> {};

TEST_P(PrototipoTecleado, NamesThePrototypeOfTheCutOffDate)
{
    const TCasoPrototipo& c = GetParam();
    f->PgcLiqDef->setCurrentWidget(f->TabsDatosA);
    // 7 and "previo" are markers: a case that finds no prototype must leave both as they are.
    gInCodProt = 7;
    f->Edtnomprot->setText(QStringLiteral("previo"));
    // The date goes in before the code, because leaving the code field looks the prototype up by
    // that date.
    f->Edtfecpago->setText(QString::fromLatin1(c.fecha));
    Digitar(f->Edtproto, QString::fromLatin1(c.codigo));
    EXPECT_EQ(f->Edtnomprot->text(), QString::fromLatin1(c.nombreProto));
    EXPECT_EQ(gInCodProt, c.codProt);
    // For "*" only the number and kind of the errors are checked, not their wording.
    if (*c.mensaje == '*') {
        ASSERT_EQ(ErroresMostrados().size(), 1);
        EXPECT_EQ(ErroresMostrados()[0]["kind"].toString(), QStringLiteral("C"));
    } else {
        EXPECT_EQ(MensajesMostrados(), *c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList());
    }
}

// Code 1 is found for 31/12/2025 but not for 15/10/2025. With both fields empty there is no
// message, so the date is only asked for once a code is typed.
INSTANTIATE_TEST_SUITE_P(
    UNmTolva, PrototipoTecleado,
    testing::Values(
        TCasoPrototipo{"known", "31/12/2025", "1", "CESANTIAS FONDOS PUBLICOS", 1, ""},
        TCasoPrototipo{"other date", "15/10/2025", "1", "previo", 7,
                       "No Existe el Prototipo para la Fecha de Liquidación en Bases."},
        TCasoPrototipo{"no date", "", "1", "previo", 7, "Debe Digitar una Fecha de Corte de Cesantías"},
        TCasoPrototipo{"bad date", "31/13/2025", "1", "previo", 7, "*"},
        TCasoPrototipo{"code not a number", "31/12/2025", "x", "previo", 7, "*"},
        TCasoPrototipo{"empty code", "", "", "previo", 7, ""}));

TEST_F(Contexto, ThePrototypeLookupListsThePrototypesOfTheDateOnly)
{
    f->Edtfecpago->setText(QStringLiteral("15/10/2025"));
    ResponderCaptura(QStringLiteral("2"));
    f->PgcLiqDef->setCurrentWidget(f->TabsDatosA);
    QTest::mouseClick(f->VpfProto, Qt::LeftButton);
    // Only prototype 2 is listed for this date, which agrees with the typed case where code 1 does
    // not exist on it.
    EXPECT_EQ(m_listados, QStringList{QStringLiteral("2")}) << Mostrados();
    EXPECT_EQ(f->Edtproto->text(), QStringLiteral("2"));
    EXPECT_EQ(f->Edtnomprot->text(), QStringLiteral("CESANTIAS FONDOS PRIVADOS"));
    EXPECT_EQ(gInCodProt, 2);
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("2"));
}

TEST_F(Contexto, ForTypesSevenAndEightThePrototypeTakesTheResolutionDate)
{
    ElegirTipo(7);
    // A date unlike the resolution's, so the check below shows that the click overwrote it.
    f->Edtfecpago->setText(QStringLiteral("01/01/2020"));
    f->EdtFecreso->setText(QStringLiteral("31/12/2025"));
    ResponderCaptura(QStringLiteral("1"));
    QTest::mouseClick(f->VpfProto, Qt::LeftButton);
    EXPECT_EQ(f->Edtfecpago->text(), QStringLiteral("31/12/2025"));
    EXPECT_EQ(m_listados, QStringList({"1", "2", "3"})) << Mostrados();
    EXPECT_EQ(gInCodProt, 1);
}

TEST_F(Contexto, ATypedDateThatIsNoDateNeverReachesTheLookup)
{
    // The text starts with a valid date, so a conversion that stopped at the first ten characters
    // would accept it.
    f->Edtfecpago->setText(QStringLiteral("31/12/2025' OR '1'='1"));
    // Armed although no lookup is expected: if one opened, it would be answered and fill
    // m_listados, and the test would fail instead of hanging.
    ResponderCaptura(QStringLiteral("1"));
    QTest::mouseClick(f->VpfProto, Qt::LeftButton);
    EXPECT_TRUE(m_listados.isEmpty());
    ASSERT_EQ(ErroresMostrados().size(), 1);
    EXPECT_EQ(ErroresMostrados()[0]["kind"].toString(), QStringLiteral("C"));
    EXPECT_EQ(gInCodProt, 0);
}
