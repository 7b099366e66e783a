#pragma once
// The compression floor of a saved document: what zlib alone needs to
// compress its main part, and how large its parts come out at zlib's default
// level. Measured after the timed run, on the file it wrote.
#include <QString>

struct TCompressionFloor {
    double level1Ms = 0;  // one core, zlib level 1, the main part's XML
    double xmlMB = 0;     // that XML
};

// The level the document layer deflates a merged part at.
constexpr int kDocumentLevel = 7;

// Both read the package as a stream, so that a merged part of any size fits;
// both raise Exception when the file is no readable package.
TCompressionFloor MeasureFloor(const QString& docx);
// The size of a package of the same parts, every part deflated at level 6
// (zlib's default; libzip's own default is level 9) on one core.
double Level6PackageMB(const QString& docx);
// Milliseconds all cores need to deflate the main part's XML at `level`, in
// chunks of 2 MiB, one stream each; the XML is read in batches of one chunk
// per core, and only their deflating is timed.
double MeasureParallelFloorMs(const QString& docx, int level);
