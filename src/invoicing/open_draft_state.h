#pragma once

#include "invoicing/invoice_line_draft.h"
#include "invoicing/invoice_payment_state.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// One invoice open in the editor, as it was when the cashier last left it:
// everything the editor shows for that invoice, so that switching back
// brings back its own lines, partner, taxes, warehouse, price list, date
// and payment. Kept in memory only; never written to the database.
struct OpenDraftState {
    // A UUID given when the draft is made and never changed.
    QString id;
    std::vector<InvoiceLineDraft> lines;
    // The name the cashier gave the draft, none for the automatic title.
    std::optional<QString> customLabel;
    // None: the walk-in customer or supplier.
    std::optional<QString> partnerId;
    // The saved invoice this draft edits, none for a new invoice.
    std::optional<QString> editingInvoiceId;
    // The display number of that invoice, as shown next to the edit mark.
    QString editingDisplayNumber;
    std::optional<QString> priceListId;
    // None: the editor keeps the warehouse it shows.
    std::optional<QString> warehouseId;
    QSet<QString> taxIds;
    bool isPriceQuote = false;
    InvoicePaymentState::Entry payment;
    QDate invoiceDate = QDate::currentDate();
    // The saved invoice's own date and time, kept when the day is unchanged.
    std::optional<QDateTime> storedInvoiceDate;
};
