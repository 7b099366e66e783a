/*
 * Lays a banded design out into pages in one pass over the datasets. A band is first measured
 * whole, in coordinates relative to itself, and then put on the page at the running height m_y, in
 * one piece or cut into parts. startPage prints the header and sets the limits of the body, and
 * finishPage adds the footer, so the two must alternate. Headers and footers are laid out at that
 * moment and so see the page number and dataset row then current.
 */
#include "ReportPreparer.h"
#include "DataSet.h"
#include "ReportText.h"

#include <QTextDocument>
#include <algorithm>
#include <numeric>

namespace {

// Inner gaps of a text object, as the report designer leaves them.
constexpr double GapX = 0.5;
// Both gaps count on two sides: a text object 50 mm wide lays its text out in 49 mm, and one that
// stretches is at least 0.5 mm higher than its text.
constexpr double GapY = 0.25;

// One text measured for one row. Design points into the report's bands, which must not change
// while pages are being prepared.
struct TPlacedText {
    const TReportMemo* Design = nullptr;
    QString Html;
    double Top = 0;
    double Height = 0;
    double TextTop = 0;          // relative to Top
    QVector<double> LineBottoms; // relative to the text's start
    QColor Background;
};

struct TPlacedPicture {
    QRectF Bounds;   // relative to the band
    QImage Image;
};

struct TPlacedBand {
    double Height = 0;
    QVector<TPlacedText> Texts;
    QVector<TPlacedPicture> Pictures;
};

int alignmentOf(const TReportMemo& memo)
{
    switch (memo.HAlign) {
    case TReportHAlign::Center: return Qt::AlignHCenter;
    case TReportHAlign::Right: return Qt::AlignRight;
    case TReportHAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// Objects that merely share an edge do not overlap: 0 to 50 and 50 to 80 are side by side.
bool overlapsHorizontally(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right();
}

// Serves a single run, since the pages and the page number are not reset. It keeps a reference to
// the source, which must outlive it.
class TPreparer {
public:
    explicit TPreparer(const TReportSource& source) : m_source(source) {}

    QVector<TPreparedPage> run()
    {
        // The first page is opened before any data is looked at, so a report without rows still
        // has one page with header and footer.
        startPage();
        for (const TReportBand& band : *m_source.Bands) {
            if (band.Kind != TReportBandKind::MasterData)
                continue;
            TDataSet* dataSet = m_source.DataSet(band.DataSet);
            if (!dataSet || !dataSet->Active())
                continue;
            // Counts from 1, so the first row is odd. The count starts again for each data band
            // and continues across pages.
            int line = 0;
            for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
                placeDataBand(band, layoutBand(band, ++line));
        }
        finishPage();
        return m_pages;
    }

private:
    const TReportBand* bandOf(TReportBandKind kind) const
    {
        for (const TReportBand& band : *m_source.Bands)
            if (band.Kind == kind)
                return &band;
        return nullptr;
    }

    TPlacedText layoutText(const TReportMemo& memo, bool stretch, int line)
    {
        TPlacedText text;
        text.Design = &memo;
        const QString value = ExpandReportText(memo.Text, [&](const QString& expression) {
            return m_source.Resolve(expression, m_pageNumber);
        });
        text.Html = ReportTextToHtml(value, memo.AllowHtml);
        auto document = MakeReportDocument(text.Html, m_source.FontFamily, memo.FontSize, memo.Bold,
                                           alignmentOf(memo), memo.Bounds.width() - 2 * GapX);
        // An empty document still has the height of one blank line, so an empty value is counted
        // as 0 and does not make the object grow.
        const double textHeight = value.isEmpty() ? 0 : ReportDocumentHeight(*document);
        text.LineBottoms = ReportLineBottoms(*document);
        text.Top = memo.Bounds.top();
        text.Height = memo.Bounds.height();
        if (stretch && memo.StretchToBand)
            text.Height = std::max(text.Height, textHeight + 2 * GapY);
        // In a height of 10 a text of 4 starts at 0.25, at 5.75 or at 3 for top, bottom and
        // centre. A text higher than its object gets a negative start when centred or at the
        // bottom.
        text.TextTop = memo.VAlign == TReportVAlign::Top      ? GapY
                       : memo.VAlign == TReportVAlign::Bottom ? text.Height - GapY - textHeight
                                                              : (text.Height - textHeight) / 2;
        if (memo.OddLineColor.isValid() && line % 2 != 0)
            text.Background = memo.OddLineColor;
        return text;
    }

    // An object that grew (or moved) onto one below it pushes that one down.
    static void shiftOverlapped(QVector<TPlacedText>& texts)
    {
        QVector<int> order(texts.size());
        std::iota(order.begin(), order.end(), 0);
        // Going from top to bottom means an object has its final place before it can push others.
        // If A (0 to 5) grows to 12, B moves from 5 to 12 and with its height of 5 ends at 17, and
        // C moves from 10 to 17.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return texts[a].Design->Bounds.top() < texts[b].Design->Bounds.top(); });
        for (int j = 0; j < order.size(); ++j) {
            TPlacedText& lower = texts[order[j]];
            if (!lower.Design->ShiftWhenOverlapped)
                continue;
            const QRectF& design = lower.Design->Bounds;
            for (int i = 0; i < j; ++i) {
                const TPlacedText& upper = texts[order[i]];
                const double bottom = upper.Top + upper.Height;
                // Only an object reaching below its designed bottom pushes; overlaps that are part
                // of the design stay.
                const bool moved = bottom > upper.Design->Bounds.bottom();
                if (moved && upper.Design->Bounds.top() < design.top()
                    && overlapsHorizontally(upper.Design->Bounds, design) && bottom > lower.Top)
                    lower.Top = bottom;
            }
        }
    }

    // The order matters: texts are measured, then shifted, then the band's height is known, and
    // only then can texts be drawn out to its bottom.
    TPlacedBand layoutBand(const TReportBand& band, int line)
    {
        TPlacedBand placed;
        for (const TReportMemo& memo : band.Memos)
            placed.Texts << layoutText(memo, band.Stretch, line);
        shiftOverlapped(placed.Texts);
        placed.Height = band.Height;
        if (band.Stretch)
            for (const TPlacedText& text : placed.Texts)
                placed.Height = std::max(placed.Height, text.Top + text.Height);
        for (TPlacedText& text : placed.Texts)
            if (band.Stretch && text.Design->StretchToBand && text.Top + text.Height < placed.Height) {
                // The start was worked out for the old height. If an object goes from 6 to 10, a
                // centred text moves down by 2 and a bottom one by 4.
                if (text.Design->VAlign != TReportVAlign::Top)
                    text.TextTop += (placed.Height - text.Top - text.Height)
                                    / (text.Design->VAlign == TReportVAlign::Center ? 2 : 1);
                text.Height = placed.Height - text.Top;
            }
        for (const TReportPicture& picture : band.Pictures)
            placed.Pictures << TPlacedPicture{picture.Bounds, pictureOf(picture)};
        return placed;
    }

    QImage pictureOf(const TReportPicture& picture) const
    {
        TDataSet* dataSet = m_source.DataSet(picture.DataSet);
        if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
            return QImage();
        const TField* field = dataSet->FieldByName(picture.Field);
        // A null field, like data that is no readable image, gives a null image, which put leaves
        // out.
        return field->IsNull() ? QImage() : QImage::fromData(field->Value().toByteArray());
    }

    // Puts the part [from, to) of a placed band on the current page at m_y.
    void put(const TPlacedBand& band, double from, double to)
    {
        TPreparedPage& page = m_pages.last();
        const double left = m_source.Page->Margins.left();
        for (const TPlacedText& text : band.Texts) {
            // Only the share of the text lying inside the part is put; a text wholly outside it is
            // passed over.
            const double top = std::max(from, text.Top);
            const double bottom = std::min(to, text.Top + text.Height);
            if (bottom <= top)
                continue;
            TPreparedText prepared;
            const QRectF& design = text.Design->Bounds;
            prepared.Bounds = QRectF(left + design.left(), m_y + top - from, design.width(), bottom - top);
            prepared.TextLeft = GapX;
            prepared.TextWidth = design.width() - 2 * GapX;
            prepared.Html = text.Html;
            prepared.FontSize = text.Design->FontSize;
            prepared.Bold = text.Design->Bold;
            prepared.HAlign = alignmentOf(*text.Design);
            // Negative when the text began in an earlier part. With Top 10, TextTop 0.25 and a
            // part from 20, it is -9.75, and the drawing code skips the lines above.
            prepared.TextTop = text.Top + text.TextTop - top;
            prepared.Background = text.Background;
            page.Texts << prepared;
        }
        // Pictures are not cut; each goes whole with the part that holds its top edge.
        for (const TPlacedPicture& picture : band.Pictures)
            if (picture.Bounds.top() >= from && picture.Bounds.top() < to && !picture.Image.isNull())
                page.Pictures << TPreparedPicture{picture.Bounds.translated(left, m_y - from), picture.Image};
        m_y += to - from;
    }

    // The lowest line boundary at or above limit, for every text the limit cuts.
    static double splitPoint(const TPlacedBand& band, double from, double limit)
    {
        // The cut only ever moves up from the limit. With a text at 0, TextTop 0.25, line bottoms
        // 4, 8 and 12 and a limit of 10, it ends at 8.25.
        double cut = limit;
        for (const TPlacedText& text : band.Texts) {
            if (text.Top >= cut || text.Top + text.Height <= cut)
                continue;
            // If no line fits, the cut falls at the text's own top, or at from when the text began
            // earlier.
            double best = std::max(from, text.Top);
            for (double lineBottom : text.LineBottoms) {
                const double y = text.Top + text.TextTop + lineBottom;
                if (y <= cut && y > best)
                    best = y;
            }
            cut = best;
        }
        return cut;
    }

    // Puts the rest of the band when it fits; otherwise puts what may be cut off, changes the page
    // and goes on from the cut. A band of height 0 prints nothing.
    void placeDataBand(const TReportBand& design, const TPlacedBand& band)
    {
        double from = 0;
        while (from < band.Height) {
            const double room = m_bodyBottom - m_y;
            if (band.Height - from <= room) {
                put(band, from, band.Height);
                return;
            }
            // True while nothing stands below the header yet, so moving the band to another page
            // would gain no room.
            const bool freshPage = m_y <= m_bodyTop;
            // A band taller than a whole page is cut even when it may not split.
            double cut = design.AllowSplit || freshPage ? splitPoint(band, from, from + room) : from;
            // Without this, a line higher than the page body would leave the cut at from and open
            // page after page.
            if (cut <= from && freshPage)
                cut = from + room;   // not even one line fits: cut where the page ends
            if (cut > from)
                put(band, from, cut);
            finishPage();
            startPage();
            from = std::max(from, cut);
        }
    }

    void startPage()
    {
        // Raised before the header is laid out, so that its PAGE# shows the new page.
        ++m_pageNumber;
        m_pages << TPreparedPage();
        const TReportPageSetup& page = *m_source.Page;
        m_y = page.Margins.top();
        if (const TReportBand* header = bandOf(TReportBandKind::PageHeader)) {
            const TPlacedBand placed = layoutBand(*header, 0);
            put(placed, 0, placed.Height);
        }
        // Taken after the header is put, so a header that stretched leaves less room for the body.
        m_bodyTop = m_y;
        m_bodyBottom = page.Size.height() - page.Margins.bottom();
        if (const TReportBand* footer = bandOf(TReportBandKind::PageFooter))
            m_bodyBottom -= footer->Height;
    }

    void finishPage()
    {
        if (const TReportBand* footer = bandOf(TReportBandKind::PageFooter)) {
            // Places the footer at the foot of the page however much of the body is used. It is
            // put only up to its design height, the space startPage held back for it.
            m_y = m_bodyBottom;
            const TPlacedBand placed = layoutBand(*footer, 0);
            put(placed, 0, footer->Height);
        }
    }

    const TReportSource& m_source;
    QVector<TPreparedPage> m_pages;
    int m_pageNumber = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
};

} // namespace

QVector<TPreparedPage> PrepareReportPages(const TReportSource& source)
{
    return TPreparer(source).run();
}
