#pragma once

#include "printing/pdf_page_spec.h"
#include "settings/invoice_paper_format.h"

// The page geometry of each invoice paper, in points (1 mm = 72 / 25.4 pt):
// the page format handed to the printer (A4 with 20 mm margins; rolls 80 mm
// or 58 mm wide, of unbounded height, with their own margins) and the
// content width between those margins.
class InvoicePdfPaper {
public:
    static constexpr double kPointsPerMm = 72.0 / 25.4;
    // A height of 0 means unbounded: the roll is as long as its content.
    static PdfPageSpec pageFormat(InvoicePaperFormat paper);
    static double contentWidthPt(InvoicePaperFormat paper);
    static bool isRoll(InvoicePaperFormat paper) { return paper != InvoicePaperFormat::a4; }
};
