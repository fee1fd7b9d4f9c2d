#pragma once

#include "foundation/document_side.h"
#include "foundation/payment_kind.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

// Where a stored invoice stands. A row without a status is posted; a status
// the program does not know is Other (neither posted nor a quote).
enum class InvoiceStatus { Posted, Draft, Quote, Voided, Other };

// The stored header of a sales or purchase invoice (or a quote) as the
// screens, reports and the invoice's own rules read it: every column is read
// here once, by name, into its type. Amounts are the stored doubles; a text
// amount reads in the C locale and one that does not read is 0.
struct InvoiceHeaderRow {
    QString id;
    QString organizationId;
    QString branchId;
    DocumentSide side = DocumentSide::Sale;
    // The customer of a sale or the supplier of a purchase, trimmed; none
    // when blank.
    std::optional<QString> partnerId;
    // A whole number; none when missing, a real or text that is no number.
    std::optional<qint64> invoiceNumber;
    // The stored local time; invalid when it does not read.
    QDateTime invoiceDate;
    double total = 0;
    PaymentKind paymentKind = PaymentKind::Cash;
    InvoiceStatus status = InvoiceStatus::Posted;
    QString notes;
    double discountAmount = 0;
    // None when missing or not a number: each reader has its own default.
    std::optional<double> taxPercent;
    double lineSubtotal = 0;
    // 1: the lines subtotal, discount and tax are stored; anything else is
    // an older header whose total holds what was charged.
    qint64 totalsFormat = 0;
    double paidAmount = 0;
    // None when missing or not a whole number.
    std::optional<qint64> transactionVersion;
    std::optional<qint64> rowVersion;
    // Trimmed; none when blank. Purchases have no price list.
    std::optional<QString> priceListId;
    std::optional<QString> warehouseId;
    // The ticked taxes as stored (InvoiceAppliedTaxesCodec); empty for none.
    QString appliedTaxesJson;

    bool isPriceQuote() const { return status == InvoiceStatus::Quote; }
    // "0042", or "-" without a number.
    QString displayNumber() const;

    // A stored header row (column name → value) of the given side.
    static InvoiceHeaderRow fromMap(const QVariantMap& row, DocumentSide side);
    // A stored invoiceStatus, trimmed and in lower case; null is Posted.
    static InvoiceStatus statusFromStored(const QVariant& value);
};
