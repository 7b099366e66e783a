#pragma once
// The ordered fields of a dataset; names are compared without letter case.
#include "Field.h"

#include <QString>
#include <memory>
#include <vector>

class TFields {
public:
    int Count() const { return int(m_items.size()); }
    TField* operator[](int index) const;           // raises EDatabaseError when out of range
    TField* FindField(const QString& name) const;  // nullptr when absent
    // Raises EDatabaseError "Field 'X' not found".
    TField* FieldByName(const QString& name) const;

    TField* Add(std::unique_ptr<TField> field);
    TField* Insert(int index, std::unique_ptr<TField> field);
    void Remove(TField* field);
    void Clear() { m_items.clear(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<TField>> m_items;
};
