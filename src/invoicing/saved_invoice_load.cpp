/*
 * Translates a stored invoice or quote into the values the editor starts from. build copies the
 * header fields, asks taxIdsFromHeader which taxes to tick and runs each item through
 * lineFromStoredItem, then settles the payment. It reads its Source and writes a fresh result,
 * with the document side deciding which sale-specific fields are filled.
 */
#include "invoicing/saved_invoice_load.h"

#include "foundation/invoice_applied_taxes_codec.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/sale_unit_rules.h"

InvoiceLineDraft SavedInvoiceLoad::lineFromStoredItem(const InvoiceItemRow& item, const QString& fallbackBaseUnit) {
    QString base = item.productUnitName.trimmed();
    if (base.isEmpty()) {
        base = fallbackBaseUnit.trimmed();
    }
    const QString entry = item.entryUnitName.value_or(QString()).trimmed();
    // Names are compared loosely, so an entry unit " box " on a product with base unit "Box" makes
    // a base-unit line. A piece word does so whatever the base unit is called.
    const bool inBase = entry.isEmpty() || SaleUnitRules::sameUnitName(entry, base) ||
                        SaleUnitRules::unitLooksLikePiece(entry);
    InvoiceLineDraft line;
    line.productId = item.productId;
    line.productName = item.productName;
    if (line.productName.trimmed().isEmpty()) {
        line.productName = QStringLiteral("-");
    }
    // Quantity and price are taken as stored; no unit factor is applied here.
    line.quantity = item.quantity;
    line.unitPrice = item.unitPrice;
    if (inBase) {
        // When neither the item nor the fallback names a unit, the name is left unset rather than
        // set to an empty text.
        line.unitName = base.isEmpty() ? std::nullopt : std::optional<QString>(base);
        line.entryUnitChoice = InvoiceLineDraft::kBaseUnit;
    } else {
        line.unitName = entry;
        line.entryUnitChoice = entry;
    }
    return line;
}

QSet<QString> SavedInvoiceLoad::taxIdsFromHeader(const InvoiceHeaderRow& header, const QList<QVariantMap>& catalogue,
                                                 double defaultTaxPercent) {
    // Stored taxes win outright: the header's percent is looked at only when decoding yields none.
    const QList<InvoiceAppliedTax> stored = InvoiceAppliedTaxesCodec::decode(header.appliedTaxesJson);
    if (!stored.isEmpty()) {
        QSet<QString> ids;
        for (const InvoiceAppliedTax& tax : stored) {
            ids.insert(tax.id());
        }
        return ids;
    }
    // A stored 0 and a missing percent differ: 0 ends in no taxes below, while a missing one takes
    // the store's default rate and may tick the catalogue's taxes.
    const double percent = header.taxPercent.value_or(defaultTaxPercent);
    // An invoice saved without tax comes back without tax: ticking the
    // defaults would add a tax the customer never paid on the next save.
    if (percent <= InvoiceAmounts::kZero) {
        return {};
    }
    return InvoiceAppliedTaxesCodec::defaultSelectedIds(catalogue, percent);
}

SavedInvoiceLoad SavedInvoiceLoad::build(const Source& source) {
    SavedInvoiceLoad out;
    const InvoiceHeaderRow& header = source.header;
    out.invoiceId = source.invoiceId;
    // The side is checked first, so a purchase never loads as a quote, whatever its header says.
    out.priceQuote = source.side == DocumentSide::Sale && header.isPriceQuote();
    out.displayNumber = header.displayNumber();
    out.partnerId = header.partnerId;
    out.invoiceDate =
        header.invoiceDate.isValid() ? header.invoiceDate : source.now.value_or(LocalTimestamp::currentDateTime());
    out.warehouseId = header.warehouseId;
    if (source.side == DocumentSide::Sale) {
        out.priceListId = header.priceListId;
    }
    out.taxIds = taxIdsFromHeader(header, source.taxCatalogue, source.defaultTaxPercent);
    for (const InvoiceItemRow& item : source.items) {
        // The lookup is optional, and calling an empty std::function would throw, hence the test
        // before the call.
        out.lines.push_back(
            lineFromStoredItem(item, source.baseUnitOf ? source.baseUnitOf(item.productId) : QString()));
    }
    out.notes = header.notes;
    out.discount = header.discountAmount;
    if (header.paidAmount > InvoiceAmounts::kZero) {
        out.paidAmount = header.paidAmount;
    }
    PaymentKind kind = header.paymentKind;
    // Purchases are exempt: a deferred purchase stays deferred whatever the credit setting.
    if (source.side == DocumentSide::Sale && !source.allowCreditSales && kind == PaymentKind::Deferred) {
        kind = PaymentKind::Cash;
    }
    out.paymentKind = kind;
    // More than one stored split opens the split editor even if the header names another kind: a
    // Cash header with two splits gives splitOn true while paymentKind stays Cash. With splitOn
    // false the stored splits are dropped, so the result never carries rows the editor would not
    // show.
    out.splitOn = kind == PaymentKind::Split || source.splits.size() > 1;
    out.splits = out.splitOn ? source.splits : QList<InvoicePaymentSplitInput>();
    out.overpayToAccount = source.side == DocumentSide::Sale && source.overpayToAccount;
    return out;
}
