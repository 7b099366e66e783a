// What a user's word processor shows: a filled resolution and a merged
// document converted by LibreOffice, their PDF text read with pdftotext.
#include "DocxFixture.h"
#include "OfficePdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// simplified() turns each run of white space, line breaks included, into one blank. Expected
// phrases then match wherever the page layout broke them, and the two blanks before 3456 in the
// variable are looked for as one.
QString PdfText(const QString& pdf) { return office_pdf::Text(pdf).simplified(); }

TEST_F(WordTest, LibreOfficeShowsVariablesTablesAndMergedCopies)
{
    // GTEST_SKIP returns from the test, so a machine without the converter reports a skip instead
    // of a failure.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TemplateSpec spec;
    // XX and YY are the cached results that the fields show until they are updated, so finding XX
    // in the PDF would mean that a stale result survived.
    spec.body = "<w:p><w:r><w:t xml:space=\"preserve\">Resolución número </w:t></w:r>"
        + ComplexDocVar("DOCVARIABLE numreso", "XX") + "</w:p>"
        "<w:p>" + SimpleDocVar("DOCVARIABLE NomEmple", "YY") + "</w:p><w:p/>";
    // The footer is a part of its own, so its variable checks that the update reaches beyond the
    // body.
    spec.footer = "<w:p>" + ComplexDocVar("DOCVARIABLE infosec", "pie") + "</w:p>";
    TWordDocument doc = NewDocument(spec);
    doc.Variables().Add(QStringLiteral("numreso"), QStringLiteral("4711"));
    doc.Variables().Add(QStringLiteral("NomEmple"), QStringLiteral("JOSÉ PÉREZ ÑÚÑEZ"));
    doc.Variables().Add(QStringLiteral("infosec"), QStringLiteral("Carrera 7 Conmutador -  3456"));
    doc.Range().Paragraphs().Last().Range().Font().Size(10);
    doc.Range().Font().Name(QStringLiteral("Arial"));
    doc.Paragraphs().Last().Range().Text(QStringLiteral("\r"));
    TWordTable table = doc.Tables().Add(doc.Paragraphs().Last().Range(), 1, 2);
    table.Borders().Enable(false);
    // Rows and columns count from 1. The two cells share a row, so their texts come out side by
    // side in the PDF and are looked for as one phrase.
    table.Cell(1, 1).Range().Text(QStringLiteral("Total Cesantía "));
    table.Cell(1, 2).Range().Text(QStringLiteral("$ 1.234.567,50"));
    // Updating has to follow the filling of the variables and precede the save, as it replaces the
    // cached results with the current values.
    doc.Fields().Update();
    doc.SaveAs(Path(QStringLiteral("resolucion.docx")));

    TWordApplication app;
    // This opens the template that NewDocument wrote above, so the merged document starts from the
    // same body and footer. That is why the check for XX is made on the resolution only.
    TWordDocument main = app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    main.Select();
    TWordSelection sel = app.Selection();
    sel.TypeText(QStringLiteral("RESOLUCIÓN Nº "));
    // The merge field goes in where the selection stands after the typed text, so each record's
    // number follows "RESOLUCIÓN Nº " directly.
    main.MailMerge().Fields().Add(sel.Range(), QStringLiteral("cons"));
    sel.TypeParagraph();
    main.MailMerge().CreateDataSource(Path(QStringLiteral("DataDoc.doc")), QStringLiteral("cons"));
    TWordDocument source = app.Documents().Open(Path(QStringLiteral("DataDoc.doc")));
    // Row 1 of the source table holds the field name and row 2 is the first record. Adding a row
    // makes room for the second record in row 3, giving 901 and 902.
    source.Tables().Item(1).Cell(2, 1).Range().InsertAfter(QStringLiteral("901"));
    source.Tables().Item(1).Rows().Add();
    source.Tables().Item(1).Cell(3, 1).Range().InsertAfter(QStringLiteral("902"));
    // Close(false) discards unsaved changes, so this save is what keeps the two records.
    source.Save();
    source.Close(false);
    main.MailMerge().Execute(false);
    // After the merge the active document is the merged result, not main, so this is the one to
    // save.
    app.ActiveDocument().SaveAs(Path(QStringLiteral("combinado.docx")));

    // Convert returns an empty string on success and an error text otherwise. The test stops on an
    // error because the PDFs are read next.
    ASSERT_EQ(office_pdf::Convert({Path(QStringLiteral("resolucion.docx")), Path(QStringLiteral("combinado.docx"))},
                                  m_dir.path()),
              QString());

    const QString resolution = PdfText(Path(QStringLiteral("resolucion.pdf")));
    for (const char* expected : {"Resolución número 4711", "JOSÉ PÉREZ ÑÚÑEZ", "Carrera 7 Conmutador - 3456",
                                 "Total Cesantía $ 1.234.567,50"})
        EXPECT_TRUE(resolution.contains(QString::fromUtf8(expected))) << expected << " in: " << resolution.toStdString();
    EXPECT_FALSE(resolution.contains(QStringLiteral("XX")));

    const QString merged = PdfText(Path(QStringLiteral("combinado.pdf")));
    EXPECT_TRUE(merged.contains(QStringLiteral("RESOLUCIÓN Nº 901"))) << merged.toStdString();
    EXPECT_TRUE(merged.contains(QStringLiteral("RESOLUCIÓN Nº 902"))) << merged.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {Path(QStringLiteral("combinado.pdf"))});
    info.waitForFinished(60000);
    // Two records have to give two pages. The word boundary after the 2 keeps a count such as 20
    // from matching.
    EXPECT_TRUE(QString::fromUtf8(info.readAll()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))))
        << "each record's copy starts a new page";
}

// The paragraphs of a variable in a justified paragraph come out as lines of
// ordinary spacing, not stretched across the page.
TEST_F(WordTest, LibreOfficeShowsTheParagraphsOfAVariableNormallySpaced)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TemplateSpec spec;
    // Both paragraphs are justified, and the variable's value begins and ends with a paragraph
    // mark. A line that ends in a mere line break inside a justified paragraph can be stretched to
    // the full width, which is the effect looked for below.
    spec.body = "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>" + ComplexDocVar("DOCVARIABLE parrafo3", "XX") + "</w:p>"
        "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:t>Que la Ley 244 de 1995 regula el pago.</w:t></w:r></w:p><w:p/>";
    TWordDocument doc = NewDocument(spec);
    doc.Variables().Add(QStringLiteral("parrafo3"),
                        QStringLiteral("\rQue conforme a lo anterior, se allegaron los tres(3) paz y salvos de biblioteca, "
                                       "Seguridad del Palacio de Ostreval y AG07-318 del 07 de noviembre, expedidos por los "
                                       "servidores judiciales a nombre de MARIA GUTIERREZ PARRA.\r"));
    doc.Fields().Update();
    doc.SaveAs(Path(QStringLiteral("parrafos.docx")));
    ASSERT_EQ(office_pdf::Convert({Path(QStringLiteral("parrafos.docx"))}, m_dir.path()), QString());
    // The raw text is used here instead of PdfText, which would collapse the very runs of blanks
    // that this test looks for.
    const QStringList lines = office_pdf::Text(Path(QStringLiteral("parrafos.pdf"))).split(QLatin1Char('\n'));
    // Without this check the loop below would also pass on an empty PDF or one that lacks the
    // variable's text.
    ASSERT_FALSE(lines.filter(QStringLiteral("PARRA.")).isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    // Trimming removes the page margin, so four blanks in a row can only lie between words, where
    // they mean a stretched line.
    for (const QString& line : lines)
        EXPECT_FALSE(line.trimmed().contains(QStringLiteral("    "))) << "stretched: " << line.toStdString();
}

}  // namespace
