/*
 * Builds the JSON that describes a posted document: header, lines, planned effects and metadata.
 * postAggregate gathers it from the posting context, preferring the typed values the stages left
 * in the scratch and falling back to their JSON forms. postEnvelope wraps that result by moving
 * its parts, while pushEnvelope builds an envelope from an aggregate that already exists as JSON
 * and copies from it. Keys appear in the order they are assigned, so moving an assignment changes
 * the text that is produced.
 */
#include "posting/lines/line_post_payload.h"

#include "foundation/local_timestamp.h"
#include "posting/lines/line_document.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/posting_context.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_values.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "posting/transactions/transaction_payload_serializer.h"

namespace {
std::string utf8(const QString& text) { return PostingValues::utf8(text); }

OrderedJson lineJson(const LinePostingKind& kind, const LineDocumentLine& line) {
    OrderedJson out = JsonText::object(6);
    out["line_id"] = utf8(line.lineId);
    // Kinds whose lines carry an id get it under both keys, with the same value.
    if (kind.linesCarryId()) {
        out["id"] = utf8(line.lineId);
    }
    out["product_id"] = utf8(line.productId);
    out["quantity"] = line.quantity;
    out[utf8(kind.priceKey)] = line.price;
    // A missing total is written as null and not as 0, so that a reader can tell it from a line
    // that costs nothing.
    out["line_total"] = line.storedTotal ? OrderedJson(*line.storedTotal) : OrderedJson(nullptr);
    return out;
}

// Describes the document as it stands after posting, so the status is fixed and the versions are
// the new ones, even if the document held in memory still has the draft's.
OrderedJson headerJson(const LinePostingKind& kind, const LineDocument& document,
                       const std::optional<PostingFinalization>& finalized, const QString& postedAt) {
    const auto textOr = [](const std::optional<QString>& text, const char* fallback) {
        return text ? utf8(*text) : std::string(fallback);
    };
    const QDateTime date = LocalTimestamp::parse(document.date.value_or(QString()));
    OrderedJson header = JsonText::object(20);
    header["id"] = utf8(document.id);
    header["company_id"] = utf8(document.companyId);
    header["branch_id"] = utf8(document.branchId);
    header["document_type"] = utf8(kind.entityType);
    header["status"] = "posted";
    // Finalization has the versions really given; without it each draft version is raised by one,
    // so a draft at transaction version 0 and row version 4 is written as 1 and 5.
    header["transaction_version"] = finalized ? finalized->transactionVersion : document.transactionVersion + 1;
    header["row_version"] = finalized ? finalized->rowVersion : document.rowVersion + 1;
    if (kind.isReturn) {
        header["original_invoice_id"] = textOr(document.originalInvoice, "");
    }
    header[utf8(kind.partnerKey)] = textOr(document.partner, "");
    // The date is parsed and written again to give it one format; a date that does not parse is
    // replaced by the current time.
    header[utf8(kind.dateKey)] = utf8(date.isValid() ? LocalTimestamp::format(date) : LocalTimestamp::now());
    // Only a missing payment type becomes "cash"; an empty one that is present stays empty.
    const std::string payment = textOr(document.payment, "cash");
    if (kind.isReturn) {
        header["refund_payment_type"] = payment;
    }
    header["payment_type"] = payment;
    header["line_subtotal"] = document.lineSubtotal;
    header["discount_amount"] = document.discountAmount;
    header["tax_percent"] = document.taxPercent;
    header["total"] = document.total;
    header["paid_amount"] = document.paidAmount;
    // Without notes the key is left out altogether, not written as null.
    if (document.notes) {
        header["notes"] = utf8(*document.notes);
    }
    header["created_by_user_id"] = textOr(document.createdBy, "sync");
    header["posted_at"] = utf8(postedAt);
    return header;
}

// The planned rows of a list, else what the scratch holds of it as JSON.
template <typename Effect>
OrderedJson effectList(const PostingScratch& scratch, const QString& typedKey, const char* jsonKey,
                       const char* planKey) {
    // A typed list that is present but empty is still the answer and gives an empty array; only a
    // missing one leads to the JSON fallback.
    if (const auto* effects = scratch.get<std::vector<Effect>>(typedKey)) {
        OrderedJson out = JsonText::array(effects->size());
        for (const Effect& e : *effects) {
            out.push_back(e.toJson());
        }
        return out;
    }
    return PostingStageSteps::scratchList(scratch, jsonKey, planKey);
}
} // namespace

OrderedJson LinePostPayload::postAggregate(const LinePostingKind& kind, const PostingContext& context) {
    const PostingScratch& scratch = context.scratch();
    // This pointer refers into the scratch, so the scratch must keep its document until the
    // payload is built.
    const LineDocument* held = scratch.get<LineDocument>(LineDocument::kScratchKey);
    // The aggregate is converted only when no stage left a document. The result needs a variable
    // of its own because the reference below may be bound to it.
    const LineDocument read = held ? LineDocument() : LineDocument::fromAggregate(kind, context.aggregate());
    const LineDocument& document = held ? *held : read;
    const std::optional<PostingFinalization>& finalized = context.finalization();
    // Taken once and used for both header and metadata, so the two posted_at values cannot differ.
    const QString postedAt = finalized ? finalized->postedAt : LocalTimestamp::now();
    OrderedJson lines = JsonText::array(document.lines.size());
    for (const LineDocumentLine& line : document.lines) {
        lines.push_back(lineJson(kind, line));
    }
    // Built in place: the lists are the largest part of the payload and
    // stand once, beside the header; the metadata only dates the posting.
    OrderedJson out = JsonText::object(6);
    out["header"] = headerJson(kind, document, finalized, postedAt);
    out["lines"] = std::move(lines);
    // The movements are those of the lines that hold stock; the ledger and
    // cash rows all that were planned.
    out["inventory"] = effectList<PostInventoryEffect>(scratch, PostingStageSteps::kStockedMovements,
                                                       "inventory_movements", "inventory");
    out["accounting"] = effectList<PostAccountingEffect>(scratch, QStringLiteral("accounting"), "journal_entries",
                                                         "accounting");
    out["cash"] = effectList<PostCashEffect>(scratch, QStringLiteral("cash"), "cash_transactions", "cash");
    OrderedJson metadata = JsonText::object(2);
    metadata["payload_schema_version"] = 1;
    metadata["posted_at"] = utf8(postedAt);
    out["metadata"] = std::move(metadata);
    return out;
}

// Produces the envelope straight from the context without going through the serializer, so a
// change to the form pushEnvelope gives has to be made here as well.
OrderedJson LinePostPayload::postEnvelope(const LinePostingKind& kind, const PostingContext& context) {
    OrderedJson post = postAggregate(kind, context);
    // The aggregate's header, lines and metadata are already in the form
    // the envelope's aggregate gives them (fixed header keys first, each
    // line's id first, the metadata's schema version first): they move in
    // as they are, in pushEnvelope's order.
    const qint64 rowVersion = post["header"]["row_version"].get<qint64>();
    OrderedJson aggregate = JsonText::object(6);
    aggregate["header"] = std::move(post["header"]);
    aggregate["lines"] = std::move(post["lines"]);
    aggregate["metadata"] = std::move(post["metadata"]);
    // postAggregate sets all three lists even when they are empty, so each key is there to be
    // moved.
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

// Unlike postEnvelope it takes the row version and operation from the caller, and it leaves post
// unchanged. Parts of the wrong type are tolerated: a header or metadata that is not an object
// becomes an empty one.
OrderedJson LinePostPayload::pushEnvelope(const OrderedJson& post, qint64 clientRowVersion, const QString& operation) {
    const OrderedJson& header = PostingValues::member(post, "header");
    const OrderedJson& metadata = PostingValues::member(post, "metadata");
    // The lines are passed as an empty array and added one by one below.
    MapTransactionAggregate aggregate = MapTransactionAggregate::fromParts(
        header.is_object() ? header : OrderedJson::object(), OrderedJson::array(),
        metadata.is_object() ? metadata : OrderedJson::object());
    // The line maps are read where they are, not copied first.
    const OrderedJson& rawLines = PostingValues::member(post, "lines");
    if (rawLines.is_array()) {
        aggregate.lines.reserve(rawLines.size());
        for (const OrderedJson& line : rawLines) {
            // An entry that is not an object is dropped, so the envelope may hold fewer lines than
            // post did.
            if (line.is_object()) {
                aggregate.lines.push_back(MapTransactionLine::fromJson(line));
            }
        }
    }
    OrderedJson envelope = TransactionPayloadSerializer::envelope(aggregate, clientRowVersion, operation);
    // The lists are added after the serializer has run, since the aggregate handed to it was made
    // from header, lines and metadata only.
    for (const char* key : {"inventory", "accounting", "cash"}) {
        const OrderedJson& list = PostingValues::member(post, key);
        // A list that is missing or not an array is not written, so no null takes its place.
        if (list.is_array()) {
            envelope["aggregate"][key] = list;
        }
    }
    return envelope;
}
