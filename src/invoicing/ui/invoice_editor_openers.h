#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct PartnerRow;

class InvoiceEditorScreen;

// The screens of other areas the editor's toolbar and menu open, installed
// by whoever opens the editor: the invoice archive, the price-quote desk,
// the returns centre and the list of saved invoices to edit. Each runs
// until the screen it opened is closed. A control whose opener is missing
// tells the user that it is not available yet.
struct InvoiceEditorOpeners {
    std::function<void(InvoiceEditorScreen&)> openInvoiceArchive;
    std::function<void(InvoiceEditorScreen&)> openPriceQuoteDesk;
    std::function<void(InvoiceEditorScreen&)> openReturnsHub;
    std::function<void(InvoiceEditorScreen&)> loadInvoiceForEdit;
    // Records a customer's or supplier's payment from the editor: given the
    // partners on offer and the one chosen on the invoice, opens the form
    // over the editor and returns; `recorded` gets the amount once one was
    // recorded (nothing when the user closed the form).
    std::function<void(InvoiceEditorScreen&, const std::vector<PartnerRow>& partners,
                       const QString& initialPartnerId, std::function<void(double amount)> recorded)>
        settlePartner;
};
