#pragma once
// Mail merge of a main document: merge fields, the data source (a document
// whose first table has the field names in its first row and one record in
// each further row) and the merge into one new document.
#include "WordRange.h"

#include <QString>
#include <memory>

struct DocumentState;

class TWordMailMergeFields {
public:
    explicit TWordMailMergeFields(std::shared_ptr<DocumentState> doc);
    // A MERGEFIELD at `range` (the selection's insertion point, or a cell, whose text it replaces).
    void Add(const TWordRange& range, const QString& name) const;

private:
    std::shared_ptr<DocumentState> m_doc;
};

class TWordMailMerge {
public:
    enum { wdFormLetters = 0, wdSendToNewDocument = 0 };

    explicit TWordMailMerge(std::shared_ptr<DocumentState> doc);
    TWordMailMergeFields Fields() const;
    // Writes a data-source document at `name` with the comma-separated field
    // names as its header row and one empty record, and attaches it.
    void CreateDataSource(const QString& name, const QString& headerRecord) const;
    void OpenDataSource(const QString& name) const;
    void MainDocumentType(int type) const;
    void Destination(int destination) const;
    // Merges every record into one new document of the application, one copy
    // of the main text per record, each after a page break. The copies are
    // written out only when the result is saved, shown or printed.
    void Execute(bool pause = false) const;

private:
    std::shared_ptr<DocumentState> m_doc;
};
