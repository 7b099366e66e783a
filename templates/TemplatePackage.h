#pragma once
// Writes a template source as a WordprocessingML package that Word and
// LibreOffice open, and that the document layer fills.
#include "TemplateSource.h"

#include <QString>

// Raises Exception when the file cannot be written.
void WriteTemplatePackage(const TemplateSource& source, const QString& path);
