/*
 * Turns filter text into a tree once, then walks the tree for each record. tokenize() cuts the
 * text into tokens, and Parser builds nodes by recursive descent: OR binds loosest, then AND, then
 * NOT, then a comparison. Field names become TField pointers while parsing, so evaluate() needs
 * just a reader that gives the current value of a field. Errors in the text surface in the
 * constructor, before any record is tested.
 */
#include "FilterExpression.h"
#include "SysUtils.h"

#include <QVector>

// The kind decides which members count: op for Compare, value for Literal, field for FieldRef.
// Not, IsNull and IsNotNull use left alone; Or, And and Compare use both sides.
struct TFilterExpression::Node {
    enum Kind { Or, And, Not, Compare, IsNull, IsNotNull, Literal, FieldRef } kind;
    QString op;
    Variant value;
    // Not owned: the field must outlive the expression.
    const TField* field = nullptr;
    std::unique_ptr<Node> left, right;
    int depth = 1;  // of the tree below, which evaluation and destruction recurse on
};

namespace {

using Node = TFilterExpression::Node;

struct Token {
    enum Kind { Name, Number, Text, Op, Open, Close, End } kind;
    QString text;
};

[[noreturn]] void syntaxError(const QString& text, const QString& why)
{
    // Both arguments go in one arg() call, so a "%2" inside the user's filter text is not taken
    // for a placeholder.
    throw EDatabaseError(QStringLiteral("Filtro no válido \"%1\": %2").arg(text, why));
}

QVector<Token> tokenize(const QString& s)
{
    QVector<Token> tokens;
    int i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            tokens << Token{c == QLatin1Char('(') ? Token::Open : Token::Close, c};
            ++i;
        } else if (c == QLatin1Char('\'')) {
            QString text;
            ++i;
            for (;;) {
                if (i >= s.size())
                    syntaxError(s, QStringLiteral("texto sin cerrar"));
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'd''or' is read as
                    // d'or.
                    if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            tokens << Token{Token::Text, text};
        } else if (c == QLatin1Char('[')) {
            // Brackets allow names with spaces or signs in them; they are dropped, and the rest is
            // an ordinary Name token.
            const int end = s.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                syntaxError(s, QStringLiteral("nombre sin cerrar"));
            tokens << Token{Token::Name, s.mid(i + 1, end - i - 1)};
            // There is no arithmetic, so a minus sign is accepted just as the start of a number,
            // and only with a digit right after it.
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1].isDigit())
                   || c == QLatin1Char('.')) {
            const int start = i++;
            // More than one dot gets through here; "1.2.3" is refused later, when operand()
            // converts it.
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            tokens << Token{Token::Number, s.mid(start, i - start)};
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_')))
                ++i;
            tokens << Token{Token::Name, s.mid(start, i - start)};
        } else if (QStringLiteral("=<>!").contains(c)) {
            const int start = i++;
            // Takes the longest run of operator signs, so "<=" is one token and "=<" is refused by
            // the list below.
            while (i < s.size() && QStringLiteral("=<>").contains(s[i]))
                ++i;
            const QString op = s.mid(start, i - start);
            static const QStringList ops{"=", "<>", "!=", "<", ">", "<=", ">="};
            if (!ops.contains(op))
                syntaxError(s, QStringLiteral("operador %1").arg(op));
            tokens << Token{Token::Op, op};
        } else {
            syntaxError(s, QStringLiteral("carácter '%1'").arg(c));
        }
    }
    // The End token lets peek() work without a bounds test: the parser steps past a token only
    // after recognising it as another kind.
    tokens << Token{Token::End, {}};
    return tokens;
}

class Parser {
public:
    // The resolver is kept by reference, so it must outlive the parser.
    Parser(const QString& text, const TFilterExpression::FieldResolver& resolve)
        : m_text(text), m_tokens(tokenize(text)), m_resolve(resolve) {}

    std::unique_ptr<Node> parse()
    {
        auto root = orExpr();
        // A complete condition followed by more text, such as a second ")", is an error and not
        // silently ignored.
        if (peek().kind != Token::End)
            syntaxError(m_text, QStringLiteral("sobra \"%1\"").arg(peek().text));
        return root;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    bool keyword(const char* word) const
    {
        // Keywords have no token kind of their own; they are names recognised by position, in any
        // letter case.
        return peek().kind == Token::Name && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Far beyond any filter a person or the query dialog writes; a deeper
    // one is refused before its tree would exhaust the stack.
    static constexpr int kMaxDepth = 500;

    std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        // A comparison has depth 2 and each further AND adds one, so a flat chain of 499
        // comparisons reaches 500 and passes, while 500 comparisons reach 501 and are refused.
        n->depth = 1 + std::max(l ? l->depth : 0, r ? r->depth : 0);
        if (n->depth > kMaxDepth)
            syntaxError(m_text, QStringLiteral("la condición tiene demasiados niveles"));
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    void enter()
    {
        // Counts parentheses and NOTs on the way down. join() sees a depth only after the inner
        // part is built, too late to limit the parser's own recursion.
        if (++m_nesting > kMaxDepth)
            syntaxError(m_text, QStringLiteral("la condición tiene demasiados niveles"));
    }

    std::unique_ptr<Node> orExpr()
    {
        auto n = andExpr();
        while (keyword("OR")) {
            ++m_pos;
            // Chains grow to the left: A OR B OR C becomes (A OR B) OR C.
            n = join(Node::Or, std::move(n), andExpr());
        }
        return n;
    }
    std::unique_ptr<Node> andExpr()
    {
        auto n = notExpr();
        while (keyword("AND")) {
            ++m_pos;
            n = join(Node::And, std::move(n), notExpr());
        }
        return n;
    }
    std::unique_ptr<Node> notExpr()
    {
        if (keyword("NOT")) {
            ++m_pos;
            enter();
            // NOT takes the nearest condition, so NOT A = 1 AND B = 2 negates just A = 1. Calling
            // itself lets NOT NOT work.
            auto inner = notExpr();
            --m_nesting;
            return join(Node::Not, std::move(inner), nullptr);
        }
        return comparison();
    }
    std::unique_ptr<Node> comparison()
    {
        // A parenthesis opens a whole condition and cannot wrap an operand: (A) = 1 is refused. It
        // leaves no node, as the inner tree already holds the grouping.
        if (peek().kind == Token::Open) {
            ++m_pos;
            enter();
            auto inner = orExpr();
            if (peek().kind != Token::Close)
                syntaxError(m_text, QStringLiteral("falta ')'"));
            ++m_pos;
            --m_nesting;
            return inner;
        }
        auto left = operand();
        if (keyword("IS")) {
            ++m_pos;
            bool negated = keyword("NOT");
            if (negated)
                ++m_pos;
            if (!keyword("NULL"))
                syntaxError(m_text, QStringLiteral("se esperaba NULL"));
            ++m_pos;
            return join(negated ? Node::IsNotNull : Node::IsNull, std::move(left), nullptr);
        }
        // A field or literal alone is not a condition and raises here.
        if (peek().kind != Token::Op)
            syntaxError(m_text, QStringLiteral("se esperaba una comparación"));
        auto n = join(Node::Compare, std::move(left), nullptr);
        n->op = m_tokens[m_pos++].text;
        // Attached after join() has set the depth, which stays right because both operands are
        // leaves of depth 1.
        n->right = operand();
        return n;
    }
    std::unique_ptr<Node> operand()
    {
        const Token t = peek();
        auto n = std::make_unique<Node>();
        if (t.kind == Token::Number) {
            bool ok;
            const double d = t.text.toDouble(&ok);
            if (!ok)
                syntaxError(m_text, QStringLiteral("número %1").arg(t.text));
            n->kind = Node::Literal;
            // Whole numbers stay integers, since a double would round large ones beyond 2^53: "7"
            // is an integer, "7.0" a real.
            bool whole = false;
            const qint64 i = t.text.contains(QLatin1Char('.')) ? 0 : t.text.toLongLong(&whole);
            n->value = whole ? Variant(i) : Variant(d);  // an integer too long for 64 bits is a real
        } else if (t.kind == Token::Text) {
            n->kind = Node::Literal;
            n->value = Variant(t.text);
        } else if (t.kind == Token::Name && t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            // NULL is accepted as an operand, but A = NULL is then false for every record; IS NULL
            // is the test that finds nulls.
            n->kind = Node::Literal;
            n->value = Variant::Null();
        } else if (t.kind == Token::Name) {
            n->kind = Node::FieldRef;
            n->field = m_resolve(t.text);
        } else {
            syntaxError(m_text, QStringLiteral("se esperaba un campo o un valor"));
        }
        ++m_pos;
        return n;
    }

    QString m_text;
    int m_nesting = 0;
    QVector<Token> m_tokens;
    const TFilterExpression::FieldResolver& m_resolve;
    int m_pos = 0;
};

Variant operandValue(const Node& n, const TFilterExpression::ValueReader& value)
{
    return n.kind == Node::FieldRef ? value(n.field) : n.value;
}

bool evaluate(const Node& n, const TFilterExpression::ValueReader& value)
{
    switch (n.kind) {
    case Node::Or:
        return evaluate(*n.left, value) || evaluate(*n.right, value);
    case Node::And:
        return evaluate(*n.left, value) && evaluate(*n.right, value);
    case Node::Not:
        // Logic has two values, unlike SQL: where A is null, A = 1 is false and so NOT A = 1 is
        // true.
        return !evaluate(*n.left, value);
    case Node::IsNull:
    case Node::IsNotNull: {
        const Variant v = operandValue(*n.left, value);
        const bool isNull = v.isNull() || v.isEmpty();
        return n.kind == Node::IsNull ? isNull : !isNull;
    }
    case Node::Compare: {
        const Variant a = operandValue(*n.left, value);
        const Variant b = operandValue(*n.right, value);
        // Applies to <> as well: a record whose A is null does not match A <> 1.
        if (a.isNull() || a.isEmpty() || b.isNull() || b.isEmpty())
            return false;
        const int c = Variant::compare(a, b);
        if (n.op == QLatin1String("="))
            return c == 0;
        if (n.op == QLatin1String("<>") || n.op == QLatin1String("!="))
            return c != 0;
        if (n.op == QLatin1String("<"))
            return c < 0;
        if (n.op == QLatin1String(">"))
            return c > 0;
        if (n.op == QLatin1String("<="))
            return c <= 0;
        // Just ">=" is left, because tokenize() lets through no other operator.
        return c >= 0;
    }
    case Node::Literal:
    case Node::FieldRef:
        break;   // only inside a comparison
    }
    return false;
}

} // namespace

// The parser is a temporary that ends with this initializer; the tree keeps field pointers and
// values but nothing of the parser or the resolver.
TFilterExpression::TFilterExpression(const QString& text, const FieldResolver& resolve)
    : m_root(Parser(text, resolve).parse())
{
}

// Defined here because unique_ptr needs the complete Node to delete it, and the header only
// declares that type.
TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::Matches(const ValueReader& value) const
{
    return evaluate(*m_root, value);
}
