#include "invoicing/quote_desk_workflow.h"

#include "core/catalog_text.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "storage/row_columns.h"

#include <QDateTime>

namespace {
using L = AppLocalizations;
} // namespace

QuoteDeskWorkflow::QuoteDeskWorkflow(InvoicingService& invoicing) : _invoicing(invoicing) {}

QuoteDeskWorkflow::Saved QuoteDeskWorkflow::save(const QuoteDeskLineBook& lines,
                                                 const std::optional<QString>& customerId,
                                                 const std::optional<QString>& customerName,
                                                 const std::optional<QString>& editingQuoteId, double taxPercent) {
    if (lines.isEmpty()) {
        throw ServiceException(L::qdAddItemsFirst());
    }
    PriceQuoteInput input;
    input.customerId = CatalogText::trimmedOrNone(customerId);
    input.lines = lines.toLineInputs();
    input.notes = L::qdQuoteNote();
    input.taxPercent = taxPercent;
    Saved saved;
    if (const auto editing = CatalogText::trimmedOrNone(editingQuoteId)) {
        _invoicing.updatePriceQuote(*editing, input);
        saved.id = *editing;
    } else {
        saved.id = _invoicing.createPriceQuote(input);
    }
    // The number the service gave the quote (kept on an update).
    saved.number = _invoicing.invoiceDisplayNumber(saved.id, DocumentSide::Sale);
    saved.print.number = saved.number;
    saved.print.customerName = input.customerId ? CatalogText::trimmedOrNone(customerName) : std::nullopt;
    saved.print.rows = lines.printableRows();
    saved.print.figures = QuoteDeskFigures::of(input.lines, taxPercent);
    return saved;
}

QuoteDeskWorkflow::Loaded QuoteDeskWorkflow::loadForEdit(const QString& quoteId, const QString& customerText,
                                                         const CustomerNameLookup& knownName,
                                                         const QuoteDeskLineBook::RowLookup& catalogue) {
    const auto header = _invoicing.invoiceHeaderById(quoteId, DocumentSide::Sale);
    if (!header || !InvoicingService::invoiceRowIsPriceQuote(*header)) {
        throw ServiceException(L::qdQuoteOpenFailed());
    }
    const std::vector<QVariantMap> items = _invoicing.salesInvoiceItemsForEdit(quoteId);
    Loaded out;
    out.id = quoteId;
    out.number = InvoiceDisplayNumber::fromRow(*header);
    const QString customerId = RowColumns::text(*header, QStringLiteral("customerId")).trimmed();
    if (!customerId.isEmpty()) {
        QString name = customerText.trimmed();
        if (name.isEmpty() && knownName) {
            name = knownName(customerId).trimmed();
        }
        out.customerId = customerId;
        out.customerName = name.isEmpty() ? customerId : name;
    }
    out.lines = QuoteDeskLineBook::linesFromStoredItems(items, catalogue);
    return out;
}

QuotePrint QuoteDeskWorkflow::reprint(const QString& quoteId, const std::optional<QString>& customerName) {
    const auto header = _invoicing.invoiceHeaderById(quoteId, DocumentSide::Sale);
    if (!header) {
        throw ServiceException(L::qdQuoteReprintFailed());
    }
    QuotePrint print;
    print.number = InvoiceDisplayNumber::fromRow(*header);
    print.customerName = CatalogText::trimmedOrNone(customerName);
    double sum = 0;
    for (const QVariantMap& item : _invoicing.salesInvoiceItemsForEdit(quoteId)) {
        QString name = RowColumns::text(item, QStringLiteral("productName"));
        if (name.isEmpty()) {
            name = RowColumns::text(item, QStringLiteral("productId"));
        }
        const double f = QuoteDeskLineBook::storedFactor(item.value(QStringLiteral("toBaseFactor")));
        QString unit = RowColumns::text(item, QStringLiteral("entryUnitName")).trimmed();
        if (unit.isEmpty()) {
            unit = RowColumns::text(item, QStringLiteral("productUnitName")).trimmed();
        }
        if (unit.isEmpty()) {
            unit = L::qdUnitFallback();
        }
        const double unitPrice = item.value(QStringLiteral("unitPrice")).toDouble();
        const double q = item.value(QStringLiteral("quantity")).toDouble() / f;
        const double lineTotal = q * unitPrice * f;
        print.rows << QStringList{name, unit, QuoteDeskLineBook::fmtQty(q), QuoteDeskLineBook::moneyText(unitPrice * f),
                                  QuoteDeskLineBook::moneyText(lineTotal)};
        sum += lineTotal;
    }
    // The stored figures: the total the quote was saved with, its tax rate
    // and discount; the lines only stand in for a missing subtotal.
    QuoteDeskFigures& f = print.figures;
    f.subtotal = InvoiceAmounts::storedNumber(header->value(QStringLiteral("lineSubtotal")), sum);
    f.discount = InvoiceAmounts::storedNumber(header->value(QStringLiteral("discountAmount")), 0);
    f.taxPercent = InvoiceAmounts::storedNumber(header->value(QStringLiteral("taxPercent")), 0);
    const QVariant stored = header->value(QStringLiteral("total"));
    f.total = stored.isNull() || !stored.isValid()
                  ? (f.subtotal - f.discount) * (1 + f.taxPercent / 100)
                  : InvoiceAmounts::storedNumber(stored, 0);
    f.taxAmount = f.total - (f.subtotal - f.discount);
    return print;
}

std::vector<InvoiceListRow> QuoteDeskWorkflow::savedQuotes() { return _invoicing.listRecentPriceQuotes(kSavedListLimit); }

void QuoteDeskWorkflow::deleteQuote(const QString& quoteId) { _invoicing.deletePriceQuote(quoteId); }

QuoteDeskWorkflow::IssuedSale QuoteDeskWorkflow::issueSale(const QString& quoteId) {
    const auto header = _invoicing.invoiceHeaderById(quoteId, DocumentSide::Sale);
    if (!header || !InvoicingService::invoiceRowIsPriceQuote(*header)) {
        throw ServiceException(L::qdQuoteOpenFailed());
    }
    IssuedSale out;
    out.total = InvoiceAmounts::storedNumber(header->value(QStringLiteral("total")), 0);
    const QString customerId = RowColumns::text(*header, QStringLiteral("customerId")).trimmed();
    out.saleId = _invoicing.convertPriceQuoteToSale(
        customerId.isEmpty() ? std::nullopt : std::optional<QString>(customerId), quoteId, true, out.total);
    out.number = _invoicing.invoiceDisplayNumber(out.saleId, DocumentSide::Sale);
    return out;
}

QString QuoteDeskWorkflow::listTitle(const InvoiceListRow& row) {
    return L::qdSavedQuoteTitle(InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber)
                                                                                : QVariant()));
}

QString QuoteDeskWorkflow::listCustomer(const InvoiceListRow& row) {
    const QString name = row.partnerName.value_or(QString()).trimmed();
    return name.isEmpty() ? L::qdWalkInCustomer() : name;
}

QString QuoteDeskWorkflow::listDate(const InvoiceListRow& row) {
    const QDateTime date = LocalTimestamp::parse(row.invoiceDate);
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : row.invoiceDate;
}
