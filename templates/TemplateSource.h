#pragma once
// The text form in which the Word templates are kept in the source tree.
//
// One line is one paragraph; an empty line is an empty paragraph. A line may
// open with its format between brackets: "[center bold 12] text" (alignment
// left, center, right or both; bold; a size in points). Inside the text "**"
// switches bold on and off and "{{name}}" is a DOCVARIABLE field of the
// variable `name`. Lines starting with "#" are comments; "%font NAME",
// "%size N" and "%align A" before the first paragraph set the document's
// defaults. "%header LINE" and "%footer LINE", also before the first
// paragraph, add a paragraph (a line as above) to the page header or footer
// of every page; there "{{=PAGE}}" is the page number. A template must end
// with an empty paragraph, because the generators write at the document's
// last paragraph.
#include <QString>
#include <QStringList>
#include <vector>

struct TemplateRun {
    QString text;        // the variable's name for a field
    bool field = false;
    bool bold = false;
    bool page = false;   // the page number, in a header or footer
};

struct TemplateParagraph {
    QString align;       // empty: the document's default
    bool bold = false;
    double size = 0;     // 0: the document's default
    std::vector<TemplateRun> runs;
};

struct TemplateSource {
    QString font = QStringLiteral("Arial");
    double size = 11;
    QString align = QStringLiteral("both");
    std::vector<TemplateParagraph> paragraphs;
    std::vector<TemplateParagraph> header;  // empty: no header
    std::vector<TemplateParagraph> footer;  // empty: no footer

    QStringList FieldNames() const;  // body, header, footer: in order of appearance, each once
};

// Raises Exception naming the line of the first fault.
TemplateSource ParseTemplateSource(const QString& text);
