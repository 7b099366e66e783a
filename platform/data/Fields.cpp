/*
 * Owns the fields and hands out plain pointers to them. Those pointers survive growth of the list,
 * since only the owners move, but end with Remove() or Clear().
 */
#include "Fields.h"
#include "SysUtils.h"

#include <algorithm>

TField* TFields::operator[](int index) const
{
    if (index < 0 || index >= Count())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[size_t(index)].get();
}

TField* TFields::FindField(const QString& name) const
{
    // The first match in list order wins if two names differ only in case.
    for (const auto& f : m_items)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField* TFields::FieldByName(const QString& name) const
{
    if (TField* f = FindField(name))
        return f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

TField* TFields::Add(std::unique_ptr<TField> field)
{
    m_items.push_back(std::move(field));
    return m_items.back().get();
}

TField* TFields::Insert(int index, std::unique_ptr<TField> field)
{
    // Index runs from 0 to Count(), and Count() itself appends.
    auto it = m_items.insert(m_items.begin() + index, std::move(field));
    return it->get();
}

void TFields::Remove(TField* field)
{
    // Erasing destroys the field; a pointer not in the list changes nothing.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [field](const auto& f) { return f.get() == field; }),
                  m_items.end());
}
