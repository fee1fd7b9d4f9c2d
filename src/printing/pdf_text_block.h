#pragma once

#include "printing/pdf_block.h"
#include "printing/pdf_text_style.h"

#include <Qt>

// A paragraph of shaped text (Arabic joined, runs ordered by the bidi
// algorithm) wrapped to the width it gets. `align` is relative to the
// reading direction: Start is the right edge in right-to-left text. A text
// that is only a number (digits, signs, separators, a percent) is laid out
// left to right whatever the paragraph direction, so a minus sign stays in
// front of its digits in Arabic documents.
class PdfTextBlock : public PdfBlock {
public:
    enum class Align { Start, Center, End };

    PdfTextBlock(QString text, PdfTextStyle style, Qt::LayoutDirection direction, Align align = Align::Start,
                 bool wrap = true);

    double heightFor(double width, QPaintDevice* device) const override;
    void paint(QPainter& painter, const QRectF& area) const override;
    // Width of the longest line when not wrapped.
    double naturalWidth(QPaintDevice* device) const;

    static bool looksNumeric(const QString& text);
    // The paragraph direction of a right-to-left or a left-to-right document.
    static Qt::LayoutDirection direction(bool rtl);

private:
    QString _text;
    PdfTextStyle _style;
    Qt::LayoutDirection _direction;
    Align _align;
    bool _wrap;
};
