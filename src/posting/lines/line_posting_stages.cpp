/*
 * Carries one document through validation, stock, ledger and cash, integrity and finalizing, with
 * the posting context's scratch as the shared state. Validation decides whether the run is a first
 * post or a replay, checks a first post in full, and leaves the document and its planned effects
 * in the scratch. The inventory stage turns those effects into signed stock changes, and the
 * integrity stage hands them with the document's amounts to the verifier. The stages keep no state
 * of their own beyond the kind, so validation has to run before the stages that need its plan.
 */
#include "posting/lines/line_posting_stages.h"

#include "foundation/book_limits.h"
#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "posting/lines/line_document.h"
#include "posting/lines/line_post_db.h"
#include "posting/lines/line_post_effects.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/post_effect_writer.h"
#include "posting/post_integrity_verifier.h"
#include "posting/posting_context.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_version_rules.h"
#include "posting/returns/return_post_db.h"
#include "posting/returns/return_posting_kind.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {
// Allowance for rounding when quantities are summed as doubles: 0.1 + 0.2, for example, comes out
// slightly above 0.3.
constexpr double kQuantityTolerance = BookLimits::kTolerance;

PostingStageResult fail(const char* code, const QString& message) {
    return PostingStageResult::failure(QString::fromLatin1(code), message);
}
} // namespace

// The entry's presence is the whole signal; its contents are not looked at here.
bool LinePostingStage::storedPostedNow(const PostingContext& context) {
    return context.scratch().get<PostingFinalization>(PostingStageSteps::kHeaderStoredPosted) != nullptr;
}

// The returned reference points into the scratch. When the entry is missing, the document is
// stored first and then fetched again, so that the caller gets the kept object and not a
// temporary.
const LineDocument& LinePostingStage::document(PostingContext& context) const {
    if (const LineDocument* read = context.scratch().get<LineDocument>(LineDocument::kScratchKey)) {
        return *read;
    }
    context.scratch().set(LineDocument::kScratchKey, LineDocument::fromAggregate(_kind, context.aggregate()));
    return *context.scratch().get<LineDocument>(LineDocument::kScratchKey);
}

// Header, original invoice id and partner id are checked before the database is touched. After
// that the stored state and the existing movements settle whether this is a refusal, a replay or a
// first post, and only a first post goes on to the partner, line and original invoice checks.
PostingStageResult LineValidationStage::run(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    if (header.id.isEmpty()) {
        return fail("missing_id", QStringLiteral("Header id is required for post"));
    }
    if (header.documentType != context.entityType()) {
        return fail("document_type_mismatch", _kind.documentTypeMismatch);
    }
    // The draft as its loader read it, else as the document in transit
    // carries it.
    const LineDocument* loaded = context.scratch().get<LineDocument>(LineDocument::kScratchKey);
    // Works on a copy, because plan takes the document over at the end and puts it back under the
    // same key.
    LineDocument read = loaded ? *loaded : LineDocument::fromAggregate(_kind, context.aggregate());
    // checkOriginalInvoice dereferences this id without asking again, so the test must stay ahead
    // of it.
    if (_kind.isReturn && !read.originalInvoiceId()) {
        return fail("missing_original_invoice", QStringLiteral("original_invoice_id is required for post"));
    }
    const std::optional<QString> partnerId = read.partnerId();
    if (!partnerId) {
        return _kind.sale ? fail("missing_customer", QStringLiteral("customer_id is required for post"))
                          : fail("missing_supplier", QStringLiteral("supplier_id is required for post"));
    }
    QSqlDatabase& db = context.transaction();
    // A row this transaction has just stored as posted (a sale stored and
    // posted at once) has no earlier state to check: its movements alone
    // tell an earlier posting.
    const bool storedPosted = storedPostedNow(context);
    // Keeps its default value when the row was stored as posted in this transaction; the movements
    // looked up below then decide alone.
    PostingVersionRules::Check check;
    if (!storedPosted) {
        const auto row = LinePostDb::loadState(db, _kind, header.id);
        if (!row) {
            return _kind.isReturn ? fail("return_not_found", QStringLiteral("Return does not exist locally"))
                                  : fail("invoice_not_found", QStringLiteral("Invoice does not exist locally"));
        }
        PostingVersionRules::Messages texts;
        texts.alreadyPosted = _kind.alreadyPosted;
        texts.statusWord = _kind.statusWord();
        check = PostingVersionRules::checkStoredState(
            header, row->value(_kind.statusColumn).toString(),
            PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion"))), texts);
        if (check.outcome == PostingVersionRules::Outcome::Refused) {
            return check.failure;
        }
    }
    // An invoice whose movements are written is a replay of its posting; a
    // return with movements is refused.
    const bool moved = LinePostDb::hasPostMovements(db, _kind, header.id);
    // Must come before the replay test. Otherwise a sale stored as posted a moment ago that
    // already has movements would pass as a replay, since moved is true and it is not a return.
    if (storedPosted && moved) {
        return fail("post_effects_exist", QStringLiteral("Stock movements already exist for this document"));
    }
    // A replay skips the partner, line and original invoice checks, so a partner removed since the
    // first posting does not stop it. The flag is set before plan runs, because plan asks the
    // context whether this is a replay and then looks for stored effects.
    if (check.outcome == PostingVersionRules::Outcome::Replay || (moved && !_kind.isReturn)) {
        context.scratch().set(QStringLiteral("idempotent_replay"), true);
        plan(context, std::move(read));
        return PostingStageResult::proceed();
    }
    if (moved) {
        return fail("post_effects_exist", QStringLiteral("Stock movements already exist for this return"));
    }
    // Every movement of the document names it: none is written yet.
    context.scratch().set(PostingStageSteps::kNoMovementsWritten, true);
    // The pointer behind partnerId was tested above, so it can be dereferenced here. Only a first
    // post gets this far.
    if (!LinePostDb::rowExists(db, _kind.partnerTable, *partnerId)) {
        return _kind.sale ? fail("customer_not_found", QStringLiteral("Customer does not exist"))
                          : fail("supplier_not_found", QStringLiteral("Supplier does not exist"));
    }
    // Runs before the original invoice check, which can then add up quantities knowing that each
    // is above zero and each line names a product. A line of -3 could otherwise offset one of 7
    // and hide part of what is returned.
    const PostingStageResult lines = checkLines(context, read);
    if (lines.isFailure()) {
        return lines;
    }
    if (_kind.isReturn) {
        const PostingStageResult original = checkOriginalInvoice(context, read);
        if (original.isFailure()) {
            return original;
        }
    }
    plan(context, std::move(read));
    // Set only for a first post that passed the checks; the replay path returns before it.
    context.scratch().set(QStringLiteral("validated_at"), LocalTimestamp::now());
    return PostingStageResult::proceed();
}

PostingStageResult LineValidationStage::checkLines(PostingContext& context, const LineDocument& document) const {
    // The lines' own fields: only their products, quantities and prices
    // are checked here.
    if (document.lines.empty()) {
        return fail("missing_lines", QStringLiteral("At least one line is required"));
    }
    // The lines' products read together, once each: whether they exist,
    // and whether they are services for the inventory step. The lines are
    // then checked in their order, as if each had read its own.
    QStringList productIds;
    productIds.reserve(static_cast<qsizetype>(document.lines.size()));
    for (const LineDocumentLine& line : document.lines) {
        if (!line.productId.isEmpty()) {
            productIds << line.productId; // a repeated id is found once
        }
    }
    const QHash<QString, bool> found = PostEffectWriter::productServiceFlags(context.transaction(), productIds);
    PostingStageSteps::ProductServiceFlags products;
    for (const LineDocumentLine& line : document.lines) {
        if (line.productId.isEmpty()) {
            return fail("missing_product_id", QStringLiteral("Line product_id is required"));
        }
        // Written as a negated comparison so that a NaN quantity is refused along with zero and
        // negative ones.
        if (!(line.quantity > 0)) {
            return fail("invalid_quantity", QStringLiteral("Line quantity must be > 0"));
        }
        if (line.price < 0) {
            return _kind.sale ? fail("invalid_price", QStringLiteral("Line unit_price must be >= 0"))
                              : fail("invalid_price", QStringLiteral("Line unit_cost must be >= 0"));
        }
        // Each product gets one entry, however many lines name it. The entry has three states:
        // true for a service, false for a product that is not one, and empty for an id the lookup
        // did not find, which is refused just below.
        auto product = products.constFind(line.productId);
        if (product == products.constEnd()) {
            const auto service = found.constFind(line.productId);
            product = products.insert(line.productId, service == found.constEnd() ? std::nullopt
                                                                                  : std::optional<bool>(*service));
        }
        if (!product->has_value()) {
            return fail("product_not_found",
                        QStringLiteral("Product ") + line.productId + QStringLiteral(" does not exist"));
        }
    }
    // Published only after the loop has passed every line, so the flags in the scratch cover each
    // product of the document and none of them is empty.
    context.scratch().set(PostingStageSteps::kProductServiceFlags, std::move(products));
    return PostingStageResult::proceed();
}

// Expects a return kind whose lines passed checkLines and whose original invoice id is present:
// both kind.returned and the id are dereferenced without a test. The checks go from the invoice as
// a whole, its status and partner, down to the quantity of each product.
PostingStageResult LineValidationStage::checkOriginalInvoice(PostingContext& context,
                                                             const LineDocument& document) const {
    QSqlDatabase& db = context.transaction();
    const ReturnPostingKind& kind = *_kind.returned;
    const QString invoiceId = *document.originalInvoiceId();
    const auto status =
        ReturnPostDb::originalInvoiceStatus(db, kind, invoiceId, document.companyId, document.branchId);
    if (!status) {
        return fail("original_invoice_not_found", QStringLiteral("Original invoice ") + invoiceId +
                                                      QStringLiteral(" does not exist locally"));
    }
    if (*status != QLatin1String("posted")) {
        return fail("original_invoice_not_returnable",
                    QStringLiteral("Original invoice must be posted, got ") + *status);
    }
    const QString invoicePartner = ReturnPostDb::originalInvoicePartner(db, kind, invoiceId);
    // An invoice that yields an empty partner is not compared, so the return's own partner stands
    // in that case.
    if (!invoicePartner.isEmpty() && invoicePartner != document.partnerId().value_or(QString())) {
        return fail("partner_not_on_invoice", QStringLiteral("The return's ") + _kind.partnerKind +
                                                  QStringLiteral(" is not the original invoice's"));
    }
    // The quantities of this return per product, in the order they first
    // appear.
    QStringList order;
    QHash<QString, double> returning;
    for (const LineDocumentLine& line : document.lines) {
        if (!returning.contains(line.productId)) {
            order << line.productId;
        }
        // Adding up per product keeps a return from passing the limit by splitting a quantity over
        // lines: with 6 left to return, lines of 3 and 4 would each fit, but together they make 7.
        // A product seen for the first time starts at 0.
        returning[line.productId] += line.quantity;
    }
    for (const QString& productId : order) {
        // An empty result means the product is not on the invoice, which gets its own refusal and
        // is not treated as a sold quantity of zero.
        const std::optional<double> sold = ReturnPostDb::soldQuantity(db, kind, invoiceId, productId);
        if (!sold) {
            return fail("product_not_on_invoice",
                        QStringLiteral("Product ") + productId + QStringLiteral(" is not on the original invoice"));
        }
        const double returned = ReturnPostDb::returnedQuantity(db, kind, invoiceId, productId, document.companyId,
                                                               document.branchId, document.id);
        const double wanted = returning.value(productId);
        // With 10 sold and 4 already returned, 6 remain: returning 6 passes, returning 7 is
        // refused. The tolerance is added to the remaining side, so a sum that lands a rounding
        // error above the limit is still accepted. The message shows the remaining quantity
        // without the tolerance.
        if (wanted > *sold - returned + kQuantityTolerance) {
            return fail("return_quantity_exceeded",
                        QStringLiteral("Product %1: returning %2 exceeds the remaining %3")
                            .arg(productId, DoubleText::toQString(wanted), DoubleText::toQString(*sold - returned)));
        }
    }
    return PostingStageResult::proceed();
}

// Fills the scratch with the document and its three effect lists, for a first post and a replay
// alike. On a first post the lists start empty, which by itself leads to fresh planning; on a
// replay they start from what the aggregate's metadata holds.
void LineValidationStage::plan(PostingContext& context, LineDocument document) const {
    const MapTransactionAggregate& aggregate = context.aggregate();
    // A first post always plans afresh; stored sections only serve a replay.
    std::vector<PostInventoryEffect> inventory;
    std::vector<PostAccountingEffect> accounting;
    std::vector<PostCashEffect> cash;
    if (context.isReplay()) {
        inventory = PostingStageSteps::readInventory(aggregate.metadata, _kind.movementType, _kind.referenceType);
        accounting = PostingStageSteps::readAccounting(aggregate.metadata, _kind.partnerKind, _kind.referenceType);
        cash = PostingStageSteps::readCash(aggregate.metadata, _kind.cashType, _kind.referenceType);
    }
    const QString author = PostingStageSteps::effectAuthor(context);
    const QString partnerId = document.partnerId().value_or(QString());
    const PostAmounts amounts = document.amounts();
    // Stock and ledger effects are replaced as a pair. If a replay finds stored inventory but no
    // accounting, the stored inventory is dropped too and both are planned from the same document.
    const bool planAfresh = inventory.empty() || accounting.empty();
    if (planAfresh) {
        inventory = LinePostEffects::inventory(context.transaction(), _kind, author, document);
    }
    if (_kind.isReturn) {
        // A return's cash is planned only together with its ledger, so a replay with stored stock
        // and ledger effects keeps its cash list as read, even when that list is empty.
        const RefundKind refund = document.refundKind();
        if (planAfresh) {
            accounting = LinePostEffects::returnLedger(_kind, amounts.total, amounts.taxAmount, author,
                                                       partnerId, document.companyId, document.id, refund);
            cash = LinePostEffects::refundCash(_kind, author, document.id, refund, amounts.total,
                                               LineDocument::present(document.notes));
        }
    } else {
        // Sales and purchases alike: what was paid is booked as paid,
        // whatever the payment type; the partner's account carries the rest.
        const double paid = document.paidAmount;
        if (planAfresh) {
            accounting = LinePostEffects::invoiceLedger(_kind, amounts.total, amounts.taxAmount, author, partnerId,
                                                        document.id, document.companyId, paid);
        }
        // Tested apart from planAfresh: a replay whose stock and ledger effects were stored but
        // whose cash list is empty still gets its cash planned, while a stored cash list is kept
        // as it is.
        if (cash.empty()) {
            const bool cashWanted = !context.scratch().isFalse(QStringLiteral("record_cash_box_movement"));
            // For a sale, the scratch says whether an overpayment is kept as credit; for a
            // purchase, it is worked out from the partner, the company, the total and the amount
            // paid.
            const bool kept = _kind.sale ? context.scratch().isTrue(QStringLiteral("keep_overpay_credit"))
                                         : LinePostEffects::purchaseKeepsOverpayment(partnerId, document.companyId,
                                                                                     amounts.total, paid);
            // A split paid partly by card or wallet puts only its cash part
            // in the box.
            const double* boxed = context.scratch().get<double>(QStringLiteral("cash_box_amount"));
            // For a total of 100 paid with 60 in cash and 40 by card, cash_box_amount is 60: the
            // cash planning receives 60, while a freshly planned ledger above received the full
            // 100. Without that entry the whole paid amount is passed.
            cash = LinePostEffects::invoiceCash(_kind, author, document.id, cashWanted,
                                                LineDocument::present(document.date), boxed ? *boxed : paid,
                                                amounts.total, kept);
        }
    }
    // Later stages fetch these lists by key and exact type, so a changed key or element type here
    // must be changed there as well. The document is moved last because the planning above still
    // reads from it.
    context.scratch().set(QStringLiteral("inventory"), std::move(inventory));
    context.scratch().set(QStringLiteral("accounting"), std::move(accounting));
    context.scratch().set(QStringLiteral("cash"), std::move(cash));
    context.scratch().set(LineDocument::kScratchKey, std::move(document));
}

PostingStageResult LineInventoryStage::run(PostingContext& context) const {
    return _kind.isReturn ? moveReturnStock(context) : moveInvoiceStock(context);
}

// Stock moves in two steps. The prepare callback moves what it can in bulk and notes each product
// and warehouse it handled; the callback for a single effect then only reports the warehouse of a
// noted product, or moves the stock itself for the rest. The two must agree on the warehouse, or a
// line's stock would move twice.
PostingStageResult LineInventoryStage::moveInvoiceStock(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    const bool sale = _kind.sale;
    // The lines of one invoice share its warehouse: read once per document.
    QHash<QString, std::optional<QString>> warehouses;
    const auto warehouseOf = [&](QSqlDatabase& db, const PostInventoryEffect& effect) {
        // The line break keeps type and id apart, so that two different pairs cannot run together
        // into the same key. The fallback in prepare builds its key in the same way and has to
        // stay in step with this one.
        const QString document = effect.referenceType + QLatin1Char('\n') + effect.referenceId;
        auto found = warehouses.constFind(document);
        if (found == warehouses.constEnd()) {
            found = warehouses.insert(document, WarehouseStockMutator::warehouseIdFromStockDocument(
                                                    db, effect.referenceId, effect.referenceType));
        }
        return *found;
    };
    // A sale line of 5 gives -5, a purchase line of 5 gives +5. Both the bulk path and the single
    // path take their sign from here.
    const auto deltaOf = [sale](const PostInventoryEffect& effect) { return sale ? -effect.quantity : effect.quantity; };
    // The invoice's products that have their row in the warehouse move
    // together: each product's row and total are written once, however many
    // lines name it; the others move one line at a time below.
    QSet<QString> moved; // product + warehouse
    const auto movedKey = [](const QString& productId, const QString& warehouse) {
        return productId + QLatin1Char('\n') + warehouse;
    };
    const auto prepare = [&](QSqlDatabase& db, const std::vector<PostInventoryEffect>& pending) {
        QHash<QString, std::vector<std::pair<QString, double>>> byWarehouse;
        for (const PostInventoryEffect& effect : pending) {
            std::optional<QString> warehouse = warehouseOf(db, effect);
            if (!warehouse || warehouse->trimmed().isEmpty()) {
                warehouse = WarehouseStockMutator::resolveDefaultWarehouseId(db, header.branchId, header.companyId);
                // The default warehouse replaces the empty cache entry, so the callback for single
                // effects later finds the same warehouse. Without this it would still see none,
                // miss the entry in moved and apply the change a second time.
                warehouses.insert(effect.referenceType + QLatin1Char('\n') + effect.referenceId, warehouse);
            }
            // Lines naming the same product stay separate entries: sales of 2 and 3 go in as -2
            // and -3 within one call for the warehouse. The trimmed id is the grouping key, and
            // the lookup in moved trims it likewise.
            byWarehouse[warehouse->trimmed()].emplace_back(effect.productId, deltaOf(effect));
        }
        for (auto it = byWarehouse.constBegin(); it != byWarehouse.constEnd(); ++it) {
            // Only the product ids this call returns count as moved. A product left out of the
            // result is picked up by applyDelta in the callback for single effects.
            for (const QString& productId : WarehouseStockMutator::applyDeltasInPlace(db, it.key(), it.value())) {
                moved.insert(movedKey(productId, it.key()));
            }
        }
    };
    return PostingStageSteps::runInventory(
        context, true,
        [&](QSqlDatabase& db, const PostInventoryEffect& effect) {
            const std::optional<QString> warehouse = warehouseOf(db, effect);
            // The stock of this line has already moved in prepare, so only the warehouse id is
            // handed back.
            if (warehouse && moved.contains(movedKey(effect.productId, warehouse->trimmed()))) {
                return warehouse->trimmed();
            }
            // The closing true is the argument that moveReturnStock sets to false for a purchase
            // return; invoices pass true for sales and purchases alike.
            return WarehouseStockMutator::applyDelta(db, header.branchId, header.companyId, effect.productId,
                                                     deltaOf(effect), warehouse, true)
                .warehouseId;
        },
        prepare);
}

// Each effect already carries its warehouse from planning, so there is no lookup by document and
// no bulk step as there is for invoices.
PostingStageResult LineInventoryStage::moveReturnStock(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    const bool sale = _kind.sale;
    // A replay applies nothing again: every movement id is found and skipped.
    return PostingStageSteps::runInventory(context, false, [&](QSqlDatabase& db, const PostInventoryEffect& effect) {
        // Goods come back into stock freely; a purchase return cannot send
        // away more than the warehouse holds.
        const double delta = sale ? effect.quantity : -effect.quantity;
        return WarehouseStockMutator::applyDelta(db, header.branchId, header.companyId, effect.productId, delta,
                                                 effect.warehouseId, sale)
            .warehouseId;
    });
}

// Nothing here depends on the kind, because plan has already built the ledger and cash rows for
// it.
PostingStageResult LineAccountingStage::run(PostingContext& context) const {
    return PostingStageSteps::runAccounting(context, true, true);
}

PostingStageResult LineIntegrityStage::run(PostingContext& context) const {
    const auto* inventory = context.scratch().get<std::vector<PostInventoryEffect>>(QStringLiteral("inventory"));
    const auto* accounting = context.scratch().get<std::vector<PostAccountingEffect>>(QStringLiteral("accounting"));
    // Empty lists pass this test; only a missing entry fails, which means that no plan was put
    // into the scratch for this run.
    if (!inventory || !accounting) {
        return fail("posting_integrity_violation",
                    QStringLiteral("Inventory and accounting effects must be planned before integrity"));
    }
    const LineDocument& read = document(context);
    // The verifier gets the document's own figures, each line with its quantity, price and total
    // next to the stored subtotal, discount, tax and total, separately from the planned ledger
    // rows.
    PostDocumentAmountsView amounts;
    amounts.documentId = read.id;
    amounts.lines.reserve(read.lines.size());
    for (const LineDocumentLine& line : read.lines) {
        amounts.lines.push_back({line.quantity, line.price, line.total()});
    }
    amounts.lineSubtotal = read.lineSubtotal;
    amounts.discountAmount = read.discountAmount;
    amounts.taxPercent = read.taxPercent;
    amounts.total = read.total;
    const LinePostingKind& kind = _kind;
    // The row stored as posted by this transaction is not an earlier
    // posting: its status is not asked.
    const bool storedPosted = storedPostedNow(context);
    // The callback captures the local amounts and the scratch pointers by reference, so it may
    // only run during this call and must not be kept for later.
    return PostingStageSteps::runIntegrity(context, [&] {
        std::vector<PostInventoryEffectView> inventoryViews;
        for (const PostInventoryEffect& e : *inventory) {
            inventoryViews.push_back({e.id});
        }
        std::vector<PostAccountingEffectView> accountingViews;
        for (const PostAccountingEffect& e : *accounting) {
            // Stock effects are passed by id alone, ledger effects with their signed amount as
            // well.
            accountingViews.push_back({e.id, e.amountSigned});
        }
        PostIntegrityVerifier::verify(
            accountingViews, context, inventoryViews, amounts,
            [&kind, storedPosted](QSqlDatabase& db, const QString& id) -> std::optional<QVariantMap> {
                // An empty state tells the verifier there is no stored row to consider. Loading it
                // would show the status this same transaction wrote, and the document would look
                // as if it had been posted before.
                if (storedPosted) {
                    return std::nullopt;
                }
                return LinePostDb::loadState(db, kind, id);
            },
            kind.referenceType, kind.statusColumn);
    });
}

// The closing flag is true for invoices and false for returns, in line with validation, which lets
// an invoice with movements through as a replay but refuses such a return unless its stored state
// already made it a replay.
PostingStageResult LineFinalizeStage::run(PostingContext& context) const {
    return PostingStageSteps::runFinalize(
        context, {_kind.table, _kind.statusColumn, QStringLiteral("Invoice was already posted or modified concurrently"),
                  !_kind.isReturn});
}
