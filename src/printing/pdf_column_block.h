#pragma once

#include "printing/pdf_block.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <optional>

// Blocks stacked top to bottom inside an optional box: inner padding, a
// fill with rounded corners, and a fixed width placed at the left or right
// edge of the space given (else the full width).
class PdfColumnBlock : public PdfBlock {
public:
    enum class Place { Left, Right };
    struct Box {
        QMarginsF padding;
        std::optional<QColor> fill;
        double cornerRadius = 0;
        std::optional<double> width;
        Place place = Place::Left;
    };

    explicit PdfColumnBlock(QList<PdfBlockPtr> children);
    PdfColumnBlock(QList<PdfBlockPtr> children, Box box);

    double heightFor(double width, QPaintDevice* device) const override;
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    QRectF boxRect(const QRectF& area) const;

    QList<PdfBlockPtr> _children;
    Box _box;
};
