#include "invoicing/saved_invoice_load.h"

#include "foundation/invoice_applied_taxes_codec.h"
#include "foundation/local_timestamp.h"
#include "foundation/payment_kind.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/sale_unit_rules.h"
#include "printing/invoice_display_number.h"

namespace {
std::optional<QString> trimmedValue(const QVariantMap& map, const QString& key) {
    const QString text = map.value(key).toString().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

InvoiceLineDraft SavedInvoiceLoad::lineFromStoredItem(const QVariantMap& item, const QString& fallbackBaseUnit) {
    QString base = item.value(QStringLiteral("productUnitName")).toString().trimmed();
    if (base.isEmpty()) {
        base = fallbackBaseUnit.trimmed();
    }
    const QString entry = item.value(QStringLiteral("entryUnitName")).toString().trimmed();
    const bool inBase = entry.isEmpty() || SaleUnitRules::sameUnitName(entry, base) ||
                        SaleUnitRules::unitLooksLikePiece(entry);
    InvoiceLineDraft line;
    line.productId = item.value(QStringLiteral("productId")).toString();
    line.productName = item.value(QStringLiteral("productName")).toString();
    if (line.productName.trimmed().isEmpty()) {
        line.productName = QStringLiteral("-");
    }
    line.quantity = InvoiceAmounts::storedNumber(item.value(QStringLiteral("quantity")), 0);
    line.unitPrice = InvoiceAmounts::storedNumber(item.value(QStringLiteral("unitPrice")), 0);
    if (inBase) {
        line.unitName = base.isEmpty() ? std::nullopt : std::optional<QString>(base);
        line.entryUnitChoice = InvoiceLineDraft::kBaseUnit;
    } else {
        line.unitName = entry;
        line.entryUnitChoice = entry;
    }
    return line;
}

QSet<QString> SavedInvoiceLoad::taxIdsFromHeader(const QVariantMap& header, const QList<QVariantMap>& catalogue,
                                                 double defaultTaxPercent) {
    const QList<InvoiceAppliedTax> stored =
        InvoiceAppliedTaxesCodec::decode(header.value(QStringLiteral("appliedTaxesJson")).toString());
    if (!stored.isEmpty()) {
        QSet<QString> ids;
        for (const InvoiceAppliedTax& tax : stored) {
            ids.insert(tax.id());
        }
        return ids;
    }
    const QVariant storedPercent = header.value(QStringLiteral("taxPercent"));
    const double percent = storedPercent.isNull() ? defaultTaxPercent
                                                  : InvoiceAmounts::storedNumber(storedPercent, defaultTaxPercent);
    // An invoice saved without tax comes back without tax: ticking the
    // defaults would add a tax the customer never paid on the next save.
    if (percent <= InvoiceAmounts::kZero) {
        return {};
    }
    return InvoiceAppliedTaxesCodec::defaultSelectedIds(catalogue, percent);
}

SavedInvoiceLoad SavedInvoiceLoad::build(const Source& source) {
    SavedInvoiceLoad out;
    const QVariantMap& header = source.header;
    out.invoiceId = source.invoiceId;
    out.priceQuote = source.side == DocumentSide::Sale && InvoicingService::invoiceRowIsPriceQuote(header);
    out.displayNumber = InvoiceDisplayNumber::fromRow(header);
    out.partnerId = trimmedValue(header, source.side == DocumentSide::Sale ? QStringLiteral("customerId")
                                                                           : QStringLiteral("supplierId"));
    const QDateTime parsed = LocalTimestamp::parse(header.value(QStringLiteral("invoiceDate")).toString());
    out.invoiceDate = parsed.isValid() ? parsed : source.now.value_or(LocalTimestamp::currentDateTime());
    out.warehouseId = trimmedValue(header, QStringLiteral("warehouseId"));
    if (source.side == DocumentSide::Sale) {
        out.priceListId = trimmedValue(header, QStringLiteral("priceListId"));
    }
    out.taxIds = taxIdsFromHeader(header, source.taxCatalogue, source.defaultTaxPercent);
    for (const QVariantMap& item : source.items) {
        const QString productId = item.value(QStringLiteral("productId")).toString();
        out.lines.push_back(
            lineFromStoredItem(item, source.baseUnitOf ? source.baseUnitOf(productId) : QString()));
    }
    out.notes = header.value(QStringLiteral("notes")).toString();
    out.discount = InvoiceAmounts::storedNumber(header.value(QStringLiteral("discountAmount")), 0);
    const double paid = InvoiceAmounts::storedNumber(header.value(QStringLiteral("paidAmount")), 0);
    if (paid > InvoiceAmounts::kZero) {
        out.paidAmount = paid;
    }
    PaymentKind kind = PaymentKinds::fromStored(header.value(QStringLiteral("paymentType")).toString());
    if (source.side == DocumentSide::Sale && !source.allowCreditSales && kind == PaymentKind::Deferred) {
        kind = PaymentKind::Cash;
    }
    out.paymentKind = kind;
    out.splitOn = kind == PaymentKind::Split || source.splits.size() > 1;
    out.splits = out.splitOn ? source.splits : QList<InvoicePaymentSplitInput>();
    out.overpayToAccount = source.side == DocumentSide::Sale && source.overpayToAccount;
    return out;
}
