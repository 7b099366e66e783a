#pragma once
// The records of a merge data source: the first table of a document, its
// first row naming the fields. The table is scanned straight from the part's
// text, so a data source of thousands of rows never becomes a tree, and only
// the columns the main document uses are kept, each value once, already in
// the form it takes inside a w:t element of the merged copies.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MergeData {
    QStringList names;           // the header row
    std::vector<int> kept;       // the columns kept, ascending
    std::vector<int> fieldSlot;  // per field asked for: its index in `kept`, -1 when no column has its name
    size_t records = 0;
    std::string values;          // record by record, kept column by kept column
    std::vector<uint32_t> ends;  // where each value ends in `values`

    int Column(const QString& name) const;  // -1 when no field has that name (letter case aside)
    std::string_view Value(size_t record, size_t slot) const;
};

// Reads the first body-level table of a WordprocessingML main part, keeping
// the columns of `fields`. The part comes in pieces cut anywhere.
class MergeScanner {
public:
    explicit MergeScanner(QStringList fields) : m_fields(std::move(fields)) {}
    void Feed(const char* data, size_t size);
    MergeData Finish();

private:
    struct Tag;
    // Scans complete tags of [begin, end); returns where the unscanned rest starts.
    const char* Scan(const char* begin, const char* limit, const char* end);
    void OnTag(const Tag& tag, const char*& p, const char* limit);

    QStringList m_fields;
    MergeData m_data;
    std::string m_carry;  // an unfinished tag (or comment) of the last piece
    bool m_done = false;  // the table has ended
    int m_depth = 0;      // table nesting
    bool m_header = true;
    std::vector<std::string> m_headerCells;
    int m_column = -1;
    size_t m_next = 0;    // the next kept column of the row
    bool m_inCell = false;  // in a cell of the header or a kept one
    bool m_cellHasParagraph = false;
};

// The whole part at once.
MergeData ScanMergeData(const QByteArray& documentXml, const QStringList& fields);
