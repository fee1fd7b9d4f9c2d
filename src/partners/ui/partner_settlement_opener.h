#pragma once

class AccountingService;
struct InvoiceEditorOpeners;

// Lets the invoice editor's settlement chip, menu entry and F8 record a
// customer's receipt or a supplier's payment through the partners'
// settlement dialog, starting on the invoice's partner.
class PartnerSettlementOpener {
public:
    static void install(InvoiceEditorOpeners& openers, AccountingService& service);
};
