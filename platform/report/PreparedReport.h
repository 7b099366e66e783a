#pragma once
// Prepared pages: every object with its place on the page and its final text,
// ready to be drawn on any paint device. Measures in millimetres.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

struct TPreparedText {
    QRectF Bounds;          // the visible part on the page
    QString Html;           // the text as a rich-text document body
    double FontSize = 10;
    bool Bold = false;
    int HAlign = 0;         // Qt::Alignment of the paragraphs
    double TextLeft = 0;    // where the text starts and how wide it is laid out
    double TextWidth = 0;
    double TextTop = 0;     // where the text starts, relative to Bounds.top (negative: continued from a previous page)
    QColor Background;
};

struct TPreparedPicture {
    QRectF Bounds;
    QImage Image;
};

struct TPreparedPage {
    QVector<TPreparedText> Texts;
    QVector<TPreparedPicture> Pictures;
};
