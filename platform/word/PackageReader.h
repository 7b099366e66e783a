#pragma once
// One part of a package read without holding the others or the part itself
// whole: a merge reads its data source, thousands of rows long, this way.
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

struct zip;

class PackageReader {
public:
    explicit PackageReader(const QString& path);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    bool IsOpen() const { return m_zip != nullptr; }  // false when missing or no zip archive
    bool Has(const std::string& name) const;
    // Hands the part over in pieces until `piece` returns false; false when it
    // is absent, cannot be read to its end or `piece` stopped it.
    bool ReadInPieces(const std::string& name, const std::function<bool(const char* data, size_t size)>& piece) const;
    // A small part whole; false when absent, unreadable or larger than `limit` bytes.
    bool ReadSmall(const std::string& name, size_t limit, QByteArray& bytes) const;

private:
    zip* m_zip = nullptr;
};
