/*
 * Builds the page geometry for each paper in points, converting every millimetre figure with the
 * same factor.
 */
#include "printing/invoice_pdf_paper.h"

PdfPageSpec InvoicePdfPaper::pageFormat(InvoicePaperFormat paper) {
    PdfPageSpec page;
    switch (paper) {
    case InvoicePaperFormat::thermal80:
        page.widthPt = 80 * kPointsPerMm;
        page.heightPt = 0;
        // 80 mm less 4 mm on each side leaves 72 mm for content.
        page.leftPt = page.topPt = page.rightPt = 4 * kPointsPerMm;
        page.bottomPt = 8 * kPointsPerMm;
        return page;
    case InvoicePaperFormat::thermal58:
        page.widthPt = 58 * kPointsPerMm;
        page.heightPt = 0;
        page.leftPt = page.topPt = page.rightPt = 3 * kPointsPerMm;
        page.bottomPt = 6 * kPointsPerMm;
        return page;
    // A4 leaves the switch for the code below it, so a value matching no case gets A4 geometry
    // too.
    case InvoicePaperFormat::a4:
        break;
    }
    page.widthPt = 210 * kPointsPerMm;
    page.heightPt = 297 * kPointsPerMm;
    page.leftPt = page.topPt = page.rightPt = page.bottomPt = 20 * kPointsPerMm;
    return page;
}

double InvoicePdfPaper::contentWidthPt(InvoicePaperFormat paper) { return pageFormat(paper).contentWidthPt(); }
