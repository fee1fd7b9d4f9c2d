/*
 * Connects the quote desk to the invoicing service. Saving converts the desk's lines to stock
 * units, stores them as a new or updated quote, then reads back the number for the print. Loading
 * and reprinting go the other way, from the stored header and items to lines in entry units or to
 * printable texts. Refusals are thrown as ServiceException with a localised message, and the
 * checks for them run before anything is written. The class holds no quote between calls, so each
 * call names the quote it works on.
 */
#include "invoicing/quote_desk_workflow.h"

#include "core/catalog_text.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"

#include <QDateTime>

namespace {
using L = AppLocalizations;
} // namespace

// Keeps only a reference, so the service must outlive the workflow.
QuoteDeskWorkflow::QuoteDeskWorkflow(InvoicingService& invoicing) : _invoicing(invoicing) {}

QuoteDeskWorkflow::Saved QuoteDeskWorkflow::save(const QuoteDeskLineBook& lines,
                                                 const std::optional<QString>& customerId,
                                                 const std::optional<QString>& customerName,
                                                 const std::optional<QString>& editingQuoteId, double taxPercent) {
    if (lines.isEmpty()) {
        throw ServiceException(L::qdAddItemsFirst());
    }
    PriceQuoteInput input;
    // A blank customer id is stored as no customer.
    input.customerId = CatalogText::trimmedOrNone(customerId);
    input.lines = lines.toLineInputs();
    input.notes = L::qdQuoteNote();
    input.taxPercent = taxPercent;
    Saved saved;
    // A blank editing id counts as none and creates a new quote; otherwise the existing one is
    // updated and keeps its id.
    if (const auto editing = CatalogText::trimmedOrNone(editingQuoteId)) {
        _invoicing.updatePriceQuote(*editing, input);
        saved.id = *editing;
    } else {
        saved.id = _invoicing.createPriceQuote(input);
    }
    // The number the service gave the quote (kept on an update).
    saved.number = _invoicing.invoiceDisplayNumber(saved.id, DocumentSide::Sale);
    saved.print.number = saved.number;
    // A name without a customer id is left off the print, so the paper never names a customer the
    // quote was not saved with.
    saved.print.customerName = input.customerId ? CatalogText::trimmedOrNone(customerName) : std::nullopt;
    saved.print.rows = lines.printableRows();
    // Computed from the same lines and rate that were handed to the service, not from the desk's
    // entry prices.
    saved.print.figures = QuoteDeskFigures::of(input.lines, taxPercent);
    return saved;
}

QuoteDeskWorkflow::Loaded QuoteDeskWorkflow::loadForEdit(const QString& quoteId, const QString& customerText,
                                                         const CustomerNameLookup& knownName,
                                                         const QuoteDeskLineBook::RowLookup& catalogue) {
    const auto header = _invoicing.invoiceHeaderById(quoteId, DocumentSide::Sale);
    // Checked before the items are read, so an ordinary sale invoice is never opened as a quote.
    if (!header || !header->isPriceQuote()) {
        throw ServiceException(L::qdQuoteOpenFailed());
    }
    const std::vector<InvoiceItemRow> items = _invoicing.salesInvoiceItemsForEdit(quoteId);
    Loaded out;
    out.id = quoteId;
    out.number = header->displayNumber();
    const QString customerId = header->partnerId.value_or(QString());
    if (!customerId.isEmpty()) {
        // The name shown in the list comes first, then the desk's own lookup, and last the id
        // itself, so a loaded customer always has some text.
        QString name = customerText.trimmed();
        if (name.isEmpty() && knownName) {
            name = knownName(customerId).trimmed();
        }
        out.customerId = customerId;
        out.customerName = name.isEmpty() ? customerId : name;
    }
    // Turns stock units back into entry units and merges items of the same product and unit, so
    // there may be fewer lines than items.
    out.lines = QuoteDeskLineBook::linesFromStoredItems(items, catalogue);
    return out;
}

QuotePrint QuoteDeskWorkflow::reprint(const QString& quoteId, const std::optional<QString>& customerName) {
    const auto header = _invoicing.invoiceHeaderById(quoteId, DocumentSide::Sale);
    if (!header) {
        throw ServiceException(L::qdQuoteReprintFailed());
    }
    QuotePrint print;
    print.number = header->displayNumber();
    print.customerName = CatalogText::trimmedOrNone(customerName);
    for (const InvoiceItemRow& item : _invoicing.salesInvoiceItemsForEdit(quoteId)) {
        const QString name = item.productName.isEmpty() ? item.productId : item.productName;
        // Both the quantity and the price below are converted with this factor; it is at least
        // usable as a divisor, being 1 when the stored one is missing or not above 0.
        const double f = QuoteDeskLineBook::storedFactor(item.toBaseFactor);
        QString unit = item.entryUnitName.value_or(QString()).trimmed();
        // The label falls back from the entry unit to the product's unit and then to a fixed text.
        if (unit.isEmpty()) {
            unit = item.productUnitName.trimmed();
        }
        if (unit.isEmpty()) {
            unit = L::qdUnitFallback();
        }
        const double unitPrice = item.unitPrice;
        const double q = item.quantity / f;
        // Taken from the full values, not from the printed ones. A stored 24 at 5 with factor 12
        // prints 2 at 60 with a total of 120.
        const double lineTotal = q * unitPrice * f;
        print.rows << QStringList{name, unit, QuoteDeskLineBook::fmtQty(q), QuoteDeskLineBook::moneyText(unitPrice * f),
                                  QuoteDeskLineBook::moneyText(lineTotal)};
    }
    // The stored figures: the total the quote was saved with, its lines
    // subtotal, tax rate and discount.
    QuoteDeskFigures& f = print.figures;
    f.subtotal = header->lineSubtotal;
    f.discount = header->discountAmount;
    f.taxPercent = header->taxPercent.value_or(0);
    f.total = header->total;
    // Derived from the stored amounts instead of recalculated from the rate, so that the printed
    // figures add up to the stored total: 115 - (110 - 10) gives 15.
    f.taxAmount = f.total - (f.subtotal - f.discount);
    return print;
}

std::vector<InvoiceListRow> QuoteDeskWorkflow::savedQuotes() { return _invoicing.listRecentPriceQuotes(kSavedListLimit); }

void QuoteDeskWorkflow::deleteQuote(const QString& quoteId) { _invoicing.deletePriceQuote(quoteId); }

QuoteDeskWorkflow::IssuedSale QuoteDeskWorkflow::issueSale(const QString& quoteId) {
    const auto header = _invoicing.invoiceHeaderById(quoteId, DocumentSide::Sale);
    // Only a price quote can be turned into a sale; anything else is refused before the conversion
    // writes.
    if (!header || !header->isPriceQuote()) {
        throw ServiceException(L::qdQuoteOpenFailed());
    }
    IssuedSale out;
    out.total = header->total;
    // The quote's stored total is passed on and also reported back, so the amount shown is the one
    // the conversion was given.
    out.saleId = _invoicing.convertPriceQuoteToSale(header->partnerId, quoteId, true, out.total);
    // Asked with the id of the new sale, not of the quote, so the desk shows the sale's own
    // number.
    out.number = _invoicing.invoiceDisplayNumber(out.saleId, DocumentSide::Sale);
    return out;
}

QString QuoteDeskWorkflow::listTitle(const InvoiceListRow& row) {
    // A row without a number is passed as an invalid QVariant, which leaves the wording of that
    // case to the formatter.
    return L::qdSavedQuoteTitle(InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber)
                                                                                : QVariant()));
}

QString QuoteDeskWorkflow::listCustomer(const InvoiceListRow& row) {
    const QString name = row.partnerName.value_or(QString()).trimmed();
    return name.isEmpty() ? L::qdWalkInCustomer() : name;
}

QString QuoteDeskWorkflow::listDate(const InvoiceListRow& row) {
    const QDateTime date = LocalTimestamp::parse(row.invoiceDate);
    // A date that cannot be parsed is shown as stored, so the row never loses it.
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : row.invoiceDate;
}
