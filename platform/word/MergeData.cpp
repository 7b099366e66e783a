#include "MergeData.h"

#include <algorithm>
#include <cstring>

namespace {

// A paragraph or line break and a tab inside a value, as runs of a copy show them.
constexpr std::string_view kBreak = "</w:t><w:br/><w:t xml:space=\"preserve\">";
constexpr std::string_view kTab = "</w:t><w:tab/><w:t xml:space=\"preserve\">";

struct Tag {
    std::string_view name;  // '/' first for a closing tag
    bool selfClosing = false;
    bool Is(std::string_view n) const { return name == n; }
};

struct Scanner {
    const char* p;
    const char* end;

    // Moves to the next element tag; false at the end.
    bool Next(Tag& tag)
    {
        while (true) {
            p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
            if (!p)
                return false;
            if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
                const char* close = std::strstr(p, "-->");  // parts are zero-terminated by QByteArray
                p = close ? close + 3 : end;
                continue;
            }
            const char* q = p + 1;
            const char* nameEnd = q;
            if (*q == '/')
                nameEnd = static_cast<const char*>(std::memchr(q, '>', size_t(end - q)));
            else
                while (nameEnd < end && *nameEnd != ' ' && *nameEnd != '>' && *nameEnd != '/' && *nameEnd != '\t'
                       && *nameEnd != '\r' && *nameEnd != '\n')
                    ++nameEnd;
            if (!nameEnd)
                return false;
            const char* close = static_cast<const char*>(std::memchr(nameEnd, '>', size_t(end - nameEnd)));
            if (!close)
                return false;
            tag.name = std::string_view(q, size_t(nameEnd - q));
            tag.selfClosing = close[-1] == '/';
            p = close + 1;
            if (tag.name.empty() || tag.name[0] == '?' || tag.name[0] == '!')
                continue;
            return true;
        }
    }

    // The raw text up to the next '<'.
    std::string_view Text()
    {
        const char* stop = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!stop)
            stop = end;
        const std::string_view raw(p, size_t(stop - p));
        p = stop;
        return raw;
    }
};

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
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        const QString entity = semi < 0 ? QString() : text.mid(i + 1, semi - i - 1);
        if (entity == QLatin1String("lt")) out += QLatin1Char('<');
        else if (entity == QLatin1String("gt")) out += QLatin1Char('>');
        else if (entity == QLatin1String("amp")) out += QLatin1Char('&');
        else if (entity == QLatin1String("quot")) out += QLatin1Char('"');
        else if (entity == QLatin1String("apos")) out += QLatin1Char('\'');
        else if (entity.startsWith(QLatin1Char('#'))) {
            const bool hex = entity.startsWith(QLatin1String("#x"));
            const char32_t cp = entity.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10);
            out += QString::fromUcs4(&cp, 1);
        }
        else { out += text.at(i); continue; }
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
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
}

// A w:t's raw text as it stands inside a copy's w:t: plain text is copied, the rest decoded and escaped again.
void AppendValueText(std::string& out, std::string_view raw)
{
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

}  // namespace

int MergeData::Column(const QString& name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::string_view MergeData::Value(size_t record, size_t slot) const
{
    const size_t at = record * kept.size() + slot;
    const size_t begin = at == 0 ? 0 : ends[at - 1];
    return std::string_view(values).substr(begin, ends[at] - begin);
}

MergeData ScanMergeData(const QByteArray& documentXml, const QStringList& fields)
{
    MergeData data;
    Scanner s{documentXml.constData(), documentXml.constData() + documentXml.size()};
    Tag tag;
    int depth = 0;  // table nesting
    bool header = true;
    std::vector<std::string> headerCells;
    int column = -1;
    size_t next = 0;         // the next kept column of the row
    bool inCell = false;     // in a cell of the header or a kept one
    bool cellHasParagraph = false;
    std::string* cell = nullptr;  // the header cell being read
    while (s.Next(tag)) {
        if (tag.Is("w:tbl")) {
            ++depth;
        } else if (tag.Is("/w:tbl")) {
            if (--depth == 0)
                break;
        } else if (depth != 1) {
            continue;  // before the table, or inside a table nested in a cell
        } else if (tag.Is("w:tr")) {
            column = -1;
            next = 0;
            headerCells.clear();
        } else if (tag.Is("/w:tr")) {
            if (header) {
                for (const std::string& n : headerCells)
                    data.names << QString::fromStdString(n).trimmed();
                KeepColumns(data, fields);
                header = false;
                continue;
            }
            for (; next < data.kept.size(); ++next)  // cells the row lacks are empty
                data.ends.push_back(data.values.size());
            ++data.records;
        } else if (tag.Is("w:tc")) {
            ++column;
            cellHasParagraph = false;
            if (header) {
                headerCells.emplace_back();
                cell = &headerCells.back();
                inCell = true;
            } else {
                inCell = next < data.kept.size() && data.kept[next] == column;
            }
        } else if (tag.Is("/w:tc")) {
            if (inCell && !header) {
                data.ends.push_back(data.values.size());
                ++next;
            }
            inCell = false;
        } else if (!inCell) {
            continue;
        } else if (tag.Is("w:p")) {
            if (cellHasParagraph)
                header ? void(*cell += '\n') : void(data.values += kBreak);
            cellHasParagraph = true;
        } else if (tag.Is("w:t") && !tag.selfClosing) {
            header ? void(*cell += Decode(s.Text())) : AppendValueText(data.values, s.Text());
        } else if (tag.Is("w:tab")) {
            header ? void(*cell += '\t') : void(data.values += kTab);
        } else if (tag.Is("w:br") || tag.Is("w:cr")) {
            header ? void(*cell += '\n') : void(data.values += kBreak);
        }
    }
    return data;
}
