// A part deflated on several cores while the package is written: read back by
// libzip it is byte for byte the text given, its CRC matches, and a failure
// while it is produced leaves the earlier file in place.
#include "DocxFixture.h"

#include "DocxPackage.h"
#include "WordError.h"

#include <QFile>
#include <stdexcept>
#include <zip.h>
#include <zlib.h>

namespace {

// Text that repeats from unit to unit, the way merged copies do, with a number of its own in each.
std::string UnitText(size_t u, size_t bytes)
{
    // The number scatters from unit to unit: unit 12 gives 95028, unit 13 gives 102947 - 100003 =
    // 2944. Units written in the wrong order therefore show up in the comparison.
    std::string text = "<w:p><w:r><w:t>" + std::to_string(u * 7919 % 100003) + "</w:t></w:r></w:p>";
    while (text.size() < bytes)
        text += "<w:r><w:rPr><w:sz w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">Copia " + std::to_string(u) + "</w:t></w:r>";
    // Cut to the exact length, even inside a tag, because the part's size is declared beforehand.
    // The tests compare bytes and never parse this text.
    return text.substr(0, bytes);
}

struct Layout {
    const char* what;
    std::vector<size_t> unitBytes;
};

std::vector<size_t> Repeat(size_t count, size_t bytes)
{
    return std::vector<size_t>(count, bytes);
}

class StreamedPartTest : public WordTest {
protected:
    DocxPackage Package()
    {
        // word/document.xml is left out here; the streamed part handed to Write supplies it.
        DocxPackage package;
        package.SetPart("[Content_Types].xml", "<Types/>");
        package.SetPart("word/styles.xml", "<w:styles/>");
        return package;
    }
    static DocxPackage::StreamedPart Part(const std::vector<size_t>& unitBytes)
    {
        DocxPackage::StreamedPart part;
        part.name = "word/document.xml";
        part.units = unitBytes.size();
        // The declared size must equal the sum of what append produces; the second test breaks
        // this on purpose.
        for (size_t b : unitBytes)
            part.size += int64_t(b);
        // The sizes are captured by copy, since callers pass temporaries such as Repeat(10, 100)
        // that are gone before Write calls append.
        part.append = [unitBytes](size_t u, std::string& out) { out += UnitText(u, unitBytes[u]); };
        return part;
    }
    // Reads the CRC recorded in the archive, without unpacking the part; 0 when the archive, the
    // entry or its CRC is missing.
    static uint32_t StoredCrc(const QString& path, const char* name)
    {
        int err = 0;
        zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
        zip_stat_t st;
        const bool found = za && zip_stat(za, name, 0, &st) == 0 && (st.valid & ZIP_STAT_CRC);
        if (za)
            zip_discard(za);
        return found ? st.crc : 0;
    }
};

TEST_F(StreamedPartTest, ReadsBackAsTheTextGiven)
{
    // 401 units in all: 200 small ones, one of 5 MiB, then 200 small ones again, so the large one
    // has neighbours on both sides.
    std::vector<size_t> mixed = Repeat(400, 700);
    mixed.insert(mixed.begin() + 200, 5u * 1024 * 1024);  // one unit larger than a chunk
    const Layout layouts[] = {
        {"no unit", {}},
        {"one small unit", {300}},
        {"thousands of units, several chunks", Repeat(3000, 4096)},
        {"units of very different sizes", mixed},
    };
    for (const Layout& l : layouts) {
        const DocxPackage::StreamedPart part = Part(l.unitBytes);
        // The reference text comes from calling the same append one unit after another, in order.
        std::string expected;
        for (size_t u = 0; u < part.units; ++u)
            part.append(u, expected);
        const QString path = Path(QStringLiteral("partes.docx"));
        Package().Write(path, &part);
        const SavedPackage saved(path);
        ASSERT_TRUE(saved.Has("word/document.xml")) << l.what;
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
        EXPECT_TRUE(saved.parts.at("word/document.xml") == expected) << l.what;
        EXPECT_EQ(saved.parts.at("word/styles.xml"), "<w:styles/>") << l.what;
        const uint32_t crc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(expected.data()), expected.size()));
        EXPECT_EQ(StoredCrc(path, "word/document.xml"), crc) << l.what;
    }
}

TEST_F(StreamedPartTest, FailureWhileProducingKeepsTheEarlierFile)
{
    const QString path = Path(QStringLiteral("anterior.docx"));
    const DocxPackage::StreamedPart good = Part(Repeat(10, 100));
    Package().Write(path, &good);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    DocxPackage::StreamedPart throwing = Part(Repeat(3000, 4096));
    throwing.append = [](size_t u, std::string& out) {
        // 2500 units of 4096 bytes, about 10 MB, come before this one in the text, so the failure
        // lies well inside the part.
        if (u == 2500)
            throw std::runtime_error("unidad fallida");
        out += UnitText(u, 4096);
    };
    DocxPackage::StreamedPart wrongSize = Part(Repeat(3000, 4096));
    // Declares 12288001 bytes while append yields 12288000; a difference of one byte must be
    // refused.
    wrongSize.size += 1;
    for (const DocxPackage::StreamedPart* bad : {&throwing, &wrongSize}) {
        // The runtime_error thrown by append must reach the caller as an EOleException.
        EXPECT_THROW(Package().Write(path, bad), EOleException);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
}

}  // namespace
