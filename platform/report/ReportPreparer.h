#pragma once
// Lays a report's bands out into pages: objects grow with their texts, move
// below objects that grew onto them, bands grow to hold them, and a data band
// that may split continues on the next page at a line boundary.
#include "PreparedReport.h"
#include "ReportLayout.h"

#include <QString>
#include <QVector>
#include <functional>

class TDataSet;

struct TReportSource {
    const TReportPageSetup* Page = nullptr;
    const QVector<TReportBand>* Bands = nullptr;
    QString FontFamily;
    std::function<TDataSet*(const QString& name)> DataSet;
    // The value of an expression's inside on a page.
    std::function<QString(const QString& expression, int pageNumber)> Resolve;
};

QVector<TPreparedPage> PrepareReportPages(const TReportSource& source);
