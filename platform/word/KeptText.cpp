#include "KeptText.h"

#include "WordError.h"

#include <zlib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kBlockBytes = 256 * 1024;

[[noreturn]] void Fail()
{
    throw EOleException(QStringLiteral("No se pudo guardar el texto de la tabla en memoria."));
}

// One thread deflates the blocks of every kept text, one after the other,
// with one stream and one buffer kept for all: what stays allocated is the
// deflated blocks alone, so memory does not scatter over many threads' heaps.
class BlockDeflater {
public:
    static BlockDeflater& Instance()
    {
        static BlockDeflater deflater;
        return deflater;
    }

    std::shared_future<std::string> Submit(std::string text)
    {
        // The task lives on in the future it made: the text is let go as soon as it is deflated.
        std::packaged_task<std::string()> task([this, text = std::move(text)]() mutable {
            const std::string plain = std::move(text);
            return Deflate(plain);
        });
        std::shared_future<std::string> result = task.get_future().share();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(task));
        }
        m_wake.notify_one();
        return result;
    }

    ~BlockDeflater()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
        deflateEnd(&m_zs);
    }

private:
    BlockDeflater()
    {
        // The fastest level: the rows are deflated again when the document is saved.
        if (deflateInit(&m_zs, 1) != Z_OK)
            Fail();
        m_thread = std::thread([this] { Run(); });
    }

    void Run()
    {
        while (true) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::packaged_task<std::string()> task = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            task();
        }
    }

    std::string Deflate(const std::string& text)
    {
        if (deflateReset(&m_zs) != Z_OK)
            Fail();
        m_buffer.resize(deflateBound(&m_zs, uLong(text.size())));
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        m_zs.avail_in = uInt(text.size());
        m_zs.next_out = reinterpret_cast<Bytef*>(m_buffer.data());
        m_zs.avail_out = uInt(m_buffer.size());
        if (deflate(&m_zs, Z_FINISH) != Z_STREAM_END)
            Fail();
        return std::string(m_buffer.data(), m_buffer.size() - m_zs.avail_out);
    }

    z_stream m_zs{};
    std::vector<char> m_buffer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<std::string()>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace

void KeptText::Seal()
{
    if (m_open.size() < kBlockBytes)
        return;
    // At most two blocks wait as plain text: a busy machine slows the rows down instead of holding them whole.
    if (m_blocks.size() >= 2)
        m_blocks[m_blocks.size() - 2].deflated.wait();
    Block b;
    b.size = m_open.size();
    b.deflated = BlockDeflater::Instance().Submit(std::move(m_open));
    m_blocks.push_back(std::move(b));
    m_open = std::string();
    m_open.reserve(kBlockBytes + kBlockBytes / 4);
}

void KeptText::AppendPiece(size_t i, std::string& out) const
{
    if (i == m_blocks.size()) {
        out += m_open;
        return;
    }
    const Block& b = m_blocks.at(i);
    const std::string& deflated = b.deflated.get();
    const size_t at = out.size();
    out.resize(at + b.size);
    uLongf length = uLongf(b.size);
    if (uncompress(reinterpret_cast<Bytef*>(out.data() + at), &length, reinterpret_cast<const Bytef*>(deflated.data()), uLong(deflated.size())) != Z_OK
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
