#pragma once
// The compression floor of a saved document: what zlib alone needs to
// compress its main part, and how large its parts come out at zlib's default
// level. Measured after the timed run, on the file it wrote.
#include <QString>

struct TCompressionFloor {
    double level1Ms = 0;  // one core, zlib level 1, the main part's XML
    double xmlMB = 0;     // that XML
};

// Both read the package as a stream, so that a merged part of any size fits;
// both raise Exception when the file is no readable package.
TCompressionFloor MeasureFloor(const QString& docx);
// The size of a package of the same parts, every part deflated at level 6
// (zlib's default; libzip's own default is level 9) on one core.
double Level6PackageMB(const QString& docx);
