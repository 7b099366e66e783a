/*
 * Reads and edits INI files as plain lists of lines. Every call loads the file afresh and keeps
 * nothing in memory, so it sees what is on disk at that moment. Lookups find the section's line
 * range first and then the key inside it. Writes change only the lines concerned and save the
 * whole list again, which keeps comments, blank lines and unrecognised lines in place. Section and
 * key searches through the helpers ignore case and outer spaces, and the first match wins.
 */
#include "IniFiles.h"
#include "SysUtils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>


namespace {

bool Same(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// "[name]" gives name; anything else an empty text.
bool SectionName(const QString& line, QString& name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    // Text after the "]" is ignored, and without a "]" the rest of the line is the name. For
    // "[ab]" close is 3, so two characters are taken from position 1.
    name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return true;
}

bool IsComment(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". Comments, lines without "="
// and lines with a blank key are refused.
bool KeyLine(const QString& line, QString& key, QString& value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0 || IsComment(line))
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    // Removes one matching pair of outer quotes. The size test keeps a value that is a single
    // quote character from counting as its own pair.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return !key.isEmpty();
}

// Lines [first, end) of the section's body; first = -1 when it is absent.
void FindSection(const QStringList& lines, const QString& section, int& first, int& end)
{
    first = -1;
    end = -1;
    QString name;
    for (int i = 0; i < lines.size(); ++i) {
        if (!SectionName(lines[i], name))
            continue;
        // Any next header closes the section, even one of the same name, so a repeated section's
        // later parts are not searched. For "[A]", "x=1", "[B]", section A gives first 1 and end
        // 2.
        if (first >= 0) {
            end = i;
            return;
        }
        if (Same(name, section))
            first = i + 1;
    }
    if (first >= 0)
        end = int(lines.size());
}

int FindKey(const QStringList& lines, int first, int end, const QString& key)
{
    QString k, v;
    for (int i = first; i < end; ++i)
        if (KeyLine(lines[i], k, v) && Same(k, key))
            return i;
    return -1;
}

}  // namespace

QStringList TIniFile::Load() const
{
    QFile file(m_fileName);
    // A file that cannot be opened reads as empty, so reads fall back to defaults and a first
    // write can create the file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Files copied from Windows may still be in the single-byte code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Latin-1 maps each byte to one character, so this fallback cannot fail. Save writes UTF-8, so
    // such a file changes encoding at its first write.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    TStringList lines;
    lines.SetText(text);
    return lines.Lines();
}

void TIniFile::Save(const QStringList& lines) const
{
    const QFileInfo info(m_fileName);
    QDir().mkpath(info.absolutePath());
    // QSaveFile replaces the target only on commit, so a failed write leaves the former file as it
    // was.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(TStringList(lines).Text().toUtf8()) < 0 || !file.commit())
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(m_fileName));
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const QStringList lines = Load();
    int first, end;
    FindSection(lines, section, first, end);
    const int i = first < 0 ? -1 : FindKey(lines, first, end, key);
    QString k, v;
    // A key that is present with an empty value gives the empty text, not def.
    return i >= 0 && KeyLine(lines[i], k, v) ? v : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString text = ReadString(section, key, QString());
    // An empty or non-integer value gives def; hex such as "$1F" is accepted through StrToIntDef.
    return text.isEmpty() ? def : StrToIntDef(text, def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Any nonzero integer is true. Words such as "True" are not integers and therefore give def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = Load();
    int first, end;
    FindSection(lines, section, first, end);
    const QString line = key.trimmed() + QLatin1Char('=') + value;
    if (first < 0) {
        // A missing section is added at the end of the file together with its first key.
        lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << line;
    } else if (const int i = FindKey(lines, first, end, key); i >= 0) {
        QString existing, old;
        KeyLine(lines[i], existing, old);
        lines[i] = existing + QLatin1Char('=') + value;  // the key keeps its spelling in the file
    } else {
        // After the section's last non-blank line, so blank separators stay between sections.
        int at = end;
        // Stops at first, so in a section with only blank lines the key lands directly under the
        // header.
        while (at > first && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, line);
    }
    Save(lines);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::ReadSection(const QString& section, TStringList& keys) const
{
    keys.Clear();
    const QStringList lines = Load();
    int first, end;
    FindSection(lines, section, first, end);
    QString k, v;
    for (int i = first; first >= 0 && i < end; ++i)
        if (KeyLine(lines[i], k, v))
            keys.Add(k);
}

void TIniFile::ReadSections(TStringList& sections) const
{
    sections.Clear();
    QString name;
    for (const QString& line : Load())
        if (SectionName(line, name) && sections.IndexOf(name) < 0)
            sections.Add(name);
}

// Gives rebuilt "key=value" lines, trimmed and without outer quotes, not the raw text; comments
// are left out.
void TIniFile::ReadSectionValues(const QString& section, TStringList& lines) const
{
    lines.Clear();
    const QStringList all = Load();
    int first, end;
    FindSection(all, section, first, end);
    QString k, v;
    for (int i = first; first >= 0 && i < end; ++i)
        if (KeyLine(all[i], k, v))
            lines.Add(k + QLatin1Char('=') + v);
}

// A header without any key lines counts as not existing here, though EraseSection still finds and
// removes it.
bool TIniFile::SectionExists(const QString& section) const
{
    TStringList keys;
    ReadSection(section, keys);
    return keys.Count() > 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    TStringList keys;
    ReadSection(section, keys);
    return keys.IndexOf(key.trimmed()) >= 0;
}

void TIniFile::EraseSection(const QString& section)
{
    QStringList lines = Load();
    int first, end;
    FindSection(lines, section, first, end);
    if (first < 0)
        return;
    // first is the line after the header, hence the minus one. Comments and blank lines up to the
    // next header go too.
    lines.erase(lines.begin() + (first - 1), lines.begin() + end);
    Save(lines);
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    QStringList lines = Load();
    int first, end;
    FindSection(lines, section, first, end);
    const int i = first < 0 ? -1 : FindKey(lines, first, end, key);
    if (i < 0)
        return;
    // Only the first match is removed; a duplicate further down in the section would then be the
    // one that reads find.
    lines.removeAt(i);
    Save(lines);
}
