/*
 * Turns the text of a report object into a laid-out document and measures it. Bracketed
 * expressions are replaced by resolved values, plain or lightly tagged text becomes escaped HTML,
 * and that HTML is laid out in a QTextDocument. The documents share one reference device, so
 * widths go in and heights and line bottoms come out in millimetres through the same
 * ReportDotsPerMm factor.
 */
#include "ReportText.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

QString ExpandReportText(const QString& text, const std::function<QString(const QString& expression)>& resolve)
{
    QString result;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        // Covers both no "[" left and a "[" that is never closed: the rest is copied as it stands.
        if (close < 0) {
            result += text.mid(i);
            break;
        }
        result += text.mid(i, open - i);
        // For "a[b]c" open is 1 and close is 3, so resolve gets "b" and the scan resumes at 4,
        // past the value just added.
        result += resolve(text.mid(open + 1, close - open - 1));
        i = close + 1;
    }
    return result;
}

QString ReportTextToHtml(const QString& text, bool allowTags)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([biu])>"), QRegularExpression::CaseInsensitiveOption);
    QString html;
    int i = 0;
    while (i < text.size()) {
        // With tags off the default match is empty, so the whole text is escaped in one pass.
        const QRegularExpressionMatch m = allowTags ? tag.match(text, i) : QRegularExpressionMatch();
        const int end = m.hasMatch() ? int(m.capturedStart()) : int(text.size());
        html += text.mid(i, end - i).toHtmlEscaped();
        if (!m.hasMatch())
            break;
        // The tag is rebuilt from its captures, after the text before it was escaped: "</B>" comes
        // out as "</b>".
        html += QLatin1Char('<') + m.captured(1) + m.captured(2).toLower() + QLatin1Char('>');
        i = int(m.capturedEnd());
    }
    // The pair must go first, or a CR LF would give two breaks.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

QPaintDevice* ReportReferenceDevice()
{
    // A PDF writer at the reference resolution: text measured here keeps its
    // size on every device, which only scales the drawing.
    static QBuffer buffer;
    static QPdfWriter* writer = [] {
        auto* device = new QPdfWriter(&buffer);
        device->setResolution(1200);
        return device;
    }();
    return writer;
}

std::unique_ptr<QTextDocument> MakeReportDocument(const QString& html, const QString& fontFamily, double fontSize,
                                                  bool bold, int hAlign, double widthMm)
{
    auto document = std::make_unique<QTextDocument>();
    // Set before the font and the width, so point sizes resolve at 1200 dpi: 12 pt is 200 pixels.
    document->documentLayout()->setPaintDevice(ReportReferenceDevice());
    document->setDocumentMargin(0);
    QFont font(fontFamily);
    font.setPointSizeF(fontSize);
    font.setBold(bold);
    document->setDefaultFont(font);
    QTextOption option{Qt::Alignment(hAlign)};
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    const char* align = (hAlign & Qt::AlignRight) ? "right" : (hAlign & Qt::AlignHCenter) ? "center" : "left";
    // pre-wrap keeps runs of blanks that HTML would collapse. Both values go in through one arg
    // call, so a "%1" inside the text is not taken for a placeholder.
    document->setHtml(QStringLiteral("<div align=\"%1\" style=\"white-space: pre-wrap\">%2</div>").arg(QLatin1String(align), html));
    document->setTextWidth(widthMm * ReportDotsPerMm);
    return document;
}

double ReportDocumentHeight(QTextDocument& document)
{
    return document.size().height() / ReportDotsPerMm;
}

QVector<double> ReportLineBottoms(QTextDocument& document)
{
    QVector<double> bottoms;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const double top = layout->blockBoundingRect(block).top();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // A line's y counts from its block, so the block's top is added to get a position in
            // the document.
            bottoms << (top + line.y() + line.height()) / ReportDotsPerMm;
        }
    }
    return bottoms;
}
