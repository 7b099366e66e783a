/*
 * Opens a zip package read-only through libzip and passes one entry at a time to a callback in
 * pieces of at most 1 MiB. ReadSmall is built on the same loop and collects the pieces up to a
 * limit.
 */
#include "PackageReader.h"

#include "DocxPackage.h"

#include <zip.h>


#include <vector>

namespace {

constexpr size_t kPieceBytes = 1024 * 1024;

}  // namespace

PackageReader::PackageReader(const QString& path)
{
    // A failed open leaves m_zip null, which the other methods check before using it.
    int err = 0;
    m_zip = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
}

PackageReader::~PackageReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool PackageReader::Has(const std::string& name) const
{
    return m_zip && zip_name_locate(m_zip, name.c_str(), 0) >= 0;
}

bool PackageReader::ReadInPieces(const std::string& name, const std::function<bool(const char*, size_t)>& piece) const
{
    // No bound on the size, as nothing is held whole; a part inflating beyond any document's ratio is refused.
    constexpr zip_uint64_t kSizes = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    zip_stat_t st;
    if (!m_zip || zip_stat(m_zip, name.c_str(), 0, &st) != 0 || (st.valid & kSizes) != kSizes
        || (st.size > zip_uint64_t(DocxPackage::kRatioFreeBytes) && st.size / zip_uint64_t(DocxPackage::kMaxRatio) > st.comp_size))
        return false;
    zip_file_t* f = zip_fopen(m_zip, name.c_str(), 0);
    if (!f)
        return false;
    std::vector<char> buffer(kPieceBytes);
    zip_int64_t n = 0;
    bool going = true;
    while (going && (n = zip_fread(f, buffer.data(), buffer.size())) > 0)
        going = piece(buffer.data(), size_t(n));
    zip_fclose(f);
    // n is 0 at the end of the entry and negative after a read error, so an entry broken halfway
    // also gives false, though pieces were already handed over.
    return going && n == 0;
}

bool PackageReader::ReadSmall(const std::string& name, size_t limit, QByteArray& bytes) const
{
    bytes.clear();
    return ReadInPieces(name, [&](const char* data, size_t size) {
        // Refusing a piece stops the read; `bytes` then keeps what came before it.
        if (size_t(bytes.size()) + size > limit)
            return false;
        bytes.append(data, qsizetype(size));
        return true;
    });
}
