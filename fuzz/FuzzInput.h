#pragma once
// What every harness shares: the input as text, as a file, and the entry
// point libFuzzer (or the corpus driver) calls. A harness lets the errors its
// code is meant to raise pass; anything else (a crash, a sanitizer report,
// another exception, a broken round trip) is a finding.
#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline QByteArray FuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString FuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(FuzzBytes(data, size));
}

// The input written to a temporary file for readers that take a path.
class FuzzFile {
public:
    FuzzFile(const uint8_t* data, size_t size)
    {
        if (!m_file.open() || m_file.write(FuzzBytes(data, size)) != qint64(size) || !m_file.flush())
            std::abort();
    }
    QString Path() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
};

// A property the code must keep whatever the input.
#define FUZZ_REQUIRE(condition)                                                      \
    do {                                                                             \
        if (!(condition)) {                                                          \
            fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                            \
        }                                                                            \
    } while (0)
