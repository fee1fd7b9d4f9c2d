#pragma once

#include "banking/invoice_settlement_input.h"
#include "foundation/invoice_payment_split_input.h"
#include "invoicing/invoice_line_input.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What the invoice screen (or the quote conversion, or the import) hands
// over to create a sales or a purchase invoice. The partner is the customer
// of a sale or the supplier of a purchase; none or blank is the walk-in one.
struct InvoiceCreateInput {
    std::optional<QString> partnerId;
    QDateTime invoiceDate;
    std::vector<InvoiceLineInput> lines;
    // Not used with splits (the kind comes from them).
    PaymentKind paymentKind = PaymentKind::Cash;
    bool recordCashBoxMovement = true;
    double discountAmount = 0;
    double taxPercent = 0;
    std::optional<QString> notes;
    // None: the grand total (paid in full). Not used with splits.
    std::optional<double> paidAmount;
    std::optional<QList<InvoicePaymentSplitInput>> paymentSplits;
    // With recordCashBoxMovement: which payment types go to the cash box,
    // for each part of a split as for a single payment. None: the store's
    // rule per type from the settings file.
    std::function<bool(PaymentKind kind)> cashBoxRule;
    // Sales only.
    bool creditOverpayToCustomer = false;
    bool allowCreditLimitOverride = false;
    std::optional<QString> priceListId;
    std::optional<QString> appliedTaxesJson;
    std::optional<QString> warehouseId;
    // New invoices: the cheque, card or wallet its payment was made with (the
    // capture dialogs' answers with the payment they cover). The service
    // names the new invoice in it and writes the record in the invoice's
    // posting transaction, so the invoice and its payment record are saved
    // together or not at all; a refused record refuses the invoice.
    std::optional<InvoiceSettlementInput> settlement;
};
