/*
 * Wraps the printing helpers so that the customer reports share one page size and one way of
 * setting direction. text() is raw() after the PDF clean-up, and borderedRow() builds its cells
 * through text(), so its callers pass their strings uncleaned.
 */
#include "partners/customer_report_blocks.h"

#include "printing/pdf_row_block.h"
#include "printing/report_export_helper.h"

#include <algorithm>

PdfPageSpec CustomerReportBlocks::a4(double side, double topBottom) {
    PdfPageSpec page;
    page.widthPt = ReportExportHelper::kA4WidthPt;
    page.heightPt = ReportExportHelper::kA4HeightPt;
    // Each margin counts twice: a4(36, 40) takes 72 points off the width and 80 off the height.
    page.leftPt = side;
    page.rightPt = side;
    page.topPt = topBottom;
    page.bottomPt = topBottom;
    return page;
}

PdfBlockPtr CustomerReportBlocks::raw(const QString& text, const PdfTextStyle& style, bool rtl,
                                      PdfTextBlock::Align align) {
    return std::make_shared<PdfTextBlock>(text, style, rtl ? Qt::RightToLeft : Qt::LeftToRight, align);
}

PdfBlockPtr CustomerReportBlocks::text(const QString& text, const PdfTextStyle& style, bool rtl,
                                       PdfTextBlock::Align align) {
    return raw(ReportExportHelper::pdfText(text), style, rtl, align);
}

PdfBlockPtr CustomerReportBlocks::borderedRow(QList<Cell> cells, bool rtl, const QMarginsF& padding,
                                              const QColor& border, double borderWidth) {
    // PdfRowBlock takes cells from left to right, so reading order is turned round here. The list
    // is a copy, which leaves the caller's order alone.
    if (rtl) {
        std::reverse(cells.begin(), cells.end());
    }
    QList<PdfRowBlock::Cell> row;
    for (const Cell& c : cells) {
        PdfRowBlock::Cell cell;
        cell.content = text(c.text, c.style, rtl, c.align);
        cell.flex = c.flex;
        cell.padding = padding;
        cell.fill = c.fill;
        row << cell;
    }
    return std::make_shared<PdfRowBlock>(row, PdfRowBlock::VAlign::Center, border, borderWidth);
}

PdfTextStyle CustomerReportBlocks::style(const PdfFont& font, double size, bool bold, const QColor& color,
                                         double lineHeight) {
    return ReportExportHelper::style(font, size, bold, color, lineHeight);
}

// Text made only of spaces is not empty and is returned unchanged.
QString CustomerReportBlocks::orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : text; }
