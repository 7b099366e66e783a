/*
 * Parses a line-based template text into settings, header, footer and body paragraphs.
 * ParseTemplateSource sorts the lines: "#" starts a comment, "%" a setting, and anything else,
 * blank lines included, is a body paragraph. Body lines and header or footer settings share
 * ParseParagraph, which strips a leading format and leaves the rest to ParseText. An error ends
 * the parse with an Exception that carries the line number, so no partial result is returned.
 */
#include "TemplateSource.h"

#include "SysUtils.h"

#include <QRegularExpression>

namespace {

// The reason is filled in last, so a percent sign quoted from the template is not taken for a
// placeholder.
[[noreturn]] void Fail(int line, const QString& why)
{
    throw Exception(QStringLiteral("line %1: %2").arg(line).arg(why));
}

bool IsAlign(const QString& word)
{
    return word == QLatin1String("left") || word == QLatin1String("center") || word == QLatin1String("right")
        || word == QLatin1String("both");
}

// Accepts fractions such as 10.5 with a decimal point. Zero is refused, which keeps it free to
// mean "no size of its own" in a paragraph.
double ParseSize(const QString& word, int line)
{
    bool ok = false;
    const double size = word.toDouble(&ok);
    if (!ok || size < 1 || size > 72)
        Fail(line, QStringLiteral("\"%1\" is no format word and no size from 1 to 72").arg(word));
    return size;
}

// Words may come in any order, and the last of a kind wins: "center bold 14" sets all three. A
// word that is neither alignment nor "bold" is tried as a size, so a misspelling fails there.
void ApplyFormat(const QString& words, TemplateParagraph& para, int line)
{
    for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (IsAlign(word))
            para.align = word;
        else if (word == QLatin1String("bold"))
            para.bold = true;
        else
            para.size = ParseSize(word, line);
    }
}

// Skipping empty text keeps a blank line free of runs, which the check on the closing paragraph
// relies on.
void AddText(TemplateParagraph& para, const QString& text, bool bold)
{
    if (text.isEmpty())
        return;
    // Text must not join a field, as its run text is the variable's name. In "a****b" bold goes on
    // and off again with nothing between, so b joins a as "ab".
    const bool joins = !para.runs.empty() && !para.runs.back().field && !para.runs.back().page && para.runs.back().bold == bold;
    if (joins)
        para.runs.back().text += text;
    else
        para.runs.push_back({text, false, bold});
}

// "{{=PAGE}}": the page number, which only a header or footer shows.
void AddPageNumber(TemplateParagraph& para, bool bold, bool pageAllowed, int line)
{
    if (!pageAllowed)
        Fail(line, QStringLiteral("the page number goes only in a header or footer"));
    // The field flag stays false, so FieldNames does not report the page number as a variable.
    para.runs.push_back({QString(), false, bold, true});
}

void ParseText(const QString& text, TemplateParagraph& para, int line, bool pageAllowed)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    // Starts from the paragraph's format, so in a bold paragraph "**" switches bold off.
    bool bold = para.bold;
    QString pending;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Text gathered so far still has the old weight and is stored before the switch. A lone
        // asterisk is plain text.
        if (text.mid(i, 2) == QLatin1String("**")) {
            AddText(para, pending, bold);
            pending.clear();
            bold = !bold;
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("{{")) {
            // For "{{Name}}" at 0, close is 6, the name is the 4 characters from 2, and i becomes
            // 7 so that the loop goes on at 8.
            const qsizetype close = text.indexOf(QLatin1String("}}"), i + 2);
            if (close < 0)
                Fail(line, QStringLiteral("a field is not closed"));
            const QString variable = text.mid(i + 2, close - i - 2);
            // The equals sign cannot occur in a variable name, so this never hides a variable.
            const bool page = variable == QLatin1String("=PAGE");
            if (!page && !name.match(variable).hasMatch())
                Fail(line, QStringLiteral("\"%1\" is no variable name").arg(variable));
            AddText(para, pending, bold);
            pending.clear();
            if (page)
                AddPageNumber(para, bold, pageAllowed, line);
            else
                para.runs.push_back({variable, true, bold});
            i = close + 1;
        } else if (text.mid(i, 2) == QLatin1String("}}")) {
            Fail(line, QStringLiteral("\"}}\" closes no field"));
        } else {
            pending += text.at(i);
        }
    }
    // Bold has to return to its starting state within the line; it does not carry over to the next
    // paragraph.
    if (bold != para.bold)
        Fail(line, QStringLiteral("bold is not closed"));
    AddText(para, pending, bold);
}

TemplateParagraph ParseParagraph(const QString& line, int number, bool pageAllowed)
{
    TemplateParagraph para;
    QString text = line;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            Fail(number, QStringLiteral("the format is not closed"));
        // In "[center bold] Title" one blank after the bracket is dropped and further ones are
        // kept. Text that itself begins with a bracket can follow an empty format: "[] [x]" gives
        // "[x]".
        ApplyFormat(text.mid(1, close - 1), para, number);
        text = text.mid(close + 1);
        if (text.startsWith(QLatin1Char(' ')))
            text = text.mid(1);
    }
    ParseText(text, para, number, pageAllowed);
    return para;
}

void ParseDirective(const QString& line, TemplateSource& source, int number)
{
    const QStringList words = line.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        Fail(number, QStringLiteral("a setting needs a value"));
    if (words[0] == QLatin1String("header") || words[0] == QLatin1String("footer")) {
        // A line as in the body, after the blanks that follow the keyword: its text keeps its blanks.
        qsizetype from = 1 + words[0].size();
        // Stops before the end of the line, because the check for two words guarantees something
        // other than a blank after the keyword.
        while (line.at(from) == QLatin1Char(' '))
            ++from;
        const QString paragraph = line.mid(from);
        (words[0] == QLatin1String("header") ? source.header : source.footer).push_back(ParseParagraph(paragraph, number, true));
        return;
    }
    // Joins the remaining words with single blanks, so a font name may have several words.
    const QString value = words.mid(1).join(QLatin1Char(' '));
    if (words[0] == QLatin1String("font"))
        source.font = value;
    else if (words[0] == QLatin1String("size"))
        source.size = ParseSize(value, number);
    else if (words[0] == QLatin1String("align") && IsAlign(value))
        source.align = value;
    else
        Fail(number, QStringLiteral("unknown setting \"%1\"").arg(line));
}

}  // namespace

// Lists each name once, in order of first use, body first, then header and footer.
QStringList TemplateSource::FieldNames() const
{
    QStringList names;
    for (const auto* story : {&paragraphs, &header, &footer})
        for (const TemplateParagraph& para : *story)
            for (const TemplateRun& run : para.runs)
                if (run.field && !names.contains(run.text))
                    names << run.text;
    return names;
}

TemplateSource ParseTemplateSource(const QString& text)
{
    // Splitting "a\n" gives "a" and an empty piece; without removing the latter, the final line
    // end would count as one more empty paragraph.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();  // the final line end closes the last line
    TemplateSource source;
    int number = 0;
    for (QString line : lines) {
        // Counted before any line is skipped, so messages match the lines of the text, comments
        // included.
        ++number;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('%'))) {
            // A blank line is already a paragraph, so none may stand between settings. Header and
            // footer lines are kept apart and do not count.
            if (!source.paragraphs.empty())
                Fail(number, QStringLiteral("settings go before the first paragraph"));
            ParseDirective(line, source, number);
            continue;
        }
        source.paragraphs.push_back(ParseParagraph(line, number, false));
    }
    // The generators' text takes the last paragraph's format: it must have none of its own.
    if (source.paragraphs.empty() || !source.paragraphs.back().runs.empty() || !source.paragraphs.back().align.isEmpty()
        || source.paragraphs.back().bold || source.paragraphs.back().size != 0)
        Fail(number, QStringLiteral("the template must end with an empty paragraph without format"));
    return source;
}
