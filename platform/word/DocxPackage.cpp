/*
 * Keeps the parts of a zip package in memory under their names, changes them there and writes them
 * all back as a new archive. Read fills a map from name to bytes and a list that remembers the
 * order; Write walks that list, so both have to hold the same names. The relationship and content
 * type methods parse the XML part they need on each call, and those that change it store it again
 * through SetPart, so no parsed tree outlives a call. A streamed part never enters the map: libzip
 * pulls it through a callback while the archive is being closed.
 */
#include "DocxPackage.h"

#include "ParallelDeflate.h"
#include "WordError.h"
#include "WordXml.h"
#include "FileWriting.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr const char* kContentTypes = "[Content_Types].xml";
constexpr int kStreamedLevel = 7;  // one above zlib's default: the cuts between chunks cost a little size

// The comparison is case-sensitive and needs at least one character before the extension.
bool IsStored(const std::string& name)
{
    // Pictures are compressed already; deflating them again only costs time.
    for (const char* ext : {".png", ".jpeg", ".jpg"}) {
        const size_t n = std::strlen(ext);
        if (name.size() > n && name.compare(name.size() - n, n, ext) == 0)
            return true;
    }
    return false;
}

// What the callback keeps between calls. It lives on the stack of Write, which closes or discards
// the archive before returning, so libzip never calls back into a dead object.
struct StreamState {
    const DocxPackage::StreamedPart* part;
    std::unique_ptr<ParallelDeflate> deflater;
    bool finished = false;  // all given: the CRC is known
    uint32_t crc = 0;
    zip_error_t error;
};

// Hands libzip the part already deflated: a source whose data is deflate is
// copied into the archive as it is.
zip_int64_t StreamCallback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* st = static_cast<StreamState*>(user);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Exceptions must not travel through libzip's C code, so they become an error code and -1
        // here and in the read case.
        try {
            st->deflater = std::make_unique<ParallelDeflate>(st->part->units, st->part->size, st->part->append, kStreamedLevel);
        } catch (...) {
            zip_error_set(&st->error, ZIP_ER_MEMORY, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        // The checksum is copied out before the deflater goes, because libzip asks for it after
        // closing the source. A free that follows a close finds no deflater and leaves the copied
        // value alone.
        if (st->deflater && st->deflater->Finished()) {
            st->finished = true;
            st->crc = st->deflater->Crc();
        }
        st->deflater.reset();
        return 0;
    case ZIP_SOURCE_READ: {
        size_t n = 0;
        try {
            n = st->deflater->Read(static_cast<char*>(data), size_t(len));
        } catch (...) {
            zip_error_set(&st->error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
        // Zero bytes mean the end of the data. The archive was told the text's size beforehand, so
        // a producer that gave more or less than that makes the save fail.
        if (n == 0 && st->deflater->TextSize() != st->part->size) {
            zip_error_set(&st->error, ZIP_ER_INCONS, 0);
            return -1;
        }
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_STAT: {
        auto* zs = static_cast<zip_stat_t*>(data);
        // The size is that of the text before deflating. The compressed size stays unset, since it
        // is unknown until all the data has been produced.
        zip_stat_init(zs);
        zs->size = zip_uint64_t(st->part->size);
        zs->comp_method = ZIP_CM_DEFLATE;
        zs->mtime = std::time(nullptr);
        zs->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
        if (st->finished) {  // asked again once the data is copied
            zs->crc = st->crc;
            zs->valid |= ZIP_STAT_CRC;
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&st->error, data, len);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&st->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Turns a relationship's target into a part name as the map holds it, without a leading slash. A
// target starting with "/" counts from the package root and ignores the base.
std::string ResolveTarget(const std::string& base, const std::string& target)
{
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::string folder = base;
    std::string rest = target;
    while (rest.rfind("../", 0) == 0) {
        rest = rest.substr(3);
        // The search starts before the folder's own final slash. From "word/media/" one "../"
        // leaves "word/"; from "word/" it finds no slash and leaves the root, where further steps
        // stay.
        const size_t cut = folder.find_last_of('/', folder.size() >= 2 ? folder.size() - 2 : 0);
        folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    }
    return folder + rest;
}

}  // namespace

bool DocxPackage::Read(const QString& path)
{
    int err = 0;
    zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!za)
        return false;
    // The former content is dropped only once the archive has opened; a false result after this
    // point leaves whatever had been read so far.
    m_parts.clear();
    m_order.clear();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    bool ok = count >= 0 && count <= kMaxParts;
    int64_t total = 0;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t st;
        // The limits below rest on both sizes, so an entry that does not state them fails the
        // whole read.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            ok = false;
            break;
        }
        const std::string name = st.name;
        if (!name.empty() && name.back() == '/')
            continue;  // folder entry
        // Sizes are unsigned 64-bit numbers from the archive. Clamping to one byte over the limit
        // keeps the conversion and the sum from overflowing while an oversized part still counts
        // as too big.
        total += int64_t(std::min<zip_uint64_t>(st.size, zip_uint64_t(kMaxPartBytes) + 1));
        if (!WithinLimits(int64_t(std::min<zip_uint64_t>(st.size, zip_uint64_t(kMaxPartBytes) + 1)),
                          int64_t(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(kMaxPartBytes))), total)) {
            ok = false;
            break;
        }
        // Memory is taken only after the limits have passed.
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        // A short read counts as failure, since the buffer starts uninitialised.
        ok = f && zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size);
        if (f)
            zip_fclose(f);
        m_parts[name] = bytes;
        m_order.push_back(name);
    }
    // Nothing was changed, so discarding just closes the archive.
    zip_discard(za);
    return ok && Has(kContentTypes);
}

// Far above any real template or data source, far below what a crafted
// archive would make us hold (libzip checks each part's declared size as it
// inflates, so the declared sizes are the ones to bound).
bool DocxPackage::WithinLimits(int64_t size, int64_t compressedSize, int64_t total)
{
    if (size > kMaxPartBytes || total > kMaxTotalBytes)
        return false;
    // A 10 MiB part stored in 60 KiB passes, as 60 x 200 = 12000 KiB covers its 10240; stored in
    // 40 KiB it covers only 8000 and is refused.
    return size <= kRatioFreeBytes || size <= compressedSize * kMaxRatio;
}

namespace {

// The system's own reason where there is one (a full disk, a folder without
// write permission), in the user's language; else the archive library's.
QString SaveFailureReason(zip_error_t* error)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return SystemErrorText(zip_error_code_system(error));
    return QString::fromUtf8(zip_error_strerror(error));
}

}  // namespace

void DocxPackage::Write(const QString& path, const StreamedPart* streamed) const
{
    int err = 0;
    zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // With no archive handle there is nothing to ask for the error, so it is built from the bare
    // code.
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, err);
        const QString why = SaveFailureReason(&error);
        zip_error_fini(&error);
        throw EOleException(QStringLiteral("No se pudo guardar el documento %1: %2").arg(path, why));
    }
    // Content types go first, then the rest in their kept order. A stored part with the streamed
    // part's name is left out, or the archive would get that name twice.
    std::vector<std::string> order;
    order.push_back(kContentTypes);
    for (const std::string& n : m_order)
        if (n != kContentTypes && (!streamed || n != streamed->name))
            order.push_back(n);
    StreamState state{streamed, nullptr, false, 0, {}};
    zip_error_init(&state.error);
    bool ok = true;
    for (const std::string& name : order) {
        // The source points into the map's own bytes without copying them (the last argument 0
        // leaves them ours). They must stay unchanged until zip_close, which does the actual
        // reading.
        const QByteArray& bytes = m_parts.at(name);
        zip_source_t* src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t idx = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // A successful add hands the source to the archive; only after a failed one is it
            // still ours to free.
            if (src)
                zip_source_free(src);
            ok = false;
            break;
        }
        zip_set_file_compression(za, zip_uint64_t(idx), IsStored(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (ok && streamed) {
        zip_source_t* src = zip_source_function(za, StreamCallback, &state);
        const zip_int64_t idx = src ? zip_file_add(za, streamed->name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        ok = idx >= 0;
        if (!ok && src)
            zip_source_free(src);
    }
    // After an earlier failure zip_close is not tried. When it fails itself the archive stays
    // open, so the reason is fetched first and the archive then discarded; the callback's error
    // goes last because discarding may still call the callback.
    if (!ok || zip_close(za) != 0) {
        const QString why = SaveFailureReason(zip_get_error(za));
        zip_discard(za);
        zip_error_fini(&state.error);
        throw EOleException(QStringLiteral("No se pudo guardar el documento %1: %2").arg(path, why));
    }
    zip_error_fini(&state.error);
}

const QByteArray& DocxPackage::Part(const std::string& name) const
{
    // Static, so that a reference can be returned for a missing part too. Callers cannot tell a
    // missing part from an empty one here; Has can.
    static const QByteArray empty;
    auto it = m_parts.find(name);
    return it == m_parts.end() ? empty : it->second;
}

void DocxPackage::SetPart(const std::string& name, const QByteArray& bytes)
{
    // The test must precede the assignment, which would create the entry: a new name would then
    // never reach the order list and never be written.
    if (!Has(name))
        m_order.push_back(name);
    m_parts[name] = bytes;
}

std::string DocxPackage::RelationshipTarget(const std::string& relsPart, const std::string& type,
                                            const std::string& baseFolder) const
{
    const std::vector<std::string> all = RelationshipTargets(relsPart, type, baseFolder);
    // Without a match the result is an empty string.
    return all.empty() ? std::string() : all.front();
}

std::vector<std::string> DocxPackage::RelationshipTargets(const std::string& relsPart, const std::string& type,
                                                          const std::string& baseFolder) const
{
    pugi::xml_document rels;
    wordxml::ParseXml(Part(relsPart), rels);
    std::vector<std::string> targets;
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
        // External targets, such as web links, name nothing inside the package.
        if (type == r.attribute("Type").value()
            && std::strcmp(r.attribute("TargetMode").value(), "External") != 0)
            targets.push_back(ResolveTarget(baseFolder, r.attribute("Target").value()));
    }
    return targets;
}

std::string DocxPackage::AddRelationship(const std::string& relsPart, const std::string& type,
                                         const std::string& target)
{
    pugi::xml_document rels;
    wordxml::ParseXml(Part(relsPart), rels);
    pugi::xml_node root = rels.child("Relationships");
    // A relationships part that does not exist yet starts here, and SetPart below adds it to the
    // package.
    if (!root) {
        root = rels.append_child("Relationships");
        root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    }
    std::string id;
    // Takes the lowest free number: with rIdVnm1 and rIdVnm2 present the new one is rIdVnm3. The
    // target is written as given, unresolved.
    for (int n = 1;; ++n) {
        id = "rIdVnm" + std::to_string(n);
        if (!root.find_child_by_attribute("Relationship", "Id", id.c_str()))
            break;
    }
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type.c_str();
    r.append_attribute("Target") = target.c_str();
    SetPart(relsPart, wordxml::SaveXml(rels));
    return id;
}

void DocxPackage::SetOverride(const std::string& partName, const std::string& contentType)
{
    pugi::xml_document types;
    wordxml::ParseXml(Part(kContentTypes), types);
    pugi::xml_node root = types.child("Types");
    // Content types name parts with a leading slash, the map without one.
    const std::string slashName = "/" + partName;
    pugi::xml_node o = root.find_child_by_attribute("Override", "PartName", slashName.c_str());
    if (!o) {
        o = root.append_child("Override");
        o.append_attribute("PartName") = slashName.c_str();
        // Added empty, so that the line setting the value serves new and existing entries alike;
        // setting a missing attribute would do nothing.
        o.append_attribute("ContentType");
    }
    o.attribute("ContentType").set_value(contentType.c_str());
    SetPart(kContentTypes, wordxml::SaveXml(types));
}

void DocxPackage::AddDefault(const std::string& extension, const std::string& contentType)
{
    pugi::xml_document types;
    wordxml::ParseXml(Part(kContentTypes), types);
    pugi::xml_node root = types.child("Types");
    for (pugi::xml_node d : root.children("Default"))
        if (QString::fromUtf8(d.attribute("Extension").value()).compare(QString::fromStdString(extension), Qt::CaseInsensitive) == 0)
            return;
    // Defaults come before overrides in the schema.
    pugi::xml_node before = root.child("Override");
    pugi::xml_node d = before ? root.insert_child_before("Default", before) : root.append_child("Default");
    d.append_attribute("Extension") = extension.c_str();
    d.append_attribute("ContentType") = contentType.c_str();
    SetPart(kContentTypes, wordxml::SaveXml(types));
}

// Looks at overrides only: a part typed just by its extension gives an empty string.
std::string DocxPackage::ContentTypeOf(const std::string& partName) const
{
    pugi::xml_document types;
    wordxml::ParseXml(Part(kContentTypes), types);
    const std::string slashName = "/" + partName;
    if (pugi::xml_node o = types.child("Types").find_child_by_attribute("Override", "PartName", slashName.c_str()))
        return o.attribute("ContentType").value();
    return {};
}

// With "image1.png" and "image2.png" present, stem "image" and suffix ".png" give "image3.png".
// The name is not reserved: until SetPart uses it, a second call returns the same one.
std::string DocxPackage::FreeName(const std::string& stem, const std::string& suffix) const
{
    for (int n = 1;; ++n) {
        std::string name = stem + std::to_string(n) + suffix;
        if (!Has(name))
            return name;
    }
}
