#pragma once

#include <QString>

// A TrueType font registered for PDF output: the family name to ask for and
// where its bytes came from (a file path or a resource path).
struct PdfFont {
    QString family;
    QString source;
};

// The two faces of a document's theme.
struct PdfFontPair {
    PdfFont bold;
    PdfFont regular;
};
