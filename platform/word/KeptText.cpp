/*
 * Keeps a growing text mostly deflated in memory. New text goes into the open string, Seal turns
 * that into a zlib block of its own once it reaches 256 * 1024 bytes, and AppendPiece inflates a
 * single block on demand. The open text counts as the last piece, so walking the indexes upwards
 * gives the text back in order.
 */
#include "KeptText.h"

#include "WordError.h"

#include <zlib.h>

namespace {

constexpr size_t kBlockBytes = 256 * 1024;

[[noreturn]] void Fail()
{
    throw EOleException(QStringLiteral("No se pudo guardar el texto de la tabla en memoria."));
}

}  // namespace

void KeptText::Seal()
{
    if (m_open.size() < kBlockBytes)
        return;
    Block b;
    b.size = m_open.size();
    uLongf length = compressBound(uLong(b.size));
    b.deflated.resize(length);
    // The fastest level: the rows are deflated again when the document is saved.
    if (compress2(reinterpret_cast<Bytef*>(b.deflated.data()), &length, reinterpret_cast<const Bytef*>(m_open.data()), uLong(b.size), 1) != Z_OK)
        Fail();
    b.deflated.resize(length);
    b.deflated.shrink_to_fit();
    m_blocks.push_back(std::move(b));
    m_open.clear();
}

void KeptText::AppendPiece(size_t i, std::string& out) const
{
    if (i == m_blocks.size()) {
        out += m_open;
        return;
    }
    const Block& b = m_blocks.at(i);
    const size_t at = out.size();
    // Makes room for the whole inflated block behind what `out` already holds; the size stored by
    // Seal must match exactly what comes out.
    out.resize(at + b.size);
    uLongf length = uLongf(b.size);
    if (uncompress(reinterpret_cast<Bytef*>(out.data() + at), &length, reinterpret_cast<const Bytef*>(b.deflated.data()), uLong(b.deflated.size())) != Z_OK
        || length != b.size)
        Fail();
}

std::string KeptText::All() const
{
    std::string text;
    for (size_t i = 0; i < Pieces(); ++i)
        AppendPiece(i, text);
    return text;
}

void KeptText::Clear()
{
    std::vector<Block>().swap(m_blocks);
    std::string().swap(m_open);
}
