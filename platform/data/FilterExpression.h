#pragma once
// A dataset's local filter text, parsed once and tested against each record:
// comparisons of fields and literals (= <> != < > <= >=, IS [NOT] NULL) joined
// by AND, OR, NOT and parentheses. A comparison with a null value is false.
#include "Variant.h"

#include <QString>
#include <functional>
#include <memory>

class TField;

class TFilterExpression {
public:
    using FieldResolver = std::function<TField*(const QString& name)>;  // raises for an unknown name
    using ValueReader = std::function<Variant(const TField* field)>;

    // Raises EDatabaseError for text that is not such an expression.
    TFilterExpression(const QString& text, const FieldResolver& resolve);
    ~TFilterExpression();

    bool Matches(const ValueReader& value) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
