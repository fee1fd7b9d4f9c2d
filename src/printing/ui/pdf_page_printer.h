#pragma once

#include "printing/pdf_page_spec.h"

#include <QByteArray>
#include <QString>

class QPrinter;

// Sends the pages of a PDF to a printer at their real size. Each page is
// drawn from the paper's corner at 1:1: the page already holds its own
// margins, so the printer's margins are not added to them. A roll's paper is
// the document's own page; a sheet (A4) is drawn on whatever paper the
// printer holds, and only shrunk, keeping its shape, when the paper is
// smaller than the page.
class PdfPagePrinter {
public:
    enum class Paper { DocumentPage, PrinterPaper };
    // The job's name and the format's paper, with no margins of the printer's
    // own: the page's margins are drawn in it.
    static void prepare(QPrinter& printer, const QString& jobName, const PdfPageSpec& format);
    static bool print(QPrinter& printer, const QByteArray& pdf, Paper paper);
};
