#pragma once

#include "printing/pdf_block.h"

#include <QColor>
#include <optional>

// A filled bar across the width (accent bars, rules, separators), or empty
// space when it has no colour.
class PdfRuleBlock : public PdfBlock {
public:
    PdfRuleBlock(double heightPt, std::optional<QColor> color);
    static PdfBlockPtr space(double heightPt);
    static PdfBlockPtr rule(double heightPt, const QColor& color);

    double heightFor(double width, QPaintDevice* device) const override;
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    double _height;
    std::optional<QColor> _color;
};
