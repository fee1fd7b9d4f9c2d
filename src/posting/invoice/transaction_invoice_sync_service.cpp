/*
 * Turns the input of an invoice form into stored rows and posts them in one call, for sales and
 * purchases alike. The same input is expressed three times: as database rows, as a draft aggregate
 * and as a LineDocument, and these must agree on ids, partner, dates and rounded totals. The draft
 * is saved first and then posted from the in-memory document, with the header row already carrying
 * its posted state. If posting reports a failure, that row is set back to a draft and the failed
 * result is returned.
 */
#include "posting/invoice/transaction_invoice_sync_service.h"

#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/payment_kind.h"
#include "posting/document_posting_service.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/lines/line_draft_posting.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "storage/database_service.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/sql.h"

namespace {
// Text made only of blanks counts as absent, just like an empty optional.
bool present(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

} // namespace

TransactionInvoiceSyncService::TransactionInvoiceSyncService(DatabaseService& databaseService)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService)) {}

// The store is kept as a pointer and not copied, so it has to outlive this service.
TransactionInvoiceSyncService::TransactionInvoiceSyncService(DatabaseService& databaseService,
                                                             const DeviceIdentityStore& store)
    : _databaseService(databaseService),
      _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService, store)), _store(&store) {}

// Defined here, where TransactionSyncOutboxWriter is a complete type, because the unique_ptr needs
// the full type to delete it.
TransactionInvoiceSyncService::~TransactionInvoiceSyncService() = default;

PostingResult TransactionInvoiceSyncService::createSalesDraftAndPost(const InvoiceDraftInput& input) {
    return createDraftAndPost(InvoicePostingKind::sales(), input);
}

PostingResult TransactionInvoiceSyncService::createPurchaseDraftAndPost(const InvoiceDraftInput& input) {
    return createDraftAndPost(InvoicePostingKind::purchase(), input);
}

// Describes the invoice as an unposted draft at version 0, even though the row written beside it
// already says "posted". It works from its arguments alone and touches no database.
MapTransactionAggregate TransactionInvoiceSyncService::draftAggregate(const InvoicePostingKind& kind,
                                                                      const InvoiceDraftInput& input,
                                                                      const QString& partnerId) {
    OrderedJson header = JsonText::object(20);
    header["id"] = PostingValues::utf8(input.invoiceId);
    header["company_id"] = PostingValues::utf8(input.organizationId);
    header["branch_id"] = PostingValues::utf8(input.branchId);
    header["document_type"] = PostingValues::utf8(kind.entityType);
    header["status"] = "draft";
    header["transaction_version"] = 0;
    header["row_version"] = 1;
    header[PostingValues::utf8(kind.partnerKey)] = PostingValues::utf8(partnerId);
    header["invoice_date"] = PostingValues::utf8(LocalTimestamp::format(input.invoiceDate));
    header["payment_type"] = PostingValues::utf8(PaymentKinds::toStored(input.paymentKind));
    header["line_subtotal"] = input.lineSubtotal;
    header["discount_amount"] = input.discountAmount;
    header["tax_percent"] = input.taxPercent;
    header["total"] = input.total;
    header["paid_amount"] = input.paidAmount;
    // A price list belongs to sales only; on a purchase the value is ignored, here as well as in
    // the stored row.
    if (kind.sale && present(input.priceListId)) {
        header["price_list_id"] = PostingValues::utf8(*input.priceListId);
    }
    if (!input.warehouseId.trimmed().isEmpty()) {
        header["warehouse_id"] = PostingValues::utf8(input.warehouseId.trimmed());
    }
    // A missing note leaves the key out altogether, while an empty note is kept as an empty text.
    if (input.notes) {
        header["notes"] = PostingValues::utf8(*input.notes);
    }
    header["created_by_user_id"] = PostingValues::utf8(input.userId);
    OrderedJson lines = JsonText::array(input.lines.size());
    for (const InvoiceDraftLine& line : input.lines) {
        OrderedJson map = JsonText::object(6);
        // The same id goes under both keys, so a reader may look for either one.
        map["line_id"] = PostingValues::utf8(line.lineId);
        map["id"] = PostingValues::utf8(line.lineId);
        map["product_id"] = PostingValues::utf8(line.productId);
        map["quantity"] = line.quantity;
        map[PostingValues::utf8(kind.priceKey)] = line.unitPrice;
        // Must be rounded exactly as in the item rows and in writtenDocument. For example, 3 x
        // 0.333 is 0.999 and becomes 1.00 in all three places.
        map["line_total"] = MoneyRounding::round(line.quantity * line.unitPrice);
        lines.push_back(std::move(map));
    }
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    return MapTransactionAggregate::fromParts(header, std::move(lines), metadata);
}

// Works in three steps: fix the partner, versions and posted time, save the rows with them, then
// post. The invoice id comes from the input, so the caller chooses it before anything is stored.
PostingResult TransactionInvoiceSyncService::createDraftAndPost(const InvoicePostingKind& kind,
                                                                const InvoiceDraftInput& input) {
    // Resolved once, so that the row, the aggregate and the in-memory document name the same
    // partner, whatever the input held.
    const QString partnerId = kind.sale
                                  ? TransactionWalkInPartners::resolveCustomerId(input.partnerId, input.organizationId)
                                  : TransactionWalkInPartners::resolveSupplierId(input.partnerId, input.organizationId);
    DocumentPostingService documents(_databaseService, *_outbox);
    // The draft is posted on the same transaction from what is written
    // here, and its header goes in once, as it is once posted: read back
    // and written again, it cost a sale a second pass of every trigger on
    // the header. A posting that fails turns it back into a draft.
    const LineDocument written = writtenDocument(kind, input, partnerId);
    PostingFinalization posted;
    {
        // The next versions are derived from the same document that is handed to the posting, so
        // the row stores the numbers that follow from version 0 and row version 1. The posted time
        // is likewise taken once and shared by the row and the posting options.
        const MapTransactionHeader header = written.toAggregate(LinePostingKind::of(kind)).header;
        posted.transactionVersion = PostingVersionRules::nextTransactionVersion(header);
        posted.rowVersion = PostingVersionRules::nextRowVersion(header);
        posted.postedAt = LocalTimestamp::now();
    }
    DocumentPostingService::DraftSpec draft;
    draft.entityType = kind.entityType;
    const DeviceIdentityStore* store = _store;
    // Captures the method's locals by reference, so it may run only while this method is active;
    // saveDraft is called below while they are all alive.
    draft.writeDraft = [&](QSqlDatabase& db) {
        if (kind.sale) {
            // Comes before the invoice rows are written, so that a walk-in customer the invoice
            // refers to has its own row by then.
            TransactionWalkInPartners::ensureCustomer(db, input.branchId, input.organizationId, store);
        } else {
            TransactionWalkInPartners::ensureSupplier(db, input.branchId, input.organizationId, store);
        }
        const QString payment = PaymentKinds::toStored(input.paymentKind);
        // Columns and values are matched by position. Each optional field below must append to
        // both lists inside the same condition, or every later value lands in the wrong column.
        QStringList columns{"id", "organizationId", "branchId", kind.partnerColumn, "invoiceDate", "total",
                            "paymentType", "invoiceStatus", "createdBy", "notes", "discountAmount", "taxPercent",
                            "lineSubtotal", "totalsFormat", "paidAmount"};
        QVariantList values{input.invoiceId, input.organizationId, input.branchId, partnerId,
                            LocalTimestamp::format(input.invoiceDate), input.total, payment,
                            QStringLiteral("posted"), input.userId,
                            input.notes ? QVariant(*input.notes) : QVariant(), input.discountAmount, input.taxPercent,
                            input.lineSubtotal, 1, input.paidAmount};
        // An optional field that is absent is left out of the statement instead of being bound as
        // null, so the table's own default applies.
        if (present(input.appliedTaxesJson)) {
            columns << QStringLiteral("appliedTaxesJson");
            values << *input.appliedTaxesJson;
        }
        if (input.invoiceNumber) {
            columns << QStringLiteral("invoiceNumber");
            values << *input.invoiceNumber;
        }
        if (kind.sale && present(input.priceListId)) {
            columns << QStringLiteral("priceListId");
            values << input.priceListId->trimmed();
        }
        if (!input.warehouseId.trimmed().isEmpty()) {
            columns << QStringLiteral("warehouseId");
            values << input.warehouseId.trimmed();
        }
        columns << QStringLiteral("transactionVersion") << QStringLiteral("rowVersion") << QStringLiteral("postedAt");
        values << posted.transactionVersion << posted.rowVersion << posted.postedAt;
        QStringList marks;
        // One mark per column, counted after the last column has been added. A column appended
        // below this loop would be left without its mark.
        for (int i = 0; i < columns.size(); ++i) {
            marks << QStringLiteral("?");
        }
        // The items go in before their header: the header's own triggers then
        // add the whole invoice to the kept sales figures in one pass each,
        // where every item's trigger would add its line alone.
        QVariantList items;
        // Eight values per line, the same number as the columns named in the item insert and the
        // width passed to insertRows. Three lines give 24 values; a new item column means changing
        // all of these together.
        items.reserve(qsizetype(input.lines.size() * 8));
        for (const InvoiceDraftLine& line : input.lines) {
            // The order follows the column list of the insert below, where the price column's name
            // depends on the side but its place does not.
            items << line.lineId << input.invoiceId << line.productId << line.quantity << line.unitPrice
                  << MoneyRounding::round(line.quantity * line.unitPrice)
                  << (line.entryUnitName ? QVariant(*line.entryUnitName) : QVariant()) << line.toBaseFactor;
        }
        Sql::insertRows(db,
                        QStringLiteral("INSERT INTO ") + kind.itemTable +
                            QStringLiteral(" (id, invoiceId, productId, quantity, ") + kind.priceColumn +
                            QStringLiteral(", lineTotal, entryUnitName, toBaseFactor) VALUES "),
                        8, items);
        // Table and column names come from the kind and from literals in this method; the
        // invoice's own data is bound through the marks.
        Sql::run(db,
                  QStringLiteral("INSERT INTO ") + kind.table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                  values);
        return draftAggregate(kind, input, partnerId);
    };
    documents.saveDraft(draft);
    PostOptions options;
    options.recordCashBoxMovement = input.recordCashBoxMovement;
    options.keepOverpaymentAsCredit = input.keepOverpaymentAsCredit;
    options.cashBoxAmount = input.cashBoxAmount;
    options.completeInTransaction = input.completeInTransaction;
    // Gives the posting the document in memory together with the versions and time already in the
    // header row. Both must describe what writeDraft has just stored.
    options.written = written;
    options.headerStoredPosted = posted;
    PostingResult result = postDraft(kind, input.invoiceId, options);
    if (!result.success()) {
        // Kept as the draft it is, its number in plain sight.
        QSqlDatabase db = _databaseService.database();
        // Takes back what the header insert wrote ahead of the posting: status, posted time and
        // both versions, which return to 0 and 1. The item rows and the other header columns stay,
        // so the user's entries are not lost.
        Sql::run(db,
                 QStringLiteral("UPDATE ") + kind.table +
                     QStringLiteral(" SET invoiceStatus = 'draft', postedAt = NULL, transactionVersion = ?, "
                                    "rowVersion = ? WHERE id = ?"),
                 {written.transactionVersion, written.rowVersion, input.invoiceId});
    }
    return result;
}

// Has to mirror the rows that createDraftAndPost inserts, because the posting works from this
// copy. A change to how a field is stored there, such as its date format or rounding, must be made
// here too.
LineDocument TransactionInvoiceSyncService::writtenDocument(const InvoicePostingKind& kind,
                                                            const InvoiceDraftInput& input, const QString& partnerId) {
    // As the stored draft reads back: its texts as stored, each line's
    // total rounded to cents.
    LineDocument d;
    d.id = input.invoiceId;
    d.companyId = input.organizationId;
    d.branchId = input.branchId;
    d.documentType = kind.entityType;
    d.transactionVersion = 0;
    d.rowVersion = 1;
    // Partner and price have neutral names here, without the customer or supplier wording; the
    // side is supplied later through LinePostingKind.
    d.partner = partnerId;
    d.date = LocalTimestamp::format(input.invoiceDate);
    d.payment = PaymentKinds::toStored(input.paymentKind);
    d.lineSubtotal = input.lineSubtotal;
    d.discountAmount = input.discountAmount;
    d.taxPercent = input.taxPercent;
    d.total = input.total;
    d.paidAmount = input.paidAmount;
    d.notes = input.notes;
    d.createdBy = input.userId;
    d.lines.reserve(input.lines.size());
    for (const InvoiceDraftLine& line : input.lines) {
        LineDocumentLine out;
        out.lineId = line.lineId;
        out.productId = line.productId;
        out.quantity = line.quantity;
        out.price = line.unitPrice;
        // Rounded per line, so the sum can differ from rounding the whole: two lines of 0.333
        // store 0.33 each, 0.66 together, while 0.666 would round to 0.67.
        out.storedTotal = MoneyRounding::round(line.quantity * line.unitPrice);
        d.lines.push_back(std::move(out));
    }
    return d;
}

// Posts a draft that is already stored, using the line posting kind that matches the invoice kind.
// It leaves the row as it is on failure; setting it back to a draft is done by createDraftAndPost.
PostingResult TransactionInvoiceSyncService::postDraft(const InvoicePostingKind& kind, const QString& invoiceId,
                                                       const PostOptions& options) {
    return LineDraftPosting::post(_databaseService, *_outbox, LinePostingKind::of(kind), invoiceId, options);
}
