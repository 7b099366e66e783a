#pragma once
// The class library's text file: a name assigned, opened new (Rewrite) or at
// its end (Append), written a line at a time and closed. Every failure, and
// any use while not open, raises EInOutError. Each line reaches the disk when
// written, so a log kept open loses nothing when its program dies. An open
// file holds a lock on itself: a second open, in this program or another,
// finds it in use.
#include <QFile>
#include <QString>

class TTextFile {
public:
    void AssignFile(const QString& fileName);
    QString FileName() const { return m_file.fileName(); }
    bool IsOpen() const { return m_file.isOpen(); }

    void Rewrite();   // empties an existing file
    void Append();    // creates a missing file
    // The text and CR LF.
    void Writeln(const QString& line);
    void CloseFile();

private:
    void Open(QIODevice::OpenMode mode);   // locked, never truncated
    [[noreturn]] void Fail() const;
    QFile m_file;
};
