/*
 * Pulls the records out of a document's first table by scanning its XML text tag by tag. Feed
 * joins each piece with what the previous one left over, Scan finds the complete tags and OnTag
 * follows table, row and cell through a small set of state members. The end of the header row
 * fixes which columns are kept; from then on the text of those cells is appended to one long
 * string, with an end offset per value. Finish handles the tag still held back and gives the data
 * away, so a scanner serves for one document.
 */
#include "MergeData.h"

#include "WordError.h"

#include <algorithm>
#include <cstring>

namespace {

// A paragraph or line break and a tab inside a value, as runs of a copy show them.
constexpr std::string_view kBreak = "</w:t><w:br/><w:t xml:space=\"preserve\">";
// Both strings close the w:t they land in and open a new one, so a value holding them fits only
// inside an open w:t.
constexpr std::string_view kTab = "</w:t><w:tab/><w:t xml:space=\"preserve\">";

// Entities resolved: the text as the reader shows it, in UTF-8.
std::string Decode(std::string_view raw)
{
    if (raw.find('&') == std::string_view::npos)
        return std::string(raw);
    QString out;
    const QString text = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            out += text.at(i);
            continue;
        }
        // Without a semicolon the entity is empty and matches nothing below, so the '&' is kept as
        // plain text; an unknown name ends the same way.
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        const QString entity = semi < 0 ? QString() : text.mid(i + 1, semi - i - 1);
        if (entity == QLatin1String("lt")) out += QLatin1Char('<');
        else if (entity == QLatin1String("gt")) out += QLatin1Char('>');
        else if (entity == QLatin1String("amp")) out += QLatin1Char('&');
        else if (entity == QLatin1String("quot")) out += QLatin1Char('"');
        else if (entity == QLatin1String("apos")) out += QLatin1Char('\'');
        else if (entity.startsWith(QLatin1Char('#'))) {
            const bool hex = entity.startsWith(QLatin1String("#x"));
            // "#x41" is read as 41 in base 16 and "#65" as 65 in base 10, and both give 'A'.
            const char32_t cp = entity.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10);
            out += QString::fromUcs4(&cp, 1);
        }
        else { out += text.at(i); continue; }
        // Leaves i on the semicolon, which the loop's own increment then steps over.
        i = semi;
    }
    return out.toStdString();
}

void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\n': case '\r': case '\v': out += kBreak; break;
        case '\t': out += kTab; break;
        default:
            // Other control characters are dropped, as XML 1.0 does not allow them. The cast
            // matters: where char is signed, the bytes of a multibyte UTF-8 character would
            // compare as negative and be lost.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
}

// A w:t's raw text as it stands inside a copy's w:t: plain text is copied, the rest decoded and escaped again.
void AppendValueText(std::string& out, std::string_view raw)
{
    // Any '&' takes the slow way because a reference may stand for a control character: "a&#9;b"
    // has to come out with a tab element. '<' needs no test, since the raw text stops before it.
    const bool plain = std::none_of(raw.begin(), raw.end(), [](char c) {
        return c == '&' || c == '>' || static_cast<unsigned char>(c) < 0x20;
    });
    if (plain)
        out += raw;
    else
        AppendEscaped(out, Decode(raw));
}

// The kept columns of the fields asked for, once the header names them.
void KeepColumns(MergeData& data, const QStringList& fields)
{
    // With the header Name, City, Zip and the fields Zip, Name, Other, zip, the columns are 2, 0,
    // -1, 2. Sorting and removing repeats leaves kept as 0, 2, and fieldSlot becomes 1, 0, -1, 1.
    std::vector<int> columns;
    for (const QString& f : fields)
        columns.push_back(data.Column(f));
    data.kept = columns;
    data.kept.erase(std::remove(data.kept.begin(), data.kept.end(), -1), data.kept.end());
    std::sort(data.kept.begin(), data.kept.end());
    data.kept.erase(std::unique(data.kept.begin(), data.kept.end()), data.kept.end());
    for (int c : columns)
        data.fieldSlot.push_back(c < 0 ? -1 : int(std::lower_bound(data.kept.begin(), data.kept.end(), c) - data.kept.begin()));
}

void EndValue(MergeData& data)
{
    // Offsets are stored in 32 bits, so the total length of all values is checked before the cast
    // could cut it.
    if (data.values.size() > UINT32_MAX)
        throw EOleException(QStringLiteral("El origen de datos tiene más texto del que se puede combinar."));
    data.ends.push_back(uint32_t(data.values.size()));
}

}  // namespace

// When two header cells have the same name, the first one wins.
int MergeData::Column(const QString& name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Values lie row after row with kept.size() entries each: with 2 kept columns, slot 1 of record 3
// is entry 7 and starts where entry 6 ends. The record and slot must exist, and the view holds
// only while `values` is unchanged.
std::string_view MergeData::Value(size_t record, size_t slot) const
{
    const size_t at = record * kept.size() + slot;
    const size_t begin = at == 0 ? 0 : ends[at - 1];
    return std::string_view(values).substr(begin, ends[at] - begin);
}

// The name points into the text being scanned, so a Tag is good only during the call to OnTag.
struct MergeScanner::Tag {
    std::string_view name;  // '/' first for a closing tag
    bool selfClosing = false;
    bool Is(std::string_view n) const { return name == n; }
};

void MergeScanner::Feed(const char* data, size_t size)
{
    if (m_done)
        return;
    // Tags before the last '<' are whole; the rest waits for the next piece.
    const char* end = data + size;
    if (m_carry.empty()) {
        // The last '<' is held back even if its tag is complete, because the text after it may be
        // cut. "<w:t>Ma" waits whole; once "ria</w:t>" arrives, the w:t is scanned with "Maria"
        // and "</w:t>" waits in turn.
        const char* last = static_cast<const char*>(memrchr(data, '<', size));
        const char* rest = last ? Scan(data, last, end) : end;
        m_carry.assign(rest, end);
        return;
    }
    m_carry.append(data, size);
    const char* begin = m_carry.data();
    const char* carryEnd = begin + m_carry.size();
    const char* last = static_cast<const char*>(memrchr(begin, '<', m_carry.size()));
    const char* rest = last ? Scan(begin, last, carryEnd) : carryEnd;
    // `rest` points into the carry, so the scanned front can be erased only after Scan has
    // returned.
    m_carry.erase(0, size_t(rest - begin));
}

MergeData MergeScanner::Finish()
{
    if (!m_done) {
        const std::string rest = std::move(m_carry);
        // With limit equal to end nothing is held back any more, so the last tag is scanned too.
        Scan(rest.data(), rest.data() + rest.size(), rest.data() + rest.size());
    }
    m_carry.clear();
    return std::move(m_data);
}

const char* MergeScanner::Scan(const char* p, const char* limit, const char* end)
{
    Tag tag;
    while (!m_done) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(limit - p)));
        if (!p)
            return limit;
        const std::string_view rest(p, size_t(end - p));
        if (rest.substr(0, 4) == "<!--") {
            // Searched up to `end`, not `limit`, because the last '<' of the piece may itself be
            // inside the comment. In that case p ends up beyond limit and scanning resumes after
            // the comment with the next piece.
            const size_t close = rest.find("-->", 4);
            if (close == std::string_view::npos)
                return limit == end ? end : p;  // the comment goes on in the next piece
            p += close + 3;
            if (p > limit)
                return p;
            continue;
        }
        const char* q = p + 1;
        const char* nameEnd = q;
        if (nameEnd < limit && *q == '/')
            nameEnd = static_cast<const char*>(std::memchr(q, '>', size_t(limit - q)));
        else
            while (nameEnd < limit && *nameEnd != ' ' && *nameEnd != '>' && *nameEnd != '/' && *nameEnd != '\t'
                   && *nameEnd != '\r' && *nameEnd != '\n')
                ++nameEnd;
        // nameEnd is null here when a closing tag has no '>' yet.
        const char* close = nameEnd ? static_cast<const char*>(std::memchr(nameEnd, '>', size_t(limit - nameEnd))) : nullptr;
        if (!close)
            return p;  // unfinished: the last tag of the piece
        tag.name = std::string_view(q, size_t(nameEnd - q));
        tag.selfClosing = close[-1] == '/';
        p = close + 1;
        if (!tag.name.empty() && tag.name[0] != '?' && tag.name[0] != '!')
            OnTag(tag, p, limit);
    }
    // Once the table has ended the remaining text is of no interest, so it counts as scanned and
    // nothing is carried.
    return end;
}

void MergeScanner::OnTag(const Tag& tag, const char*& p, const char* limit)
{
    // The text of a w:t runs to the next '<', which the piece holds (at `limit` at the latest).
    const auto text = [&p, limit] {
        const char* stop = static_cast<const char*>(std::memchr(p, '<', size_t(limit - p)));
        if (!stop)
            stop = limit;
        const std::string_view raw(p, size_t(stop - p));
        // Moves Scan's own position, as p is a reference, so scanning goes on at the tag after the
        // text.
        p = stop;
        return raw;
    };
    MergeData& data = m_data;
    if (tag.Is("w:tbl")) {
        ++m_depth;
    } else if (tag.Is("/w:tbl")) {
        // Only the end of the outermost table finishes the scan; a nested one just brings the
        // depth back to 1, with the state of the surrounding cell untouched.
        m_done = --m_depth == 0;
    } else if (m_depth != 1) {
        // before the table, or inside a table nested in a cell
    } else if (tag.Is("w:tr")) {
        m_column = -1;
        m_next = 0;
        m_headerCells.clear();
    } else if (tag.Is("/w:tr")) {
        if (m_header) {
            for (const std::string& n : m_headerCells)
                data.names << QString::fromStdString(n).trimmed();
            KeepColumns(data, m_fields);
            m_header = false;
            return;
        }
        // Every record must add exactly kept.size() entries, or Value would read all later records
        // shifted. If columns 0 and 2 are kept and a row has a single cell, one empty value is
        // added here.
        for (; m_next < data.kept.size(); ++m_next)  // cells the row lacks are empty
            EndValue(data);
        ++data.records;
    } else if (tag.Is("w:tc")) {
        ++m_column;
        m_cellHasParagraph = false;
        if (m_header)
            m_headerCells.emplace_back();
        // Comparing with the next kept column is enough, because kept is ascending and the cells
        // arrive from left to right.
        m_inCell = m_header || (m_next < data.kept.size() && data.kept[m_next] == m_column);
    } else if (tag.Is("/w:tc")) {
        if (m_inCell && !m_header) {
            EndValue(data);
            ++m_next;
        }
        m_inCell = false;
    } else if (!m_inCell) {
        // text of a cell not kept
    } else if (m_header) {
        std::string& cell = m_headerCells.back();
        if (tag.Is("w:p")) {
            if (m_cellHasParagraph)
                cell += '\n';
            m_cellHasParagraph = true;
        } else if (tag.Is("w:t") && !tag.selfClosing)
            cell += Decode(text());
        else if (tag.Is("w:tab"))
            cell += '\t';
        else if (tag.Is("w:br") || tag.Is("w:cr"))
            cell += '\n';
    } else {
        if (tag.Is("w:p")) {
            // The break goes in front of the second and later paragraphs, so a value neither
            // starts nor ends with an extra one.
            if (m_cellHasParagraph)
                data.values += kBreak;
            m_cellHasParagraph = true;
        } else if (tag.Is("w:t") && !tag.selfClosing)
            AppendValueText(data.values, text());
        else if (tag.Is("w:tab"))
            data.values += kTab;
        else if (tag.Is("w:br") || tag.Is("w:cr"))
            data.values += kBreak;
    }
}

MergeData ScanMergeData(const QByteArray& documentXml, const QStringList& fields)
{
    MergeScanner scanner(fields);
    scanner.Feed(documentXml.constData(), size_t(documentXml.size()));
    return scanner.Finish();
}
