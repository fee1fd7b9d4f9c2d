#pragma once

#include "printing/pdf_block.h"
#include "printing/pdf_font.h"
#include "printing/pdf_page_spec.h"
#include "printing/pdf_text_block.h"
#include "printing/pdf_text_style.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <optional>

// The small pieces the customer report documents are laid out from: texts
// in the document's direction, bordered table cells and rows whose cells
// are given in reading order, and the A4 page with its margins.
class CustomerReportBlocks {
public:
    struct Cell {
        QString text;
        PdfTextStyle style;
        double flex = 1;
        PdfTextBlock::Align align = PdfTextBlock::Align::Center;
        std::optional<QColor> fill;
    };

    static PdfPageSpec a4(double side, double topBottom);
    // The text as given (no clean-up), in the document's direction.
    static PdfBlockPtr raw(const QString& text, const PdfTextStyle& style, bool rtl,
                           PdfTextBlock::Align align = PdfTextBlock::Align::Start);
    // The text through the PDF clean-up.
    static PdfBlockPtr text(const QString& text, const PdfTextStyle& style, bool rtl,
                            PdfTextBlock::Align align = PdfTextBlock::Align::Start);
    // A row of bordered cells given in reading order: the first cell stands
    // at the right edge in right-to-left documents.
    static PdfBlockPtr borderedRow(QList<Cell> cells, bool rtl, const QMarginsF& padding, const QColor& border,
                                   double borderWidth);
    static PdfTextStyle style(const PdfFont& font, double size, bool bold = false,
                              const QColor& color = QColor(0, 0, 0), double lineHeight = 1.0);
    // The text of a table cell, "—" when it is empty.
    static QString orDash(const QString& text);
};
