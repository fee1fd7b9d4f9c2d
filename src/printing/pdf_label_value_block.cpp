/*
 * Sets a label and an amount side by side, or one above the other when the label would get too
 * little room. The choice is worked out afresh from the width in both measuring and painting, so
 * the two agree as long as they are given the same width and device.
 */
#include "printing/pdf_label_value_block.h"

#include <algorithm>
#include <cmath>

namespace {
// Below this share of the line a label beside its amount is too cramped to
// read; it then takes the whole line.
constexpr double kLabelValueMinLabelShare = 0.35;
// Room between the label and the amount.
constexpr double kLabelValueGap = 4.0;
} // namespace

PdfLabelValueBlock::PdfLabelValueBlock(std::shared_ptr<const PdfTextBlock> label,
                                       std::shared_ptr<const PdfTextBlock> value, bool rtl, double valueShare)
    : _label(std::move(label)), _value(std::move(value)), _rtl(rtl), _valueShare(valueShare) {}

double PdfLabelValueBlock::valueWidth(double width, QPaintDevice* device) const {
    // The amount's own width, rounded up so the layout never breaks it.
    const double natural = std::ceil(_value->naturalWidth(device)) + 1.0;
    // With a width of 200 and a share of 0.4 the amount gets 80; if its text measures 95.2 it gets
    // 97 instead.
    return std::max(width * _valueShare, natural);
}

bool PdfLabelValueBlock::stacked(double width, QPaintDevice* device) const {
    const double rest = width - valueWidth(width, device) - kLabelValueGap;
    // A short label needs only its own width. At 200 wide with an amount of 140, 56 is left: a
    // label of 40 needs 41 and stays beside it, while one of 80 needs 70 and is stacked.
    const double labelNeeds = std::min(_label->naturalWidth(device) + 1.0, width * kLabelValueMinLabelShare);
    return rest < labelNeeds;
}

double PdfLabelValueBlock::heightFor(double width, QPaintDevice* device) const {
    if (stacked(width, device)) {
        return _label->heightFor(width, device) + _value->heightFor(width, device);
    }
    // paint repeats these two widths and they must stay equal, or the text would wrap differently
    // from what was measured.
    const double v = std::min(valueWidth(width, device), width);
    const double l = std::max(1.0, width - v - kLabelValueGap);
    return std::max(_label->heightFor(l, device), _value->heightFor(v, device));
}

void PdfLabelValueBlock::paint(QPainter& painter, const QRectF& area) const {
    QPaintDevice* device = painter.device();
    const double width = area.width();
    if (stacked(width, device)) {
        const double lh = _label->heightFor(width, device);
        _label->paint(painter, QRectF(area.left(), area.top(), width, lh));
        _value->paint(painter, QRectF(area.left(), area.top() + lh, width, _value->heightFor(width, device)));
        return;
    }
    const double v = std::min(valueWidth(width, device), width);
    const double l = std::max(1.0, width - v - kLabelValueGap);
    // Each part hugs its outer edge, so the gap lies between them in both directions.
    const QRectF labelRect(_rtl ? area.right() - l : area.left(), area.top(), l, _label->heightFor(l, device));
    const QRectF valueRect(_rtl ? area.left() : area.right() - v, area.top(), v, _value->heightFor(v, device));
    _label->paint(painter, labelRect);
    _value->paint(painter, valueRect);
}
