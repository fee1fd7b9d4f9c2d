#pragma once

#include <QSizeF>

// The page list of every PDF preview: pages drawn one below the other at a
// width that fits the window, (window width − 48) kept within 200..720
// pixels, with the page's own aspect (1.414 when its width is unknown).
class InvoicePdfFittedPages {
public:
    static double pageWidth(double windowWidth);
    static QSizeF pageSize(double windowWidth, double pageWidthPx, double pageHeightPx);
};
