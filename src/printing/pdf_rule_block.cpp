/*
 * Takes up a fixed height whatever the width, and fills the area it is given if it has a colour.
 */
#include "printing/pdf_rule_block.h"

#include <QPainter>

PdfRuleBlock::PdfRuleBlock(double heightPt, std::optional<QColor> color) : _height(heightPt), _color(color) {}

// Without a colour the block still moves what follows down, but paints nothing.
PdfBlockPtr PdfRuleBlock::space(double heightPt) { return std::make_shared<PdfRuleBlock>(heightPt, std::nullopt); }

PdfBlockPtr PdfRuleBlock::rule(double heightPt, const QColor& color) {
    return std::make_shared<PdfRuleBlock>(heightPt, color);
}

double PdfRuleBlock::heightFor(double, QPaintDevice*) const { return _height; }

void PdfRuleBlock::paint(QPainter& painter, const QRectF& area) const {
    if (_color) {
        painter.fillRect(area, *_color);
    }
}
