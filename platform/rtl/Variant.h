#pragma once
// The class library's variant: a tagged value with the conversion rules the
// forms and data modules lean on (Empty and Null differ; numbers, dates and
// text convert into each other; "=" converts before comparing).
#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>
#include <variant>

using TDateTime = double;  // days since 30 December 1899; the fraction is the time of day

enum class VarType {
    Empty, Null, SmallInt, Integer, Int64, Byte, Word, LongWord, UInt64,
    Single, Double, Currency, Date, String, Boolean, Array, ByteArray
};

class Variant {
public:
    Variant();                                  // Empty
    Variant(bool v);                            // Boolean
    Variant(int v);                             // Integer (32-bit)
    Variant(qint64 v);                          // Int64
    Variant(long v);                            // Int64 (sizes and counts)
    Variant(unsigned v);                        // LongWord
    Variant(unsigned long v);                   // UInt64
    Variant(unsigned long long v);              // UInt64
    Variant(double v);                          // Double
    Variant(const QString& v);                  // String
    Variant(const char* v);                     // String (UTF-8)
    Variant(const QVector<Variant>& items);     // variant array, low bound 0
    Variant(const QByteArray& bytes);           // byte array

    static Variant Null();
    static Variant SmallInt(int16_t v);
    static Variant Byte(uint8_t v);
    static Variant Word(uint16_t v);
    static Variant LongWord(uint32_t v);
    static Variant UInt64(quint64 v);
    static Variant Single(float v);
    static Variant Currency(long double v);     // kept as a 64-bit count of ten-thousandths
    static Variant Date(TDateTime v);

    VarType type() const { return m_type; }
    bool isEmpty() const { return m_type == VarType::Empty; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isArray() const { return m_type == VarType::Array; }
    bool isNumeric() const;                     // any integer, float or currency type
    QString typeName() const;                   // "Null", "String", "Double", ... as in the class library's messages

    // Conversions; each raises EVariantTypeCastError when the value does not convert
    // (Null never converts; Empty is 0, "" , 30/12/1899 and False).
    QString toString() const;
    int toInt() const;
    qint64 toInt64() const;
    double toDouble() const;
    long double toExtended() const;
    TDateTime toDate() const;
    bool toBool() const;
    QByteArray toByteArray() const;

    // Arrays
    int arrayCount() const;                     // 0 unless an array
    const Variant& operator[](int i) const;     // raises EVariantError when out of bounds
    Variant& operator[](int i);
    const QVector<Variant>& items() const;

    // Equality of the class library: Null equals only Null, Empty equals Empty;
    // otherwise both sides are converted (number, date or text, as the pair
    // requires) and then compared. A failed conversion raises EVariantTypeCastError.
    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
    // Ordering with the same conversions: negative, zero or positive.
    static int compare(const Variant& a, const Variant& b);
    friend bool operator<(const Variant& a, const Variant& b) { return compare(a, b) < 0; }
    friend bool operator>(const Variant& a, const Variant& b) { return compare(a, b) > 0; }
    friend bool operator<=(const Variant& a, const Variant& b) { return compare(a, b) <= 0; }
    friend bool operator>=(const Variant& a, const Variant& b) { return compare(a, b) >= 0; }

private:
    VarType m_type = VarType::Empty;
    union {
        bool b;
        qint64 i;       // every signed and unsigned integer type, and currency (scaled by 10000)
        quint64 u;
        double d;       // Single, Double and Date
    } m_num{};
    // The text, an array's items or the bytes: one of them at a time, so
    // that a cell of a large result costs 48 bytes, not 88.
    std::variant<QString, QVector<Variant>, QByteArray> m_ref;

    const QString& text() const { return std::get<QString>(m_ref); }
};

// VarToStr of the class library: Null gives an empty text.
QString VarToStr(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
