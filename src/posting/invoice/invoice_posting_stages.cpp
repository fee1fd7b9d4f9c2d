/*
 * Runs an invoice through validation, stock movement, ledger and cash writing, an integrity check
 * and finalizing, for either side of trade. The stages keep no state between calls; what they
 * share travels in the context's scratch area. Validation must come first, because it plans the
 * effect lists there and the integrity stage refuses to run without the inventory and accounting
 * ones. What differs between sales and purchases is read from the kind, while the steps common to
 * other postings are delegated to PostingStageSteps.
 */
#include "posting/invoice/invoice_posting_stages.h"

#include "foundation/local_timestamp.h"
#include "foundation/zorv_payment_types.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "posting/invoice/invoice_post_db.h"
#include "posting/invoice/invoice_post_effects.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/post_amounts.h"
#include "posting/post_effect_writer.h"
#include "posting/post_integrity_verifier.h"
#include "posting/posting_context.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"

#include <QHash>

namespace {
PostingStageResult fail(const char* code, const QString& message) {
    return PostingStageResult::failure(QString::fromLatin1(code), message);
}

// A purchase line may carry its price under "unit_cost" or "unit_price", and the first wins when
// both are there. For example, unit_cost 7 with unit_price 9 gives 7 on a purchase and 9 on a
// sale.
double linePrice(const InvoicePostingKind& kind, const OrderedJson& line) {
    if (!kind.sale && line.is_object() && line.contains("unit_cost")) {
        return PostAmounts::lineDouble(line["unit_cost"]);
    }
    return PostAmounts::lineDouble(PostingValues::member(line, "unit_price"));
}
} // namespace

// The checks run from cheap to costly: header fields first, then the stored row, then partner and
// products. The first one that fails decides the error code, so moving a check changes what
// callers see for a document with several faults.
PostingStageResult InvoiceValidationStage::run(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    if (header.id.isEmpty()) {
        return fail("missing_id", QStringLiteral("Header id is required for post"));
    }
    // Keeps a sales document from being run with the purchase tables and directions, or the other
    // way round.
    if (header.documentType != context.entityType()) {
        return fail("document_type_mismatch", QStringLiteral("document_type must match entity_type"));
    }
    const std::optional<QString> partnerId = PostingValues::optionalString(header.extra(_kind.partnerKey.toUtf8().constData()));
    if (!partnerId) {
        return _kind.sale ? fail("missing_customer", QStringLiteral("customer_id is required for post"))
                          : fail("missing_supplier", QStringLiteral("supplier_id is required for post"));
    }
    QSqlDatabase& db = context.transaction();
    // The state is read from the database on the posting's own transaction, because the aggregate
    // in memory may be older than the row.
    const auto row = InvoicePostDb::loadInvoiceState(db, _kind, header.id);
    if (!row) {
        return fail("invoice_not_found", QStringLiteral("Invoice does not exist locally"));
    }
    PostingVersionRules::Messages texts;
    texts.alreadyPosted = QStringLiteral("Invoice already posted with newer transaction_version");
    // Three results matter here: a refusal ends the stage with the failure already prepared, a
    // replay takes the short path below, and anything else goes on as a first post.
    const auto check = PostingVersionRules::checkStoredState(
        header, row->value(QStringLiteral("invoiceStatus")).toString(),
        PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion"))), texts);
    if (check.outcome == PostingVersionRules::Outcome::Refused) {
        return check.failure;
    }
    // Movements already stored for this invoice make it a replay even when the status and version
    // alone do not say so. A replay skips the partner, line and product checks below, so a product
    // deleted since the first post does not block it here.
    if (check.outcome == PostingVersionRules::Outcome::Replay ||
        InvoicePostDb::hasPostMovementsForInvoice(db, _kind, header.id)) {
        // Set before the planning call, since loadPlannedEffects asks the context whether this is
        // a replay to decide if stored sections may be used.
        context.scratch().set(QStringLiteral("idempotent_replay"), true);
        loadPlannedEffects(context);
        return PostingStageResult::proceed();
    }
    // Every movement of the invoice names it: none is written yet.
    context.scratch().set(PostingStageSteps::kNoMovementsWritten, true);
    if (!InvoicePostDb::partnerExists(db, _kind.partnerTable, *partnerId)) {
        return _kind.sale ? fail("customer_not_found", QStringLiteral("Customer does not exist"))
                          : fail("supplier_not_found", QStringLiteral("Supplier does not exist"));
    }
    // The lines' own fields: only their products, quantities and prices
    // are checked here.
    const std::vector<MapTransactionLine>& lines = context.aggregate().lines;
    if (lines.empty()) {
        return fail("missing_lines", QStringLiteral("At least one line is required"));
    }
    // The lines' products read together, once each: whether they exist,
    // and whether they are services for the inventory step. The lines are
    // then checked in their order, as if each had read its own.
    QStringList productIds;
    productIds.reserve(static_cast<qsizetype>(lines.size()));
    for (const MapTransactionLine& entry : lines) {
        const OrderedJson& line = entry.fields;
        const QString productId = PostingValues::textMember(line, "product_id");
        if (!productId.isEmpty()) {
            productIds << productId; // a repeated id is found once
        }
    }
    // One lookup answers for the whole invoice. Lines without a product id were left out of the
    // list and are reported by the loop below, at their place in the line order.
    const QHash<QString, bool> found = PostEffectWriter::productServiceFlags(db, productIds);
    PostingStageSteps::ProductServiceFlags products;
    for (const MapTransactionLine& entry : lines) {
        const OrderedJson& line = entry.fields;
        const QString productId = PostingValues::textMember(line, "product_id");
        if (productId.isEmpty()) {
            return fail("missing_product_id", QStringLiteral("Line product_id is required"));
        }
        // Written as a negated comparison so that NaN is turned down too: NaN > 0 is false,
        // whereas a test for <= 0 would let it through.
        if (!(PostAmounts::lineQuantity(line) > 0)) {
            return fail("invalid_quantity", QStringLiteral("Line quantity must be > 0"));
        }
        if (linePrice(_kind, line) < 0) {
            return _kind.sale ? fail("invalid_price", QStringLiteral("Line unit_price must be >= 0"))
                              : fail("invalid_price", QStringLiteral("Line unit_cost must be >= 0"));
        }
        // Each product is entered once, with an empty optional when the lookup did not find it.
        // For lines A, B, A the third line finds the entry made by the first.
        auto product = products.constFind(productId);
        if (product == products.constEnd()) {
            const auto service = found.constFind(productId);
            product = products.insert(productId, service == found.constEnd() ? std::nullopt
                                                                             : std::optional<bool>(*service));
        }
        // Tests whether the product was found, not whether it is a service: a stored false is
        // still a value and passes.
        if (!product->has_value()) {
            return fail("product_not_found", QStringLiteral("Product ") + productId + QStringLiteral(" does not exist"));
        }
    }
    // Moved out only after the loop, which still reads it. Every entry holds a value by now,
    // because a product that was not found has already ended the stage.
    context.scratch().set(PostingStageSteps::kProductServiceFlags, std::move(products));
    loadPlannedEffects(context);
    context.scratch().set(QStringLiteral("validated_at"), LocalTimestamp::now());
    return PostingStageResult::proceed();
}

// Leaves the three effect lists in the scratch area, either read back from the aggregate's
// metadata or computed from its header and lines. It writes nothing to the database itself, and
// each call replaces the lists of an earlier one.
void InvoiceValidationStage::loadPlannedEffects(PostingContext& context) const {
    const MapTransactionAggregate& aggregate = context.aggregate();
    const MapTransactionHeader& header = aggregate.header;
    const bool replay = context.isReplay();
    // A first post always plans afresh; stored sections only serve a replay.
    std::vector<PostInventoryEffect> inventory;
    std::vector<PostAccountingEffect> accounting;
    std::vector<PostCashEffect> cash;
    if (replay) {
        inventory = PostingStageSteps::readInventory(aggregate.metadata, _kind.movementType, _kind.referenceType);
        accounting = PostingStageSteps::readAccounting(aggregate.metadata, _kind.partnerKind, _kind.referenceType);
        cash = PostingStageSteps::readCash(aggregate.metadata, _kind.cashType, _kind.referenceType);
    }
    const QString author = PostingStageSteps::effectAuthor(context);
    const bool cashWanted = !context.scratch().isFalse(QStringLiteral("record_cash_box_movement"));
    // A header without a payment type counts as a cash payment.
    const QString paymentType = header.extra("payment_type").is_null()
                                    ? QStringLiteral("cash")
                                    : PostingValues::text(header.extra("payment_type"));
    // Sales and purchases alike: what was paid is booked as paid, whatever
    // the payment type; the partner's account carries the rest.
    const double paid = PostAmounts::lineDouble(header.extra("paid_amount"));
    const QString partnerId =
        PostingValues::optionalString(header.extra(_kind.partnerKey.toUtf8().constData())).value_or(QString());
    const OrderedJson lines = PostIntegrityVerifier::aggregateLineMaps(aggregate);
    // Ledger and cash planning both take their total from this one result, so the two cannot
    // disagree about the invoice amount.
    const PostAmounts amounts =
        PostAmounts::compute(lines, PostAmounts::lineDouble(header.extra("discount_amount")),
                             PostAmounts::lineDouble(header.extra("tax_percent")),
                             PostAmounts::lineDouble(header.extra("total")));
    // Inventory and accounting are rebuilt as a pair if either is missing, so a replay does not
    // mix a stored list with a computed one. If the metadata holds three movements but no ledger
    // rows, the three are dropped and both lists are computed again. On a first post both are
    // empty, so this branch is taken.
    if (inventory.empty() || accounting.empty()) {
        inventory = InvoicePostEffects::buildInventory(_kind, author, header.id, lines);
        accounting = InvoicePostEffects::buildAccounting(_kind, amounts.total, amounts.taxAmount, author, partnerId,
                                                         header.id, header.companyId, paid);
    }
    // Cash is decided apart from the other two, because an empty list can be a valid plan: with
    // nothing paid, a replay comes through here and ends with no cash row again.
    if (cash.empty()) {
        const bool kept = _kind.sale
                              ? context.scratch().isTrue(QStringLiteral("keep_overpay_credit"))
                              : InvoicePostEffects::purchaseKeepsOverpayment(partnerId, header.companyId,
                                                                             amounts.total, paid);
        // A split paid partly by card or wallet puts only its cash part in
        // the box.
        const double* boxed = context.scratch().get<double>(QStringLiteral("cash_box_amount"));
        // Only the cash row uses the boxed part; the ledger rows above were built with the whole
        // paid amount. With 100 paid, of which 40 in cash, the ledger gets 100 and the box is
        // planned with 40.
        cash = InvoicePostEffects::buildCash(_kind, author, header.id, paymentType, cashWanted,
                                             PostingValues::optionalString(header.extra("invoice_date")),
                                             boxed ? *boxed : paid, amounts.total, kept);
    }
    context.scratch().set(QStringLiteral("inventory"), inventory);
    context.scratch().set(QStringLiteral("accounting"), accounting);
    context.scratch().set(QStringLiteral("cash"), cash);
}

// Stock moves in two passes that share the two local tables below: prepare shifts what it can in
// bulk, and the per-effect callback then handles what is left and reports the warehouse used. The
// callback depends on prepare having filled both tables before it looks at the first effect.
PostingStageResult InvoiceInventoryStage::run(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    const InvoicePostingKind& kind = _kind;
    // The lines of one invoice share its warehouse: read once per document.
    QHash<QString, std::optional<QString>> warehouses;
    // An empty answer is cached as well, so an invoice without a warehouse is not looked up again
    // for each line.
    const auto warehouseOf = [&](QSqlDatabase& db, const PostInventoryEffect& effect) {
        const QString document = effect.referenceType + QLatin1Char('\n') + effect.referenceId;
        auto found = warehouses.constFind(document);
        if (found == warehouses.constEnd()) {
            found = warehouses.insert(document, WarehouseStockMutator::warehouseIdFromStockDocument(
                                                    db, effect.referenceId, effect.referenceType));
        }
        return *found;
    };
    // The effect's quantity is unsigned in direction; the side gives the sign. A quantity of 5
    // becomes -5 on a sale and +5 on a purchase.
    const auto deltaOf = [&kind](const PostInventoryEffect& effect) {
        return kind.sale ? -effect.quantity : effect.quantity;
    };
    // The invoice's products that have their row in the warehouse move
    // together: each product's row and total are written once, however many
    // lines name it; the others move one line at a time below.
    QSet<QString> moved; // product + warehouse
    // Both places that build this key pass the warehouse id trimmed. An untrimmed id would miss
    // the entry, and the product would be moved a second time.
    const auto movedKey = [](const QString& productId, const QString& warehouse) {
        return productId + QLatin1Char('\n') + warehouse;
    };
    const auto prepare = [&](QSqlDatabase& db, const std::vector<PostInventoryEffect>& pending) {
        QHash<QString, std::vector<std::pair<QString, double>>> byWarehouse;
        for (const PostInventoryEffect& effect : pending) {
            std::optional<QString> warehouse = warehouseOf(db, effect);
            if (!warehouse || warehouse->trimmed().isEmpty()) {
                warehouse = WarehouseStockMutator::resolveDefaultWarehouseId(db, header.branchId, header.companyId);
                // Replaces the cached empty answer with the default warehouse. Without this the
                // callback would still see no warehouse, skip the moved check and apply the same
                // quantity again.
                warehouses.insert(effect.referenceType + QLatin1Char('\n') + effect.referenceId, warehouse);
            }
            // Lines of the same product stay separate pairs in the group: a sale of 2 and 3 pieces
            // passes -2 and -3 for that product.
            byWarehouse[warehouse->trimmed()].emplace_back(effect.productId, deltaOf(effect));
        }
        for (auto it = byWarehouse.constBegin(); it != byWarehouse.constEnd(); ++it) {
            // The call returns the products it has moved. Only those are marked; a product it
            // leaves out falls through to applyDelta in the callback.
            for (const QString& productId : WarehouseStockMutator::applyDeltasInPlace(db, it.key(), it.value())) {
                moved.insert(movedKey(productId, it.key()));
            }
        }
    };
    return PostingStageSteps::runInventory(
        context, true,
        [&](QSqlDatabase& db, const PostInventoryEffect& effect) {
            const std::optional<QString> warehouse = warehouseOf(db, effect);
            // The stock was already changed in bulk, so only the warehouse id is returned for this
            // effect. Two lines of one product both end here, as their quantities went into the
            // same bulk call.
            if (warehouse && moved.contains(movedKey(effect.productId, warehouse->trimmed()))) {
                return warehouse->trimmed();
            }
            // Reached by products the bulk pass did not move. The warehouse id comes from the
            // result, since applyDelta reports which one it used.
            return WarehouseStockMutator::applyDelta(db, header.branchId, header.companyId, effect.productId,
                                                     deltaOf(effect), warehouse, true)
                .warehouseId;
        },
        prepare);
}

PostingStageResult InvoiceAccountingStage::run(PostingContext& context) const {
    // A replay writes whatever of the posting is missing, ledger rows as
    // well as the cash row; each row is written only when its id is new.
    return PostingStageSteps::runAccounting(context, true, true);
}

// Hands the planned effects to the verifier in a reduced form, together with a way to read the
// invoice's current state back from the database.
PostingStageResult InvoiceIntegrityStage::run(PostingContext& context) const {
    const auto* inventory = context.scratch().get<std::vector<PostInventoryEffect>>(QStringLiteral("inventory"));
    const auto* accounting = context.scratch().get<std::vector<PostAccountingEffect>>(QStringLiteral("accounting"));
    // This catches lists that were never planned. A list that was planned but is empty passes here
    // and is left to the verifier.
    if (!inventory || !accounting) {
        return fail("posting_integrity_violation",
                    QStringLiteral("Inventory and accounting effects must be planned before integrity"));
    }
    const InvoicePostingKind& kind = _kind;
    // The callback borrows local variables by reference, so it is valid only while this method is
    // running and must not be stored for later.
    return PostingStageSteps::runIntegrity(context, [&] {
        std::vector<PostInventoryEffectView> inventoryViews;
        for (const PostInventoryEffect& e : *inventory) {
            inventoryViews.push_back({e.id});
        }
        std::vector<PostAccountingEffectView> accountingViews;
        for (const PostAccountingEffect& e : *accounting) {
            // The ledger view carries the signed amount next to the id, while a movement is
            // identified by its id alone.
            accountingViews.push_back({e.id, e.amountSigned});
        }
        PostIntegrityVerifier::verify(
            accountingViews, context, inventoryViews,
            [&kind](QSqlDatabase& db, const QString& id) { return InvoicePostDb::loadInvoiceState(db, kind, id); },
            kind.referenceType, QStringLiteral("invoiceStatus"));
    });
}

PostingStageResult InvoiceFinalizeStage::run(PostingContext& context) const {
    // The shared step gets the table and status column of this side, plus the message for an
    // invoice that changed while it was being posted.
    return PostingStageSteps::runFinalize(
        context, {_kind.table, QStringLiteral("invoiceStatus"),
                  QStringLiteral("Invoice was already posted or modified concurrently"), true});
}
