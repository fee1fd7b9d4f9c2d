/*
 * Turns the state of a posting run into the JSON sent for a posted payment. The header comes from
 * the typed document, the versions and time from the finalization, and the cash and ledger lists
 * from the effects that validation left in the scratch. It has to be called while the scratch
 * still holds those effects, since they are not rebuilt here. The context is const, so nothing is
 * stored back.
 */
#include "posting/payment/payment_post_payload.h"

#include "foundation/local_timestamp.h"
#include "posting/payment/payment_document.h"
#include "posting/payment/payment_ledger_effect.h"
#include "posting/payment/payment_posting_kind.h"
#include "posting/payment/payment_posting_stages.h"
#include "posting/post_cash_effect.h"
#include "posting/posting_context.h"
#include "posting/posting_values.h"
#include "posting/transactions/transaction_payload_serializer.h"

OrderedJson PaymentPostPayload::postEnvelope(const PaymentPostingKind& kind, const PostingContext& context) {
    const PostingScratch& scratch = context.scratch();
    const PaymentDocument* stored = scratch.get<PaymentDocument>(PaymentDocument::kScratchKey);
    // The stages normally leave the typed document in the scratch. Without it the same fields are
    // read from the aggregate, but not cached, as the context cannot be changed.
    const PaymentDocument d = stored ? *stored : PaymentDocument::fromAggregate(kind, context.aggregate());
    const std::optional<PostingFinalization>& finalized = context.finalization();
    // The finalized versions win because they are the ones written. Without a finalization each
    // version is taken as one above the document's: 0 and 1 become 1 and 2.
    const qint64 transactionVersion = finalized ? finalized->transactionVersion : d.transactionVersion + 1;
    const qint64 rowVersion = finalized ? finalized->rowVersion : d.rowVersion + 1;
    // Read once and used in both header and metadata, so the two posted_at values agree even when
    // the clock is the source.
    const std::string postedAt = PostingValues::utf8(finalized ? finalized->postedAt : LocalTimestamp::now());

    OrderedJson header = OrderedJson::object();
    header["id"] = PostingValues::utf8(d.id);
    header["company_id"] = PostingValues::utf8(d.companyId);
    header["branch_id"] = PostingValues::utf8(d.branchId);
    header["document_type"] = PostingValues::utf8(d.documentType);
    header["status"] = "posted";
    header["transaction_version"] = transactionVersion;
    header["row_version"] = rowVersion;
    header[kind.partnerHeaderKey] = PostingValues::utf8(d.partner.value_or(QString()));
    header["amount"] = d.amount;
    header["payment_date"] = PostingValues::json(d.date);
    header["payment_method"] = PostingValues::utf8(d.method.value_or(QStringLiteral("cash")));
    // Left out when absent, unlike the partner and payment method above, whose keys are written
    // even when a default must fill them.
    if (d.voucherNumber) {
        header["voucher_number"] = PostingValues::utf8(*d.voucherNumber);
    }
    if (d.notes) {
        header["notes"] = PostingValues::utf8(*d.notes);
    }
    header["created_by_user_id"] = PostingValues::utf8(d.createdBy.value_or(QStringLiteral("sync")));
    header["posted_at"] = postedAt;
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    metadata["posted_at"] = postedAt;

    OrderedJson cash = OrderedJson::array();
    // With no planned cash row the list stays empty, and the "cash" key is still sent, so a reader
    // finds a list in both cases.
    if (const PostCashEffect* planned = scratch.get<PostCashEffect>(PaymentPostingStages::kCash)) {
        cash.push_back(planned->toJson());
    }
    OrderedJson accounting = OrderedJson::array();
    if (const PaymentLedgerEffect* planned = scratch.get<PaymentLedgerEffect>(PaymentPostingStages::kLedger)) {
        accounting.push_back(planned->toJson());
    }
    OrderedJson envelope = TransactionPayloadSerializer::envelope(
        MapTransactionAggregate::fromParts(header, OrderedJson::array(), metadata), rowVersion, QStringLiteral("post"));
    // Added after the envelope is built, since fromParts takes only header, lines and metadata.
    envelope["aggregate"]["cash"] = std::move(cash);
    envelope["aggregate"]["accounting"] = std::move(accounting);
    return envelope;
}
