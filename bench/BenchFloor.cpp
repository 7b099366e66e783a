#include "BenchFloor.h"

#include "DocxPackage.h"
#include "SysUtils.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <zip.h>
#include <zlib.h>

#include <vector>

namespace {

constexpr const char* kOfficeDocumentRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

DocxPackage ReadPackage(const QString& docx)
{
    DocxPackage package;
    if (!package.Read(docx))
        throw Exception(QStringLiteral("No se pudo leer %1").arg(docx));
    return package;
}

}  // namespace

TCompressionFloor MeasureFloor(const QString& docx)
{
    const DocxPackage package = ReadPackage(docx);
    const QByteArray& xml = package.Part(package.RelationshipTarget("_rels/.rels", kOfficeDocumentRel, ""));
    std::vector<Bytef> out(compressBound(uLong(xml.size())));
    uLongf outSize = uLongf(out.size());
    QElapsedTimer timer;
    timer.start();
    if (compress2(out.data(), &outSize, reinterpret_cast<const Bytef*>(xml.constData()), uLong(xml.size()), 1) != Z_OK)
        throw Exception(QStringLiteral("zlib no pudo comprimir %1").arg(docx));
    TCompressionFloor floor;
    floor.level1Ms = double(timer.nsecsElapsed()) / 1e6;
    floor.xmlMB = double(xml.size()) / 1e6;
    return floor;
}

double Level6PackageMB(const QString& docx, const QString& scratch)
{
    int err = 0;
    zip_t* in = zip_open(docx.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    zip_t* out = in ? zip_open(scratch.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err) : nullptr;
    std::vector<QByteArray> parts;  // libzip reads them when it closes the archive
    parts.reserve(size_t(in ? zip_get_num_entries(in, 0) : 0));
    bool ok = out != nullptr;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(in, 0); ++i) {
        zip_stat_t st;
        zip_file_t* f = zip_stat_index(in, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(in, zip_uint64_t(i), 0) : nullptr;
        parts.emplace_back(qsizetype(f ? st.size : 0), Qt::Uninitialized);
        ok = f && zip_fread(f, parts.back().data(), st.size) == zip_int64_t(st.size);
        if (f)
            zip_fclose(f);
        zip_source_t* src = ok ? zip_source_buffer(out, parts.back().constData(), st.size, 0) : nullptr;
        const zip_int64_t idx = src ? zip_file_add(out, st.name, src, 0) : -1;
        ok = idx >= 0 && zip_set_file_compression(out, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6) == 0;
        if (idx < 0 && src)
            zip_source_free(src);
    }
    ok = ok && zip_close(out) == 0;
    if (!ok && out)
        zip_discard(out);
    if (in)
        zip_discard(in);
    if (!ok)
        throw Exception(QStringLiteral("No se pudo escribir %1").arg(scratch));
    return double(QFileInfo(scratch).size()) / 1e6;
}
