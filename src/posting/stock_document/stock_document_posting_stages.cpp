/*
 * Runs the posting of a stock document in four stages: validation, inventory, integrity and
 * finalize. Validation settles product, quantity and reason from the document and its stored row,
 * then plans one movement; the inventory stage applies it, the integrity stage checks it against
 * the document, and the last stage hands the kind's table and status column to the shared finalize
 * step. The stages pass their data through the context's scratch, which holds the stored row, the
 * typed document and the planned movement. Validation must therefore come first, since the
 * inventory and integrity stages fail without a planned movement.
 */
#include "posting/stock_document/stock_document_posting_stages.h"

#include "core/catalog_text.h"
#include "posting/inventory_adjustment/inventory_adjustment_post_effects.h"
#include "posting/opening_stock/opening_stock_post_effects.h"
#include "posting/post_effect_writer.h"
#include "posting/posting_context.h"
#include "posting/posting_integrity_exception.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "posting/stock_document/stock_document.h"
#include "posting/stock_document/stock_document_integrity_verifier.h"
#include "posting/stock_document/stock_document_kind.h"
#include "posting/stock_document/stock_document_post_db.h"
#include "foundation/local_timestamp.h"

#include <cmath>

namespace {
// The payload builder reads the planned movement under this same key, so both places have to
// change together.
const QString kInventory = QStringLiteral("inventory");

// A stored column read with the number rule of the headers.
double storedDouble(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return 0.0;
    }
    // Numeric columns are converted directly. Other types go through their text and the header
    // rule, so a quantity stored as text is read as a header value would be.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        return v.toDouble();
    }
    return PostingValues::asDouble(OrderedJson(v.toString().toStdString()));
}

// Blank text counts as absent: two spaces give none, and " p1 " gives "p1".
std::optional<QString> storedText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return std::nullopt;
    }
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

PostingStageResult fail(const char* code, const QString& message) {
    return PostingStageResult::failure(QString::fromLatin1(code), message);
}

// The run's document: the one its loader seeded, else read from the
// document in transit.
const StockDocument& runDocument(PostingContext& context, const StockDocumentKind& kind) {
    // Returns a reference into the scratch, which holds only until the entry is set again;
    // validation therefore works on a copy. A document read afresh from the aggregate has nothing
    // resolved yet.
    const StockDocument* seeded = context.scratch().get<StockDocument>(StockDocument::kScratchKey);
    if (!seeded || seeded->id != context.aggregate().header.id) {
        context.scratch().set(StockDocument::kScratchKey, StockDocument::fromAggregate(kind, context.aggregate()));
        seeded = context.scratch().get<StockDocument>(StockDocument::kScratchKey);
    }
    return *seeded;
}

// Anything other than exactly one planned effect is treated as no plan, so a second movement
// cannot slip through with the first.
const std::vector<PostInventoryEffect>* plannedEffect(const PostingContext& context) {
    const auto* list = context.scratch().get<std::vector<PostInventoryEffect>>(kInventory);
    return list && list->size() == 1 ? list : nullptr;
}
} // namespace

PostingStageResult StockDocumentValidationStage::run(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    if (header.id.isEmpty()) {
        return fail("missing_id", QStringLiteral("Header id is required for post"));
    }
    // The shared stages rely on the kind's columns and keys, so a document of another type is
    // turned away before its row is read.
    if (header.documentType != context.entityType()) {
        return fail("document_type_mismatch", _kind.documentTypeMessage());
    }
    QSqlDatabase& db = context.transaction();
    // The row as the service read it for the draft in this transaction, else
    // read here. No stage before the finalize one writes it, so the
    // inventory and integrity stages of this transaction read it from the
    // scratch too.
    const QVariantMap* seeded = context.scratch().get<QVariantMap>(StockDocumentPostDb::storedRowKey());
    // The row is copied out of the scratch, so setting that entry again below does not disturb it.
    const auto row = seeded && seeded->value(QStringLiteral("id")).toString() == header.id
                         ? std::optional<QVariantMap>(*seeded)
                         : StockDocumentPostDb::loadDocument(db, _kind, header.id);
    if (!row) {
        // The entry may hold another document's row at this point; dropping it keeps later code
        // from taking that row for this one.
        context.scratch().remove(StockDocumentPostDb::storedRowKey());
        return PostingStageResult::failure(_kind.notFoundCode, _kind.notFoundMessage);
    }
    context.scratch().set(StockDocumentPostDb::storedRowKey(), *row);

    // A copy to work on; it goes back into the scratch once everything is resolved.
    StockDocument document = runDocument(context, _kind);
    StockDocument::Resolved resolved;
    // The document's own product wins, and the stored row fills in only when the document names
    // none.
    std::optional<QString> productId = StockDocument::present(document.product);
    if (!productId) {
        productId = storedText(row->value(QStringLiteral("productId")));
    }
    if (!productId) {
        return fail("missing_product", QStringLiteral("product_id is required for post"));
    }
    resolved.productId = *productId;

    double quantity = document.quantity;
    const double stored = storedDouble(row->value(_kind.quantityColumn));
    if (_kind.adjustment) {
        // A delta of practically zero means the document gave none, so the stored one is used: 0
        // with a stored -4 resolves to -4, while -2 stays -2.
        if (std::fabs(quantity) < CatalogText::kZero) {
            quantity = stored;
        }
        if (std::fabs(quantity) < CatalogText::kZero) {
            return fail("invalid_quantity_delta", QStringLiteral("quantity_delta must be non-zero"));
        }
    } else {
        // Here a negative value is replaced too, because an opening stock cannot be below zero: -1
        // with a stored 12 resolves to 12, and with a stored 0 it is refused.
        if (quantity < CatalogText::kZero) {
            quantity = stored;
        }
        if (quantity < CatalogText::kZero) {
            return fail("invalid_opening_quantity", QStringLiteral("opening_quantity must be positive"));
        }
    }
    resolved.quantity = quantity;

    if (_kind.adjustment) {
        const QStringList reasons = InventoryAdjustmentPostEffects::reasons();
        // The list of reasons decides, not mere presence: a document reason outside the list gives
        // way to the stored one, and the posting fails only if that is not in the list either.
        QString reason = InventoryAdjustmentPostEffects::normalizeReason(document.reason);
        if (!reasons.contains(reason)) {
            const QVariant v = row->value(QStringLiteral("adjustmentReason"));
            reason = InventoryAdjustmentPostEffects::normalizeReason(v.isNull() ? std::nullopt
                                                                                : std::optional<QString>(v.toString()));
        }
        if (!reasons.contains(reason)) {
            return fail("invalid_adjustment_reason",
                        QStringLiteral("adjustment_reason must be one of ") + reasons.join(QLatin1Char('/')));
        }
        resolved.reason = reason;
        // Read back by the checks of the reason rule.
        context.scratch().set(QStringLiteral("resolved_adjustment_reason"), reason);
    }
    // This has to be stored before plan runs, because plan fetches the document from the scratch
    // and would otherwise build the movement from unresolved values.
    document.resolved = resolved;
    context.scratch().set(StockDocument::kScratchKey, std::move(document));

    PostingVersionRules::Messages messages;
    messages.alreadyPosted = _kind.alreadyPostedMessage;
    messages.statusWord = _kind.statusColumn;
    const QVariant storedStatus = row->value(_kind.statusColumn);
    // The stored status and version are weighed against the header's to choose between refusing,
    // replaying and posting normally. An empty status is passed when the column is null.
    const auto check = PostingVersionRules::checkStoredState(
        header, storedStatus.isNull() ? QString() : storedStatus.toString(),
        PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")), 0), messages);
    if (check.outcome == PostingVersionRules::Outcome::Refused) {
        return check.failure;
    }
    // A replay returns before the checks for movements, product and lines. The document's own
    // movement may already be stored, and the check for existing movements would refuse a repeated
    // adjustment.
    if (check.outcome == PostingVersionRules::Outcome::Replay) {
        context.scratch().set(QStringLiteral("idempotent_replay"), true);
        plan(context);
        return PostingStageResult::proceed();
    }

    // Reached only when the stored state did not make this a replay, so movements found here
    // belong to a document not recognised as posted. An adjustment stops, because applying it
    // again would count the stock twice.
    if (StockDocumentPostDb::hasPostMovements(db, _kind, header.id)) {
        if (_kind.adjustment) {
            return fail("post_effects_exist", QStringLiteral("Stock movements already exist for this adjustment"));
        }
        // An opening stock whose movement is already there is completed
        // without moving stock again.
        context.scratch().set(QStringLiteral("idempotent_replay"), true);
        // The flag is set before planning, since plan asks the context whether this is a replay.
        plan(context);
        return PostingStageResult::proceed();
    }
    // Checked after the replay branches, so a document posted earlier can be repeated even if its
    // product has since been removed.
    if (!PostEffectWriter::productExists(db, *productId)) {
        return fail("product_not_found", QStringLiteral("Product does not exist"));
    }
    if (!context.aggregate().lines.empty()) {
        return fail("unexpected_lines", _kind.linesMessage);
    }
    // Planning comes after the last refusal, so a document refused by these checks leaves no new
    // plan in the scratch.
    plan(context);
    context.scratch().set(QStringLiteral("validated_at"), LocalTimestamp::now());
    return PostingStageResult::proceed();
}

// Leaves exactly one movement in the scratch. A replay first takes the movement the aggregate
// already carries; if there is none, or on a first run, it is built from the document.
void StockDocumentValidationStage::plan(PostingContext& context) const {
    const MapTransactionAggregate& aggregate = context.aggregate();
    std::optional<PostInventoryEffect> effect;
    if (context.isReplay()) {
        effect = _kind.adjustment ? InventoryAdjustmentPostEffects::readInventory(aggregate)
                                  : OpeningStockPostEffects::readInventory(aggregate);
    }
    if (!effect) {
        const StockDocument& document = runDocument(context, _kind);
        // A document without an author is attributed to "sync", the same fallback the payload
        // builder uses.
        const QString author = StockDocument::present(document.createdBy).value_or(QStringLiteral("sync"));
        // Resolved values go first, as the document's own product or quantity may be blank where
        // the stored row filled it in.
        const QString productId = document.resolved ? document.resolved->productId
                                                    : StockDocument::present(document.product).value_or(QString());
        const double quantity = document.resolved ? document.resolved->quantity : document.quantity;
        const std::optional<QString> date = StockDocument::present(document.date);
        // The two builders take id, author and date in different orders, so the argument lists
        // cannot be swapped or merged.
        effect = _kind.adjustment
                     ? InventoryAdjustmentPostEffects::buildInventory(document.id, author, date, productId, quantity)
                     : OpeningStockPostEffects::buildInventory(author, date, document.id, productId, quantity);
    }
    context.scratch().set(kInventory, std::vector<PostInventoryEffect>{*effect});
}

PostingStageResult StockDocumentInventoryStage::run(PostingContext& context) const {
    // Stops before any stock is touched when validation has left no single movement to apply.
    if (!plannedEffect(context)) {
        return fail("inventory_not_planned", QStringLiteral("Validation stage must plan inventory effect"));
    }
    const StockDocument& document = runDocument(context, _kind);
    const StockDocumentKind& kind = _kind;
    // The second argument is true for an opening stock and false for an adjustment. The callback
    // passes on the row kept by validation, so applyStock can take the warehouse from it without a
    // query.
    return PostingStageSteps::runInventory(context, !kind.adjustment,
                                           [&](QSqlDatabase& db, const PostInventoryEffect& effect) {
                                               return StockDocumentPostDb::applyStock(
                                                   db, kind, document.branchId, document.companyId, effect,
                                                   context.scratch().get<QVariantMap>(
                                                       StockDocumentPostDb::storedRowKey()));
                                           });
}

PostingStageResult StockDocumentIntegrityStage::run(PostingContext& context) const {
    const StockDocument& document = runDocument(context, _kind);
    // The callback returns nothing, so a finding leaves it as an exception, both from the missing
    // plan and from the verifier.
    return PostingStageSteps::runIntegrity(context, [&] {
        const auto* planned = plannedEffect(context);
        if (!planned) {
            throw PostingIntegrityException(QStringLiteral("Inventory effect must be planned before integrity"));
        }
        const PostInventoryEffect& effect = planned->front();
        // The verifier gets the signed quantity of the document beside the unsigned one of the
        // movement: a resolved -3 is checked against a movement of type "out" with quantity 3.
        const double quantity = document.resolved ? document.resolved->quantity : document.quantity;
        const StockDocumentEffectView view{effect.id, effect.movementType, effect.quantity};
        if (_kind.adjustment) {
            StockDocumentIntegrityVerifier::verifyAdjustment(context, view, quantity);
        } else {
            StockDocumentIntegrityVerifier::verifyOpeningStock(context, view, quantity);
        }
    });
}

PostingStageResult StockDocumentFinalizeStage::run(PostingContext& context) const {
    PostingStageSteps::FinalizeTarget target;
    target.table = _kind.table;
    target.statusColumn = _kind.statusColumn;
    target.conflictMessage = _kind.conflictMessage;
    // Set only for an opening stock, in step with validation, which treats an opening stock whose
    // movement already exists as a replay that still has to be completed. An adjustment in that
    // state is refused there.
    target.replayFinalizesDraft = !_kind.adjustment;
    return PostingStageSteps::runFinalize(context, target);
}
