/*
 * Stores a return as a draft and posts it at once, for both sales and purchases. The public entry
 * points differ only in the kind they pass; the shared path resolves partner and author, writes
 * header and line rows, builds the matching aggregate inside the same callback, and then posts by
 * id. The rows and the aggregate are filled from the same input in two places, so a new field
 * usually has to be added to both.
 */
#include "posting/returns/transaction_return_sync_service.h"

#include "cloud/outbox/catalog_sync_outbox_writer.h"
#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/refund_kind.h"
#include "posting/document_posting_service.h"
#include "posting/lines/line_draft_posting.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/posting_values.h"
#include "posting/returns/return_posting_kind.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/sql.h"

// Without an identity store _store stays null, and that null is passed on when the author and the
// walk-in partner are resolved.
TransactionReturnSyncService::TransactionReturnSyncService(DatabaseService& databaseService)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService)) {}

// Only the address of the store is kept, so the caller must keep it alive as long as this service.
TransactionReturnSyncService::TransactionReturnSyncService(DatabaseService& databaseService,
                                                           const DeviceIdentityStore& store)
    : _databaseService(databaseService),
      _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService, store)), _store(&store) {}

// Defined here because the header only forward-declares the outbox writer, and unique_ptr needs
// the complete type to delete it.
TransactionReturnSyncService::~TransactionReturnSyncService() = default;

PostingResult TransactionReturnSyncService::createSalesReturnDraftAndPost(const ReturnDraftInput& input) {
    return createDraftAndPost(ReturnPostingKind::sales(), input);
}

PostingResult TransactionReturnSyncService::createPurchaseReturnDraftAndPost(const ReturnDraftInput& input) {
    return createDraftAndPost(ReturnPostingKind::purchase(), input);
}

// Touches no database and depends on its arguments alone. The partner and price keys come from the
// kind, so validation finds them under the names it looks up for that side.
MapTransactionAggregate TransactionReturnSyncService::draftAggregate(const ReturnPostingKind& kind,
                                                                     const ReturnDraftInput& input,
                                                                     const QString& partnerId, const QString& author) {
    OrderedJson header = OrderedJson::object();
    header["id"] = PostingValues::utf8(input.returnId);
    header["company_id"] = PostingValues::utf8(input.organizationId);
    header["branch_id"] = PostingValues::utf8(input.branchId);
    header["document_type"] = PostingValues::utf8(kind.entityType);
    header["status"] = "draft";
    header["transaction_version"] = 0;
    header["row_version"] = 1;
    header["original_invoice_id"] = PostingValues::utf8(input.originalInvoiceId);
    header[PostingValues::utf8(kind.partnerKey)] = PostingValues::utf8(partnerId);
    header["return_date"] = PostingValues::utf8(LocalTimestamp::format(input.returnDate));
    const QString refund = RefundKinds::toStored(input.refund);
    header["refund_payment_type"] = PostingValues::utf8(refund);
    header["payment_type"] = PostingValues::utf8(refund);
    header["line_subtotal"] = input.lineSubtotal;
    header["discount_amount"] = input.discountAmount;
    header["tax_percent"] = input.taxPercent;
    header["total"] = input.total;
    header["paid_amount"] = input.paidAmount;
    // Without notes the key is left out altogether, while the stored row gets NULL in its notes
    // column.
    if (input.notes) {
        header["notes"] = PostingValues::utf8(*input.notes);
    }
    header["created_by_user_id"] = PostingValues::utf8(author);
    OrderedJson lines = OrderedJson::array();
    for (const ReturnDraftLine& line : input.lines) {
        OrderedJson map = OrderedJson::object();
        map["line_id"] = PostingValues::utf8(line.lineId);
        map["id"] = PostingValues::utf8(line.lineId);
        map["product_id"] = PostingValues::utf8(line.productId);
        map["quantity"] = line.quantity;
        map[PostingValues::utf8(kind.priceKey)] = line.unitPrice;
        // The same expression fills lineTotal in the item rows; change both together or the
        // aggregate and the table will disagree.
        map["line_total"] = MoneyRounding::round(line.quantity * line.unitPrice);
        lines.push_back(map);
    }
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    return MapTransactionAggregate::fromParts(header, lines, metadata);
}

// Saves the draft first and posts second, since posting needs the stored row. The two steps are
// separate, so a posting that fails does not take the draft with it.
PostingResult TransactionReturnSyncService::createDraftAndPost(const ReturnPostingKind& kind,
                                                               const ReturnDraftInput& input) {
    // Resolved once, before the draft is written, so the row and the aggregate carry the same
    // partner id.
    const QString partnerId = kind.sale
                                  ? TransactionWalkInPartners::resolveCustomerId(input.partnerId, input.organizationId)
                                  : TransactionWalkInPartners::resolveSupplierId(input.partnerId, input.organizationId);
    const QString author = CatalogSyncOutboxWriter::resolveCreatedByUserId(input.userId, _store);
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::DraftSpec draft;
    draft.entityType = kind.entityType;
    const DeviceIdentityStore* store = _store;
    // Captures the locals and the input by reference, so the callback may be used only while this
    // function is still running.
    draft.writeDraft = [&](QSqlDatabase& db) {
        // The walk-in partner is ensured before the insert, so a return that refers to it does not
        // point at a missing row.
        if (kind.sale) {
            TransactionWalkInPartners::ensureCustomer(db, input.branchId, input.organizationId, store);
        } else {
            TransactionWalkInPartners::ensureSupplier(db, input.branchId, input.organizationId, store);
        }
        // Table and column names are concatenated because SQL placeholders can stand only for
        // values; they come from the kind, not from the input. The fifteen bound values must keep
        // the order of the columns: eight before the literal 'draft', six after it, and the return
        // reason after the literal versions 0 and 1. An invalid QVariant is bound as NULL.
        Sql::run(db,
                 QStringLiteral("INSERT INTO ") + kind.table +
                     QStringLiteral(" (id, organizationId, branchId, ") + kind.partnerColumn +
                     QStringLiteral(
                         ", originalInvoiceId, returnDate, total, refundPaymentType, returnStatus, "
                         "createdBy, notes, discountAmount, taxPercent, lineSubtotal, paidAmount, "
                         "transactionVersion, rowVersion, returnReason) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                         "'draft', ?, ?, ?, ?, ?, ?, 0, 1, ?)"),
                 {input.returnId, input.organizationId, input.branchId, partnerId, input.originalInvoiceId,
                  LocalTimestamp::format(input.returnDate), input.total, RefundKinds::toStored(input.refund),
                  input.userId, input.notes ? QVariant(*input.notes) : QVariant(), input.discountAmount,
                  input.taxPercent, input.lineSubtotal, input.paidAmount,
                  input.returnReason ? QVariant(*input.returnReason) : QVariant()});
        // Built once for all lines, as only the bound values change. The header row goes in first,
        // because each item refers to it through returnId.
        const QString itemSql = QStringLiteral("INSERT INTO ") + kind.itemTable +
                                QStringLiteral(" (id, returnId, productId, quantity, ") + kind.priceColumn +
                                QStringLiteral(", lineTotal) VALUES (?, ?, ?, ?, ?, ?)");
        for (const ReturnDraftLine& line : input.lines) {
            Sql::run(db, itemSql,
                      {line.lineId, input.returnId, line.productId, line.quantity, line.unitPrice,
                       MoneyRounding::round(line.quantity * line.unitPrice)});
        }
        return draftAggregate(kind, input, partnerId, author);
    };
    documents.saveDraft(draft);
    return postDraft(kind, input.returnId);
}

// Also usable alone for a draft stored earlier, because it needs only the id and the kind, not the
// original input.
PostingResult TransactionReturnSyncService::postDraft(const ReturnPostingKind& kind, const QString& returnId) {
    return LineDraftPosting::post(_databaseService, *_outbox, LinePostingKind::of(kind), returnId, {});
}
