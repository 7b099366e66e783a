#include "TemplateSource.h"

#include "SysUtils.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void Fail(int line, const QString& why)
{
    throw Exception(QStringLiteral("line %1: %2").arg(line).arg(why));
}

bool IsAlign(const QString& word)
{
    return word == QLatin1String("left") || word == QLatin1String("center") || word == QLatin1String("right")
        || word == QLatin1String("both");
}

double ParseSize(const QString& word, int line)
{
    bool ok = false;
    const double size = word.toDouble(&ok);
    if (!ok || size < 1 || size > 72)
        Fail(line, QStringLiteral("\"%1\" is no format word and no size from 1 to 72").arg(word));
    return size;
}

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

void AddText(TemplateParagraph& para, const QString& text, bool bold)
{
    if (text.isEmpty())
        return;
    if (!para.runs.empty() && !para.runs.back().field && para.runs.back().bold == bold)
        para.runs.back().text += text;
    else
        para.runs.push_back({text, false, bold});
}

void ParseText(const QString& text, TemplateParagraph& para, int line)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    bool bold = para.bold;
    QString pending;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.mid(i, 2) == QLatin1String("**")) {
            AddText(para, pending, bold);
            pending.clear();
            bold = !bold;
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("{{")) {
            const qsizetype close = text.indexOf(QLatin1String("}}"), i + 2);
            if (close < 0)
                Fail(line, QStringLiteral("a field is not closed"));
            const QString variable = text.mid(i + 2, close - i - 2);
            if (!name.match(variable).hasMatch())
                Fail(line, QStringLiteral("\"%1\" is no variable name").arg(variable));
            AddText(para, pending, bold);
            pending.clear();
            para.runs.push_back({variable, true, bold});
            i = close + 1;
        } else if (text.mid(i, 2) == QLatin1String("}}")) {
            Fail(line, QStringLiteral("\"}}\" closes no field"));
        } else {
            pending += text.at(i);
        }
    }
    if (bold != para.bold)
        Fail(line, QStringLiteral("bold is not closed"));
    AddText(para, pending, bold);
}

void ParseDirective(const QString& line, TemplateSource& source, int number)
{
    const QStringList words = line.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        Fail(number, QStringLiteral("a setting needs a value"));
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

TemplateParagraph ParseParagraph(const QString& line, int number)
{
    TemplateParagraph para;
    QString text = line;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            Fail(number, QStringLiteral("the format is not closed"));
        ApplyFormat(text.mid(1, close - 1), para, number);
        text = text.mid(close + 1);
        if (text.startsWith(QLatin1Char(' ')))
            text = text.mid(1);
    }
    ParseText(text, para, number);
    return para;
}

}  // namespace

QStringList TemplateSource::FieldNames() const
{
    QStringList names;
    for (const TemplateParagraph& para : paragraphs)
        for (const TemplateRun& run : para.runs)
            if (run.field && !names.contains(run.text))
                names << run.text;
    return names;
}

TemplateSource ParseTemplateSource(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();  // the final line end closes the last line
    TemplateSource source;
    int number = 0;
    for (QString line : lines) {
        ++number;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('%'))) {
            if (!source.paragraphs.empty())
                Fail(number, QStringLiteral("settings go before the first paragraph"));
            ParseDirective(line, source, number);
            continue;
        }
        source.paragraphs.push_back(ParseParagraph(line, number));
    }
    // The generators' text takes the last paragraph's format: it must have none of its own.
    if (source.paragraphs.empty() || !source.paragraphs.back().runs.empty() || !source.paragraphs.back().align.isEmpty()
        || source.paragraphs.back().bold || source.paragraphs.back().size != 0)
        Fail(number, QStringLiteral("the template must end with an empty paragraph without format"));
    return source;
}
