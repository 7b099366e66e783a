#pragma once
// The class library's ini file: sections and keys compared without regard to
// case, values trimmed and stripped of one pair of enclosing quotes as the
// platform reads them. Every write goes to the file at once (UTF-8, CR LF).
#include "Classes.h"
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName) : m_fileName(fileName) {}

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;  // a section without keys counts as absent
    bool ValueExists(const QString& section, const QString& key) const;
    void ReadSection(const QString& section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;
    void ReadSectionValues(const QString& section, TStringList& lines) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    QStringList Load() const;
    void Save(const QStringList& lines) const;
    QString m_fileName;
};
