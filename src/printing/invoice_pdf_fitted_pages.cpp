/*
 * Sizes preview pages from the window: 800 pixels give a page 720 wide, 200 pixels one 200 wide.
 */
#include "printing/invoice_pdf_fitted_pages.h"

#include <algorithm>

double InvoicePdfFittedPages::pageWidth(double windowWidth) { return std::clamp(windowWidth - 48.0, 200.0, 720.0); }

QSizeF InvoicePdfFittedPages::pageSize(double windowWidth, double pageWidthPx, double pageHeightPx) {
    const double w = pageWidth(windowWidth);
    const double ratio = pageWidthPx > 0 ? pageHeightPx / pageWidthPx : 1.414;
    return QSizeF(w, w * ratio);
}
