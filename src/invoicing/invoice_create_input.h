#pragma once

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
    QString paymentType;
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
    std::function<bool(const QString& paymentType)> cashBoxRule;
    // Sales only.
    bool creditOverpayToCustomer = false;
    bool allowCreditLimitOverride = false;
    std::optional<QString> priceListId;
    std::optional<QString> appliedTaxesJson;
    std::optional<QString> warehouseId;
    // New invoices: runs inside the invoice's posting transaction once its
    // rows are written (the cheque, card or wallet record of its payment),
    // so the invoice and its payment record are saved together or not at
    // all. A throw refuses the posting.
    std::function<void(const QString& invoiceId)> completeInTransaction;
};
