#pragma once
// The records of a merge data source: the first table of a document, its
// first row naming the fields. The table is scanned straight from the part's
// text, so a data source of thousands of rows never becomes a tree.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

struct MergeData {
    QStringList names;
    std::vector<std::vector<std::string>> records;  // cell texts in UTF-8; paragraphs joined by "\n"

    int Column(const QString& name) const;  // -1 when no field has that name (letter case aside)
};

// Reads the first body-level table of a WordprocessingML main part.
MergeData ScanMergeData(const QByteArray& documentXml);
