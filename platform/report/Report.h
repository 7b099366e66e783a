#pragma once
// A banded report in the manner of the suite's report designer: a page header
// and footer on every page, data bands printed once per row of their dataset,
// texts with expressions served by the datasets and by the value event. It is
// prepared into pages, then written as PDF or shown in a print preview.
#include "DataSet.h"
#include "PreparedReport.h"
#include "ReportLayout.h"
#include "ReportVariables.h"
#include "Variant.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPrintPreviewDialog;
#include <QVector>
#include <functional>

class QPagedPaintDevice;
class QPainter;

class TReport : public QObject {
public:
    explicit TReport(QObject* AOwner = nullptr);

    TReportPageSetup Page;
    QString FontFamily = QStringLiteral("Arial");
    QVector<TReportBand> Bands;   // data bands print in this order
    QString PreviewTitle;

    // What a text may name besides the datasets' fields and PAGE#, DATE and
    // TIME; any other name is an error of the report.
    TReportVariables Variables;
    // Serves the value of a declared variable named in a text; it starts as
    // the declared value, and Empty prints nothing.
    std::function<void(const QString& VarName, Variant& Value)> OnGetValue;
    // Runs once the preview window is made and before it shows.
    std::function<void(TReport* Sender)> OnPreview;

    // Report datasets by name, as the texts name them. The report moves through
    // the rows of a data band's dataset and leaves it open.
    void SetDataSet(const QString& name, TDataSet* dataSet);
    TDataSet* DataSet(const QString& name) const;

    // Lays the report out afresh; the pages of an earlier preparation are dropped.
    void PrepareReport();
    const QVector<TPreparedPage>& PreparedPages() const { return m_pages; }

    // Raises Exception when the file cannot be written.
    void ExportToPdf(const QString& fileName) const;
    // The preview window over the prepared pages; with a preview folder set,
    // the pages go to a new PDF file there instead and no window opens.
    void ShowPreparedReport();
    QString PreviewFile() const { return m_previewFile; }
    // The preview window while it is open; null otherwise and when the pages go to a file.
    QWidget* PreviewForm() const { return m_previewForm; }
    static void SetPreviewFolder(const QString& folder);

    // The first page from `fromPage` on (1-based, wrapping round) whose texts
    // hold `text`, without regard to case; 0 when none does.
    int PageWithText(const QString& text, int fromPage) const;

    // Draws the prepared pages on a paged device with an active painter.
    void RenderPages(QPainter& painter, QPagedPaintDevice& device) const;

private:
    QString resolve(const QString& expression, int pageNumber) const;
    void AddPreviewActions(QPrintPreviewDialog& dialog);

    QMap<QString, QPointer<TDataSet>> m_dataSets;   // keys in upper case
    QVector<TPreparedPage> m_pages;
    QString m_previewFile;
    QPointer<QWidget> m_previewForm;
    QString m_lastSearch;
};
