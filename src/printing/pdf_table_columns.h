#pragma once

#include <QList>

// How a table shares its width among its columns. Every column first gets
// the width its widest value needs, so a number or a code (one word) is
// never broken; spare room goes to every column alike. When the values do
// not fit side by side, text columns wrap between words; when even their
// longest words do not fit, the widest columns shrink their type, each no
// smaller than `minScale` of its size. Past the floor the text columns
// share what the single-word columns leave and break their words; only when
// the single-word columns alone are too wide is every column squeezed.
class PdfTableColumns {
public:
    struct Need {
        double longestWord = 0; // the widest unbreakable piece of the column
        double natural = 0;     // the widest value on one line
        // A list column (one entry a line) asks for its longest entry whole
        // before any other column's word is broken; it wraps its entries
        // between words only as far as that keeps every word whole.
        bool keepLines = false;
    };
    struct Fit {
        QList<double> widths; // each column's share, padding included
        QList<double> scales; // the type size of each column, 1 = as set
        double paddingX = 0;  // inner padding at each side of a cell
        // Columns whose words may break: past the floor, only the text
        // columns (never one of numbers or codes, all single words) give way.
        QList<bool> breakInsideWords;
        bool breaksWords() const { return breakInsideWords.contains(true); }
    };

    // Room between a cell's border and its text on each side, and the
    // tighter one used once the longest words do not fit with it.
    static constexpr double kPaddingX = 6.0;
    static constexpr double kTightPaddingX = 3.0;
    // The smallest type a column shrinks to, as a share of its size.
    static constexpr double kMinScale = 0.72;

    static Fit fit(const QList<Need>& needs, double width, double paddingX = kPaddingX,
                   double tightPaddingX = kTightPaddingX, double minScale = kMinScale);

private:
    static Fit fitWords(const QList<Need>& needs, double width, double paddingX, double tightPaddingX,
                        double minScale);
};
