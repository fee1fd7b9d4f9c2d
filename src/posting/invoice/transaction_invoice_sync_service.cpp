#include "posting/invoice/transaction_invoice_sync_service.h"

#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "posting/document_posting_service.h"
#include "posting/invoice/invoice_post_db.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/invoice/purchase_invoice_posting_pipeline.h"
#include "posting/invoice/sales_invoice_posting_pipeline.h"
#include "posting/post_amounts.h"
#include "posting/posting_context.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_values.h"
#include "posting/transactions/map_transaction_line.h"
#include "posting/transactions/transaction_payload_serializer.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/sql.h"

namespace {
bool present(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

} // namespace

TransactionInvoiceSyncService::TransactionInvoiceSyncService(DatabaseService& databaseService)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService)) {}

TransactionInvoiceSyncService::TransactionInvoiceSyncService(DatabaseService& databaseService,
                                                             const DeviceIdentityStore& store)
    : _databaseService(databaseService),
      _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService, store)), _store(&store) {}

TransactionInvoiceSyncService::~TransactionInvoiceSyncService() = default;

PostingResult TransactionInvoiceSyncService::createSalesDraftAndPost(const InvoiceDraftInput& input) {
    return createDraftAndPost(InvoicePostingKind::sales(), input);
}

PostingResult TransactionInvoiceSyncService::createPurchaseDraftAndPost(const InvoiceDraftInput& input) {
    return createDraftAndPost(InvoicePostingKind::purchase(), input);
}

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
    header["payment_type"] = PostingValues::utf8(input.paymentType);
    header["line_subtotal"] = input.lineSubtotal;
    header["discount_amount"] = input.discountAmount;
    header["tax_percent"] = input.taxPercent;
    header["total"] = input.total;
    header["paid_amount"] = input.paidAmount;
    if (kind.sale && present(input.priceListId)) {
        header["price_list_id"] = PostingValues::utf8(*input.priceListId);
    }
    if (!input.warehouseId.trimmed().isEmpty()) {
        header["warehouse_id"] = PostingValues::utf8(input.warehouseId.trimmed());
    }
    if (input.notes) {
        header["notes"] = PostingValues::utf8(*input.notes);
    }
    header["created_by_user_id"] = PostingValues::utf8(input.userId);
    OrderedJson lines = JsonText::array(input.lines.size());
    for (const InvoiceDraftLine& line : input.lines) {
        OrderedJson map = JsonText::object(6);
        map["line_id"] = PostingValues::utf8(line.lineId);
        map["id"] = PostingValues::utf8(line.lineId);
        map["product_id"] = PostingValues::utf8(line.productId);
        map["quantity"] = line.quantity;
        map[PostingValues::utf8(kind.priceKey)] = line.unitPrice;
        map["line_total"] = MoneyRounding::round(line.quantity * line.unitPrice);
        lines.push_back(std::move(map));
    }
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    return MapTransactionAggregate::fromParts(header, std::move(lines), metadata);
}

PostingResult TransactionInvoiceSyncService::createDraftAndPost(const InvoicePostingKind& kind,
                                                                const InvoiceDraftInput& input) {
    const QString partnerId = kind.sale
                                  ? TransactionWalkInPartners::resolveCustomerId(input.partnerId, input.organizationId)
                                  : TransactionWalkInPartners::resolveSupplierId(input.partnerId, input.organizationId);
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::DraftSpec draft;
    draft.entityType = kind.entityType;
    const DeviceIdentityStore* store = _store;
    draft.writeDraft = [&](QSqlDatabase& db) {
        if (kind.sale) {
            TransactionWalkInPartners::ensureCustomer(db, input.branchId, input.organizationId, store);
        } else {
            TransactionWalkInPartners::ensureSupplier(db, input.branchId, input.organizationId, store);
        }
        QStringList columns{"id", "organizationId", "branchId", kind.partnerColumn, "invoiceDate", "total",
                            "paymentType", "invoiceStatus", "createdBy", "notes", "discountAmount", "taxPercent",
                            "lineSubtotal", "totalsFormat", "paidAmount"};
        QVariantList values{input.invoiceId, input.organizationId, input.branchId, partnerId,
                            LocalTimestamp::format(input.invoiceDate), input.total, input.paymentType,
                            QStringLiteral("draft"), input.userId,
                            input.notes ? QVariant(*input.notes) : QVariant(), input.discountAmount, input.taxPercent,
                            input.lineSubtotal, 1, input.paidAmount};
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
        columns << QStringLiteral("transactionVersion") << QStringLiteral("rowVersion");
        values << 0 << 1;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            marks << QStringLiteral("?");
        }
        // The items go in before their header: the header's own triggers then
        // add the whole invoice to the kept sales figures in one pass each,
        // where every item's trigger would add its line alone.
        QVariantList items;
        items.reserve(qsizetype(input.lines.size() * 8));
        for (const InvoiceDraftLine& line : input.lines) {
            items << line.lineId << input.invoiceId << line.productId << line.quantity << line.unitPrice
                  << MoneyRounding::round(line.quantity * line.unitPrice)
                  << (line.entryUnitName ? QVariant(*line.entryUnitName) : QVariant()) << line.toBaseFactor;
        }
        Sql::insertRows(db,
                        QStringLiteral("INSERT INTO ") + kind.itemTable +
                            QStringLiteral(" (id, invoiceId, productId, quantity, ") + kind.priceColumn +
                            QStringLiteral(", lineTotal, entryUnitName, toBaseFactor) VALUES "),
                        8, items);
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
    return postDraft(kind, input.invoiceId, options);
}

PostingResult TransactionInvoiceSyncService::postDraft(const InvoicePostingKind& kind, const QString& invoiceId,
                                                       const PostOptions& options) {
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::PostSpec spec;
    spec.entityType = kind.entityType;
    spec.notFoundCode = QStringLiteral("invoice_not_found");
    spec.loadDraft = [&kind](QSqlDatabase& db, const QString& id) {
        return InvoicePostDb::loadDraftAggregate(db, kind, id);
    };
    spec.createPipeline = kind.sale ? &SalesInvoicePostingPipeline::create : &PurchaseInvoicePostingPipeline::create;
    spec.seedScratch = [options](PostingScratch& scratch) {
        scratch.set(QStringLiteral("record_cash_box_movement"), options.recordCashBoxMovement);
        scratch.set(QStringLiteral("keep_overpay_credit"), options.keepOverpaymentAsCredit);
        if (options.cashBoxAmount) {
            scratch.set(QStringLiteral("cash_box_amount"), *options.cashBoxAmount);
        }
    };
    spec.buildPostEnvelope = [&kind](const PostingContext& context) { return postEnvelope(kind, context); };
    spec.completeInTransaction = options.completeInTransaction;
    return documents.postDraft(spec, invoiceId);
}

OrderedJson TransactionInvoiceSyncService::postAggregate(const InvoicePostingKind& kind,
                                                         const PostingContext& context) {
    const MapTransactionHeader& source = context.aggregate().header;
    const PostingScratch& scratch = context.scratch();
    const qint64* tv = scratch.get<qint64>(QStringLiteral("next_transaction_version"));
    const qint64* rv = scratch.get<qint64>(QStringLiteral("next_row_version"));
    const QString* postedAtValue = scratch.get<QString>(QStringLiteral("posted_at"));
    const QString postedAt = postedAtValue ? *postedAtValue : LocalTimestamp::now();
    const auto textOr = [&](const char* key, const char* fallback) {
        const OrderedJson& value = source.extra(key);
        return value.is_null() ? std::string(fallback) : PostingValues::utf8(PostingValues::text(value));
    };
    const QDateTime date = LocalTimestamp::parse(PostingValues::text(source.extra("invoice_date")));
    OrderedJson header = JsonText::object(18);
    header["id"] = PostingValues::utf8(source.id);
    header["company_id"] = PostingValues::utf8(source.companyId);
    header["branch_id"] = PostingValues::utf8(source.branchId);
    header["document_type"] = PostingValues::utf8(kind.entityType);
    header["status"] = "posted";
    header["transaction_version"] = tv ? *tv : source.transactionVersion + 1;
    header["row_version"] = rv ? *rv : source.rowVersion + 1;
    header[PostingValues::utf8(kind.partnerKey)] = textOr(kind.partnerKey.toUtf8().constData(), "");
    header["invoice_date"] = PostingValues::utf8(date.isValid() ? LocalTimestamp::format(date) : LocalTimestamp::now());
    header["payment_type"] = textOr("payment_type", "cash");
    for (const char* key : {"line_subtotal", "discount_amount", "tax_percent", "total", "paid_amount"}) {
        header[key] = PostAmounts::lineDouble(source.extra(key));
    }
    if (!source.extra("notes").is_null()) {
        header["notes"] = PostingValues::utf8(PostingValues::text(source.extra("notes")));
    }
    header["created_by_user_id"] = textOr("created_by_user_id", "sync");
    header["posted_at"] = PostingValues::utf8(postedAt);
    OrderedJson lines = JsonText::array(context.aggregate().lines.size());
    for (const MapTransactionLine& line : context.aggregate().lines) {
        lines.push_back(line.toJson());
    }
    // Built in place: the lists are the largest part of the payload and
    // stand once, beside the header; the metadata only dates the posting.
    OrderedJson out = JsonText::object(6);
    out["header"] = std::move(header);
    out["lines"] = std::move(lines);
    out["inventory"] = PostingStageSteps::scratchList(scratch, "inventory_movements", "inventory");
    out["accounting"] = PostingStageSteps::scratchList(scratch, "journal_entries", "accounting");
    out["cash"] = PostingStageSteps::scratchList(scratch, "cash_transactions", "cash");
    OrderedJson metadata = JsonText::object(2);
    metadata["payload_schema_version"] = 1;
    metadata["posted_at"] = PostingValues::utf8(postedAt);
    out["metadata"] = std::move(metadata);
    return out;
}

OrderedJson TransactionInvoiceSyncService::postEnvelope(const InvoicePostingKind& kind, const PostingContext& context) {
    OrderedJson post = postAggregate(kind, context);
    // The aggregate's header, lines and metadata are already in the form
    // the envelope's aggregate gives them (fixed header keys first, each
    // line's id first, the metadata's schema version first): they move in
    // as they are, in postPushEnvelope's order.
    const qint64 rowVersion = post["header"]["row_version"].get<qint64>();
    OrderedJson aggregate = JsonText::object(6);
    aggregate["header"] = std::move(post["header"]);
    aggregate["lines"] = std::move(post["lines"]);
    aggregate["metadata"] = std::move(post["metadata"]);
    for (const char* key : {"inventory", "accounting", "cash"}) {
        aggregate[key] = std::move(post[key]);
    }
    OrderedJson envelope = JsonText::object(4);
    envelope["payload_schema_version"] = 1;
    envelope["operation"] = "post";
    envelope["client_row_version"] = rowVersion;
    envelope["aggregate"] = std::move(aggregate);
    return envelope;
}

OrderedJson TransactionInvoiceSyncService::postPushEnvelope(const OrderedJson& post, qint64 clientRowVersion,
                                                            const QString& operation) {
    const OrderedJson& header = PostingValues::member(post, "header");
    const OrderedJson& metadata = PostingValues::member(post, "metadata");
    MapTransactionAggregate aggregate = MapTransactionAggregate::fromParts(
        header.is_object() ? header : OrderedJson::object(), OrderedJson::array(),
        metadata.is_object() ? metadata : OrderedJson::object());
    // The line maps are read where they are, not copied first.
    const OrderedJson& rawLines = PostingValues::member(post, "lines");
    if (rawLines.is_array()) {
        aggregate.lines.reserve(rawLines.size());
        for (const OrderedJson& line : rawLines) {
            if (line.is_object()) {
                aggregate.lines.push_back(MapTransactionLine::fromJson(line));
            }
        }
    }
    OrderedJson envelope = TransactionPayloadSerializer::envelope(aggregate, clientRowVersion, operation);
    for (const char* key : {"inventory", "accounting", "cash"}) {
        const OrderedJson& list = PostingValues::member(post, key);
        if (list.is_array()) {
            envelope["aggregate"][key] = list;
        }
    }
    return envelope;
}
