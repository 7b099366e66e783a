#include "MergeData.h"

#include <cstring>

namespace {

struct Scanner {
    const char* p;
    const char* end;

    // Moves to the next tag; returns false at the end. `name` is the element
    // name ('/' first for a closing tag); `selfClosing` tells "<x/>".
    bool NextTag(std::string& name, bool& selfClosing)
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
            while (nameEnd < end && *nameEnd != ' ' && *nameEnd != '>' && *nameEnd != '/' && *nameEnd != '\t'
                   && *nameEnd != '\r' && *nameEnd != '\n')
                ++nameEnd;
            if (*q == '/')
                nameEnd = static_cast<const char*>(std::memchr(q, '>', size_t(end - q)));
            if (!nameEnd)
                return false;
            name.assign(q, nameEnd);
            const char* close = static_cast<const char*>(std::memchr(nameEnd, '>', size_t(end - nameEnd)));
            if (!close)
                return false;
            selfClosing = close[-1] == '/';
            p = close + 1;
            if (name.empty() || name[0] == '?' || name[0] == '!')
                continue;
            return true;
        }
    }

    // The decoded text up to the next '<'.
    std::string Text()
    {
        const char* stop = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!stop)
            stop = end;
        QByteArray raw(p, stop - p);
        p = stop;
        if (!raw.contains('&'))
            return raw.toStdString();
        QString out;
        const QString text = QString::fromUtf8(raw);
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
};

}  // namespace

int MergeData::Column(const QString& name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MergeData ScanMergeData(const QByteArray& documentXml)
{
    MergeData data;
    Scanner s{documentXml.constData(), documentXml.constData() + documentXml.size()};
    std::string name;
    bool selfClosing = false;
    int depth = 0;  // table nesting
    bool header = true;
    std::vector<std::string> row;
    std::string* cell = nullptr;
    bool cellHasParagraph = false;
    while (s.NextTag(name, selfClosing)) {
        if (name == "w:tbl") {
            ++depth;
        } else if (name == "/w:tbl") {
            if (--depth == 0)
                break;
        } else if (depth != 1) {
            continue;  // before the table, or inside a table nested in a cell
        } else if (name == "w:tr") {
            row.clear();
        } else if (name == "/w:tr") {
            if (header) {
                for (const std::string& n : row)
                    data.names << QString::fromStdString(n).trimmed();
                header = false;
            } else {
                data.records.push_back(std::move(row));
            }
        } else if (name == "w:tc") {
            row.emplace_back();
            cell = &row.back();
            cellHasParagraph = false;
        } else if (name == "/w:tc") {
            cell = nullptr;
        } else if (!cell) {
            continue;
        } else if (name == "w:p") {
            if (cellHasParagraph)
                *cell += '\n';
            cellHasParagraph = true;
        } else if (name == "w:t" && !selfClosing) {
            *cell += s.Text();
        } else if (name == "w:tab") {
            *cell += '\t';
        } else if (name == "w:br" || name == "w:cr") {
            *cell += '\n';
        }
    }
    return data;
}
