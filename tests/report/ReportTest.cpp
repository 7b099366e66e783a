// The banded report renderer: expressions, the memo tag set, layout into
// pages (growth, shifting, splitting, odd-line shading), PDF and preview.
#include "Report.h"
#include "Forms.h"
#include "ReportText.h"

#include "SClientDataSet.h"
#include "SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The resolver wraps what it receives in angle brackets, so each result shows exactly which text
// was taken as an expression. For A it returns something that is itself an expression, which must
// come out untouched.
TEST(ReportText, ExpressionsAreReplacedOnce)
{
    const auto resolve = [](const QString& e) { return e == QLatin1String("A") ? QStringLiteral("[B]") : "<" + e + ">"; };
    // An opening bracket without its closing one is plain text, and so is a stray closing one;
    // empty brackets still call the resolver, with an empty name.
    const struct { const char* texto; const char* esperado; } casos[] = {
        {"sin expresiones", "sin expresiones"},
        {"[A]", "[B]"},                          // a value is not expanded again
        {"x [Q.\"F\"] y [PAGE#]", "x <Q.\"F\"> y <PAGE#>"},
        {"abre [ sin cierre", "abre [ sin cierre"},
        {"[]", "<>"},
        {"a]b[c]", "a]b<c>"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ExpandReportText(QString::fromUtf8(c.texto), resolve), QString::fromUtf8(c.esperado)) << c.texto;
}

TEST(ReportText, OnlyTheSmallTagSetFormats)
{
    // Each text is checked twice: as the HTML produced, and as what a document made from it reads.
    // The second shows that anything outside the tag set reaches the page as its own characters,
    // that two spaces stay two, and that a CR LF pair gives one break, not two.
    const struct { const char* texto; bool etiquetas; const char* html; const char* plano; } casos[] = {
        {"<b>17</b>  sin base", true, "<b>17</b>  sin base", "17  sin base"},
        {"<B>x</B>", true, "<b>x</b>", "x"},
        {"<i>i</i><u>u</u>", true, "<i>i</i><u>u</u>", "iu"},
        {"a < b & c > d", true, "a &lt; b &amp; c &gt; d", "a < b & c > d"},
        {"<img src=\"/etc/passwd\"><table>", true, "&lt;img src=&quot;/etc/passwd&quot;&gt;&lt;table&gt;",
         "<img src=\"/etc/passwd\"><table>"},
        {"<b>negrita</b>", false, "&lt;b&gt;negrita&lt;/b&gt;", "<b>negrita</b>"},
        {"uno\r\ndos\ntres\rcuatro", true, "uno<br>dos<br>tres<br>cuatro", "uno\ndos\ntres\ncuatro"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString lHtml = ReportTextToHtml(QString::fromUtf8(c.texto), c.etiquetas);
        EXPECT_EQ(lHtml, QString::fromUtf8(c.html));
        auto lDoc = MakeReportDocument(lHtml, QStringLiteral("Arial"), 10, false, Qt::AlignLeft, 100);
        // A break tag is a line separator inside one paragraph of the document; it is compared as
        // a newline.
        EXPECT_EQ(lDoc->toPlainText().replace(QChar::LineSeparator, u'\n'), QString::fromUtf8(c.plano));
    }
}

// An in-memory table of one text column, as a data band reads it.
void Llenar(SClientDataSet& pCds, const QStringList& pTextos)
{
    // Lets a test fill the same table again: without it a second call would define TXT twice.
    pCds.FieldDefs().Clear();
    pCds.FieldDefs().Add(QStringLiteral("TXT"), TFieldType::ftMemo);
    pCds.CreateDataSet();
    // With no texts the table is still open, only empty, which is not the same case as a closed
    // dataset.
    for (const QString& lStTexto : pTextos) {
        pCds.Append();
        pCds.FieldByName(QStringLiteral("TXT"))->SetAsString(lStTexto);
        pCds.Post();
    }
}

// Sets only place and text; every other property keeps its default until the caller changes it.
TReportMemo Memo(QRectF pRect, const QString& pStTexto)
{
    TReportMemo lMemo;
    lMemo.Bounds = pRect;
    lMemo.Text = pStTexto;
    return lMemo;
}

// A data band 6 mm high whose text starts at 1 and is 5 high, so it ends with the band. Both the
// band and the text stretch, so a long value makes the band grow. The width of 195.9 is also what
// TextosDeDatos knows data texts by.
TReportBand Datos(const QString& pStDataSet, bool pBoDividir = true)
{
    TReportBand lBanda;
    lBanda.DataSet = pStDataSet;
    lBanda.Height = 6;
    lBanda.Stretch = true;
    lBanda.AllowSplit = pBoDividir;
    TReportMemo lTexto = Memo(QRectF(0, 1, 195.9, 5), "[" + pStDataSet + ".\"TXT\"]");
    lTexto.StretchToBand = true;
    lTexto.AllowHtml = true;
    lTexto.OddLineColor = QColor(233, 233, 233);
    lBanda.Memos << lTexto;
    return lBanda;
}

// A report with a page header, two data bands and a page footer over two in-memory tables. Each
// test fills the tables first, then prepares the report, and reads the prepared pages or exports
// them.
class Reporte : public ::testing::Test {
protected:
    void SetUp() override
    {
        TReportBand lEncabezado;
        lEncabezado.Kind = TReportBandKind::PageHeader;
        lEncabezado.Height = 25;
        lEncabezado.Stretch = true;
        // Spans 40 to 160 mm across and 3 to 8 down; it grows with its text and drags the header
        // with it.
        TReportMemo lNombre = Memo(QRectF(40, 3, 120, 5), QStringLiteral("[gNombre]"));
        lNombre.StretchToBand = true;
        lNombre.Bold = true;
        // Lies at 110 to 160 across, under the name, so a grown name pushes it down. The page
        // number starts at 170, beside the name, and stays.
        TReportMemo lNit = Memo(QRectF(110, 8, 50, 4), QStringLiteral("NIT: 1"));
        lNit.ShiftWhenOverlapped = true;
        TReportMemo lPagina = Memo(QRectF(170, 8, 26, 4), QStringLiteral("Página: [PAGE#]"));
        // Tests read these by position: on a prepared page the name is text 0, the NIT text 1, the
        // page number text 2, and the footer's text comes last.
        lEncabezado.Memos << lNombre << lNit << lPagina;
        // SetUp registers no "Logo" dataset, so in most tests this picture has no source and must
        // simply be left out; a text that names an unknown dataset throws instead.
        lEncabezado.Pictures << TReportPicture{QRectF(0, 0, 40, 25), QStringLiteral("Logo"), QStringLiteral("IMG")};
        TReportBand lPie;
        lPie.Kind = TReportBandKind::PageFooter;
        lPie.Height = 4;
        lPie.Memos << Memo(QRectF(0, 0, 40, 4), QStringLiteral("Pie [PAGE#]"));
        // The order matters to the tests, which reach the header as Bands[0] and the first data
        // band as Bands[1].
        m_rpt.Bands = {lEncabezado, Datos(QStringLiteral("Uno")), Datos(QStringLiteral("Dos")), lPie};
        m_rpt.SetDataSet(QStringLiteral("Uno"), &m_uno);
        m_rpt.SetDataSet(QStringLiteral("Dos"), &m_dos);
        // The category has to come first, since adding a variable without one throws.
        m_rpt.Variables.AddCategory(QStringLiteral(" Prueba"));
        m_rpt.Variables.Add(QStringLiteral("gNombre"));
        // Leaves pVaValor alone for other names, so their declared value stands. m_nombre is read
        // at each preparation, so a test can change it and prepare again.
        m_rpt.OnGetValue = [this](const QString& pStNombre, Variant& pVaValor) {
            if (pStNombre == QLatin1String("gNombre"))
                pVaValor = m_nombre;
        };
    }

    // 70 lines in the first band and none in the second: two pages, prepared.
    void LlenarDosPaginas()
    {
        // The body runs from 35 to 265.4 mm, which holds 38 bands of 6 mm: rows 0 to 37 fill the
        // first page and 38 to 69 go to the second.
        QStringList lMuchas;
        for (int i = 0; i < 70; ++i)
            lMuchas << QString::number(i);
        Llenar(m_uno, lMuchas);
        Llenar(m_dos, {});
        m_rpt.PrepareReport();
    }

    // The texts of the prepared pages that a data band printed, page by page.
    QVector<QVector<TPreparedText>> TextosDeDatos() const
    {
        QVector<QVector<TPreparedText>> lPaginas;
        for (const TPreparedPage& lPagina : m_rpt.PreparedPages()) {
            // Added even if the page has no data text, so an index here is the same page in
            // PreparedPages.
            lPaginas.append(QVector<TPreparedText>());
            // Header and footer texts are at most 120 wide and data texts 195.9, so the width
            // alone tells them apart.
            for (const TPreparedText& lTexto : lPagina.Texts)
                if (lTexto.Bounds.width() > 190)
                    lPaginas.last() << lTexto;
        }
        return lPaginas;
    }

    // Exports the prepared pages and returns their text as the external pdftotext reads it. If
    // that program cannot run the result is empty, and the caller's search for its first word
    // fails.
    QString TextoPdf()
    {
        const QString lStArchivo = m_dir.filePath(QStringLiteral("r.pdf"));
        m_rpt.ExportToPdf(lStArchivo);
        QProcess lProceso;
        lProceso.start(QStringLiteral("pdftotext"), {lStArchivo, QStringLiteral("-")});
        lProceso.waitForFinished(60000);
        return QString::fromUtf8(lProceso.readAllStandardOutput());
    }

    // Holds the files the tests write and removes them when the fixture goes.
    QTemporaryDir m_dir;
    TReport m_rpt;
    SClientDataSet m_uno, m_dos;
    QString m_nombre = QStringLiteral("EMPRESA");
};

TEST_F(Reporte, OddLinesShadedInEachBand)
{
    Llenar(m_uno, {"a", "b", "c"});
    Llenar(m_dos, {"d", "e"});
    m_rpt.PrepareReport();
    const auto lPaginas = TextosDeDatos();
    // Five bands of 6 mm take 30 mm, so they share one page and the positions below form a single
    // run.
    ASSERT_EQ(lPaginas.size(), 1);
    const QVector<TPreparedText>& lTextos = lPaginas[0];
    ASSERT_EQ(lTextos.size(), 5);
    const bool lSombra[] = {true, false, true, true, false};   // the second band counts from 1 again
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lTextos[i].Background.isValid(), lSombra[i]) << i;
    EXPECT_EQ(lTextos[0].Background, QColor(233, 233, 233));
    // one after the other from below the 25 mm header, each band 6 mm with its text at 1
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(lTextos[i].Bounds.top(), 10 + 25 + 1 + 6 * i, 1e-6) << i;
}

TEST_F(Reporte, LongTextGrowsItsBandAndLaterBandsFollow)
{
    Llenar(m_uno, {"uno\ndos\ntres\ncuatro", "siguiente"});
    Llenar(m_dos, {});
    m_rpt.PrepareReport();
    const QVector<TPreparedText> lTextos = TextosDeDatos()[0];
    ASSERT_EQ(lTextos.size(), 2);
    // Four lines at more than 4 mm each, where the band started with 5 mm for its text.
    EXPECT_GT(lTextos[0].Bounds.height(), 4 * 4.0);
    // The stretched text ends where its band ends; the next band begins there and sets its own
    // text 1 mm lower.
    EXPECT_NEAR(lTextos[1].Bounds.top(), lTextos[0].Bounds.bottom() + 1, 1e-6);
}

TEST_F(Reporte, GrownNameMovesTheTaxNumberDown)
{
    Llenar(m_uno, {});
    Llenar(m_dos, {});
    const struct { const char* caso; QString nombre; bool baja; } casos[] = {
        {"one line", "EMPRESA", false},
        {"five lines", QString("NOMBRE MUY LARGO DE LA ENTIDAD ").repeated(8), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        m_nombre = c.nombre;
        m_rpt.PrepareReport();
        const QVector<TPreparedText>& lTextos = m_rpt.PreparedPages()[0].Texts;
        const TPreparedText& lNombre = lTextos[0];
        const TPreparedText& lNit = lTextos[1];
        if (c.baja) {
            // below the name's extra lines, inside the grown header
            EXPECT_GT(lNit.Bounds.top(), 10 + 8 + 3 * 4.0);
            // The name is stretched to the header's end, so its bottom is the header's bottom.
            EXPECT_LE(lNit.Bounds.bottom(), lNombre.Bounds.bottom() + 1e-6);
        } else {
            EXPECT_NEAR(lNit.Bounds.top(), 10 + 8, 1e-6);
        }
        // the page number does not sit under the name: it stays
        EXPECT_NEAR(lTextos[2].Bounds.top(), 10 + 8, 1e-6);
    }
}

TEST_F(Reporte, BandsSplitAtLineBoundariesOrMoveWhole)
{
    // At over 4 mm a line, 80 lines need more than 320 mm and a body has 230.4. So even a band
    // that may not split has to continue on another page; the difference is where it starts.
    QStringList lLineas;
    for (int i = 1; i <= 80; ++i)
        lLineas << QStringLiteral("renglon %1").arg(i);
    const struct { const char* caso; bool dividir; } casos[] = {{"may split", true}, {"may not split", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        m_rpt.Bands[1] = Datos(QStringLiteral("Uno"), c.dividir);
        Llenar(m_uno, {QStringLiteral("primera"), lLineas.join(u'\n')});
        Llenar(m_dos, {QStringLiteral("ultima")});
        m_rpt.PrepareReport();
        const auto lPaginas = TextosDeDatos();
        ASSERT_GE(lPaginas.size(), 2);
        // 265.4 mm: the page height less the bottom margin and the footer. No data text may reach
        // into the footer.
        const double lFinCuerpo = 279.4 - 10 - 4;
        for (const auto& lTextos : lPaginas)
            for (const TPreparedText& t : lTextos)
                EXPECT_LE(t.Bounds.bottom(), lFinCuerpo + 1e-6);
        // A band that may split starts under "primera" on the first page. One that may not leaves
        // that page to "primera" alone and starts on the next.
        if (c.dividir) {
            ASSERT_EQ(lPaginas[0].size(), 2);
            // TextTop is where the whole text would begin; below zero, the lines already printed
            // fall above this page.
            EXPECT_LT(lPaginas[1][0].TextTop, 0);   // the rest of the text, continued
        } else {
            EXPECT_EQ(lPaginas[0].size(), 1);
            // The text begins on this page, so nothing of it was printed before.
            EXPECT_GT(lPaginas[1][0].TextTop, 0);
        }
        // every line once, in order, whatever the page
        const QString lStPdf = TextoPdf();
        qsizetype lInDesde = lStPdf.indexOf(QStringLiteral("primera"));
        ASSERT_GE(lInDesde, 0);
        for (const QString& lStLinea : lLineas) {
            // The word boundaries keep "renglon 1" from matching inside "renglon 10".
            const qsizetype lInPos = lStPdf.indexOf(QRegularExpression("\\b" + lStLinea + "\\b"), lInDesde);
            ASSERT_GT(lInPos, lInDesde) << lStLinea.toStdString();
            // A line cut by the page's end could show on both pages; one match rules that out, and
            // the assertion above rules out a lost line.
            EXPECT_EQ(lStPdf.count(QRegularExpression("\\b" + lStLinea + "\\b")), 1) << lStLinea.toStdString();
            lInDesde = lInPos;
        }
        // The second data band follows the end of the long text, not the place where it was split.
        EXPECT_GT(lStPdf.indexOf(QStringLiteral("ultima")), lInDesde);
        // The last page carries header and footer too, each with its own page number.
        EXPECT_TRUE(lStPdf.contains(QStringLiteral("Página: %1").arg(lPaginas.size())));
        EXPECT_TRUE(lStPdf.contains(QStringLiteral("Pie %1").arg(lPaginas.size())));
    }
}

TEST_F(Reporte, FooterSitsAtThePageBottomOnEveryPage)
{
    LlenarDosPaginas();
    ASSERT_EQ(m_rpt.PreparedPages().size(), 2);
    for (const TPreparedPage& lPagina : m_rpt.PreparedPages()) {
        const TPreparedText& lPie = lPagina.Texts.last();
        // The second page holds 32 rows and ends its data at 227 mm, so a footer that merely
        // followed the data would not be at 265.4.
        EXPECT_NEAR(lPie.Bounds.top(), 279.4 - 10 - 4, 1e-6);
    }
}

TEST_F(Reporte, PictureFitsItsBoxCentred)
{
    QImage lImagen(100, 50, QImage::Format_RGB32);
    lImagen.fill(Qt::red);
    QByteArray lBytes;
    QBuffer lBuffer(&lBytes);
    lBuffer.open(QIODevice::WriteOnly);
    lImagen.save(&lBuffer, "PNG");
    SClientDataSet lLogo;
    lLogo.FieldDefs().Add(QStringLiteral("IMG"), TFieldType::ftBlob);
    lLogo.CreateDataSet();
    lLogo.Append();
    lLogo.FieldByName(QStringLiteral("IMG"))->SetValue(Variant(lBytes));
    lLogo.Post();
    m_rpt.SetDataSet(QStringLiteral("Logo"), &lLogo);
    Llenar(m_uno, {});
    Llenar(m_dos, {});
    m_rpt.PrepareReport();
    ASSERT_EQ(m_rpt.PreparedPages()[0].Pictures.size(), 1);
    // Preparing keeps the image's own pixels; it is scaled only when drawn.
    EXPECT_EQ(m_rpt.PreparedPages()[0].Pictures[0].Image.size(), QSize(100, 50));
    // drawn: the red fills 40 x 20 mm in the middle of the 40 x 25 box
    m_rpt.ExportToPdf(m_dir.filePath(QStringLiteral("logo.pdf")));
    QProcess lPpm;
    // At 254 dots per inch one millimetre is 10 pixels, the factor lRojo uses. With -singlefile
    // the image is named logo.png, without a page number.
    lPpm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), m_dir.filePath(QStringLiteral("logo.pdf")),
                                           m_dir.filePath(QStringLiteral("logo"))});
    ASSERT_TRUE(lPpm.waitForFinished(60000));
    const QImage lPagina(m_dir.filePath(QStringLiteral("logo.png")));
    ASSERT_FALSE(lPagina.isNull());
    // Takes millimetres from the page's corner. The limits leave room for slight colour changes in
    // drawing.
    const auto lRojo = [&](double x, double y) {
        const QColor lColor = lPagina.pixelColor(int(x * 10), int(y * 10));
        return lColor.red() > 200 && lColor.green() < 60 && lColor.blue() < 60;
    };
    // The scale is the smaller of 40/100 and 25/50, so 0.4: 40 x 20 mm with 2.5 mm free above and
    // below. Inside the box, 12.5 and 3.5 are red, while 1.5 and 23.5 fall in the free strips. The
    // added 10 is the page margin.
    EXPECT_TRUE(lRojo(10 + 20, 10 + 12.5));
    EXPECT_TRUE(lRojo(10 + 1, 10 + 3.5));
    EXPECT_FALSE(lRojo(10 + 20, 10 + 1.5));
    EXPECT_FALSE(lRojo(10 + 20, 10 + 23.5));
}

TEST_F(Reporte, DataSetNamesAndClosedDataSets)
{
    Llenar(m_uno, {"visible"});
    m_dos.Close();
    m_rpt.PrepareReport();   // a closed dataset prints nothing
    EXPECT_EQ(TextosDeDatos()[0].size(), 1);
    // A name that was never registered is an error, unlike a registered dataset that is closed.
    m_rpt.Bands[0].Memos[0].Text = QStringLiteral("[Ninguno.\"X\"]");
    EXPECT_THROW(m_rpt.PrepareReport(), Exception);
}

TEST_F(Reporte, PdfToAFolderThatDoesNotExistFails)
{
    Llenar(m_uno, {});
    m_rpt.PrepareReport();
    // The export does not create missing folders; the caller gets the exception.
    EXPECT_THROW(m_rpt.ExportToPdf(m_dir.filePath(QStringLiteral("no/existe/r.pdf"))), EFCreateError);
}

TEST_F(Reporte, PreviewShowsThePreparedPages)
{
    LlenarDosPaginas();
    // Values no preview can give, so a timer that never met the window shows up as a failure.
    int lInPaginas = -1;
    double lDbZoom = 0;
    QString lStTitulo;
    m_rpt.PreviewTitle = QStringLiteral("Vista de prueba");
    QTimer lCerrar;
    lCerrar.setInterval(50);
    // ShowPreparedReport does not return while its modal window is open, so the timer has to be
    // running beforehand to read the window and close it. Ticks that come before the window is
    // there do nothing.
    QObject::connect(&lCerrar, &QTimer::timeout, [&] {
        auto* lDialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!lDialogo)
            return;
        if (auto* lVista = lDialogo->findChild<QPrintPreviewWidget*>()) {
            lInPaginas = lVista->pageCount();
            lDbZoom = lVista->zoomFactor();
        }
        lStTitulo = lDialogo->windowTitle();
        lDialogo->reject();
    });
    lCerrar.start();
    m_rpt.ShowPreparedReport();
    EXPECT_EQ(lInPaginas, m_rpt.PreparedPages().size());
    EXPECT_EQ(lStTitulo, QStringLiteral("Vista de prueba"));
    EXPECT_DOUBLE_EQ(lDbZoom, 1.0);
    // No preview folder is set, so no file was written.
    EXPECT_TRUE(m_rpt.PreviewFile().isEmpty());
}

TEST_F(Reporte, PreviewFolderGivesAPdfInstead)
{
    Llenar(m_uno, {"en el archivo"});
    m_rpt.PrepareReport();
    // The folder is static and holds for every report of the process. It is cleared right after
    // the call: left set, later previews would write files and never open the window their tests
    // wait for.
    TReport::SetPreviewFolder(m_dir.path());
    m_rpt.ShowPreparedReport();
    TReport::SetPreviewFolder(QString());
    const QString lStPrimero = m_rpt.PreviewFile();
    EXPECT_TRUE(lStPrimero.startsWith(m_dir.path()));
    EXPECT_TRUE(QFile::exists(lStPrimero));
}

TEST(ReportVariables, CategoriesKeepTheirVariablesInOrder)
{
    TReportVariables lVariables;
    // There is no current category yet to hold it.
    EXPECT_THROW(lVariables.Add(QStringLiteral("sinCategoria")), Exception);
    lVariables.AddCategory(QStringLiteral(" Uno"));
    lVariables.Add(QStringLiteral("a"), 1);
    lVariables.Add(QStringLiteral("b"));
    lVariables.AddCategory(QStringLiteral(" Dos"));
    lVariables.Add(QStringLiteral("c"));
    // Naming a category again makes it the current one instead of adding a second, so d joins a
    // and b.
    lVariables.AddCategory(QStringLiteral(" Uno"));   // back to an earlier category
    lVariables.Add(QStringLiteral("d"));
    EXPECT_THROW(lVariables.Add(QStringLiteral("a")), Exception);
    EXPECT_EQ(lVariables.Categories(), QStringList({" Uno", " Dos"}));
    EXPECT_EQ(lVariables.Names(QStringLiteral(" Uno")), QStringList({"a", "b", "d"}));
    EXPECT_EQ(lVariables.Names(QStringLiteral(" Dos")), QStringList({"c"}));
    ASSERT_TRUE(lVariables.Find(QStringLiteral("a")));
    EXPECT_EQ(lVariables.Find(QStringLiteral("a"))->Value.toInt(), 1);
    // Names differ by case.
    EXPECT_FALSE(lVariables.Find(QStringLiteral("A")));
}

// The header's first text, as prepared, with the given text in its place.
QString TextoDelEncabezado(TReport& pRpt, const QString& pStTexto)
{
    // The memo keeps the new text, so each call replaces the last one. Reading the prepared HTML
    // through a document turns escaped characters back into what the page shows, so the angle
    // brackets in the cases compare as written.
    pRpt.Bands[0].Memos[0].Text = pStTexto;
    pRpt.PrepareReport();
    auto lDoc = MakeReportDocument(pRpt.PreparedPages()[0].Texts[0].Html, QStringLiteral("Arial"), 10, false,
                                   Qt::AlignLeft, 100);
    return lDoc->toPlainText();
}

TEST_F(Reporte, TextsNameDeclaredVariablesOnly)
{
    Llenar(m_uno, {});
    Llenar(m_dos, {});
    m_rpt.Variables.AddCategory(QStringLiteral(" Otra"));
    m_rpt.Variables.Add(QStringLiteral("gFijo"), QStringLiteral("declarado"));
    m_rpt.Variables.Add(QStringLiteral("gVacio"));
    // The angle brackets make an empty value visible: a declared variable that has none prints
    // nothing and raises no error.
    const struct { const char* caso; const char* texto; const char* esperado; } casos[] = {
        {"served by the event", "<[gNombre]>", "<EMPRESA>"},
        {"the declared value when the event leaves it", "<[gFijo]>", "<declarado>"},
        {"declared without a value and not served", "<[gVacio]>", "<>"},
        {"both categories in one text", "[gNombre]/[gFijo]", "EMPRESA/declarado"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoDelEncabezado(m_rpt, QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.caso;
    // One differs from a declared name only by case, the other is not declared at all; both stop
    // the preparation.
    for (const char* lNoDeclarada : {"[gnombre]", "[gOtra]"}) {
        m_rpt.Bands[0].Memos[0].Text = QString::fromLatin1(lNoDeclarada);
        EXPECT_THROW(m_rpt.PrepareReport(), Exception) << lNoDeclarada;
    }
}

TEST_F(Reporte, FindGoesToThePageHoldingTheText)
{
    LlenarDosPaginas();
    ASSERT_EQ(m_rpt.PreparedPages().size(), 2);
    struct Caso { const char* texto; int desde; int pagina; };
    // Text, first page to search, page expected. Pages count from 1 and 0 means not found. "69" is
    // the last row, on page 2; from 3, past the end, the search starts over and still finds it. An
    // empty text is never found.
    const Caso casos[] = {{"69", 1, 2}, {"69", 2, 2}, {"69", 3, 2}, {"no está", 1, 0}, {"", 1, 0}};
    for (const Caso& c : casos)
        EXPECT_EQ(m_rpt.PageWithText(QString::fromUtf8(c.texto), c.desde), c.pagina) << c.texto << " from " << c.desde;
}

// Beside printing, the preview saves as PDF, finds a text and moves through
// the pages, in Spanish.
TEST_F(Reporte, PreviewOffersSaveFindAndPagesInSpanish)
{
    // Has to come before the preview is made, because Qt's dialog translates its texts as it
    // builds them.
    InstallSpanishTranslations();
    LlenarDosPaginas();
    QStringList lTextos;
    // Collects the texts from inside the handler, where the window already has its actions.
    m_rpt.OnPreview = [&](TReport* pRpt) {
        for (QAction* a : pRpt->PreviewForm()->findChildren<QAction*>())
            lTextos << a->text();
    };
    QTimer lCerrar;
    lCerrar.setInterval(50);
    QObject::connect(&lCerrar, &QTimer::timeout, [&] {
        if (auto* lDialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()))
            lDialogo->reject();
    });
    lCerrar.start();
    m_rpt.ShowPreparedReport();
    EXPECT_TRUE(lTextos.contains(QStringLiteral("Guardar como PDF")));
    EXPECT_TRUE(lTextos.contains(QStringLiteral("Buscar")));
    const QString lStSiguiente = QCoreApplication::translate("QPrintPreviewDialog", "Next page");
    // Without Qt's translations translate returns the English source, and the check after this
    // would pass on an English window.
    EXPECT_NE(lStSiguiente, QStringLiteral("Next page")) << "Qt's translations are not installed";
    EXPECT_TRUE(lTextos.contains(lStSiguiente)) << lTextos.join(", ").toStdString();
    EXPECT_TRUE(lTextos.contains(QCoreApplication::translate("QPrintPreviewDialog", "Print")));
}

// "Guardar como PDF" proposes the documents folder and the report's title.
TEST_F(Reporte, SavingAsPdfProposesTheDocumentsFolderAndAName)
{
    QTemporaryDir lCasa;
    const QByteArray lCasaAnterior = qgetenv("HOME");
    // Points the documents folder into a temporary home, so the saved file stays out of the real
    // one; the old value is put back once the preview closes.
    qputenv("HOME", lCasa.path().toUtf8());
    QDir(lCasa.path()).mkpath(QStringLiteral("Documents"));
    LlenarDosPaginas();
    m_rpt.PreviewTitle = QStringLiteral("Reporte de Errores");
    QString lStCarpeta, lStNombre;
    QTimer lPaso;
    lPaso.setInterval(50);
    // One timer drives the whole dialogue by what is in front: the preview with no name noted yet
    // starts the save, the file dialog is read and accepted, and the preview in front again is
    // closed.
    QObject::connect(&lPaso, &QTimer::timeout, [&] {
        QWidget* lModal = QApplication::activeModalWidget();
        if (auto* lPreliminar = qobject_cast<QPrintPreviewDialog*>(lModal)) {
            if (!lStNombre.isEmpty()) {
                lPreliminar->reject();
                return;
            }
            // The trigger is queued because it opens a modal file dialog. Called directly it would
            // block inside this handler, and the timer would not fire again to accept that dialog.
            for (QAction* a : lPreliminar->findChildren<QAction*>())
                if (a->objectName() == QLatin1String("GuardarPdf"))
                    QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
        } else if (auto* lGuardar = qobject_cast<QFileDialog*>(lModal)) {
            lStCarpeta = lGuardar->directory().absolutePath();
            lStNombre = QFileInfo(lGuardar->selectedFiles().value(0)).fileName();
            // accept is protected in QFileDialog; through QDialog it is public and, being virtual,
            // still runs the file dialog's own version.
            static_cast<QDialog*>(lGuardar)->accept();
        }
    });
    lPaso.start();
    m_rpt.ShowPreparedReport();
    qputenv("HOME", lCasaAnterior);
    EXPECT_EQ(lStCarpeta, QDir(lCasa.path()).absoluteFilePath(QStringLiteral("Documents")));
    EXPECT_EQ(lStNombre, QStringLiteral("Reporte de Errores.pdf"));
    EXPECT_TRUE(QFileInfo::exists(lCasa.path() + QStringLiteral("/Documents/Reporte de Errores.pdf")));
}

TEST_F(Reporte, PreviewHandlerSeesTheWindowBeforeItShows)
{
    LlenarDosPaginas();
    // Starts as true so that only a handler that really ran can make it false.
    bool lBoVisible = true;
    QWidget* lVentana = nullptr;
    m_rpt.OnPreview = [&](TReport* pRpt) {
        lVentana = pRpt->PreviewForm();
        lBoVisible = lVentana && lVentana->isVisible();
        // There is no window when the pages go to a file, as in the second half of the test.
        if (lVentana)
            lVentana->setWindowTitle(QStringLiteral("puesto por el manejador"));
    };
    QString lStTitulo;
    QTimer lCerrar;
    lCerrar.setInterval(50);
    QObject::connect(&lCerrar, &QTimer::timeout, [&] {
        if (auto* lDialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            lStTitulo = lDialogo->windowTitle();
            lDialogo->reject();
        }
    });
    lCerrar.start();
    m_rpt.ShowPreparedReport();
    ASSERT_TRUE(lVentana);
    EXPECT_FALSE(lBoVisible);
    // The title set by the handler is still there once the window is open: nothing overwrites it
    // afterwards.
    EXPECT_EQ(lStTitulo, QStringLiteral("puesto por el manejador"));
    EXPECT_FALSE(m_rpt.PreviewForm());   // gone with the closed window

    // Pages that go to a file have no window, but the handler still runs.
    lVentana = reinterpret_cast<QWidget*>(this);
    // lVentana was given a non-null value that is never followed, so finding it null afterwards
    // proves both that the handler ran and that there was no window.
    TReport::SetPreviewFolder(m_dir.path());
    m_rpt.ShowPreparedReport();
    TReport::SetPreviewFolder(QString());
    EXPECT_EQ(lVentana, nullptr);
}

} // namespace
