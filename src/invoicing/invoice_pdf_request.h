#pragma once

#include "foundation/document_side.h"
#include "invoicing/invoice_pdf_builder.h"
#include "settings/invoice_paper_format.h"

#include <QByteArray>
#include <QString>

class InvoicingService;
struct StoreSettingsBundle;

// The PDF of a saved invoice as the store prints it today: the stored
// document read back through the invoicing service, with the store header,
// currency, tax rate and tax identity of the settings in force.
class InvoicePdfRequest {
public:
    static InvoicePdfStore storeFromSettings(const StoreSettingsBundle& settings);
    // Throws ServiceException when the invoice cannot be read.
    static InvoicePdfBuilder::Request forSavedInvoice(InvoicingService& invoicing,
                                                      const StoreSettingsBundle& settings,
                                                      const QString& invoiceId, DocumentSide side,
                                                      InvoicePaperFormat paper);
    static QByteArray buildSavedInvoicePdf(InvoicingService& invoicing, const StoreSettingsBundle& settings,
                                           const QString& invoiceId, DocumentSide side,
                                           InvoicePaperFormat paper);
};
