#pragma once
// A small word-processing package standing in for a template: page layout,
// a footer and one paragraph of body text that the first typed text replaces.
#include <QString>

// Raises Exception when the file cannot be written.
void WriteBenchTemplate(const QString& path);
