#pragma once
// A merged document repeats the main document's run properties in every
// copy. Blocks that recur become character styles of the package's styles
// part, each run then naming its style: the same look in far less text, so
// that a copy fits deflate's window and the copies compress against each
// other.
#include <QByteArray>
#include <pugixml.hpp>
#include <string>

struct TRunStyles {
    std::string part;  // the styles part; empty when nothing changed
    QByteArray xml;    // that part with the new styles
};

// Rewrites the recurring run-property blocks of `body`'s runs into style
// references, drops paragraph-mark properties equal to the defaults, and
// returns the styles part to store. Nothing changes when `stylesXml` is no
// readable styles part.
TRunStyles ShareRunProperties(pugi::xml_node body, const std::string& stylesPart, const QByteArray& stylesXml);
