#pragma once
// The class library's string list: lines with name=value access, the comma
// and delimited text forms and the CR LF text form.
#include <QChar>
#include <QString>
#include <QStringList>

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines) : m_items(lines) {}

    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');
    bool StrictDelimiter = false;  // when true only the delimiter separates items on input
    bool CaseSensitive = false;    // for IndexOf, IndexOfName and Values

    int Count() const { return int(m_items.size()); }
    int Add(const QString& s);
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other);
    void Insert(int index, const QString& s);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    const QString& Strings(int index) const;             // EStringListError when out of bounds
    void SetStrings(int index, const QString& s);
    const QString& operator[](int index) const { return Strings(index); }
    int IndexOf(const QString& s) const;                 // -1 when absent

    QString Names(int index) const;                      // text before the first '=' ("" without one)
    QString ValueFromIndex(int index) const;
    int IndexOfName(const QString& name) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);  // an empty value removes the line

    QString Text() const;                                // every line followed by CR LF
    void SetText(const QString& text);                   // split on CR LF, LF or CR
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);

    const QStringList& Lines() const { return m_items; }

private:
    void CheckIndex(int index) const;
    bool SameItem(const QString& a, const QString& b) const;
    QStringList m_items;
};

using TStrings = TStringList;
