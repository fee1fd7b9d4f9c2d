#pragma once

#include "printing/pdf_block.h"
#include "printing/pdf_text_block.h"

#include <memory>

// One line of a totals box: a label and an amount. The amount is never
// broken: it keeps its whole width beside the label, which wraps at words
// in what is left; when that would leave the label too narrow, the label
// takes the whole line and the amount goes under it at the far edge. In a
// right-to-left document the label is at the right and the amount at the
// left.
class PdfLabelValueBlock : public PdfBlock {
public:
    PdfLabelValueBlock(std::shared_ptr<const PdfTextBlock> label, std::shared_ptr<const PdfTextBlock> value, bool rtl,
                       double valueShare = 0.4);

    double heightFor(double width, QPaintDevice* device) const override;
    void paint(QPainter& painter, const QRectF& area) const override;

    // Whether the amount goes under the label at this width.
    bool stacked(double width, QPaintDevice* device) const;

private:
    // The width the amount takes beside the label.
    double valueWidth(double width, QPaintDevice* device) const;

    std::shared_ptr<const PdfTextBlock> _label;
    std::shared_ptr<const PdfTextBlock> _value;
    bool _rtl;
    double _valueShare;
};
