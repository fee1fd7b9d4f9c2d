/*
 * Carries out the five stages of posting a sales or purchase return, with one kind supplying the
 * tables, keys and directions of the side. Validation refuses a bad return and then plans the
 * stock, ledger and cash effects, which it leaves in the context's scratch under "inventory",
 * "accounting" and "cash". Integrity reads the first two keys and fails when either is missing, so
 * validation has to run before it. Inventory, accounting and finalize hand their work to shared
 * steps and supply only what is particular to a return.
 */
#include "posting/returns/return_posting_stages.h"

#include "foundation/book_limits.h"
#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "posting/post_amounts.h"
#include "posting/post_integrity_verifier.h"
#include "posting/posting_context.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "posting/returns/return_post_db.h"
#include "posting/returns/return_post_effects.h"
#include "posting/returns/return_posting_kind.h"

#include <QHash>
#include <QStringList>

namespace {
// Slack for comparing sums of doubles, used where a returned quantity is held against what remains
// on the invoice.
constexpr double kQuantityTolerance = BookLimits::kTolerance;

PostingStageResult fail(const char* code, const QString& message) {
    return PostingStageResult::failure(QString::fromLatin1(code), message);
}

// Price of one line as its side names it. A purchase return takes "unit_cost" when the key is
// present and otherwise falls back to "unit_price"; a sales return reads "unit_price" only. A line
// with unit_cost 8 and unit_price 10 therefore gives 8 for a purchase and 10 for a sale.
double linePrice(const ReturnPostingKind& kind, const OrderedJson& line) {
    if (!kind.sale && line.is_object() && line.contains("unit_cost")) {
        return PostAmounts::lineDouble(line["unit_cost"]);
    }
    return PostAmounts::lineDouble(PostingValues::member(line, "unit_price"));
}

// Trimmed and lower-cased, so " Cash " and "cash" plan the same ledger and cash effects.
QString refundKindOf(const MapTransactionHeader& header) {
    return PostingValues::text(header.extra("refund_payment_type")).trimmed().toLower();
}
} // namespace

// Checks run from the header alone, to the stored return, to the partner and lines, to the
// original invoice, and the first failure ends the run. Effects are planned only once nothing has
// been refused, so a failed validation leaves no plan in the scratch.
PostingStageResult ReturnValidationStage::run(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    if (header.id.isEmpty()) {
        return fail("missing_id", QStringLiteral("Header id is required for post"));
    }
    if (header.documentType != context.entityType()) {
        return fail("document_type_mismatch", QStringLiteral("document_type must be ") + _kind.entityType);
    }
    // checkOriginalInvoice dereferences this id without testing it again, so this check must stay
    // ahead of that call.
    if (!PostingValues::optionalString(header.extra("original_invoice_id"))) {
        return fail("missing_original_invoice", QStringLiteral("original_invoice_id is required for post"));
    }
    // The key depends on the side: "customer_id" or "supplier_id". The UTF-8 buffer behind
    // constData() lives only until the end of this statement, so the pointer must not be kept in a
    // variable.
    const std::optional<QString> partnerId =
        PostingValues::optionalString(header.extra(_kind.partnerKey.toUtf8().constData()));
    if (!partnerId) {
        return _kind.sale ? fail("missing_customer", QStringLiteral("customer_id is required for post"))
                          : fail("missing_supplier", QStringLiteral("supplier_id is required for post"));
    }
    QSqlDatabase& db = context.transaction();
    // The draft must already be stored: posting works on an existing row and does not create one
    // from the aggregate.
    const auto row = ReturnPostDb::loadReturn(db, _kind, header.id);
    if (!row) {
        return fail("return_not_found", QStringLiteral("Return does not exist locally"));
    }
    PostingVersionRules::Messages texts;
    texts.alreadyPosted = QStringLiteral("Return already posted with newer transaction_version");
    texts.statusWord = QStringLiteral("returnStatus");
    const auto check = PostingVersionRules::checkStoredState(
        header, row->value(QStringLiteral("returnStatus")).toString(),
        PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion"))), texts);
    if (check.outcome == PostingVersionRules::Outcome::Refused) {
        return check.failure;
    }
    // A replay leaves here, before the check that refuses existing stock movements, because a
    // return that was posted earlier can have its own movements. It skips the partner, line and
    // invoice checks too, but still loads the effects, since the integrity stage fails without
    // them.
    if (check.outcome == PostingVersionRules::Outcome::Replay) {
        context.scratch().set(QStringLiteral("idempotent_replay"), true);
        loadPlannedEffects(context);
        return PostingStageResult::proceed();
    }
    // Reached only on a first post, where movements for this return would mean its stock had been
    // moved while its row does not count as posted. Going on could move the goods twice.
    if (ReturnPostDb::hasPostMovementsForReturn(db, _kind, header.id)) {
        return fail("post_effects_exist", QStringLiteral("Stock movements already exist for this return"));
    }
    if (!ReturnPostDb::rowExists(db, _kind.partnerTable, *partnerId)) {
        return _kind.sale ? fail("customer_not_found", QStringLiteral("Customer does not exist"))
                          : fail("supplier_not_found", QStringLiteral("Supplier does not exist"));
    }
    const OrderedJson lines = PostIntegrityVerifier::aggregateLineMaps(context.aggregate());
    if (lines.empty()) {
        return fail("missing_lines", QStringLiteral("At least one line is required"));
    }
    for (const OrderedJson& line : lines) {
        const QString productId = PostingValues::textMember(line, "product_id");
        if (productId.isEmpty()) {
            return fail("missing_product_id", QStringLiteral("Line product_id is required"));
        }
        // Written as a negated "greater than" so that NaN is refused along with zero and negative
        // quantities; "<= 0" would let NaN through.
        if (!(PostAmounts::lineQuantity(line) > 0)) {
            return fail("invalid_quantity", QStringLiteral("Line quantity must be > 0"));
        }
        // A price of zero is allowed, so goods that were given free can be returned.
        if (linePrice(_kind, line) < 0) {
            return _kind.sale ? fail("invalid_price", QStringLiteral("Line unit_price must be >= 0"))
                              : fail("invalid_price", QStringLiteral("Line unit_cost must be >= 0"));
        }
        if (!ReturnPostDb::rowExists(db, QStringLiteral("products"), productId)) {
            return fail("product_not_found", QStringLiteral("Product ") + productId + QStringLiteral(" does not exist"));
        }
    }
    // Runs after the line loop, so each product id is non-empty and each quantity positive by the
    // time quantities are summed per product. A negative line could otherwise offset a too large
    // one.
    const PostingStageResult original = checkOriginalInvoice(context);
    if (original.isFailure()) {
        return original;
    }
    loadPlannedEffects(context);
    context.scratch().set(QStringLiteral("validated_at"), LocalTimestamp::now());
    return PostingStageResult::proceed();
}

// Compares the return with the invoice it refers to and changes nothing. Requires a present
// "original_invoice_id", which run has checked.
PostingStageResult ReturnValidationStage::checkOriginalInvoice(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    QSqlDatabase& db = context.transaction();
    const QString invoiceId = *PostingValues::optionalString(header.extra("original_invoice_id"));
    // The lookup takes the return's company and branch as well as the invoice id, so the id alone
    // does not decide whether the invoice counts as found.
    const auto status = ReturnPostDb::originalInvoiceStatus(db, _kind, invoiceId, header.companyId, header.branchId);
    if (!status) {
        return fail("original_invoice_not_found", QStringLiteral("Original invoice ") + invoiceId +
                                                      QStringLiteral(" does not exist locally"));
    }
    if (*status != QLatin1String("posted")) {
        return fail("original_invoice_not_returnable",
                    QStringLiteral("Original invoice must be posted, got ") + *status);
    }
    const QString invoicePartner = ReturnPostDb::originalInvoicePartner(db, _kind, invoiceId);
    const QString returnPartner =
        PostingValues::optionalString(header.extra(_kind.partnerKey.toUtf8().constData())).value_or(QString());
    // An invoice without a partner accepts a return from any partner; the two are compared only
    // when the invoice names one.
    if (!invoicePartner.isEmpty() && invoicePartner != returnPartner) {
        return fail("partner_not_on_invoice", QStringLiteral("The return's ") + _kind.partnerKind +
                                                  QStringLiteral(" is not the original invoice's"));
    }
    // The quantities of this return per product, in the order they first
    // appear.
    QStringList order;
    // Limits apply per product, not per line. With 4 remaining, lines of 2 and 3 for the same
    // product would each pass alone, but their sum of 5 is refused. The separate list keeps the
    // order of checking, and so the product named in the error, stable, because QHash has no
    // defined order.
    QHash<QString, double> returning;
    for (const OrderedJson& line : PostIntegrityVerifier::aggregateLineMaps(context.aggregate())) {
        const QString productId = PostingValues::textMember(line, "product_id");
        if (!returning.contains(productId)) {
            order << productId;
        }
        // operator[] inserts a missing product with 0.0, so the contains() test above has to come
        // before it; otherwise no product would enter the list.
        returning[productId] += PostAmounts::lineQuantity(line);
    }
    for (const QString& productId : order) {
        const std::optional<double> sold = ReturnPostDb::soldQuantity(db, _kind, invoiceId, productId);
        // No value means the product is not on the invoice, which is reported differently from a
        // product whose quantity is used up.
        if (!sold) {
            return fail("product_not_on_invoice",
                        QStringLiteral("Product ") + productId + QStringLiteral(" is not on the original invoice"));
        }
        const double returned = ReturnPostDb::returnedQuantity(db, _kind, invoiceId, productId, header.companyId,
                                                               header.branchId, header.id);
        const double wanted = returning.value(productId);
        // With 10 sold and 4 already returned, 6 remain: returning 6 passes and 7 fails. The
        // tolerance absorbs binary rounding, as when lines of 0.1 and 0.2 add up to slightly more
        // than 0.3.
        if (wanted > *sold - returned + kQuantityTolerance) {
            return fail("return_quantity_exceeded",
                        QStringLiteral("Product %1: returning %2 exceeds the remaining %3")
                            .arg(productId, DoubleText::toQString(wanted), DoubleText::toQString(*sold - returned)));
        }
    }
    return PostingStageResult::proceed();
}

// Reads the effects back from the aggregate's metadata on a replay, or builds them from the lines
// and header, then publishes them for the later stages. It returns no result, so refusals belong
// in run, before this call.
void ReturnValidationStage::loadPlannedEffects(PostingContext& context) const {
    const MapTransactionAggregate& aggregate = context.aggregate();
    const MapTransactionHeader& header = aggregate.header;
    std::vector<PostInventoryEffect> inventory;
    std::vector<PostAccountingEffect> accounting;
    std::vector<PostCashEffect> cash;
    // A first post always plans afresh; stored sections only serve a replay.
    if (context.isReplay()) {
        inventory = PostingStageSteps::readInventory(aggregate.metadata, _kind.movementType, _kind.referenceType);
        accounting = PostingStageSteps::readAccounting(aggregate.metadata, _kind.partnerKind, _kind.referenceType);
        cash = PostingStageSteps::readCash(aggregate.metadata, _kind.cashType, _kind.referenceType);
    }
    const QString author = PostingStageSteps::effectAuthor(context);
    const QString refundKind = refundKindOf(header);
    const QString partnerId =
        PostingValues::optionalString(header.extra(_kind.partnerKey.toUtf8().constData())).value_or(QString());
    const OrderedJson lines = PostIntegrityVerifier::aggregateLineMaps(aggregate);
    // Works from the lines plus the header's discount, tax percent and total. Its results matter
    // only when the effects are built below; effects read from metadata keep their own amounts.
    const PostAmounts amounts =
        PostAmounts::compute(lines, PostAmounts::lineDouble(header.extra("discount_amount")),
                             PostAmounts::lineDouble(header.extra("tax_percent")),
                             PostAmounts::lineDouble(header.extra("total")));
    // On a first post both lists are still empty, so this branch is taken. On a replay, one
    // missing section rebuilds all three together, so stored and fresh effects are not mixed.
    // Empty cash alone does not trigger a rebuild.
    if (inventory.empty() || accounting.empty()) {
        QSqlDatabase& db = context.transaction();
        inventory = ReturnPostEffects::buildInventory(db, _kind, author, lines, header.id,
                                                      PostingValues::optionalString(header.extra("original_invoice_id")));
        accounting = ReturnPostEffects::buildAccounting(_kind, amounts.total, amounts.taxAmount, author, partnerId,
                                                        header.companyId, header.id, refundKind);
        cash = ReturnPostEffects::buildCash(_kind, author, header.id, refundKind, amounts.total,
                                            PostingValues::optionalString(header.extra("notes")));
    }
    // The keys and the exact vector types form a contract with the readers: the integrity stage
    // asks for the same std::vector types under these names.
    context.scratch().set(QStringLiteral("inventory"), inventory);
    context.scratch().set(QStringLiteral("accounting"), accounting);
    context.scratch().set(QStringLiteral("cash"), cash);
}

PostingStageResult ReturnInventoryStage::run(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    const ReturnPostingKind& kind = _kind;
    // A replay applies nothing again: every movement id is found and skipped.
    return PostingStageSteps::runInventory(context, false, [&](QSqlDatabase& db, const PostInventoryEffect& effect) {
        // Goods come back into stock freely; a purchase return cannot send
        // away more than the warehouse holds.
        const double delta = kind.sale ? effect.quantity : -effect.quantity;
        // A quantity of 3 becomes +3 for a sales return and -3 for a purchase return. The
        // warehouse id in the mutator's result goes back to runInventory, so the shared step
        // learns which warehouse was reported for the movement.
        return WarehouseStockMutator::applyDelta(db, header.branchId, header.companyId, effect.productId, delta,
                                                 effect.warehouseId, kind.sale)
            .warehouseId;
    });
}

PostingStageResult ReturnAccountingStage::run(PostingContext& context) const {
    return PostingStageSteps::runAccounting(context, true, true);
}

PostingStageResult ReturnIntegrityStage::run(PostingContext& context) const {
    const auto* inventory = context.scratch().get<std::vector<PostInventoryEffect>>(QStringLiteral("inventory"));
    const auto* accounting = context.scratch().get<std::vector<PostAccountingEffect>>(QStringLiteral("accounting"));
    // Null means that nothing was planned under the key. A list that is present but empty passes
    // this test and goes on to the verifier.
    if (!inventory || !accounting) {
        return fail("posting_integrity_violation",
                    QStringLiteral("Inventory and accounting effects must be planned before integrity"));
    }
    const ReturnPostingKind& kind = _kind;
    // The effects are reduced to what the verifier takes: the id of each stock movement, and the
    // id and signed amount of each ledger entry. The loader passed along lets it fetch the return
    // row of the right side without knowing the kind.
    return PostingStageSteps::runIntegrity(context, [&] {
        std::vector<PostInventoryEffectView> inventoryViews;
        for (const PostInventoryEffect& e : *inventory) {
            inventoryViews.push_back({e.id});
        }
        std::vector<PostAccountingEffectView> accountingViews;
        for (const PostAccountingEffect& e : *accounting) {
            accountingViews.push_back({e.id, e.amountSigned});
        }
        PostIntegrityVerifier::verify(
            accountingViews, context, inventoryViews,
            [&kind](QSqlDatabase& db, const QString& id) { return ReturnPostDb::loadReturn(db, kind, id); },
            kind.referenceType, QStringLiteral("returnStatus"));
    });
}

PostingStageResult ReturnFinalizeStage::run(PostingContext& context) const {
    return PostingStageSteps::runFinalize(
        context, {_kind.table, QStringLiteral("returnStatus"),
                  QStringLiteral("Invoice was already posted or modified concurrently"), false});
}
