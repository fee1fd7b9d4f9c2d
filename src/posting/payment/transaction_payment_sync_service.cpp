#include "posting/payment/transaction_payment_sync_service.h"

#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "foundation/local_timestamp.h"
#include "posting/document_posting_service.h"
#include "posting/payment/payment_posting_kind.h"
#include "posting/payment/payment_posting_pipeline.h"
#include "posting/posting_context.h"
#include "posting/posting_version_rules.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "posting/transactions/transaction_payload_serializer.h"
#include "storage/database_service.h"
#include "storage/sql.h"

namespace {
OrderedJson storedJson(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return nullptr;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v.toString().toStdString();
    }
}

OrderedJson optionalJson(const std::optional<QString>& v) { return v ? OrderedJson(v->toStdString()) : OrderedJson(); }

OrderedJson schemaMetadata() {
    OrderedJson m = OrderedJson::object();
    m["payload_schema_version"] = 1;
    return m;
}

std::optional<MapTransactionAggregate> loadDraftAggregate(QSqlDatabase& db, const PaymentPostingKind& kind,
                                                          const QString& id) {
    const auto row = Sql::row(db, QStringLiteral("SELECT * FROM %1 WHERE id = ? LIMIT 1").arg(kind.paymentTable), {id});
    if (!row) {
        return std::nullopt;
    }
    const auto col = [&](const QString& name) { return storedJson(row->value(name)); };
    OrderedJson header = OrderedJson::object();
    header["id"] = id.toStdString();
    header["company_id"] = row->value(QStringLiteral("organizationId")).toString().toStdString();
    header["branch_id"] = row->value(QStringLiteral("branchId")).toString().toStdString();
    header["document_type"] = kind.entityType.toStdString();
    header["status"] = "draft";
    header["transaction_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")), 0);
    header["row_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 1);
    header[kind.partnerHeaderKey] = col(kind.partnerColumn);
    header["amount"] = col(QStringLiteral("amount"));
    header["payment_date"] = col(QStringLiteral("paymentDate"));
    header["payment_method"] = col(QStringLiteral("paymentMethod"));
    header["voucher_number"] = col(QStringLiteral("voucherNumber"));
    header["notes"] = col(QStringLiteral("notes"));
    header["created_by_user_id"] = col(QStringLiteral("createdBy"));
    return MapTransactionAggregate::fromParts(header, OrderedJson::array(), schemaMetadata());
}

// The posted document: header with the new versions and the posting time,
// no lines, and the cash and ledger rows beside it (once: the metadata only
// dates the posting).
OrderedJson postEnvelope(const PostingContext& context, const PaymentPostingKind& kind) {
    const MapTransactionAggregate posted = DocumentPostingService::defaultPostAggregate(context);
    const MapTransactionHeader& h = posted.header;
    OrderedJson header = OrderedJson::object();
    header["id"] = h.id.toStdString();
    header["company_id"] = h.companyId.toStdString();
    header["branch_id"] = h.branchId.toStdString();
    header["document_type"] = h.documentType.toStdString();
    header["status"] = "posted";
    header["transaction_version"] = h.transactionVersion;
    header["row_version"] = h.rowVersion;
    const auto extra = [&](const char* key) { return h.extra(key); };
    header[kind.partnerHeaderKey] = extra(kind.partnerHeaderKey).is_null() ? OrderedJson("") : extra(kind.partnerHeaderKey);
    header["amount"] = extra("amount");
    header["payment_date"] = extra("payment_date");
    header["payment_method"] = extra("payment_method").is_null() ? OrderedJson("cash") : extra("payment_method");
    if (!extra("voucher_number").is_null()) {
        header["voucher_number"] = extra("voucher_number");
    }
    if (!extra("notes").is_null()) {
        header["notes"] = extra("notes");
    }
    header["created_by_user_id"] = extra("created_by_user_id").is_null() ? OrderedJson("sync") : extra("created_by_user_id");
    header["posted_at"] = extra("posted_at");
    const OrderedJson cash = posted.metadata.extra("cash");
    const OrderedJson accounting = posted.metadata.extra("accounting");
    OrderedJson metadata = schemaMetadata();
    metadata["posted_at"] = extra("posted_at");
    OrderedJson envelope = TransactionPayloadSerializer::envelope(
        MapTransactionAggregate::fromParts(header, OrderedJson::array(), metadata), h.rowVersion, QStringLiteral("post"));
    envelope["aggregate"]["cash"] = cash;
    envelope["aggregate"]["accounting"] = accounting;
    return envelope;
}
} // namespace

TransactionPaymentSyncService::TransactionPaymentSyncService(DatabaseService& databaseService)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService)) {}

TransactionPaymentSyncService::TransactionPaymentSyncService(DatabaseService& databaseService,
                                                             const DeviceIdentityStore& store)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService, store)) {}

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
    const QString partnerId = input.partnerId.trimmed();
    const QString paymentDate = LocalTimestamp::format(input.paymentDate);
    const std::optional<QString> settlement =
        input.settlementMethod && !input.settlementMethod->trimmed().isEmpty()
            ? std::optional<QString>(input.settlementMethod->trimmed().toLower())
            : std::nullopt;
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::DraftSpec draft;
    draft.entityType = kind.entityType;
    draft.writeDraft = [&](QSqlDatabase& db) {
        Sql::run(db,
                  QStringLiteral("INSERT INTO %1 (id, organizationId, branchId, %2, amount, paymentDate, paymentMethod, "
                                 "voucherNumber, notes, paymentStatus, createdBy, transactionVersion, rowVersion, "
                                 "settlementMethod) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'draft', ?, 0, 1, ?)")
                      .arg(kind.paymentTable, kind.partnerColumn),
                  {input.paymentId, input.organizationId, input.branchId, partnerId, input.amount, paymentDate,
                   input.paymentMethod, input.voucherNumber ? QVariant(*input.voucherNumber) : QVariant(),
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
        header["payment_method"] = input.paymentMethod.toStdString();
        header["voucher_number"] = optionalJson(input.voucherNumber);
        if (input.notes) {
            header["notes"] = input.notes->toStdString();
        }
        header["created_by_user_id"] = input.createdBy.toStdString();
        return MapTransactionAggregate::fromParts(header, OrderedJson::array(), schemaMetadata());
    };
    documents.saveDraft(draft);
    return postDraft(kind, input.paymentId, input.recordCashBox);
}

PostingResult TransactionPaymentSyncService::postDraft(const PaymentPostingKind& kind, const QString& paymentId,
                                                       std::optional<bool> recordCashBox) {
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::PostSpec spec;
    spec.entityType = kind.entityType;
    spec.notFoundCode = QStringLiteral("payment_not_found");
    spec.loadDraft = [&kind](QSqlDatabase& db, const QString& id) { return loadDraftAggregate(db, kind, id); };
    spec.createPipeline = [&kind] { return PaymentPostingPipeline::create(kind); };
    QSqlDatabase db = _databaseService.database();
    const auto settlement =
        Sql::scalar(db, QStringLiteral("SELECT settlementMethod FROM %1 WHERE id = ?").arg(kind.paymentTable), {paymentId});
    const QString method = settlement && !settlement->isNull() ? settlement->toString() : QString();
    spec.seedScratch = [recordCashBox, method](PostingScratch& scratch) {
        if (recordCashBox) {
            scratch.set(QStringLiteral("record_cash_box_movement"), *recordCashBox);
        }
        if (!method.isEmpty()) {
            scratch.set(QStringLiteral("payment_method"), method);
        }
    };
    spec.buildPostEnvelope = [&kind](const PostingContext& context) { return postEnvelope(context, kind); };
    return documents.postDraft(spec, paymentId);
}
