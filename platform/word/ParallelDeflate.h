#pragma once
// Deflates one large part on several cores. The part is cut into chunks at
// unit boundaries; each chunk is deflated by a stream of its own, primed with
// the 32 KiB of text before it so that nothing is lost at the cut, and ended
// by a sync flush, which lets the streams follow one another as one deflate
// stream (the way parallel gzip does). The chunks' CRC-32s are joined with
// crc32_combine. At most a window of chunks is in flight, so memory stays
// bounded whatever the part's size.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ParallelDeflate {
public:
    // Appends unit `u` of the text; called from several threads at once.
    using Append = std::function<void(size_t u, std::string& out)>;

    ParallelDeflate(size_t units, int64_t size, Append append, int level);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // Copies up to `len` further compressed bytes; 0 once all are given.
    // Rethrows what appending a unit raised.
    size_t Read(char* data, size_t len);
    bool Finished() const { return m_delivered == m_chunks.size() && m_pos == m_current.size(); }
    uint32_t Crc() const { return m_crc; }
    int64_t TextSize() const { return m_textSize; }  // the uncompressed bytes given so far

private:
    struct Chunk {
        size_t firstUnit = 0, endUnit = 0;
        bool done = false;
        std::string bytes;
        uint32_t crc = 0;
        int64_t textSize = 0;
    };

    void Work();
    void Compress(Chunk& chunk, bool last);
    std::string Dictionary(size_t beforeUnit) const;

    Append m_append;
    int m_level;
    std::vector<Chunk> m_chunks;
    size_t m_window;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    size_t m_nextChunk = 0;  // the next chunk a worker takes
    size_t m_delivered = 0;  // chunks handed to the reader
    bool m_stop = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_workers;
    std::string m_current;  // the chunk being read
    size_t m_pos = 0;
    uint32_t m_crc = 0;
    int64_t m_textSize = 0;
};
