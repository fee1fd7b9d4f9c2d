#pragma once

#include "invoicing/invoice_print_payload.h"
#include "settings/store_ui_preferences.h"

#include <QString>

// The text of the invoice details shown when a quick-search hit names an
// invoice: its id, every stored column in row order, its lines (name,
// quantity and price in the line's display unit, total) and the store's tax
// identities when any is set.
class InvoiceHitDetails {
public:
    static QString linesText(const InvoicePrintPayload& payload);
    static QString taxFooter(const StoreUiPreferences& prefs);
    static QString text(const QString& invoiceId, const InvoicePrintPayload& payload, const StoreUiPreferences& prefs);
};
