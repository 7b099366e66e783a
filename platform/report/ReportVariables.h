#pragma once
// The variables a report declares, in categories as its designer lists them.
// A text may name a declared variable; its value is the declared one unless
// the report's value event serves another.
#include "Variant.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct TReportVariable {
    QString Category;
    QString Name;
    Variant Value;
};

class TReportVariables {
public:
    // The variables added next belong to this category.
    void AddCategory(const QString& category);
    // Raises Exception when the name is declared already or no category was added.
    void Add(const QString& name, const Variant& value = Variant());

    QStringList Categories() const { return m_categories; }
    QStringList Names(const QString& category) const;
    // Exact, case-sensitive; null when the report does not declare the name.
    const TReportVariable* Find(const QString& name) const;

private:
    QStringList m_categories;
    QString m_current;
    QVector<TReportVariable> m_variables;
};
