#pragma once
// Document variables (kept in the settings part) and the fields of the main
// text that show them.
#include "Variant.h"

#include <QString>
#include <memory>

struct DocumentState;

class TWordVariable {
public:
    TWordVariable(std::shared_ptr<DocumentState> doc, QString name);
    QString Name() const { return m_name; }
    QString Value() const;
    void Value(const Variant& value) const;

private:
    std::shared_ptr<DocumentState> m_doc;
    QString m_name;
};

class TWordVariables {
public:
    explicit TWordVariables(std::shared_ptr<DocumentState> doc);
    // Adds a variable; the value is kept as text (numbers and dates as the
    // regional settings write them).
    TWordVariable Add(const QString& name, const Variant& value) const;
    TWordVariable Item(const QString& name) const;  // raises when there is none
    int Count() const;

private:
    std::shared_ptr<DocumentState> m_doc;
};

class TWordFields {
public:
    explicit TWordFields(std::shared_ptr<DocumentState> doc);
    // Writes the value of its variable into the result of every DOCVARIABLE
    // field, in the main text and in the headers and footers.
    void Update() const;

private:
    std::shared_ptr<DocumentState> m_doc;
};
