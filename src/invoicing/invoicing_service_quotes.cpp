// Price quotes: sales rows with status "quote" that never post.
#include "invoicing/invoicing_service.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoicing_messages.h"
#include "invoicing/lines_below_zero.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Both writers call this before opening their transaction, so lines and discount that the shared
// arithmetic rejects stop the save before a number is allocated or a row is touched. The
// std::invalid_argument becomes LinesBelowZero here.
InvoiceHeaderAmounts quoteAmounts(const PriceQuoteInput& input) {
    try {
        return InvoiceAmounts::computeInvoiceHeaderAmounts(input.lines, input.discountAmount, input.taxPercent);
    } catch (const std::invalid_argument&) {
        throw LinesBelowZero();
    }
}

// Absent, empty and blank-only text all become an invalid QVariant instead of an empty string, so
// the column has one form for "not given". Other text is stored trimmed: "  abc " is bound as
// "abc".
QVariant optionalTrimmed(const std::optional<QString>& text) {
    const QString t = text.value_or(QString()).trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The quote's row in the session's branch, refused when missing or not a
// quote.
void requireQuote(QSqlDatabase& db, const QString& quoteId, const AppUserSession& session, const QString& missing) {
    // The lookup carries organization and branch, so a quote of another branch ends in the same
    // "missing" message as an id that does not exist.
    const auto row = InvoicingService::scopedInvoiceRow(db, DocumentSide::Sale, quoteId,
                                                        session.organizationId, session.branchId);
    if (!row) {
        throw ServiceException(missing);
    }
    // This check is what keeps updatePriceQuote and deletePriceQuote off other sales documents,
    // which share the salesInvoices table. Without it an edit could replace a sale's items and set
    // its status to 'quote'.
    if (!row->isPriceQuote()) {
        throw ServiceException(InvoicingMessages::notAQuote());
    }
}

// Items are inserted in the order of the input, and the item queries read them back by rowid. Each
// row gets a fresh id, also when an edit writes the same lines again.
void insertQuoteItems(QSqlDatabase& db, const QString& quoteId, const std::vector<InvoiceLineInput>& lines) {
    for (const InvoiceLineInput& line : lines) {
        // entryUnitName may be absent from this map, and then an invalid QVariant is bound in its
        // place.
        const QVariantMap unit = line.entryUnitDbFields();
        Sql::run(db,
                  "INSERT INTO salesInvoiceItems (id, invoiceId, productId, quantity, unitPrice, lineTotal, "
                  "entryUnitName, toBaseFactor) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {UuidText::v4(), quoteId, line.productId, line.quantity, line.unitPrice,
                   InvoiceAmounts::lineTotal(line),
                   unit.contains(QStringLiteral("entryUnitName")) ? unit.value(QStringLiteral("entryUnitName"))
                                                                 : QVariant(),
                   unit.value(QStringLiteral("toBaseFactor"))});
    }
}
} // namespace

namespace {
// The ticked taxes, when the caller gives them, on the quote's transaction.
void writeQuoteTaxes(QSqlDatabase& db, const QString& quoteId, const PriceQuoteInput& input) {
    // Three cases are told apart. An unset outer optional means the caller said nothing and the
    // stored taxes stay; a set outer with an unset inner one clears the column; a set inner one
    // replaces the text.
    if (!input.appliedTaxesJson) {
        return;
    }
    const std::optional<QString>& taxes = *input.appliedTaxesJson;
    Sql::run(db, "UPDATE salesInvoices SET appliedTaxesJson = ? WHERE id = ?",
             {taxes ? QVariant(*taxes) : QVariant(), quoteId});
}
} // namespace

// Stores the header, its items and its taxes in one transaction and returns the new id. The
// amounts come from quoteAmounts, not from the caller.
QString InvoicingService::createPriceQuote(const PriceQuoteInput& input) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString id = UuidText::v4();
    const QDateTime date = input.invoiceDate.value_or(QDateTime::currentDateTime());
    const InvoiceHeaderAmounts amounts = quoteAmounts(input);
    {
        SqlTransaction tx(db);
        // The number is drawn from the sale side for this organization and branch, within the same
        // transaction as the row that uses it.
        const qint64 number =
            allocateInvoiceNumber(db, DocumentSide::Sale, session.organizationId, session.branchId);
        // Four of the 17 columns are literals in the SQL: 'cash', 'quote', totalsFormat 1 and
        // paidAmount 0. The 13 bound values must keep the order of the remaining columns, so a new
        // column needs its place in both lists.
        Sql::run(db,
                  "INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, paymentType, "
                  "invoiceStatus, createdBy, notes, discountAmount, taxPercent, lineSubtotal, totalsFormat, paidAmount, "
                  "priceListId, invoiceNumber) VALUES (?, ?, ?, ?, ?, ?, 'cash', 'quote', ?, ?, ?, ?, ?, 1, 0, ?, ?)",
                  {id, session.organizationId, session.branchId, optionalTrimmed(input.customerId),
                   LocalTimestamp::format(date), amounts.grandTotal, session.userId, optionalTrimmed(input.notes),
                   amounts.discount, input.taxPercent, amounts.lineSubtotal, optionalTrimmed(input.priceListId),
                   number});
        insertQuoteItems(db, id, input.lines);
        // This is an UPDATE by id, so it has to follow the header insert; before it, no row would
        // match and the taxes would be lost silently.
        writeQuoteTaxes(db, id, input);
        tx.commit();
    }
    // Audit entry and change notice come after the commit, so a save that throws earlier leaves
    // neither behind and listeners reload data that is already stored.
    _context.audit().record(QStringLiteral("create"), QStringLiteral("priceQuote"), id,
                            QStringLiteral("Created price quote"));
    _context.changes().notify(ChangeNotices::invoices());
    return id;
}

void InvoicingService::updatePriceQuote(const QString& quoteId, const PriceQuoteInput& input) {
    _context.permissions().requireModifyInvoices();
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    // An edit that passes no date does not keep the stored one: the quote is restamped with the
    // current time.
    const QDateTime date = input.invoiceDate.value_or(QDateTime::currentDateTime());
    const InvoiceHeaderAmounts amounts = quoteAmounts(input);
    {
        SqlTransaction tx(db);
        // The check must come before the DELETE, because that statement and the UPDATE after it
        // match on the id alone and rely on the branch and status having been confirmed here.
        requireQuote(db, quoteId, session, InvoicingMessages::quoteNotFoundForEdit());
        // Items are replaced as a whole instead of being compared line by line, so item ids do not
        // survive an edit.
        Sql::run(db, "DELETE FROM salesInvoiceItems WHERE invoiceId = ?", {quoteId});
        // invoiceNumber and createdBy are not in the SET list, so an edited quote keeps its number
        // and its first author.
        Sql::run(db,
                  "UPDATE salesInvoices SET customerId = ?, invoiceDate = ?, total = ?, priceListId = ?, invoiceStatus = "
                  "'quote', notes = ?, discountAmount = ?, taxPercent = ?, lineSubtotal = ?, totalsFormat = 1, "
                  "paidAmount = 0 WHERE id = ?",
                  {optionalTrimmed(input.customerId), LocalTimestamp::format(date), amounts.grandTotal,
                   optionalTrimmed(input.priceListId), optionalTrimmed(input.notes), amounts.discount,
                   input.taxPercent, amounts.lineSubtotal, quoteId});
        insertQuoteItems(db, quoteId, input.lines);
        writeQuoteTaxes(db, quoteId, input);
        tx.commit();
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("priceQuote"), quoteId,
                            QStringLiteral("Updated price quote"));
    _context.changes().notify(ChangeNotices::invoices());
}

// Deletion only sets the status to 'voided'. The header row, its number and its items stay in the
// database, while listRecentPriceQuotes, which asks for 'quote', no longer returns it.
void InvoicingService::deletePriceQuote(const QString& quoteId) {
    const AppUserSession session = _context.requireSession();
    const QString id = quoteId.trimmed();
    if (id.isEmpty()) {
        throw ServiceException(InvoicingMessages::quoteIdInvalid());
    }
    QSqlDatabase db = _context.database();
    {
        SqlTransaction tx(db);
        requireQuote(db, id, session, InvoicingMessages::quoteNotFound());
        Sql::run(db,
                  "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = ? AND organizationId = ? AND branchId = ?",
                  {id, session.organizationId, session.branchId});
        tx.commit();
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("priceQuote"), id,
                            QStringLiteral("Deleted price quote"));
    _context.changes().notify(ChangeNotices::invoices());
}

// Rebuilds a sale input from the stored quote and hands it to createSale, whose new invoice id is
// returned. Prices, discount and tax percent come from the quote; the caller supplies only the
// paid amount, the cash box flag and, if wanted, another customer.
QString InvoicingService::convertPriceQuoteToSale(const std::optional<QString>& customerId, const QString& quoteId,
                                                  bool recordCashBoxMovement, double paidAmount) {
    _context.permissions().requireModifyInvoices();
    _context.requireSession();
    const auto quote = invoiceHeaderById(quoteId, DocumentSide::Sale);
    // A missing id, another branch's quote and a sales row that is not a quote all give the same
    // message here, unlike in requireQuote.
    if (!quote || !quote->isPriceQuote()) {
        throw ServiceException(InvoicingMessages::quoteNotFound());
    }
    InvoiceCreateInput sale;
    for (const InvoiceItemRow& item : salesInvoiceItemsForEdit(quoteId)) {
        InvoiceLineInput line;
        line.productId = item.productId;
        line.quantity = item.quantity;
        line.unitPrice = item.unitPrice;
        // The unit the quote was written in stays on the sale's lines.
        if (item.entryUnitName && !item.entryUnitName->trimmed().isEmpty()) {
            line.unitLabel = *item.entryUnitName;
        }
        // A line stored without a factor counts as entered in the base unit, hence 1.0.
        line.entryFactor = item.toBaseFactor.value_or(1.0);
        sale.lines.push_back(line);
    }
    if (sale.lines.empty()) {
        throw ServiceException(InvoicingMessages::quoteHasNoItems());
    }
    // A customer passed by the caller wins over the one on the quote. When both are absent or the
    // given one is blank, partnerId keeps its default.
    const QString given = customerId.value_or(QString()).trimmed();
    if (!given.isEmpty()) {
        sale.partnerId = given;
    } else if (quote->partnerId) {
        sale.partnerId = *quote->partnerId;
    }
    // The sale takes over the quote's date, not the day of conversion; the current time is used
    // only when the stored date is invalid.
    sale.invoiceDate = quote->invoiceDate.isValid() ? quote->invoiceDate : QDateTime::currentDateTime();
    sale.paymentKind = PaymentKind::Cash;
    sale.recordCashBoxMovement = recordCashBoxMovement;
    sale.discountAmount = quote->discountAmount;
    sale.taxPercent = quote->taxPercent.value_or(0);
    const QString notes = quote->notes.trimmed();
    if (!notes.isEmpty()) {
        sale.notes = notes;
    }
    // A quote stored before its totals were rounded still pays in cents.
    sale.paidAmount = MoneyRounding::round(paidAmount);
    sale.priceListId = quote->priceListId;
    return createSale(sale).invoiceId;
}

std::vector<InvoiceListRow> InvoicingService::listRecentPriceQuotes(int limit) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    std::vector<InvoiceListRow> out;
    // A row with a NULL status counts as 'posted' and so is not listed as a quote. Quotes with the
    // same date are ordered by number, highest first. A negative limit becomes 0 and gives an
    // empty list, since SQLite reads a negative LIMIT as no limit.
    for (const QVariantMap& row :
         Sql::rows(db,
                   "SELECT h.id, h.invoiceNumber, h.invoiceDate, h.total, h.paymentType, h.customerId, "
                   "c.name AS customerName FROM salesInvoices h LEFT JOIN customers c ON c.id = h.customerId "
                   "WHERE h.organizationId = ? AND h.branchId = ? AND COALESCE(h.invoiceStatus, 'posted') = 'quote' "
                   "ORDER BY h.invoiceDate DESC, h.invoiceNumber DESC LIMIT ?",
                   {session.organizationId, session.branchId, std::max(0, limit)})) {
        out.push_back(InvoiceListRow::fromMap(row, DocumentSide::Sale, session.organizationId));
    }
    return out;
}
