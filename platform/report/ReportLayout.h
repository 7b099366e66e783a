#pragma once
// The design of a report: page, bands and the objects on them. Measures are
// millimetres, font sizes points; object bounds are relative to their band.
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

enum class TReportBandKind { PageHeader, MasterData, PageFooter };
enum class TReportHAlign { Left, Center, Right };
enum class TReportVAlign { Top, Center, Bottom };

// A text. Its text may hold expressions in brackets: [DataSet."FIELD"],
// [Variable] (served by the report's value event), [PAGE#], [DATE], [TIME].
struct TReportMemo {
    QRectF Bounds;
    QString Text;
    double FontSize = 10;
    bool Bold = false;
    TReportHAlign HAlign = TReportHAlign::Left;
    TReportVAlign VAlign = TReportVAlign::Top;
    bool StretchToBand = false;        // grows with its text, then reaches the band's bottom
    bool ShiftWhenOverlapped = false;  // moves below an object above it that grew onto it
    bool AllowHtml = false;            // <b> <i> <u> tags; any other text is shown as written
    QColor OddLineColor;               // background on odd lines of a data band; invalid: none
};

// A picture read from a blob field, scaled to fit its bounds and centred.
struct TReportPicture {
    QRectF Bounds;
    QString DataSet;
    QString Field;
};

struct TReportBand {
    TReportBandKind Kind = TReportBandKind::MasterData;
    double Height = 0;
    QString DataSet;      // data bands print once per row of this dataset
    bool Stretch = false; // grows to hold its objects
    bool AllowSplit = false;
    QVector<TReportMemo> Memos;
    QVector<TReportPicture> Pictures;
};

struct TReportPageSetup {
    QSizeF Size{215.9, 279.4};    // Letter, portrait
    QMarginsF Margins{10, 10, 10, 10};
};
