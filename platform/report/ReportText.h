#pragma once
// Texts of report objects: expressions in brackets, the small tag set of a
// memo with tags enabled, and the text layout every measure and drawing uses.
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QPaintDevice;
class QTextDocument;

// Replaces every "[...]" of the text by what resolve gives for its inside; a
// "[" without its "]" stays as written. Resolved values are not expanded again.
QString ExpandReportText(const QString& text, const std::function<QString(const QString& expression)>& resolve);

// The text as a rich-text body: with tags allowed, <b>, <i> and <u> (and their
// closing tags, any letter case) format; every other character, "<" and "&"
// included, shows as written; line breaks stay line breaks.
QString ReportTextToHtml(const QString& text, bool allowTags);

// Text layout on the reference device, in its pixels (ReportDotsPerMm per mm).
constexpr double ReportDotsPerMm = 1200.0 / 25.4;
QPaintDevice* ReportReferenceDevice();
std::unique_ptr<QTextDocument> MakeReportDocument(const QString& html, const QString& fontFamily, double fontSize,
                                                  bool bold, int hAlign, double widthMm);
// Height of the laid-out text and the bottoms of its lines, in millimetres.
double ReportDocumentHeight(QTextDocument& document);
QVector<double> ReportLineBottoms(QTextDocument& document);
