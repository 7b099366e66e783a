#include "Report.h"
#include "ReportPreparer.h"
#include "ReportText.h"
#include "SuitePaths.h"
#include "SysUtils.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>
#include <algorithm>

namespace {

QString g_previewFolder;

// Units per inch of the drawing coordinates. The PDF writer uses the same resolution and so draws
// at scale 1, while a 600 dpi printer gets a scale of 0.5.
constexpr double ReferenceDpi = 1200.0;

// Builds the document again with the width, size and alignment the preparer measured with, so that
// lines break where the page cuts expect them. FontFamily must therefore stay as it was during
// PrepareReport.
void drawText(QPainter& painter, const TPreparedText& text, const QString& fontFamily)
{
    const QRectF bounds(text.Bounds.topLeft() * ReportDotsPerMm, text.Bounds.size() * ReportDotsPerMm);
    if (text.Background.isValid())
        painter.fillRect(bounds, text.Background);
    auto document = MakeReportDocument(text.Html, fontFamily, text.FontSize, text.Bold, text.HAlign, text.TextWidth);
    painter.save();
    painter.setClipRect(bounds);
    painter.translate(bounds.left() + text.TextLeft * ReportDotsPerMm, bounds.top() + text.TextTop * ReportDotsPerMm);
    // Line by line, and only the lines whose middle is in the visible part: a
    // PDF keeps clipped text, so a text split over two pages would be read twice.
    const double visibleTop = -text.TextTop * ReportDotsPerMm;
    // For a text continued from an earlier page with TextTop -30, the visible part begins 30 mm
    // down the document.
    const double visibleBottom = visibleTop + bounds.height();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const double middle = origin.y() + line.y() + line.height() / 2;
            // The range is half open, so a line whose middle lies exactly on a cut is drawn on the
            // later page alone.
            if (middle >= visibleTop && middle < visibleBottom)
                line.draw(&painter, origin);
        }
    }
    painter.restore();
}

// Fits the image inside its box without distortion: a square image in a box of 40 by 20 mm becomes
// 20 by 20, with 10 mm free on either side.
void drawPicture(QPainter& painter, const TPreparedPicture& picture)
{
    const QRectF box(picture.Bounds.topLeft() * ReportDotsPerMm, picture.Bounds.size() * ReportDotsPerMm);
    QSizeF size = picture.Image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.drawImage(target, picture.Image);
}

} // namespace

TReport::TReport(QObject* AOwner) : QObject(AOwner) {}

// Names differing only in case are one dataset, and the later call replaces the earlier. The map
// does not own the datasets; one that has been destroyed reads as null.
void TReport::SetDataSet(const QString& name, TDataSet* dataSet)
{
    m_dataSets.insert(name.toUpper(), dataSet);
}

TDataSet* TReport::DataSet(const QString& name) const
{
    return m_dataSets.value(name.toUpper());
}

// Tries the built-in names first, then a field reference, then the declared variables, so a
// variable called DATE is not reached. The built-in names must be in upper case. An unknown
// dataset or variable raises, which ends the preparation.
QString TReport::resolve(const QString& expression, int pageNumber) const
{
    static const QRegularExpression fieldReference(QStringLiteral("^\\s*(\\w+)\\.\"([^\"]+)\"\\s*$"));
    const QString name = expression.trimmed();
    if (name == QLatin1String("PAGE#"))
        return QString::number(pageNumber);
    if (name == QLatin1String("DATE"))
        return DateToStr(Date());
    if (name == QLatin1String("TIME"))
        return TimeToStr(Time());
    const QRegularExpressionMatch m = fieldReference.match(name);
    if (m.hasMatch()) {
        TDataSet* dataSet = DataSet(m.captured(1));
        if (!dataSet)
            throw Exception(QStringLiteral("El reporte no tiene el conjunto de datos %1").arg(m.captured(1)));
        // A known dataset that is closed or has no rows prints nothing instead of raising.
        if (!dataSet->Active() || dataSet->IsEmpty())
            return QString();
        return dataSet->FieldByName(m.captured(2))->AsString();
    }
    const TReportVariable* variable = Variables.Find(name);
    if (!variable)
        throw Exception(QStringLiteral("El reporte no declara la variable %1").arg(name));
    // The event works on a copy, so what it assigns holds for this one use and leaves the declared
    // value as it was.
    Variant value = variable->Value;
    if (OnGetValue)
        OnGetValue(name, value);
    return VarToStr(value);
}

void TReport::PrepareReport()
{
    // Cleared first, so that when an expression raises during preparation no pages of an earlier
    // run remain. The source only borrows Page and Bands for the length of this call.
    m_pages.clear();
    TReportSource source;
    source.Page = &Page;
    source.Bands = &Bands;
    source.FontFamily = FontFamily;
    source.DataSet = [this](const QString& name) { return DataSet(name); };
    source.Resolve = [this](const QString& expression, int pageNumber) { return resolve(expression, pageNumber); };
    m_pages = PrepareReportPages(source);
}

// A paged device starts out on its first page, so newPage comes between pages only. Pictures are
// painted before texts, which leaves texts and their backgrounds on top.
void TReport::RenderPages(QPainter& painter, QPagedPaintDevice& device) const
{
    painter.save();
    painter.scale(device.logicalDpiX() / ReferenceDpi, device.logicalDpiY() / ReferenceDpi);
    for (int i = 0; i < m_pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        for (const TPreparedPicture& picture : m_pages[i].Pictures)
            drawPicture(painter, picture);
        for (const TPreparedText& text : m_pages[i].Texts)
            drawText(painter, text, FontFamily);
    }
    painter.restore();
}

int TReport::PageWithText(const QString& text, int fromPage) const
{
    const int count = int(m_pages.size());
    for (int step = 0; step < count && !text.isEmpty(); ++step) {
        // With 3 pages, starting at 3 looks at 3, 1, 2, and starting at 4 begins again at page 1.
        // Values below 1 count as 1.
        const int page = (std::max(1, fromPage) - 1 + step) % count;
        for (const TPreparedText& shown : m_pages[page].Texts) {
            // Searching the plain text keeps tags and character entities from matching or from
            // breaking up a word.
            QTextDocument document;
            document.setHtml(shown.Html);
            if (document.toPlainText().contains(text, Qt::CaseInsensitive))
                return page + 1;
        }
    }
    return 0;
}

// Beside printing, the preview saves the pages as PDF and finds a text; its
// page buttons move through the pages.
void TReport::AddPreviewActions(QPrintPreviewDialog& dialog)
{
    QToolBar* bar = dialog.findChild<QToolBar*>();
    QPrintPreviewWidget* view = dialog.findChild<QPrintPreviewWidget*>();
    if (!bar || !view)
        return;
    bar->addSeparator();
    QAction* save = bar->addAction(QStringLiteral("Guardar como PDF"));
    save->setObjectName(QStringLiteral("GuardarPdf"));
    connect(save, &QAction::triggered, &dialog, [this, &dialog] {
        // Proposed where the user keeps documents, under the report's title.
        QFileDialog ask(&dialog, QStringLiteral("Guardar como PDF"), PersonalDocumentsFolder(),
                        QStringLiteral("Documentos PDF (*.pdf)"));
        ask.setObjectName(QStringLiteral("DlgGuardarPdf"));
        ask.setAcceptMode(QFileDialog::AcceptSave);
        ask.setOption(QFileDialog::DontUseNativeDialog);
        ask.setDefaultSuffix(QStringLiteral("pdf"));
        QString name = PreviewTitle.trimmed().isEmpty() ? QStringLiteral("Reporte") : PreviewTitle.trimmed();
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        ask.selectFile(name + QStringLiteral(".pdf"));
        if (ask.exec() != QDialog::Accepted || ask.selectedFiles().isEmpty())
            return;
        const QString file = ask.selectedFiles().first();
        try {
            ExportToPdf(file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".pdf"));
        } catch (const Exception& e) {
            QMessageBox::warning(&dialog, dialog.windowTitle(), e.Message());
        }
    });
    QAction* find = bar->addAction(QStringLiteral("Buscar"));
    find->setObjectName(QStringLiteral("Buscar"));
    connect(find, &QAction::triggered, &dialog, [this, &dialog, view] {
        bool ok = false;
        const QString text = QInputDialog::getText(&dialog, QStringLiteral("Buscar"), QStringLiteral("Texto a buscar:"),
                                                   QLineEdit::Normal, m_lastSearch, &ok);
        if (!ok || text.isEmpty())
            return;
        // The same text again goes on to its next page.
        const bool again = text == m_lastSearch;
        m_lastSearch = text;
        const int page = PageWithText(text, view->currentPage() + (again ? 1 : 0));
        if (page > 0)
            view->setCurrentPage(page);
        else
            QMessageBox::information(&dialog, dialog.windowTitle(), QStringLiteral("No se encontró \"%1\"").arg(text));
    });
}

void TReport::ExportToPdf(const QString& fileName) const
{
    QPdfWriter writer(fileName);
    writer.setResolution(int(ReferenceDpi));
    writer.setPageSize(QPageSize(Page.Size, QPageSize::Millimeter));
    // No device margins, because the prepared positions are measured from the paper's edge and
    // already include the page margins.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(PreviewTitle);
    QPainter painter;
    if (!painter.begin(&writer))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
    RenderPages(painter, writer);
    painter.end();
}

void TReport::SetPreviewFolder(const QString& folder)
{
    g_previewFolder = folder;
}

void TReport::ShowPreparedReport()
{
    if (!g_previewFolder.isEmpty()) {
        static int previewCount = 0;
        const QString name = objectName().isEmpty() ? QStringLiteral("reporte") : objectName();
        // The counter runs over all reports of the process, giving for instance reporte-1.pdf and
        // reporte-2.pdf. The name is set before OnPreview, so a handler can already read
        // PreviewFile.
        m_previewFile = QStringLiteral("%1/%2-%3.pdf").arg(g_previewFolder, name).arg(++previewCount);
        if (OnPreview)
            OnPreview(this);
        ExportToPdf(m_previewFile);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(Page.Size, QPageSize::Millimeter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPrintPreviewDialog dialog(&printer);
    // Pages read best on the whole screen.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMinMaxButtonsHint);
    if (!PreviewTitle.isEmpty())
        dialog.setWindowTitle(PreviewTitle);
    // The preview asks for painting whenever it needs its pages anew, and each time the stored
    // pages are drawn without preparing the report again.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* target) {
        QPainter painter(target);
        RenderPages(painter, *target);
    });
    if (QPrintPreviewWidget* view = dialog.findChild<QPrintPreviewWidget*>()) {
        view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view->setZoomFactor(1.0);
    }
    AddPreviewActions(dialog);
    // Set before OnPreview so that the handler can reach the window. The guarded pointer returns
    // to null when the dialog is destroyed at the end of this method.
    m_previewForm = &dialog;
    if (OnPreview)
        OnPreview(this);
    dialog.exec();
}
