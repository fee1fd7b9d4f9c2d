#pragma once

#include "printing/pdf_block.h"
#include "printing/pdf_text_style.h"

#include <QTextOption>
#include <Qt>
#include <memory>

class QTextLayout;

// A paragraph of shaped text (Arabic joined, runs ordered by the bidi
// algorithm) wrapped to the width it gets. `align` is relative to the
// reading direction: Start is the right edge in right-to-left text. A text
// that is only a number (digits, signs, separators, a percent) is laid out
// left to right whatever the paragraph direction, so a minus sign stays in
// front of its digits in Arabic documents. A token of Latin letters, digits
// and punctuation (an amount, a date-time, an id) reads whole left to right
// inside right-to-left text, and a word is never broken while smaller type
// (down to kMinWordScale) lets it fit.
class PdfTextBlock : public PdfBlock {
public:
    enum class Align { Start, Center, End };

    PdfTextBlock(QString text, PdfTextStyle style, Qt::LayoutDirection direction, Align align = Align::Start,
                 bool wrap = true);
    PdfTextBlock(const PdfTextBlock& other);
    ~PdfTextBlock() override;

    double heightFor(double width, QPaintDevice* device) const override;
    void paint(QPainter& painter, const QRectF& area) const override;
    // Width of the longest line when not wrapped.
    double naturalWidth(QPaintDevice* device) const;
    // The widths a column must give the text: its longest line and its
    // longest word (what no wrap may cut), quickly measured with the font.
    struct Extent {
        double natural = 0;
        double longestWord = 0;
    };
    Extent extent(QPaintDevice* device) const;
    // The same text at another size; a wrapped line then breaks only
    // between words unless `breakInsideWords`.
    std::shared_ptr<PdfTextBlock> resized(double sizePt, bool breakInsideWords) const;
    const PdfTextStyle& style() const { return _style; }
    const QString& text() const { return _text; }

    static bool looksNumeric(const QString& text);
    // The paragraph direction of a right-to-left or a left-to-right document.
    static Qt::LayoutDirection direction(bool rtl);

    // A word wider than the block (a long amount or code in a narrow cell)
    // is set in smaller type rather than broken, down to this share of the
    // size; only a word too wide even then breaks.
    static constexpr double kMinWordScale = 0.72;

private:
    QTextOption::WrapMode wrapMode() const;
    double fittedSize(double width, QPaintDevice* device) const;
    Extent measure(QPaintDevice* device, bool withNatural) const;
    // The paragraph laid out as it is painted at the width on the device.
    // With `keepGlyphs` its shaped glyphs stay for the paint.
    std::unique_ptr<QTextLayout> laidOut(double width, QPaintDevice* device, double* height,
                                         bool keepGlyphs = false) const;
    void letKeptLayoutGo() const;

    QString _text;
    PdfTextStyle _style;
    Qt::LayoutDirection _direction;
    Align _align;
    bool _wrap;
    bool _breakInsideWords = true;
    bool _shrinkLongWords = true;
    mutable double _longestWord = 0;
    mutable int _longestWordDpi = 0;
    mutable double _natural = 0;
    mutable int _naturalDpi = 0;
    bool _numeric = false;
    // A page is measured, then painted at the same width: the paragraph is
    // laid out once, its height kept, and the layout drawn and let go.
    mutable double _laidWidth = -1;
    mutable int _laidDpi = 0;
    mutable double _laidHeight = 0;
    mutable std::unique_ptr<QTextLayout> _laid;
    // Whether _laid kept its shaped glyphs (one of the few allowed at once).
    mutable bool _laidKeepsGlyphs = false;
};
