// An ini file as the module reads its settings.
#include "Classes.h"
#include "FuzzInput.h"
#include "IniFiles.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared before the ini object, so the temporary file is still there while it is read.
    const FuzzFile file(data, size);
    try {
        TIniFile ini(file.Path());
        TStringList sections;
        ini.ReadSections(sections);
        for (const QString& section : sections.Lines()) {
            TStringList lines;
            ini.ReadSectionValues(section, lines);
            // Both keys are asked in each section found, so the input can give them text that is
            // no number or truth value.
            ini.ReadInteger(section, QStringLiteral("Valor"), 0);
            ini.ReadBool(section, QStringLiteral("Activo"), false);
        }
    } catch (const Exception&) {
    }
    return 0;
}
