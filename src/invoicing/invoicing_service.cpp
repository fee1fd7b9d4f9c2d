/*
 * Creates sales and purchase invoices and answers questions about a customer's credit and an
 * invoice's open amount. createSale and createPurchase meet in createInvoice, which lets
 * prepareInvoice check the input and work out the figures before the write transaction opens. It
 * then packs them into a draft, and takes the number and posts the draft inside that one
 * transaction. Rows that go with the invoice but are not part of the draft's own fields are
 * written by a callback the draft carries. The credit check sits in prepareInvoice, so a sale over
 * the limit is refused before it takes a number.
 */
#include "invoicing/invoicing_service.h"

#include "banking/banking_service.h"
#include "core/domain_context.h"
#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "foundation/payment_kind.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_entry_check.h"
#include "invoicing/invoicing_messages.h"
#include "invoicing/lines_below_zero.h"
#include "partners/ledger/partner_ledger_writer.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/invoice/transaction_invoice_sync_service.h"
#include "posting/posting_context.h"
#include "printing/invoice_display_number.h"
#include "settings/held_store_settings.h"
#include "settings/store_ui_preferences.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <cmath>
#include <stdexcept>

namespace {
// Slack for comparing sums of doubles with a credit limit, so that a rounding difference no larger
// than this does not decide the outcome.
constexpr double kCreditTolerance = BookLimits::kFinestStep;
} // namespace

InvoicingService::InvoicingService(DomainContext& context, BankingService& banking)
    : _context(context), _banking(banking) {}

// Takes the customer's balance from the ledger, leaves out the open part of the excluded invoice
// and sets the rest against the limit. With a limit of 1000 and a ledger sum of 900, of which 300
// is the excluded invoice, the balance is 600 and 400 remains; an additional 450 projects to 1050
// and would exceed.
std::optional<CustomerCreditStatus>
InvoicingService::evaluateCustomerCreditForSale(const QString& customerId,
                                                const std::optional<QString>& excludeInvoiceId,
                                                double additionalAmount) {
    const QString id = customerId.trimmed();
    if (id.isEmpty()) {
        return std::nullopt;
    }
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto customer = Sql::row(db,
                                   "SELECT id, name, creditLimit FROM customers "
                                   "WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1",
                                   {id, session.organizationId, session.branchId});
    if (!customer) {
        return std::nullopt;
    }
    CustomerCreditStatus status;
    status.customerId = id;
    status.name = customer->value(QStringLiteral("name")).toString();
    status.creditLimit = customer->value(QStringLiteral("creditLimit")).toDouble();
    // An aggregate without GROUP BY yields a row even when no ledger entry matches, and COALESCE
    // turns its null into 0; the direct dereference relies on this.
    double balance = Sql::scalar(db,
                                 "SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE organizationId = ? "
                                 "AND branchId = ? AND partnerKind = 'customer' AND partnerId = ?",
                                 {session.organizationId, session.branchId, id})
                         ->toDouble();
    const QString exclude = excludeInvoiceId.value_or(QString()).trimmed();
    if (!exclude.isEmpty()) {
        // Only the same customer's invoice counts against itself: an edit
        // that moves the invoice to another customer checks that customer's
        // own balance in full.
        const auto owner = Sql::scalar(db, "SELECT customerId FROM salesInvoices WHERE id = ? AND organizationId = ? "
                                           "AND branchId = ? LIMIT 1",
                                       {exclude, session.organizationId, session.branchId});
        if (owner && owner->toString().trimmed() == id) {
            balance -= saleInvoiceOpenReceivableAmount(exclude);
        }
    }
    // A customer in credit counts as owing nothing, so the credit does not widen the limit: with a
    // limit of 500 and a ledger sum of -200, the remaining credit is 500, not 700.
    if (balance < 0) {
        balance = 0;
    }
    const double additional = additionalAmount < 0 ? 0.0 : additionalAmount;
    status.balanceDue = balance;
    // A limit of zero or below means the customer has none: no remaining credit is filled in and
    // both flags below are false.
    status.hasCreditLimit = status.creditLimit > InvoiceAmounts::kZero;
    if (status.hasCreditLimit) {
        status.remainingCredit = std::max(0.0, status.creditLimit - balance);
    }
    status.additionalArAmount = additional;
    // The slack is subtracted here and added in the next test, so reaching the limit exactly is
    // reported but not refused. At a balance of 400, a limit of 500 and 100 more, wouldExceed
    // stays false.
    status.isAtOrOverLimit = status.hasCreditLimit && balance >= status.creditLimit - kCreditTolerance;
    status.wouldExceed = status.hasCreditLimit && balance + additional > status.creditLimit + kCreditTolerance;
    status.projectedBalance = balance + additional;
    return status;
}

void InvoicingService::assertCustomerCreditAllowsSaleAr(bool allowOverride, const std::optional<QString>& customerId,
                                                        double additionalAmount,
                                                        const std::optional<QString>& excludeInvoiceId) {
    if (allowOverride) {
        return;
    }
    const QString id = customerId.value_or(QString()).trimmed();
    // Without a customer there is no ledger to check, and a sale that leaves nothing on account
    // needs no credit; both pass without a query.
    if (id.isEmpty() || !(additionalAmount > InvoiceAmounts::kZero)) {
        return;
    }
    const auto status = evaluateCustomerCreditForSale(id, excludeInvoiceId, additionalAmount);
    // No status means the customer was not found in this branch. That is not refused here; this
    // check only stops a limit from being passed.
    if (!status || !status->wouldExceed) {
        return;
    }
    throw ServiceException(InvoicingMessages::creditLimitExceeded(
        status->creditLimit, status->remainingCredit.value_or(0.0), status->additionalArAmount));
}

qint64 InvoicingService::allocateInvoiceNumber(QSqlDatabase& db, DocumentSide side,
                                               const QString& organizationId, const QString& branchId) {
    const QString table =
        side == DocumentSide::Sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
    // There is no filter on status, so voided invoices and quotes in the table keep their numbers
    // taken. Gaps are not filled: a highest number of 41 gives 42. In an empty table MAX is null
    // and the first number is 1.
    const auto max = Sql::scalar(db,
                                 QStringLiteral("SELECT MAX(invoiceNumber) FROM ") + table +
                                     QStringLiteral(" WHERE organizationId = ? AND branchId = ?"),
                                 {organizationId, branchId});
    return (max && !max->isNull() ? max->toLongLong() : 0) + 1;
}

double InvoicingService::invoiceOpenAmount(QSqlDatabase& db, DocumentSide side, const QString& organizationId,
                                           const QString& branchId, const QString& invoiceId) {
    const QString id = invoiceId.trimmed();
    if (id.isEmpty()) {
        return 0;
    }
    // The row holds just these three columns, so a rule in openAmountOfHeader that needs another
    // one must have it added to this SELECT.
    const auto row =
        Sql::row(db,
                 QStringLiteral("SELECT total, paidAmount, paymentType FROM ") +
                     InvoicePostingKind::forSide(side).table +
                     QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                 {id, organizationId, branchId});
    return row ? InvoiceAmounts::openAmountOfHeader(InvoiceHeaderRow::fromMap(*row, side)) : 0.0;
}

InvoiceCreated InvoicingService::createSale(const InvoiceCreateInput& input) {
    return createInvoice(DocumentSide::Sale, input);
}

InvoiceCreated InvoicingService::createPurchase(const InvoiceCreateInput& input) {
    return createInvoice(DocumentSide::Purchase, input);
}

// The steps build on each other: the total is the default for the paid amount, both give the
// remainder, and the remainder decides the paid-short and credit refusals. An excluded invoice
// only matters to the credit check, where its own open amount must not count against it.
InvoicingService::PreparedInvoice
InvoicingService::prepareInvoice(DocumentSide side, const InvoiceCreateInput& input,
                                 const std::optional<QString>& excludeInvoiceId) {
    InvoiceEntryCheck::require(input);
    PreparedInvoice out;
    // The calculation reports bad lines with a standard exception; it is translated here so that
    // the caller meets an invoicing refusal instead.
    try {
        out.amounts = InvoiceAmounts::computeInvoiceHeaderAmounts(input.lines, input.discountAmount, input.taxPercent);
    } catch (const std::invalid_argument&) {
        throw LinesBelowZero();
    }
    InvoiceEntryCheck::requireTotal(out.amounts.grandTotal);
    out.splits =
        InvoiceAmounts::normalizePaymentSplits(input.paymentSplits.value_or(QList<InvoicePaymentSplitInput>()));
    // Decided on the normalized list, so splits that normalize to nothing fall back to the single
    // payment. When splits remain, the input's own payment kind and paid amount are ignored.
    const bool hasSplits = !out.splits.isEmpty();
    out.headerKind = hasSplits ? InvoiceAmounts::headerPaymentKindFromSplits(out.splits) : input.paymentKind;
    // A missing paid amount means paid in full, on a deferred invoice too; a caller that wants the
    // whole total on account has to pass 0.
    out.paid = hasSplits ? InvoiceAmounts::immediatePaidFromSplits(out.splits)
                         : input.paidAmount.value_or(out.amounts.grandTotal);
    // Written as a negated test so that NaN ends up as 0 along with negative amounts.
    if (!(out.paid > 0)) {
        out.paid = 0;
    }
    if (input.notes && !input.notes->trimmed().isEmpty()) {
        out.notes = input.notes->trimmed();
    }
    const double total = out.amounts.grandTotal;
    const double remaining = InvoiceAmounts::invoiceRemainingForDisplay(total, out.paid);
    // For a total of 100 with 60 paid, a deferred invoice leaves 40 open and, on a sale, has that
    // 40 checked against the credit limit; a plain cash invoice with the same figures is refused.
    const bool onAccount = out.headerKind == PaymentKind::Deferred ||
                           (hasSplits && InvoiceAmounts::splitNeedsPartnerLedger(out.splits, total));
    // A cash, card, wallet or cheque invoice paid short would leave money
    // owed that no account records; the rest must go on account.
    if (remaining > InvoiceAmounts::kZero && !onAccount) {
        throw ServiceException(InvoicingMessages::paidShort(total, out.paid));
    }
    if (remaining > InvoiceAmounts::kZero && onAccount) {
        out.openAmount = remaining;
    }
    if (side == DocumentSide::Sale && remaining > InvoiceAmounts::kZero && onAccount) {
        assertCustomerCreditAllowsSaleAr(input.allowCreditLimitOverride, input.partnerId, remaining,
                                         excludeInvoiceId);
    }
    const QString customerId = input.partnerId.value_or(QString()).trimmed();
    out.change = InvoiceAmounts::invoiceChangeToCustomerForDisplay(total, out.paid);
    // A sale of 100 paid with 120 gives a change of 20, which stays on account only for a named
    // customer, a single payment and a caller that asked for it.
    out.keepCredit = side == DocumentSide::Sale && !hasSplits && input.creditOverpayToCustomer &&
                     !customerId.isEmpty() && out.change > InvoiceAmounts::kZero;
    // What reaches the cash box follows the store's rule per payment type
    // (the caller's own rule when it brings one): for each part of a split,
    // and for a single payment, whose down payment on a deferred invoice is
    // cash.
    if (input.recordCashBoxMovement) {
        std::function<bool(PaymentKind)> rule = input.cashBoxRule;
        if (!rule) {
            const StoreUiPreferences prefs = _context.storeSettings().preferences();
            // The preferences are captured by value because the rule outlives the block that
            // declares them.
            rule = [prefs](PaymentKind kind) { return prefs.recordsCashBoxFor(kind); };
        }
        if (hasSplits) {
            // Deferred parts are not money received and never count. With cash 50, card 30 and
            // deferred 20, and a rule that accepts only cash, 50 goes to the box.
            double boxed = 0;
            for (const InvoicePaymentSplitInput& split : out.splits) {
                if (split.paymentKind() != PaymentKind::Deferred && rule(split.paymentKind())) {
                    boxed += split.amount();
                }
            }
            out.cashBoxAmount = boxed;
        } else if (!rule(out.headerKind == PaymentKind::Deferred ? PaymentKind::Cash : out.headerKind)) {
            // Zero is set only when the rule turns the payment down. When it accepts, the amount
            // stays unset and the draft carries no separate figure.
            out.cashBoxAmount = 0.0;
        }
    }
    return out;
}

InvoiceCreated InvoicingService::createInvoice(DocumentSide side, const InvoiceCreateInput& input) {
    // The right is checked first, so a user without it is refused before the input is examined or
    // a number is taken.
    side == DocumentSide::Sale ? _context.permissions().requireCreateSales()
                               : _context.permissions().requireCreatePurchases();
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const InvoicePostingKind& kind = InvoicePostingKind::forSide(side);

    QString warehouseId = input.warehouseId.value_or(QString()).trimmed();
    if (warehouseId.isEmpty()) {
        warehouseId = WarehouseStockMutator::resolveDefaultWarehouseId(db, session.branchId, session.organizationId);
    }
    // Made up front because the split rows, the kept credit, the settlement and the audit entry
    // all refer to the invoice by this id.
    const QString invoiceId = UuidText::v4();
    const PreparedInvoice prepared = prepareInvoice(side, input, std::nullopt);
    const InvoiceHeaderAmounts& amounts = prepared.amounts;
    const QList<InvoicePaymentSplitInput>& splits = prepared.splits;
    const double paid = prepared.paid;

    InvoiceDraftInput draft;
    draft.invoiceId = invoiceId;
    draft.organizationId = session.organizationId;
    draft.branchId = session.branchId;
    draft.userId = session.userId;
    draft.partnerId = input.partnerId;
    draft.invoiceDate = input.invoiceDate;
    for (const InvoiceLineInput& line : input.lines) {
        const QVariantMap unit = line.entryUnitDbFields();
        InvoiceDraftLine draftLine{UuidText::v4(), line.productId, line.quantity, line.unitPrice};
        // The unit name is set only when the line has one, which keeps a missing name distinct
        // from an empty one. A missing factor reads as 0.
        if (unit.contains(QStringLiteral("entryUnitName"))) {
            draftLine.entryUnitName = unit.value(QStringLiteral("entryUnitName")).toString();
        }
        draftLine.toBaseFactor = unit.value(QStringLiteral("toBaseFactor")).toDouble();
        draft.lines.push_back(draftLine);
    }
    draft.lineSubtotal = amounts.lineSubtotal;
    draft.discountAmount = amounts.discount;
    draft.taxPercent = input.taxPercent;
    draft.total = amounts.grandTotal;
    draft.paidAmount = paid;
    draft.paymentKind = prepared.headerKind;
    if (side == DocumentSide::Sale) {
        draft.priceListId = input.priceListId;
    }
    draft.warehouseId = warehouseId;
    draft.notes = prepared.notes;
    draft.appliedTaxesJson = input.appliedTaxesJson;
    draft.recordCashBoxMovement = input.recordCashBoxMovement;
    draft.cashBoxAmount = prepared.cashBoxAmount;

    const QString customerId = input.partnerId.value_or(QString()).trimmed();
    const double change = prepared.change;
    const bool keepCredit = prepared.keepCredit;
    draft.keepOverpaymentAsCredit = keepCredit;
    const std::vector<InvoiceLineInput> lines = input.lines;
    const QString invoiceDate = LocalTimestamp::format(input.invoiceDate);
    // Apart from the lines, the callback holds references to this function's locals, so the draft
    // has to be posted before the function returns.
    draft.completeInTransaction = [&, lines](PostingContext& context) {
        QSqlDatabase& tx = context.transaction();
        if (side == DocumentSide::Purchase) {
            // The price of a purchase becomes the product's cost price. When a product stands on
            // several lines the last one wins: 10 and then 12 leaves 12.
            for (const InvoiceLineInput& line : lines) {
                Sql::run(tx, "UPDATE products SET costPrice = ? WHERE id = ?", {line.unitPrice, line.productId});
            }
        }
        // Numbers the splits from 0 in their normalized order. A single payment has no splits and
        // writes no rows here.
        int order = 0;
        for (const InvoicePaymentSplitInput& split : splits) {
            Sql::run(
                tx,
                "INSERT INTO invoice_payment_splits (id, organizationId, branchId, invoiceKind, invoiceId, "
                "paymentType, amount, lineOrder) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {UuidText::v4(), session.organizationId, session.branchId, kind.invoiceKind, invoiceId,
                 PaymentKinds::toStored(split.paymentKind()), split.amount(), order++});
        }
        if (keepCredit) {
            PartnerLedgerRow credit;
            credit.id = UuidText::v4();
            credit.organizationId = session.organizationId;
            credit.branchId = session.branchId;
            credit.partnerKind = QStringLiteral("customer");
            credit.partnerId = customerId;
            credit.entryType = QStringLiteral("sale_overpay_credit");
            credit.referenceType = QStringLiteral("sale");
            credit.referenceId = invoiceId;
            // Negative because the ledger sum is what the customer owes: a change of 20 is written
            // as -20 and lowers the balance that later credit checks read.
            credit.amountSigned = -change;
            credit.notes = QStringLiteral("باقي دفع زائد — رصيد دائن للعميل");
            credit.entryDate = invoiceDate;
            credit.createdBy = session.userId;
            PartnerLedgerWriter::write(tx, credit);
        }
        if (input.settlement) {
            // The cheque, card or wallet record of its payment, named after
            // the new invoice.
            InvoiceSettlementInput settlement = *input.settlement;
            // The id and side are set on a copy, overriding whatever the caller filled in, since
            // the caller cannot know the id of an invoice not yet created.
            settlement.invoiceId = invoiceId;
            settlement.side = side;
            _banking.attachInvoiceSettlement(settlement);
        }
    };

    // The number, the draft and its posting share one write transaction:
    // another program on the same file waits for it, so no two invoices get
    // one number, and an interrupted save leaves nothing behind. A posting
    // that fails keeps its draft, and with it its number, in plain sight.
    std::optional<PostingResult> result;
    {
        SqlTransaction tx(db);
        // Read inside the transaction, because MAX plus one is only free as long as no other
        // writer can store a number in between.
        draft.invoiceNumber = allocateInvoiceNumber(db, side, session.organizationId, session.branchId);
        TransactionInvoiceSyncService documents(_context.databaseService());
        result = side == DocumentSide::Sale ? documents.createSalesDraftAndPost(draft)
                                            : documents.createPurchaseDraftAndPost(draft);
        if (result->success()) {
            _context.audit().record(QStringLiteral("create"),
                                    side == DocumentSide::Sale ? QStringLiteral("salesInvoice")
                                                               : QStringLiteral("purchaseInvoice"),
                                    invoiceId,
                                    side == DocumentSide::Sale ? QStringLiteral("Created sales invoice")
                                                               : QStringLiteral("Created purchase invoice"));
        }
        // Reached for a refused posting too, and the exception is thrown only after the block.
        // Throwing before this line would skip the commit and lose the draft with its number.
        tx.commit();
    }
    if (!result->success()) {
        throw ServiceException(InvoicingMessages::postingFailed(*result));
    }
    // Sent after the commit so that a listener that reloads at once finds the stored invoice; a
    // refused posting has already thrown and sends nothing.
    _context.changes().notify(ChangeNotices::invoices());

    InvoiceCreated created;
    created.invoiceId = invoiceId;
    created.invoiceNumber = draft.invoiceNumber.value_or(0);
    created.displayNumber = InvoiceDisplayNumber::format(QVariant::fromValue(created.invoiceNumber));
    created.amounts = amounts;
    created.paidAmount = paid;
    created.paymentKind = prepared.headerKind;
    created.openAmount = prepared.openAmount;
    created.creditKept = keepCredit ? change : 0.0;
    created.settlementWritten = input.settlement.has_value();
    created.postedStages = result->completedStages();
    // A posting answered as a replay of an earlier one is reported as not queued.
    created.queuedForCloud = !result->idempotentReplay();
    return created;
}
