/*
 * Opens a saved package read-only and runs its contents through zlib again, discarding the output
 * and keeping times and sizes. The level 1 time and the level 6 size share one streaming routine
 * that hands its results to a callback per entry. The parallel measure reads the main part itself,
 * because it needs whole chunks in memory to give to its threads. The archive is closed with
 * zip_discard, so the file on disk stays as it was.
 */
#include "BenchFloor.h"

#include "SysUtils.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <zip.h>
#include <zlib.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Deflates every entry of a package as a stream, piece by piece, so that no
// part is held whole; `each` sees the entry's name, its compressed size and
// the nanoseconds deflate itself took.
void DeflateEntries(const QString& docx, int level, const std::function<void(const char*, int64_t, int64_t)>& each)
{
    int err = 0;
    zip_t* za = zip_open(docx.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!za)
        throw Exception(QStringLiteral("No se pudo leer %1").arg(docx));
    std::vector<char> in(1 << 20), out(1 << 20);
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(za, 0); ++i) {
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        // Zeroed so that zlib takes its default allocators, and so that deflateEnd below merely
        // returns an error when the entry could not be opened.
        z_stream zs{};
        ok = f && deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;  // raw, as a zip entry holds it
        int64_t compressed = 0, nanos = 0;
        QElapsedTimer timer;
        // The end shows as a read of 0 bytes, which still needs a pass: that one calls deflate
        // with Z_FINISH to write out what it holds back.
        for (bool last = false; ok && !last;) {
            const zip_int64_t n = zip_fread(f, in.data(), in.size());
            ok = n >= 0;
            last = n == 0;
            zs.next_in = reinterpret_cast<Bytef*>(in.data());
            // A failed read returns -1, which as an unsigned count would be huge; it becomes 0
            // here and ok already stops the deflate call.
            zs.avail_in = uInt(std::max<zip_int64_t>(n, 0));
            timer.start();
            // A full output buffer means there may be more to come, so deflate runs again until it
            // leaves room. Z_BUF_ERROR is no failure here: it comes when the last call filled the
            // buffer exactly and nothing was left.
            do {
                zs.next_out = reinterpret_cast<Bytef*>(out.data());
                zs.avail_out = uInt(out.size());
                ok = ok && deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH) != Z_STREAM_ERROR;
                compressed += int64_t(out.size() - zs.avail_out);
            } while (ok && zs.avail_out == 0);
            nanos += timer.nsecsElapsed();
        }
        deflateEnd(&zs);
        if (f)
            zip_fclose(f);
        // The name belongs to the archive, not to the closed entry, and lasts until zip_discard; a
        // callback that wants to keep it must copy it.
        if (ok)
            each(zip_get_name(za, zip_uint64_t(i), 0), compressed, nanos);
    }
    zip_discard(za);
    // Raised after the archive is released. The callback may already have run for entries before
    // the failing one.
    if (!ok)
        throw Exception(QStringLiteral("No se pudo comprimir %1").arg(docx));
}

}  // namespace

TCompressionFloor MeasureFloor(const QString& docx)
{
    TCompressionFloor floor;
    // All entries are deflated, but only the main part's time is kept.
    DeflateEntries(docx, 1, [&floor](const char* name, int64_t, int64_t nanos) {
        if (QByteArray(name) == "word/document.xml")
            floor.level1Ms = double(nanos) / 1e6;
    });
    int err = 0;
    zip_t* za = zip_open(docx.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    zip_stat_t st;
    // Without a main part the size stays 0. The unit is 1,000,000 bytes, not MiB.
    if (za && zip_stat(za, "word/document.xml", 0, &st) == 0)
        floor.xmlMB = double(st.size) / 1e6;
    if (za)
        zip_discard(za);
    return floor;
}

double Level6PackageMB(const QString& docx)
{
    // The same package with each entry's data deflated at level 6: headers and directory stay as they are.
    int err = 0;
    zip_t* za = zip_open(docx.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!za)
        throw Exception(QStringLiteral("No se pudo leer %1").arg(docx));
    // Starts from the file size, takes off the present compressed data and adds the new. A file of
    // 10,000,000 bytes with 9,500,000 of data keeps 500,000 of headers; if level 6 gives
    // 9,800,000, the result is 10.3.
    int64_t size = QFileInfo(docx).size();
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0)
            size -= int64_t(st.comp_size);
    }
    zip_discard(za);
    DeflateEntries(docx, 6, [&size](const char*, int64_t compressed, int64_t) { size += compressed; });
    return double(size) / 1e6;
}

double MeasureParallelFloorMs(const QString& docx, int level)
{
    int err = 0;
    zip_t* za = zip_open(docx.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    zip_file_t* f = za ? zip_fopen(za, "word/document.xml", 0) : nullptr;
    if (!f) {
        if (za)
            zip_discard(za);
        throw Exception(QStringLiteral("No se pudo leer %1").arg(docx));
    }
    constexpr size_t kChunk = 2 << 20;
    // hardware_concurrency may return 0 when the count is unknown, and a batch needs at least one
    // chunk.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> chunks(cores), outs(cores);
    int64_t nanos = 0;
    bool more = true, ok = true;
    while (more && ok) {
        size_t filled = 0;
        for (; filled < cores && more; ++filled) {
            chunks[filled].resize(kChunk);
            zip_int64_t n = 0, got = 0;
            // A read may return less than asked, so it repeats until the chunk is full. A short
            // chunk therefore means the end or an error, and both stop the batch before ok can be
            // overwritten. With four cores, 5 MiB of XML make one batch of 2, 2 and 1 MiB.
            while (got < zip_int64_t(kChunk) && (n = zip_fread(f, chunks[filled].data() + got, kChunk - size_t(got))) > 0)
                got += n;
            ok = n >= 0;
            more = got == zip_int64_t(kChunk);
            chunks[filled].resize(size_t(got));
        }
        QElapsedTimer timer;
        timer.start();
        std::vector<std::thread> workers;
        // Worker i touches only chunks[i] and outs[i], and neither vector changes size while the
        // threads run, so no lock is needed.
        for (size_t i = 0; i < filled; ++i)
            workers.emplace_back([&chunks, &outs, i, level] {
                z_stream zs{};
                deflateInit2(&zs, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
                // deflateBound gives the largest possible output, so a single Z_FINISH call is
                // enough.
                outs[i].resize(deflateBound(&zs, uLong(chunks[i].size())));
                zs.next_in = reinterpret_cast<Bytef*>(chunks[i].data());
                zs.avail_in = uInt(chunks[i].size());
                zs.next_out = reinterpret_cast<Bytef*>(outs[i].data());
                zs.avail_out = uInt(outs[i].size());
                deflate(&zs, Z_FINISH);
                deflateEnd(&zs);
            });
        for (std::thread& t : workers)
            t.join();
        // Wall time of the batch, from starting the threads to joining the last one; the reading
        // above is left out.
        nanos += timer.nsecsElapsed();
    }
    zip_fclose(f);
    zip_discard(za);
    if (!ok)
        throw Exception(QStringLiteral("No se pudo leer %1").arg(docx));
    return double(nanos) / 1e6;
}
