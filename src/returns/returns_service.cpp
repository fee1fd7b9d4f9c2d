/*
 * Creates sale and purchase returns against an invoice and reads them back for editing and lists.
 * Both kinds of return run through createReturn(), which checks the input, compares it with the
 * invoice, works out discount and tax, applies the store's policies, and only then drafts and
 * posts; the audit entry and the change notice follow a successful posting. The tables and columns
 * of each side come from ReturnPostingKind, so one query text serves both. Database access goes
 * through the shared context, and the queries on returns and invoices are limited to the session's
 * organization and branch.
 */
#include "returns/returns_service.h"

#include "core/catalog_text.h"
#include "core/domain_context.h"
#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoicing_messages.h"
#include "partners/partner_service.h"
#include "posting/posting_failure_record.h"
#include "posting/returns/return_post_db.h"
#include "posting/returns/return_posting_kind.h"
#include "posting/returns/transaction_return_sync_service.h"
#include "returns/returns_messages.h"
#include "settings/held_store_settings.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <algorithm>
#include <cmath>

namespace {
// A missing or blank status counts as posted. The same reading serves the invoice check in
// createReturn() and the return records, so a row without a status is treated alike in both.
QString statusText(const QVariant& v) {
    const QString s = CatalogText::text(v).trimmed();
    return s.isEmpty() ? QStringLiteral("posted") : s;
}
// Used for the audit entry; the posting takes its entity type from ReturnPostingKind.
QString entityType(DocumentSide side) {
    return side == DocumentSide::Sale ? QStringLiteral("sale_return") : QStringLiteral("purchase_return");
}
// Unit prices keep four decimals.
constexpr double kPriceTolerance = 0.00005;
} // namespace

ReturnsService::ReturnsService(DomainContext& context, CatalogService& catalog) : _context(context), _catalog(catalog) {}

// Puts an Arabic label before the reason for the notes. A blank reason gives an empty text, which
// createReturn() stores as no note instead of a bare label.
QString ReturnsService::mergeReturnNotes(const QString& reason) {
    const QString r = reason.trimmed();
    return r.isEmpty() ? QString() : QStringLiteral("سبب: ") + r;
}

bool ReturnsService::canOverrideReturnPolicies() const { return _context.permissions().canOverrideReturnPolicies(); }

// Throws when a policy forbids the return and otherwise changes nothing. The amount cap comes
// before the window, so a return that breaks both is refused for its amount.
void ReturnsService::enforceReturnPolicies(DocumentSide side, const std::optional<QString>& originalInvoiceId,
                                           double returnTotal) {
    const StoreUiPreferences prefs = _context.storeSettings().preferences();
    // The override right lifts the cap and the window together.
    if (canOverrideReturnPolicies()) {
        return;
    }
    const double cap = prefs.returnMaxAmountWithoutSupervisor();
    // A cap of 0 or less means no limit. The small allowance keeps a rounding remnant from
    // refusing a total equal to the cap: 500 against a cap of 500 passes.
    if (cap > 0 && returnTotal > cap + InvoiceAmounts::kZero) {
        throw ServiceException(ReturnsMessages::amountCapExceeded(returnTotal, cap));
    }
    const qint64 window = prefs.returnWindowDays();
    const QString invoiceId = originalInvoiceId.value_or(QString()).trimmed();
    // A window below one day is switched off, and without an invoice there is no date to measure
    // from.
    if (window < 1 || invoiceId.isEmpty()) {
        return;
    }
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto date = Sql::scalar(
        db,
        QStringLiteral("SELECT invoiceDate FROM ") + ReturnPostingKind::forSide(side).invoiceTable +
            QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
        {invoiceId, session.organizationId, session.branchId});
    // There is no age to compare without an invoice row. createReturn() has already refused an
    // unknown invoice before it calls this method.
    if (!date) {
        return;
    }
    // A stored date that does not parse gives no age either, so the window is not applied.
    const QDateTime invoiceDate = LocalTimestamp::parse(CatalogText::text(*date));
    if (!invoiceDate.isValid()) {
        return;
    }
    // Age is counted in full 24-hour periods of 86400000 milliseconds, not in calendar dates, and
    // rounded down. With a window of 7, an invoice 7 days and 23 hours old has age 7 and passes;
    // at 8 full days it is refused. An invoice dated in the future has a negative age and passes.
    const qint64 ageDays = static_cast<qint64>(
        std::floor(static_cast<double>(invoiceDate.msecsTo(LocalTimestamp::currentDateTime())) / 86400000.0));
    if (ageDays > window) {
        throw ServiceException(ReturnsMessages::windowExpired(window));
    }
}

QString ReturnsService::createSaleReturn(const std::optional<QString>& customerId,
                                         const std::vector<InvoiceLineInput>& lines,
                                         const QString& originalInvoiceId, RefundKind refund,
                                         const QString& reason) {
    return createReturn(DocumentSide::Sale, customerId, lines, originalInvoiceId, refund, reason);
}

// The supplier comes last here, while the sale version takes the customer first; keep the two
// orders apart when calling.
QString ReturnsService::createPurchaseReturn(const std::vector<InvoiceLineInput>& lines,
                                             const QString& originalInvoiceId, RefundKind refund,
                                             const QString& reason,
                                             const std::optional<QString>& supplierId) {
    return createReturn(DocumentSide::Purchase, supplierId, lines, originalInvoiceId, refund, reason);
}

// The cheap checks on the input run first, then the comparisons with the invoice, then the amounts
// and policies. Each refusal up to that point is thrown before the return is drafted. Returns the
// id of the posted return.
QString ReturnsService::createReturn(DocumentSide side, const std::optional<QString>& partnerId,
                                     const std::vector<InvoiceLineInput>& lines,
                                     const QString& originalInvoiceId, RefundKind refund,
                                     const QString& reason) {
    _context.permissions().requireCreateReturns();
    const AppUserSession session = _context.requireSession();
    if (lines.empty()) {
        throw ServiceException(ReturnsMessages::noLines());
    }
    for (const InvoiceLineInput& line : lines) {
        if (line.productId.trimmed().isEmpty()) {
            throw ServiceException(InvoicingMessages::missingProductId());
        }
        // Written as a negated comparison so that a quantity that is not a number is refused too;
        // the second test catches infinity.
        if (!(line.quantity > 0) || !std::isfinite(line.quantity)) {
            throw ServiceException(ReturnsMessages::invalidQuantity());
        }
        // A price of zero is accepted, so goods sold at no charge can come back; below zero,
        // infinite or not a number is refused.
        if (!(line.unitPrice >= 0) || !std::isfinite(line.unitPrice)) {
            throw ServiceException(ReturnsMessages::invalidPrice());
        }
    }
    const QString invoiceId = originalInvoiceId.trimmed();
    if (invoiceId.isEmpty()) {
        throw ServiceException(ReturnsMessages::missingOriginalInvoice());
    }
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    // The invoice's figures give the return its tax percent and its share
    // of the discount; the posting checks the invoice again in its own
    // transaction.
    const auto invoice = Sql::row(db,
                                  QStringLiteral("SELECT invoiceStatus, lineSubtotal, discountAmount, taxPercent, ") + kind.partnerColumn +
                                      QStringLiteral(" AS partnerId, "
                                                 "(SELECT COALESCE(SUM(lineTotal), 0) FROM ") +
                                      kind.invoiceItemTable + QStringLiteral(" WHERE invoiceId = i.id) AS itemsTotal FROM ") +
                                      kind.invoiceTable +
                                      QStringLiteral(" i WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                                  {invoiceId, session.organizationId, session.branchId});
    // The query is bound to the session's organization and branch, so an invoice of another branch
    // gets the same answer as one that does not exist.
    if (!invoice) {
        throw ServiceException(ReturnsMessages::originalInvoiceNotFound());
    }
    // An invoice with a blank status passes, because statusText() reads it as posted.
    if (statusText(invoice->value(QStringLiteral("invoiceStatus"))) != QLatin1String("posted")) {
        throw ServiceException(ReturnsMessages::originalInvoiceNotReturnable());
    }
    // The goods go back to whom they came from: a blank partner takes the
    // invoice's, another one is refused (a credit would land on the wrong
    // account).
    const QString invoicePartner = invoice->value(QStringLiteral("partnerId")).toString().trimmed();
    const QString givenPartner = partnerId.value_or(QString()).trimmed();
    // The refusal needs both partners to be known. When the invoice names none, the given partner
    // is accepted and goes onto the return.
    if (!givenPartner.isEmpty() && !invoicePartner.isEmpty() && givenPartner != invoicePartner) {
        throw ServiceException(ReturnsMessages::partnerNotOnInvoice(side));
    }
    // No line is refunded above what it was sold (bought) at: the unit
    // price is at most the highest price of the product's lines on the
    // invoice; the invoice's discount then takes its share off the return
    // below as it did off the sale, so the refund stays within what was
    // paid. A product not on the invoice is refused by the posting.
    for (const InvoiceLineInput& line : lines) {
        // The highest price applies to the product as a whole: if the invoice has it at 10 and at
        // 12, a returned line may carry up to 12.
        const auto sold = Sql::scalar(db,
                                      QStringLiteral("SELECT MAX(%1) FROM %2 WHERE invoiceId = ? AND productId = ?")
                                          .arg(kind.invoicePriceColumn, kind.invoiceItemTable),
                                      {invoiceId, line.productId.trimmed()});
        // MAX over no rows yields a null, so a product that is not on the invoice passes this test
        // and is left to the posting. The tolerance is half of the fourth decimal: against 12, a
        // price of 12.00004 passes and 12.0001 is refused.
        if (sold && !sold->isNull() && line.unitPrice > sold->toDouble() + kPriceTolerance) {
            throw ServiceException(ReturnsMessages::priceAboveSale(side));
        }
    }
    // When the header holds no usable subtotal, the sum of the invoice's line totals stands in, so
    // that the discount can still be shared out.
    double invoiceSubtotal = invoice->value(QStringLiteral("lineSubtotal")).toDouble();
    if (!(invoiceSubtotal > InvoiceAmounts::kZero)) {
        invoiceSubtotal = invoice->value(QStringLiteral("itemsTotal")).toDouble();
    }
    const double invoiceDiscount = invoice->value(QStringLiteral("discountAmount")).toDouble();
    // A negative percentage is taken as no tax.
    const double taxPercent = std::max(0.0, invoice->value(QStringLiteral("taxPercent")).toDouble());
    // The amounts are worked out twice. This first pass, without discount or tax, only gives the
    // return's own subtotal, which the discount share needs before the real pass below can run.
    const double subtotal = InvoiceAmounts::computeInvoiceHeaderAmounts(lines, 0, 0).lineSubtotal;
    // The return takes the part of the invoice's discount that matches its part of the goods: an
    // invoice of 200 with a discount of 20 and a return of 50 gives 20 x (50 / 200) = 5. The test
    // on the subtotal also prevents a division by zero.
    const double discountShare =
        invoiceSubtotal > InvoiceAmounts::kZero && invoiceDiscount > InvoiceAmounts::kZero
            ? invoiceDiscount * (subtotal / invoiceSubtotal)
            : 0.0;
    const InvoiceHeaderAmounts amounts = InvoiceAmounts::computeInvoiceHeaderAmounts(lines, discountShare, taxPercent);

    // The cap is compared with the final total, after discount and tax, and the check comes before
    // the draft so that a refused return leaves no record behind.
    enforceReturnPolicies(side, invoiceId, amounts.grandTotal);
    const QString note = mergeReturnNotes(reason);

    ReturnDraftInput input;
    input.organizationId = session.organizationId;
    input.branchId = session.branchId;
    // The value is set in both cases; when neither the caller nor the invoice names a partner it
    // holds an empty text, not an absent one.
    input.partnerId = givenPartner.isEmpty() ? std::optional<QString>(invoicePartner) : std::optional<QString>(givenPartner);
    input.notes = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    const QString trimmedReason = reason.trimmed();
    input.returnReason = trimmedReason.isEmpty() ? std::nullopt : std::optional<QString>(trimmedReason);
    input.lineSubtotal = amounts.lineSubtotal;
    input.discountAmount = amounts.discount;
    input.taxPercent = taxPercent;
    input.total = amounts.grandTotal;
    // The paid amount equals the total whatever the kind of refund; that kind travels separately
    // in the refund field.
    input.paidAmount = amounts.grandTotal;
    input.originalInvoiceId = invoiceId;
    input.refund = refund;
    input.returnDate = LocalTimestamp::currentDateTime();
    // The id is made before the posting because the posting wrapper, the audit entry and the
    // caller all need the same one.
    input.returnId = UuidText::v4();
    input.userId = session.userId;
    for (const InvoiceLineInput& line : lines) {
        // Product ids are trimmed as in the price check above, so the posting receives the very id
        // that was looked up. Each line gets an id of its own.
        input.lines.push_back({UuidText::v4(), line.productId.trimmed(), line.quantity, line.unitPrice});
    }
    TransactionReturnSyncService documents(_context.databaseService());
    // The callback holds the input and the document service by reference, so it must run before
    // this method ends. The return id is passed beside it, and the side decides which document is
    // created.
    const PostingResult result = PostingFailureRecord::draftAndPost(
        _context, ReturnPostingKind::forSide(side).entityType, input.returnId, [&] {
            return side == DocumentSide::Sale ? documents.createSalesReturnDraftAndPost(input)
                                              : documents.createPurchaseReturnDraftAndPost(input);
        });
    // A failed posting leaves here, so neither the audit entry nor the change notice below
    // describes a return that was not posted.
    if (!result.success()) {
        throw ServiceException(ReturnsMessages::postingFailed(result));
    }
    _context.audit().record(QStringLiteral("create"), entityType(side), input.returnId,
                            (side == DocumentSide::Sale ? QStringLiteral("Sale return total ")
                                                        : QStringLiteral("Purchase return total ")) +
                                DoubleText::toQString(input.total));
    // Comes last, once the return is posted and audited, so listeners do not read the list too
    // early.
    noticeReturnsChanged();
    return input.returnId;
}

// Reads one return in two steps, the header with its partner and invoice number and then its
// lines. Despite the name it changes nothing, but it asks for the same permission as creating a
// return.
ReturnDocument ReturnsService::getReturnDocumentForEdit(DocumentSide side, const QString& returnId) {
    _context.permissions().requireCreateReturns();
    const AppUserSession session = _context.requireSession();
    const QString id = returnId.trimmed();
    if (id.isEmpty()) {
        throw ServiceException(ReturnsMessages::invalidReturnId());
    }
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    // The left join keeps a return whose partner record is gone; its name is then absent. The
    // invoice number comes from a subquery and is null when the invoice is not found, so the
    // return can still be opened.
    const auto row = Sql::row(
        db,
        QStringLiteral("SELECT r.id, r.returnDate, r.total, r.lineSubtotal, r.discountAmount, r.taxPercent, r.%1 AS "
                       "partnerId, r.originalInvoiceId, r.refundPaymentType, r.returnStatus, r.returnReason, r.notes, "
                       "p.name AS partnerName, (SELECT i.invoiceNumber FROM %2 i WHERE i.id = r.originalInvoiceId "
                       "LIMIT 1) AS originalInvoiceNumber FROM %3 r LEFT JOIN %4 p ON p.id = r.%1 WHERE r.id = ? AND "
                       "r.organizationId = ? AND r.branchId = ? LIMIT 1")
            .arg(kind.partnerColumn, kind.invoiceTable, kind.table, kind.partnerTable),
        {id, session.organizationId, session.branchId});
    if (!row) {
        throw ServiceException(ReturnsMessages::returnNotFound());
    }
    ReturnDocument doc;
    doc.id = RowColumns::text(*row, QStringLiteral("id"));
    doc.returnDate = RowColumns::text(*row, QStringLiteral("returnDate"));
    doc.total = row->value(QStringLiteral("total")).toDouble();
    doc.lineSubtotal = row->value(QStringLiteral("lineSubtotal")).toDouble();
    doc.discountAmount = row->value(QStringLiteral("discountAmount")).toDouble();
    doc.taxPercent = row->value(QStringLiteral("taxPercent")).toDouble();
    doc.partnerId = RowColumns::text(*row, QStringLiteral("partnerId"));
    doc.partnerName = RowColumns::optionalText(*row, QStringLiteral("partnerName"));
    doc.originalInvoiceId = RowColumns::text(*row, QStringLiteral("originalInvoiceId"));
    const QVariant number = row->value(QStringLiteral("originalInvoiceNumber"));
    // Left unset when there is no number, so that a missing invoice is not mistaken for number 0.
    if (!number.isNull() && number.isValid()) {
        doc.originalInvoiceNumber = number.toLongLong();
    }
    doc.refundPaymentType = RowColumns::text(*row, QStringLiteral("refundPaymentType"));
    doc.returnStatus = statusText(row->value(QStringLiteral("returnStatus")));
    doc.returnReason = RowColumns::text(*row, QStringLiteral("returnReason"));
    doc.notes = RowColumns::text(*row, QStringLiteral("notes"));
    // The lines are selected by return id alone, because the header query has already tied that id
    // to the session's branch. They are sorted by product name without regard to case, with rowid
    // settling equal names so the order is stable. A line whose product is gone stays in the
    // result without a name.
    for (const QVariantMap& line :
         Sql::rows(db,
                   QStringLiteral("SELECT ri.productId, ri.quantity, ri.%1 AS unitPrice, ri.lineTotal, pr.name AS "
                                  "productName, pr.unitName, pr.barcode, pr.imagePath FROM %2 ri LEFT JOIN products pr "
                                  "ON pr.id = ri.productId WHERE ri.returnId = ? ORDER BY pr.name COLLATE NOCASE, "
                                  "ri.rowid")
                       .arg(kind.priceColumn, kind.itemTable),
                   {id})) {
        ReturnDocumentLine item;
        item.productId = RowColumns::text(line, QStringLiteral("productId"));
        item.quantity = line.value(QStringLiteral("quantity")).toDouble();
        item.unitPrice = line.value(QStringLiteral("unitPrice")).toDouble();
        item.lineTotal = line.value(QStringLiteral("lineTotal")).toDouble();
        item.productName = RowColumns::optionalText(line, QStringLiteral("productName"));
        item.unitLabel = RowColumns::text(line, QStringLiteral("unitName"));
        item.barcode = RowColumns::text(line, QStringLiteral("barcode"));
        item.imagePath = RowColumns::text(line, QStringLiteral("imagePath"));
        doc.items.push_back(item);
    }
    return doc;
}

// The shared query behind the four lists. The condition is raw SQL added to the WHERE clause, so
// it must start with " AND ", refer to the return as r and use a placeholder for each entry of
// binds. It comes from this class's own code; values belong in binds.
std::vector<ReturnListRow> ReturnsService::listReturns(DocumentSide side, const QString& condition,
                                                       const QVariantList& binds, std::optional<int> limit) {
    const AppUserSession session = _context.requireSession();
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    // Placeholders are filled by position: organization and branch first, then the caller's
    // values, then the limit.
    QVariantList all{session.organizationId, session.branchId};
    all << binds;
    // The table and column names are filled in before the condition is appended, so a percent sign
    // in the condition is not taken for a marker. Returns with the same date are ordered by rowid,
    // the later inserted first.
    QString sql = QStringLiteral("SELECT r.id, r.returnDate, r.total, r.%1 AS partnerId, r.originalInvoiceId, "
                                 "r.refundPaymentType, r.returnStatus, r.returnReason, p.name AS partnerName, "
                                 "(SELECT i.invoiceNumber FROM %4 i WHERE i.id = r.originalInvoiceId AND "
                                 "i.organizationId = r.organizationId AND i.branchId = r.branchId LIMIT 1) AS "
                                 "originalInvoiceNumber FROM %2 r "
                                 "LEFT JOIN %3 p ON p.id = r.%1 WHERE r.organizationId = ? AND r.branchId = ?")
                      .arg(kind.partnerColumn, kind.table, kind.partnerTable, kind.invoiceTable) +
                  condition + QStringLiteral(" ORDER BY r.returnDate DESC, r.rowid DESC");
    if (limit) {
        // SQLite reads a negative limit as no limit, so it is raised to 0: a caller passing -1
        // gets an empty list. Only an absent limit lists everything.
        sql += QStringLiteral(" LIMIT ?");
        all << std::max(0, *limit);
    }
    std::vector<ReturnListRow> out;
    for (const QVariantMap& row : Sql::rows(db, sql, all)) {
        ReturnListRow r;
        r.id = RowColumns::text(row, QStringLiteral("id"));
        r.returnDate = RowColumns::text(row, QStringLiteral("returnDate"));
        r.total = row.value(QStringLiteral("total")).toDouble();
        r.partnerId = RowColumns::text(row, QStringLiteral("partnerId"));
        r.partnerName = RowColumns::optionalText(row, QStringLiteral("partnerName"));
        r.originalInvoiceId = RowColumns::text(row, QStringLiteral("originalInvoiceId"));
        // Kept as the raw variant, so a null number stays null and can be told apart from a real
        // one when it is displayed.
        r.originalInvoiceNumber = row.value(QStringLiteral("originalInvoiceNumber"));
        r.refundPaymentType = RowColumns::text(row, QStringLiteral("refundPaymentType"));
        r.returnStatus = statusText(row.value(QStringLiteral("returnStatus")));
        r.returnReason = RowColumns::text(row, QStringLiteral("returnReason"));
        out.push_back(r);
    }
    return out;
}

// No condition is added, so voided returns and drafts are listed as well, newest first.
std::vector<ReturnListRow> ReturnsService::listRecentSaleReturns(int limit) {
    _context.permissions().requireCreateReturns();
    return listReturns(DocumentSide::Sale, QString(), {}, limit);
}

std::vector<ReturnListRow> ReturnsService::listRecentPurchaseReturns(int limit) {
    _context.permissions().requireCreateReturns();
    return listReturns(DocumentSide::Purchase, QString(), {}, limit);
}

// Both days are included, from the start of the first to the end of the last. Only returns that
// meet the posting's own live condition are listed, with no limit on their number; the alias given
// to that condition must be the r of listReturns().
std::vector<ReturnListRow> ReturnsService::saleReturnsBetween(const QDate& first, const QDate& last) {
    return listReturns(DocumentSide::Sale,
                       QStringLiteral(" AND r.returnDate >= ? AND r.returnDate <= ? AND ") +
                           ReturnPostDb::liveReturnCondition(QStringLiteral("r")),
                       {LocalTimestamp::dayStart(first), LocalTimestamp::dayEnd(last)}, std::nullopt);
}

// Must keep the same bounds and live condition as the sale version, so that figures for one period
// compare across the two sides.
std::vector<ReturnListRow> ReturnsService::purchaseReturnsBetween(const QDate& first, const QDate& last) {
    return listReturns(DocumentSide::Purchase,
                       QStringLiteral(" AND r.returnDate >= ? AND r.returnDate <= ? AND ") +
                           ReturnPostDb::liveReturnCondition(QStringLiteral("r")),
                       {LocalTimestamp::dayStart(first), LocalTimestamp::dayEnd(last)}, std::nullopt);
}
