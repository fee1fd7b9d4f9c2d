#pragma once

#include "foundation/document_side.h"
#include "printing/ui/report_pdf_preview_dialog.h"

#include <QByteArray>
#include <QString>
#include <functional>

class AccountingService;
class QWidget;

// The home screen's preview of a saved sales or purchase invoice: the A4
// document in the interface language, whatever paper the store prints on,
// in the report preview with printing, saving and sending to other apps
// with the invoice's share message. The reports hub reaches it by a tap on
// an invoice of the invoice browser.
class HomeInvoicePdfPreview {
public:
    // "invoice_" and the first 8 characters of the id, ".pdf".
    static QString fileNameFor(const QString& invoiceId);
    // "فاتورة رقم " / "Invoice " and the same 8 characters.
    static QString shareTextFor(const QString& invoiceId);
    static ReportPdfPreviewDialog::Options optionsFor(const QString& invoiceId);

    // _openInvoicePdfPreview: builds the document and shows it while the
    // parent is still on screen. Throws when the invoice cannot be read.
    static void open(QWidget* parent, AccountingService& service, const QString& invoiceId,
                     DocumentSide side);

    // Where the finished document goes (the preview dialog by default).
    using Output = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                      const QString& title, const ReportPdfPreviewDialog::Options& options)>;
    static Output& output();
};
