#pragma once
// The ordered parameters of a statement, one per ":name" occurrence.
#include "Param.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class TParams {
public:
    TParams() = default;
    TParams(const TParams&) = delete;
    TParams& operator=(const TParams&) = delete;

    int Count() const { return int(m_items.size()); }
    // Raises EDatabaseError ("List index out of bounds (n)") outside 0..Count-1.
    TParam* Items(int index) const;
    TParam* operator[](int index) const { return Items(index); }
    TParam* FindParam(const QString& name) const;    // first of that name, case-insensitive
    TParam* ParamByName(const QString& name) const;  // raises EDatabaseError "Parameter 'X' not found"

    TParam* CreateParam(TFieldType dataType, const QString& name, TParamType paramType);
    void Clear() { m_items.clear(); }

    // Rebuilds the list from a statement: one input parameter per ":name"
    // occurrence, in order. A parameter of the old list with the same name
    // (the first of that name) hands its type and value to the new ones.
    void ParseSQL(const QString& sql);
    // The value of every parameter, in order, as the statement binds them.
    QVector<Variant> Values() const;

    // A value set through one parameter reaches every parameter of that name:
    // the statement means the same value wherever it names it.
    void propagate(const TParam& from);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};

// The parameter names of a statement, in order of occurrence, repeated names
// repeated. Text in quotes, -- and /* */ comments and "::" casts hold none.
QStringList StatementParamNames(const QString& sql);
