#pragma once
// The parts of a .docx package (an OPC zip archive): read whole on open,
// written back on save. One part can instead be streamed while the archive
// is written, so that a merged document never sits in memory.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class DocxPackage {
public:
    // A part produced while the archive is written, deflated on several
    // cores: the concatenation of `units` pieces of text, `size` bytes in all;
    // `append` appends piece u and is called from several threads at once.
    struct StreamedPart {
        std::string name;
        int64_t size = 0;
        size_t units = 0;
        std::function<void(size_t u, std::string& out)> append;
    };

    // Reads every part; returns false when the file is missing, not a zip
    // archive, or beyond the limits below.
    bool Read(const QString& path);
    static constexpr int64_t kMaxParts = 10000;
    static constexpr int64_t kMaxPartBytes = 64ll << 20;
    static constexpr int64_t kMaxTotalBytes = 160ll << 20;
    static constexpr int64_t kRatioFreeBytes = 1ll << 20;  // smaller parts may compress as well as they like
    static constexpr int64_t kMaxRatio = 200;
    // Whether a part of `size` bytes stored in `compressedSize`, bringing the
    // package to `total`, may be read.
    static bool WithinLimits(int64_t size, int64_t compressedSize, int64_t total);
    // Writes the archive; raises Exception when it cannot be written.
    void Write(const QString& path, const StreamedPart* streamed = nullptr) const;

    bool Has(const std::string& name) const { return m_parts.count(name) != 0; }
    const QByteArray& Part(const std::string& name) const;
    void SetPart(const std::string& name, const QByteArray& bytes);

    // The target of the first relationship of `type` in `relsPart`, resolved
    // against `baseFolder` ("" for the package root, "word/" for the main part).
    std::string RelationshipTarget(const std::string& relsPart, const std::string& type, const std::string& baseFolder) const;
    std::vector<std::string> RelationshipTargets(const std::string& relsPart, const std::string& type, const std::string& baseFolder) const;
    // Adds a relationship and returns its new identifier.
    std::string AddRelationship(const std::string& relsPart, const std::string& type, const std::string& target);
    void SetOverride(const std::string& partName, const std::string& contentType);
    void AddDefault(const std::string& extension, const std::string& contentType);
    std::string ContentTypeOf(const std::string& partName) const;

    // An unused part name "<stem><n><suffix>".
    std::string FreeName(const std::string& stem, const std::string& suffix) const;

private:
    std::map<std::string, QByteArray> m_parts;
    std::vector<std::string> m_order;
};
