#pragma once
// The body of a merged document, kept as the main document compiled once
// into literal XML pieces with a slot for each merge field, plus the
// records. The copies are produced piece by piece while the package is
// written: nothing holds the merged text as a whole.
#include "DocxPackage.h"
#include "MergeData.h"
#include "RunStyles.h"

#include <string>
#include <vector>

struct DocumentState;

class MergeBody {
public:
    // Compiles the main document; the records follow, read for its fields.
    explicit MergeBody(const DocumentState& mainDocument);
    const QStringList& FieldNames() const { return m_fieldNames; }
    void SetRecords(MergeData data) { m_data = std::move(data); }
    size_t RecordCount() const { return m_data.records; }
    // The styles the copies' run properties became; the merged package stores them.
    const TRunStyles& RunStyles() const { return m_runStyles; }

    DocxPackage::StreamedPart Stream(const std::string& partName) const;

private:
    struct Piece {
        std::string literal;
        int slot = -1;  // -1: none; >= 0: a field, by its place in the main document; kDrawingSlot: a drawing id
    };
    static constexpr int kDrawingSlot = -2;

    template <typename Sink> void EmitRecord(size_t record, Sink& sink) const;
    static std::vector<Piece> Compile(const std::string& xml);

    std::string m_head;
    std::vector<Piece> m_copy;      // a record's copy ending in a section break
    std::vector<Piece> m_lastCopy;  // the last record's copy
    std::string m_tail;
    int m_drawingsPerCopy = 0;
    QStringList m_fieldNames;
    TRunStyles m_runStyles;
    MergeData m_data;
};
