/*
 * Stores a customer or supplier payment as a draft and then posts it, through one path shared by
 * both kinds of partner. The public calls choose a PaymentPostingKind, which supplies the table,
 * the partner column and the entity type. createDraftAndPost saves the draft through
 * DocumentPostingService and then calls postDraft with the same id. postDraft starts from the
 * stored row, so a draft saved earlier takes the same route. The specs are sets of callbacks for
 * DocumentPostingService, and two of those in postDraft share one loaded payment.
 */
#include "posting/payment/transaction_payment_sync_service.h"

#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "foundation/local_timestamp.h"
#include "posting/document_posting_service.h"
#include "posting/payment/payment_document.h"
#include "posting/payment/payment_post_payload.h"
#include "posting/payment/payment_posting_kind.h"
#include "posting/payment/payment_posting_pipeline.h"
#include "posting/posting_context.h"
#include "posting/posting_version_rules.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "posting/transactions/transaction_payload_serializer.h"
#include "storage/database_service.h"
#include "storage/sql.h"

namespace {
// An absent value becomes JSON null rather than an empty text, so the key stays in the header.
OrderedJson optionalJson(const std::optional<QString>& v) { return v ? OrderedJson(v->toStdString()) : OrderedJson(); }

OrderedJson schemaMetadata() {
    OrderedJson m = OrderedJson::object();
    m["payload_schema_version"] = 1;
    return m;
}

} // namespace

TransactionPaymentSyncService::TransactionPaymentSyncService(DatabaseService& databaseService)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService)) {}

TransactionPaymentSyncService::TransactionPaymentSyncService(DatabaseService& databaseService,
                                                             const DeviceIdentityStore& store)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService, store)) {}

// Defined here, where TransactionSyncOutboxWriter is a complete type: the header only
// forward-declares it, and unique_ptr needs the full type to delete it.
TransactionPaymentSyncService::~TransactionPaymentSyncService() = default;

PostingResult TransactionPaymentSyncService::createCustomerPaymentDraftAndPost(const PaymentInput& input) {
    return createDraftAndPost(PaymentPostingKind::customer(), input);
}

PostingResult TransactionPaymentSyncService::createSupplierPaymentDraftAndPost(const PaymentInput& input) {
    return createDraftAndPost(PaymentPostingKind::supplier(), input);
}

PostingResult TransactionPaymentSyncService::postCustomerPaymentDraft(const QString& paymentId,
                                                                      std::optional<bool> recordCashBox) {
    return postDraft(PaymentPostingKind::customer(), paymentId, recordCashBox);
}

PostingResult TransactionPaymentSyncService::postSupplierPaymentDraft(const QString& paymentId,
                                                                      std::optional<bool> recordCashBox) {
    return postDraft(PaymentPostingKind::supplier(), paymentId, recordCashBox);
}

PostingResult TransactionPaymentSyncService::createDraftAndPost(const PaymentPostingKind& kind,
                                                                const PaymentInput& input) {
    // Trimmed, formatted and converted once, so the table row and the aggregate header below carry
    // the same texts.
    const QString partnerId = input.partnerId.trimmed();
    const QString paymentDate = LocalTimestamp::format(input.paymentDate);
    const QString postingMethod = PaymentKinds::toStored(input.posting);
    const std::optional<QString> settlement =
        input.settlementMethod ? std::optional<QString>(SettlementMethods::toStored(*input.settlementMethod))
                               : std::nullopt;
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::DraftSpec draft;
    draft.entityType = kind.entityType;
    // Writes the row and returns the aggregate that describes it. The two must be changed
    // together: status draft, transaction version 0 and row version 1 stand in both.
    draft.writeDraft = [&](QSqlDatabase& db) {
        // Table and column names cannot be bound as parameters, so they come from the kind through
        // arg(), while the input values are bound. An absent optional is bound as an invalid
        // QVariant, which is stored as SQL NULL.
        Sql::run(db,
                 QStringLiteral(
                     "INSERT INTO %1 (id, organizationId, branchId, %2, amount, paymentDate, paymentMethod, "
                     "voucherNumber, notes, paymentStatus, createdBy, transactionVersion, rowVersion, "
                     "settlementMethod) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'draft', ?, 0, 1, ?)")
                     .arg(kind.paymentTable, kind.partnerColumn),
                 {input.paymentId, input.organizationId, input.branchId, partnerId, input.amount, paymentDate,
                  postingMethod, input.voucherNumber ? QVariant(*input.voucherNumber) : QVariant(),
                  input.notes ? QVariant(*input.notes) : QVariant(), input.createdBy,
                  settlement ? QVariant(*settlement) : QVariant()});
        OrderedJson header = OrderedJson::object();
        header["id"] = input.paymentId.toStdString();
        header["company_id"] = input.organizationId.toStdString();
        header["branch_id"] = input.branchId.toStdString();
        header["document_type"] = kind.entityType.toStdString();
        header["status"] = "draft";
        header["transaction_version"] = 0;
        header["row_version"] = 1;
        header[kind.partnerHeaderKey] = partnerId.toStdString();
        header["amount"] = input.amount;
        header["payment_date"] = paymentDate.toStdString();
        header["payment_method"] = postingMethod.toStdString();
        header["voucher_number"] = optionalJson(input.voucherNumber);
        // Unlike the voucher number, which is written as null when absent, missing notes leave no
        // key at all.
        if (input.notes) {
            header["notes"] = input.notes->toStdString();
        }
        header["created_by_user_id"] = input.createdBy.toStdString();
        return MapTransactionAggregate::fromParts(header, OrderedJson::array(), schemaMetadata());
    };
    // The draft has to be stored first, since postDraft reads the payment back by its id.
    // recordCashBox is not a column of the row, so it is handed on as an argument; the settlement
    // method is read from the row.
    documents.saveDraft(draft);
    return postDraft(kind, input.paymentId, input.recordCashBox);
}

PostingResult TransactionPaymentSyncService::postDraft(const PaymentPostingKind& kind, const QString& paymentId,
                                                       std::optional<bool> recordCashBox) {
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::PostSpec spec;
    spec.entityType = kind.entityType;
    spec.notFoundCode = QStringLiteral("payment_not_found");
    // The stored payment is read once, typed; the run's context carries its
    // aggregate form and its stages the document itself.
    std::optional<PaymentDocument> draft;
    // Keeps the typed payment in draft for seedScratch and returns its aggregate form. draft is
    // captured by reference, so it must outlive the run started at the end, and seedScratch finds
    // it filled only if this callback ran before.
    spec.loadDraft = [&kind, &draft](QSqlDatabase& db, const QString& id) -> std::optional<MapTransactionAggregate> {
        draft = PaymentDocument::load(db, kind, id);
        if (!draft) {
            return std::nullopt;
        }
        return draft->toAggregate(kind);
    };
    spec.createPipeline = [&kind] { return PaymentPostingPipeline::create(kind); };
    QSqlDatabase db = _databaseService.database();
    const auto settlement =
        Sql::scalar(db, QStringLiteral("SELECT settlementMethod FROM %1 WHERE id = ?").arg(kind.paymentTable), {paymentId});
    // A missing row and a NULL column both end as an empty method, so an unknown id passes this
    // query and is turned away by loadDraft.
    const QString method = settlement && !settlement->isNull() ? settlement->toString() : QString();
    spec.seedScratch = [recordCashBox, method, &draft](PostingScratch& scratch) {
        if (draft) {
            scratch.set(PaymentDocument::kScratchKey, *draft);
        }
        // Tests whether a choice was given, not its value: an explicit false is seeded too.
        // Without a choice the key stays out and validation applies its default.
        if (recordCashBox) {
            scratch.set(QStringLiteral("record_cash_box_movement"), *recordCashBox);
        }
        // With no settlement method the key stays out, and the posted rows record the posting
        // method instead.
        if (!method.isEmpty()) {
            scratch.set(QStringLiteral("payment_method"), method);
        }
    };
    spec.buildPostEnvelope = [&kind](const PostingContext& context) {
        return PaymentPostPayload::postEnvelope(kind, context);
    };
    return documents.postDraft(spec, paymentId);
}
