#pragma once

#include "foundation/payment_kind.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class PostingContext;

// One line handed to the invoice document service: quantity and price (the
// unit cost on purchases) in the product's base unit.
struct InvoiceDraftLine {
    QString lineId{};
    QString productId{};
    double quantity = 0;
    double unitPrice = 0;
    // The unit the line was typed in: its label (none for the base unit)
    // and how many base units one of it holds.
    std::optional<QString> entryUnitName{};
    double toBaseFactor = 1;
};

// A new sales or purchase invoice as the document service stores it.
struct InvoiceDraftInput {
    QString invoiceId;
    QString organizationId;
    QString branchId;
    QString userId;
    // Blank or none: the organization's walk-in partner.
    std::optional<QString> partnerId;
    QDateTime invoiceDate;
    std::optional<qint64> invoiceNumber;
    std::vector<InvoiceDraftLine> lines;
    double lineSubtotal = 0;
    double discountAmount = 0;
    double taxPercent = 0;
    double total = 0;
    double paidAmount = 0;
    PaymentKind paymentKind = PaymentKind::Cash;
    std::optional<QString> priceListId; // sales only
    QString warehouseId;
    std::optional<QString> notes;
    std::optional<QString> appliedTaxesJson;
    bool recordCashBoxMovement = true;
    // What of the paid amount goes to the cash box when not all of it does
    // (a split paid partly by card or wallet); none: the paid amount.
    std::optional<double> cashBoxAmount;
    // Sales: the change of an overpaid invoice stays on the customer's
    // account, so the whole paid amount stays in the cash box.
    bool keepOverpaymentAsCredit = false;
    // The invoice's own further rows, written in the posting transaction.
    std::function<void(PostingContext&)> completeInTransaction;
};
