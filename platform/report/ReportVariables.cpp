/*
 * Keeps a report's declared variables in one list, in order of declaration, each tagged with the
 * category that was current when it was added. AddCategory must therefore come before Add.
 */
#include "ReportVariables.h"
#include "SysUtils.h"

void TReportVariables::AddCategory(const QString& category)
{
    if (!m_categories.contains(category))
        m_categories << category;
    // Naming an existing category again makes it current without listing it twice.
    m_current = category;
}

void TReportVariables::Add(const QString& name, const Variant& value)
{
    if (m_categories.isEmpty())
        throw Exception(QStringLiteral("La variable %1 no tiene categoría").arg(name));
    if (Find(name))
        throw Exception(QStringLiteral("La variable %1 ya está declarada").arg(name));
    m_variables << TReportVariable{m_current, name, value};
}

QStringList TReportVariables::Names(const QString& category) const
{
    QStringList names;
    for (const TReportVariable& variable : m_variables)
        if (variable.Category == category)
            names << variable.Name;
    return names;
}

// The pointer refers into the list, so a later Add may invalidate it.
const TReportVariable* TReportVariables::Find(const QString& name) const
{
    for (const TReportVariable& variable : m_variables)
        if (variable.Name == name)
            return &variable;
    return nullptr;
}
