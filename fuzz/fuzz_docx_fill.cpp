// A template as a generator fills it: the package opened as a new document, a
// variable, a paragraph and a table written into it, the document saved, and
// the saved file opened again with the variable in it.
#include "DocumentState.h"
#include "FuzzInput.h"
#include "SysUtils.h"
#include "WordApplication.h"
#include "WordDocument.h"
#include "WordRange.h"
#include "WordTables.h"
#include "WordVariables.h"
#include <QTemporaryDir>
#include <algorithm>

namespace {

// What a generator writes into every type's document.
void Fill(const TWordDocument& doc)
{
    doc.Variables().Add(QStringLiteral("nombre"), QStringLiteral("Juan Pérez"));
    doc.Fields().Update();
    doc.Paragraphs().Last().Range().Text(QStringLiteral("RESUELVE:\rARTÍCULO PRIMERO. Reconocer las cesantías."));
    const TWordTable table = doc.Tables().Add(doc.Paragraphs().Last().Range(), 2, 2);
    table.Borders().Enable(false);
    table.Cell(1, 1).Range().Text(QStringLiteral("Cesantías"));
    table.Cell(2, 2).Range().Text(QStringLiteral("1.500.000,00"));
    table.Columns().Item(1).SetWidth(120, 0);
    table.Rows().Add();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzFile file(data, size);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("documento.docx"));
    bool written = false;
    TWordApplication word;
    try {
        const TWordDocument doc = word.Documents().Add(file.Path());
        Fill(doc);
        doc.SaveAs(saved);
        written = true;
    } catch (const Exception&) {
    }
    word.Quit();
    if (written) {
        const std::shared_ptr<DocumentState> again = DocumentState::Load(saved);
        FUZZ_REQUIRE(again);
        FUZZ_REQUIRE(std::any_of(again->variables.begin(), again->variables.end(), [](const auto& v) {
            return v.first == QStringLiteral("nombre") && v.second == QStringLiteral("Juan Pérez");
        }));
    }
    return 0;
}
