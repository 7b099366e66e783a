/*
 * Deflates a text made of numbered units on several threads and hands out one continuous raw
 * deflate stream. The constructor groups the units into chunks and starts the workers; each claims
 * the next chunk, produces its text through the append callback and compresses it on its own. Read
 * delivers the chunks strictly in order, joining their checksums and lengths on the way. Counters,
 * done flags and the first error are shared under one mutex, with m_ready waking the reader and
 * m_room the workers.
 */
#include "ParallelDeflate.h"

#include "WordError.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t kChunkBytes = 2 * 1024 * 1024;  // fewer cuts keep the file as small as one stream's
constexpr size_t kSliceBytes = 64 * 1024;         // text handed to zlib at a time
constexpr size_t kDictionaryBytes = 32 * 1024;    // deflate's window
constexpr unsigned kMaxWorkers = 16;

[[noreturn]] void Fail()
{
    throw EOleException(QStringLiteral("No se pudo comprimir el documento."));
}

struct Deflater {
    z_stream zs{};
    std::string& out;
    size_t used = 0;

    Deflater(int level, std::string& bytes) : out(bytes)
    {
        // Raw deflate, as a zip entry holds it; the larger hash finds more of the repeats.
        if (deflateInit2(&zs, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            Fail();
    }
    ~Deflater() { deflateEnd(&zs); }

    void Feed(const std::string& text, int flush)
    {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        zs.avail_in = uInt(text.size());
        while (true) {
            // Keeps at least 64 KiB free for zlib, growing by half so that a long chunk is not
            // moved too often.
            if (out.size() - used < 64 * 1024)
                out.resize(std::max(out.size() * 3 / 2, used + 64 * 1024));
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            zs.avail_out = uInt(out.size() - used);
            const int r = deflate(&zs, flush);
            used = out.size() - zs.avail_out;
            if (r == Z_STREAM_ERROR)
                Fail();
            // When finishing, only Z_STREAM_END means everything is out. Otherwise the input must
            // be used up and output space left over, since a full buffer may mean zlib still holds
            // bytes to write.
            if (flush == Z_FINISH ? r == Z_STREAM_END : zs.avail_in == 0 && zs.avail_out != 0)
                break;
        }
    }
};

}  // namespace

ParallelDeflate::ParallelDeflate(size_t units, int64_t size, Append append, int level)
    : m_append(std::move(append)), m_level(level)
{
    // Units are about equal in size (records of one document), so chunks go by count.
    const size_t perChunk = size <= 0 || units == 0
        ? std::max<size_t>(units, 1)
        : std::max<size_t>(1, size_t(double(units) * double(kChunkBytes) / double(size)));
    // 10000 units of 20 MiB in total give 1000 units per chunk and so 10 chunks. With no units one
    // empty chunk is still made, so that the stream gets its final block.
    for (size_t u = 0; u < units || m_chunks.empty(); u += perChunk) {
        Chunk c;
        c.firstUnit = u;
        c.endUnit = std::min(units, u + perChunk);
        m_chunks.push_back(std::move(c));
    }
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxWorkers));
    const size_t workers = std::min<size_t>(cores, m_chunks.size());
    // Workers may run at most this many chunks ahead of the reader, which bounds the compressed
    // data waiting in memory.
    m_window = 2 * workers;
    for (size_t i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

ParallelDeflate::~ParallelDeflate()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        m_stop = true;
    }
    m_room.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

void ParallelDeflate::Work()
{
    while (true) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [this] {
            return m_stop || m_nextChunk >= m_chunks.size() || m_nextChunk < m_delivered + m_window;
        });
        if (m_stop || m_nextChunk >= m_chunks.size())
            return;
        const size_t k = m_nextChunk++;
        // Compression runs unlocked, so the append callback is called from several threads at once
        // and must allow that.
        lock.unlock();
        try {
            Compress(m_chunks[k], k + 1 == m_chunks.size());
        } catch (...) {
            lock.lock();
            // Only the first error is kept; Read rethrows it on the caller's thread, while m_stop
            // ends the other workers.
            if (!m_error)
                m_error = std::current_exception();
            m_stop = true;
            m_ready.notify_all();
            m_room.notify_all();
            return;
        }
        lock.lock();
        m_chunks[k].done = true;
        m_ready.notify_all();
    }
}

std::string ParallelDeflate::Dictionary(size_t beforeUnit) const
{
    std::string text;
    // Walks backwards and produces the preceding units again, as their text is not kept. With
    // units of 10 KiB it takes four and returns the last 32 KiB.
    for (size_t u = beforeUnit; u-- > 0 && text.size() < kDictionaryBytes;) {
        std::string unit;
        m_append(u, unit);
        text.insert(0, unit);
    }
    return text.size() > kDictionaryBytes ? text.substr(text.size() - kDictionaryBytes) : text;
}

void ParallelDeflate::Compress(Chunk& chunk, bool last)
{
    Deflater d(m_level, chunk.bytes);
    // Whoever inflates the joined stream has the preceding text in the window at this point, so
    // the chunk may refer back to it as if one stream had been written.
    if (chunk.firstUnit > 0) {
        const std::string dictionary = Dictionary(chunk.firstUnit);
        if (deflateSetDictionary(&d.zs, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size())) != Z_OK)
            Fail();
    }
    std::string text;
    text.reserve(kSliceBytes * 2);
    const auto feed = [&](int flush) {
        chunk.crc = uint32_t(crc32_z(chunk.crc, reinterpret_cast<const Bytef*>(text.data()), text.size()));
        chunk.textSize += int64_t(text.size());
        d.Feed(text, flush);
        text.clear();
    };
    for (size_t u = chunk.firstUnit; u < chunk.endUnit; ++u) {
        m_append(u, text);
        if (text.size() >= kSliceBytes)
            feed(Z_NO_FLUSH);
    }
    // A sync flush ends on a byte boundary without a final block, so the next chunk's stream follows on.
    feed(last ? Z_FINISH : Z_SYNC_FLUSH);
    // Feed grows the buffer ahead of need; only the first `used` bytes are output.
    chunk.bytes.resize(d.used);
    chunk.bytes.shrink_to_fit();
}

size_t ParallelDeflate::Read(char* data, size_t len)
{
    while (m_pos == m_current.size()) {
        if (m_delivered == m_chunks.size())
            return 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return m_error || m_chunks[m_delivered].done; });
        if (m_error)
            std::rethrow_exception(m_error);
        Chunk& c = m_chunks[m_delivered];
        m_current.swap(c.bytes);
        std::string().swap(c.bytes);
        m_pos = 0;
        // crc32_combine needs the length of the second part and depends on order, so it is done
        // here, where chunks pass in sequence. The totals cover the whole text only after the last
        // chunk has been taken.
        m_crc = uint32_t(crc32_combine(m_crc, c.crc, z_off_t(c.textSize)));
        m_textSize += c.textSize;
        ++m_delivered;
        lock.unlock();
        m_room.notify_all();
    }
    const size_t n = std::min(len, m_current.size() - m_pos);
    std::memcpy(data, m_current.data() + m_pos, n);
    m_pos += n;
    return n;
}
