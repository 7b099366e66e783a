// The text form of the templates: what a line becomes, and the faults the
// build refuses instead of making a template the generators would misuse.
#include "SysUtils.h"
#include "TemplateSource.h"

#include <gtest/gtest.h>

namespace {

// A paragraph as "align/b/size|run|run": "*" marks a bold run, "{name}" a field, "#" the page number.
std::string Describe(const TemplateParagraph& para)
{
    // What is not set is left out: no alignment gives an empty start, and a size of 0 gives no
    // "/size". Sizes may be fractions; 12 prints as "12" and 9.5 as "9.5".
    QString text = para.align + (para.bold ? QStringLiteral("/b") : QString())
        + (para.size > 0 ? QStringLiteral("/%1").arg(para.size) : QString());
    // Each run brings its own "|", so a paragraph without runs, such as "[9.5]", ends after its
    // format. The page mark is tested first, so a page run shows as "#" whatever its text is.
    for (const TemplateRun& run : para.runs)
        text += QLatin1Char('|') + (run.bold ? QStringLiteral("*") : QString())
            + (run.page ? QStringLiteral("#") : run.field ? QLatin1Char('{') + run.text + QLatin1Char('}') : run.text);
    return text.toStdString();
}

struct LineCase {
    const char* line;
    const char* paragraph;
};

TEST(TemplateSource, LinesBecomeParagraphsWithRunsAndFields)
{
    // The run's bold is the final state, not a difference from the paragraph: in "[bold] a **b**
    // c" the stars switch bold off for "b" and on again after it. Exactly one blank after the
    // format is dropped, so the three in "[right]   dos blancos" leave two. Single braces, and
    // brackets that do not start the line, are plain text.
    const LineCase cases[] = {
        {"[center bold 12] RESOLUCIÓN No. {{numreso}}", "center/b/12|*RESOLUCIÓN No. |*{numreso}"},
        {"Que **{{NomEmple}}**, identificado(a)", "|Que |*{NomEmple}|, identificado(a)"},
        {"{{Cargo}}JEFE", "|{Cargo}|JEFE"},
        {"[center] ({{fecreso}})", "center|(|{fecreso}|)"},
        {"[bold] a **b** c", "/b|*a |b|* c"},
        {"[9.5]", "/9.5"},
        {"[right]   dos blancos", "right|  dos blancos"},
        {"una { y [corchetes] sueltos", "|una { y [corchetes] sueltos"},
    };
    for (const LineCase& c : cases) {
        // The first "\n" ends the tested line and the second gives the empty last paragraph the
        // parser demands, hence the two paragraphs expected.
        const TemplateSource source = ParseTemplateSource(QString::fromUtf8(c.line) + QStringLiteral("\n\n"));
        ASSERT_EQ(source.paragraphs.size(), 2u) << c.line;
        EXPECT_EQ(Describe(source.paragraphs[0]), c.paragraph) << c.line;
    }
}

TEST(TemplateSource, SettingsCommentsAndLineEnds)
{
    // With "\r\n" line ends no "\r" may stay on the values, or the font would not compare equal.
    // The comments, one of them after the first paragraph, add no paragraph: only the field line
    // and the empty last one count.
    const TemplateSource source = ParseTemplateSource(QStringLiteral(
        "# a comment\r\n%font Liberation Serif\r\n%size 12\r\n%align left\r\n{{b}} {{a}} {{b}}\r\n# inside\r\n\r\n"));
    EXPECT_EQ(source.font, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(source.size, 12);
    EXPECT_EQ(source.align, QStringLiteral("left"));
    ASSERT_EQ(source.paragraphs.size(), 2u);
    // Names come in order of first use and without repeats: b, a, b gives b, a.
    EXPECT_EQ(source.FieldNames(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
}

// Describes a whole header or footer, so that two stories can be compared in one step; one without
// paragraphs gives an empty list.
std::vector<std::string> Described(const std::vector<TemplateParagraph>& story)
{
    std::vector<std::string> texts;
    for (const TemplateParagraph& para : story)
        texts.push_back(Describe(para));
    return texts;
}

// A settings block and the paragraphs its header and footer lines must become, in the form
// Describe gives.
struct StoryCase {
    const char* source;
    std::vector<std::string> header;
    std::vector<std::string> footer;
};

// Header and footer lines take the body's format words and text; their
// paragraphs keep the order of the lines, wherever they stand among the settings.
TEST(TemplateSource, HeaderAndFooterLinesBecomeTheirParagraphs)
{
    // Blanks between the setting's name and the format are skipped, one after the format is
    // dropped, and the rest are kept, trailing ones included. "%footer []" makes one empty
    // paragraph, which differs from having no footer at all.
    const StoryCase cases[] = {
        {"%header [center bold 9] DIRECCIÓN\n%footer [center 8] Página {{=PAGE}}\n\n", {"center/b/9|*DIRECCIÓN"},
         {"center/8|Página |#"}},
        {"%header uno\n%font Arial\n%footer tres\n%header dos\n\n", {"|uno", "|dos"}, {"|tres"}},
        {"%header   [right]  dos  blancos \n\n", {"right| dos  blancos "}, {}},
        {"%footer **{{=PAGE}}** de {{Total}}\n\n", {}, {"|*#| de |{Total}"}},
        {"%footer Página {{=PAGE}} sigue\n\n", {}, {"|Página |#| sigue"}},
        {"%footer []\n\n", {}, {""}},
        {"\n", {}, {}},
    };
    for (const StoryCase& c : cases) {
        const TemplateSource source = ParseTemplateSource(QString::fromUtf8(c.source));
        EXPECT_EQ(Described(source.header), c.header) << c.source;
        EXPECT_EQ(Described(source.footer), c.footer) << c.source;
        // Header and footer lines must not count as body paragraphs; only the empty last one
        // remains.
        EXPECT_EQ(source.paragraphs.size(), 1u) << c.source;
    }
    const TemplateSource source = ParseTemplateSource(QStringLiteral("%footer {{pie}} {{a}}\n%header {{cabeza}}\n{{a}}\n\n"));
    // The body's names come first, then the header's, then the footer's, although the footer line
    // stands first in the source. The footer's "a" is already known from the body and is not
    // repeated.
    EXPECT_EQ(source.FieldNames(), QStringList({QStringLiteral("a"), QStringLiteral("cabeza"), QStringLiteral("pie")}));
}

// The message is compared in full, so its wording and line number are part of what the parser must
// keep.
struct FaultCase {
    const char* source;
    const char* message;
};

TEST(TemplateSource, FaultsNameTheirLine)
{
    // Lines count from 1 and include the settings. Near misses are covered too: 0 and 80 lie
    // outside the sizes 1 to 72, a line with a single blank is not an empty paragraph, and "=PAGE"
    // must be spelled exactly, without a blank before it.
    const FaultCase cases[] = {
        {"texto {{numreso\n\n", "line 1: a field is not closed"},
        {"{{num reso}}\n\n", "line 1: \"num reso\" is no variable name"},
        {"{{}}\n\n", "line 1: \"\" is no variable name"},
        {"uno\ndos }}\n\n", "line 2: \"}}\" closes no field"},
        {"**negrita\n\n", "line 1: bold is not closed"},
        {"[centre] x\n\n", "line 1: \"centre\" is no format word and no size from 1 to 72"},
        {"[0] x\n\n", "line 1: \"0\" is no format word and no size from 1 to 72"},
        {"[center x\n\n", "line 1: the format is not closed"},
        {"x\n%size 12\n\n", "line 2: settings go before the first paragraph"},
        {"%colour red\n\n", "line 1: unknown setting \"%colour red\""},
        {"%align middle\n\n", "line 1: unknown setting \"%align middle\""},
        {"%font\n\n", "line 1: a setting needs a value"},
        {"texto\n", "line 1: the template must end with an empty paragraph without format"},
        {"texto\n \n", "line 2: the template must end with an empty paragraph without format"},
        {"texto\n[center]\n", "line 2: the template must end with an empty paragraph without format"},
        {"%header\n\n", "line 1: a setting needs a value"},
        {"%footer   \n\n", "line 1: a setting needs a value"},
        {"Página {{=PAGE}}\n\n", "line 1: the page number goes only in a header or footer"},
        {"%footer Página {{=PAGES}}\n\n", "line 1: \"=PAGES\" is no variable name"},
        {"%footer {{ =PAGE}}\n\n", "line 1: \" =PAGE\" is no variable name"},
        {"x\n%footer y\n\n", "line 2: settings go before the first paragraph"},
        {"%font Arial\n%header [centre] x\n\n", "line 2: \"centre\" is no format word and no size from 1 to 72"},
        {"%header [80] x\n\n", "line 1: \"80\" is no format word and no size from 1 to 72"},
        {"%header [center x\n\n", "line 1: the format is not closed"},
        {"%footer **Página\n\n", "line 1: bold is not closed"},
        {"%footer {{pie\n\n", "line 1: a field is not closed"},
        {"%headers x\n\n", "line 1: unknown setting \"%headers x\""},
    };
    for (const FaultCase& c : cases) {
        // Reaching ADD_FAILURE means the parser accepted a faulty source; it records that and the
        // loop goes on. An exception of a type other than Exception is not caught here and ends
        // the test as a failure.
        try {
            ParseTemplateSource(QString::fromUtf8(c.source));
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message().toStdString(), c.message) << c.source;
        }
    }
}

}  // namespace
