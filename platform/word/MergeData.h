#pragma once
// The records of a merge data source: the first table of a document, its
// first row naming the fields. The table is scanned straight from the part's
// text, so a data source of thousands of rows never becomes a tree, and only
// the columns the main document uses are kept, each value once, already in
// the form it takes inside a w:t element of the merged copies.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

struct MergeData {
    QStringList names;           // the header row
    std::vector<int> kept;       // the columns kept, ascending
    std::vector<int> fieldSlot;  // per field asked for: its index in `kept`, -1 when no column has its name
    size_t records = 0;
    std::string values;          // record by record, kept column by kept column
    std::vector<size_t> ends;    // where each value ends in `values`

    int Column(const QString& name) const;  // -1 when no field has that name (letter case aside)
    std::string_view Value(size_t record, size_t slot) const;
};

// Reads the first body-level table of a WordprocessingML main part, keeping
// the columns of `fields`.
MergeData ScanMergeData(const QByteArray& documentXml, const QStringList& fields);
