/*
 * Runs a payment through validation, accounting, integrity and finalize, with the scratch of the
 * posting context as the link between them. Validation checks the document and plans a ledger
 * effect and, when the money passes the cash box, a cash effect. Accounting writes those planned
 * effects, integrity checks them against the document and the database, and finalize updates the
 * payment row through the shared step. Later stages rely on the scratch keys that validation set,
 * so the order is fixed. Refusals are returned as failure results with a code and a message.
 */
#include "posting/payment/payment_posting_stages.h"

#include "cash/ledger/cash_row_writer.h"
#include "foundation/local_timestamp.h"
#include "posting/payment/payment_integrity_verifier.h"
#include "posting/payment/payment_ledger_effect.h"
#include "posting/post_cash_effect.h"
#include "partners/ledger/partner_ledger_writer.h"
#include "posting/post_effect_writer.h"
#include "posting/posting_context.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "storage/sql.h"

#include <cmath>

namespace {
const QString& kCash = PaymentPostingStages::kCash;
const QString& kAccounting = PaymentPostingStages::kLedger;
// These two scratch keys are inputs as well as shared state: whoever starts the run may set them
// beforehand to override what the document's method implies. plan reads them.
const QString kRecordCash = QStringLiteral("record_cash_box_movement");
const QString kMethod = QStringLiteral("payment_method");

PostingStageResult fail(const QString& code, const QString& message) { return PostingStageResult::failure(code, message); }
PostingStageResult fail(const char* code, const QString& message) { return fail(QString::fromLatin1(code), message); }

// Reads the row afresh on each call, so validation and the integrity check both see the status
// held in the current transaction.
std::optional<QVariantMap> loadPayment(QSqlDatabase& db, const PaymentPostingKind& kind, const QString& id) {
    return Sql::row(db, QStringLiteral("SELECT * FROM %1 WHERE id = ? LIMIT 1").arg(kind.paymentTable), {id});
}

bool exists(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    return Sql::scalar(db, sql, binds).has_value();
}

} // namespace

// Gives the stages one shared reading of the document, so they agree on its values. A document
// already in the scratch is used as it is; otherwise the aggregate is read once and kept.
const PaymentDocument& PaymentPostingStages::document(PostingContext& context, const PaymentPostingKind& kind) {
    if (const PaymentDocument* read = context.scratch().get<PaymentDocument>(PaymentDocument::kScratchKey)) {
        return *read;
    }
    context.scratch().set(PaymentDocument::kScratchKey, PaymentDocument::fromAggregate(kind, context.aggregate()));
    // Fetched again so that the reference points at the copy in the scratch and not at a
    // temporary.
    return *context.scratch().get<PaymentDocument>(PaymentDocument::kScratchKey);
}

PostingStageResult PaymentValidationPostingStage::run(PostingContext& context) const {
    const MapTransactionHeader& header = context.aggregate().header;
    const PaymentDocument& document = PaymentPostingStages::document(context, _kind);
    if (document.id.isEmpty()) {
        return fail("missing_id", QStringLiteral("Header id is required for post"));
    }
    // Guards against running a document through the pipeline of the other kind, where the table
    // and partner column would not fit.
    if (document.documentType != context.entityType()) {
        return fail("document_type_mismatch", _kind.documentTypeMessage());
    }
    const std::optional<QString> partnerId = document.partnerId();
    if (!partnerId) {
        return fail(_kind.missingPartnerCode, _kind.missingPartnerMessage);
    }
    // The negated form refuses NaN along with zero and negative amounts.
    if (!(document.amount > 0.0)) {
        return fail("invalid_amount", QStringLiteral("Payment amount must be > 0"));
    }
    const QString method = document.postingMethod();
    // Only these two are accepted from the document. Finer names such as "card" can reach the
    // ledger only through the scratch override in plan.
    if (method != QLatin1String("cash") && method != QLatin1String("bank")) {
        return fail("invalid_payment_method", QStringLiteral("payment_method must be cash or bank, got ") + method);
    }
    QSqlDatabase& db = context.transaction();
    const auto row = loadPayment(db, _kind, document.id);
    if (!row) {
        return fail("payment_not_found", QStringLiteral("Payment does not exist locally"));
    }
    PostingVersionRules::Messages messages;
    messages.alreadyPosted = QStringLiteral("Payment already posted with newer transaction_version");
    messages.statusWord = QStringLiteral("paymentStatus");
    const QVariant storedStatus = row->value(QStringLiteral("paymentStatus"));
    // Compares the incoming header with the stored status and version and tells apart a refusal, a
    // replay and a normal posting. A NULL status is passed as an empty string.
    const auto check = PostingVersionRules::checkStoredState(
        header, storedStatus.isNull() ? QString() : storedStatus.toString(),
        PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")), 0), messages);
    if (check.outcome == PostingVersionRules::Outcome::Refused) {
        return check.failure;
    }
    // A replay leaves before the checks below: its cash and ledger rows may already exist, so the
    // probe for existing effects would wrongly refuse it. The effects are still planned, because
    // the later stages and the outgoing payload read them from the scratch.
    if (check.outcome == PostingVersionRules::Outcome::Replay) {
        context.scratch().set(QStringLiteral("idempotent_replay"), true);
        plan(context, document);
        return PostingStageResult::proceed();
    }
    const QString probe = QStringLiteral("SELECT id FROM %1 WHERE referenceType = ? AND referenceId = ? LIMIT 1");
    // A first posting must find no rows that reference this payment. Finding one in either table
    // means that its effects were booked before, and going on could count the money twice.
    if (exists(db, probe.arg(QStringLiteral("cashTransactions")), {_kind.entityType, document.id}) ||
        exists(db, probe.arg(QStringLiteral("partnerLedger")), {_kind.entityType, document.id})) {
        return fail("post_effects_exist", QStringLiteral("Cash or ledger effects already exist for this payment"));
    }
    // Checked by id in the kind's own partner table, so a supplier's id does not pass for a
    // customer.
    if (!exists(db, QStringLiteral("SELECT id FROM %1 WHERE id = ? LIMIT 1").arg(_kind.partnerTable), {*partnerId})) {
        return fail(_kind.partnerNotFoundCode, _kind.partnerNotFoundMessage);
    }
    if (!context.aggregate().lines.empty()) {
        return fail("unexpected_lines", _kind.linesMessage);
    }
    // Planned only after the last check, so a refused document leaves no new effects in the
    // scratch.
    plan(context, document);
    context.scratch().set(QStringLiteral("validated_at"), LocalTimestamp::now());
    return PostingStageResult::proceed();
}

// Turns the document into the ledger and cash effects without touching the database. Both callers
// have already checked the partner and the amount. The ids come from the payment id, so planning
// it again gives the same ids.
void PaymentValidationPostingStage::plan(PostingContext& context, const PaymentDocument& document) const {
    PostingScratch& scratch = context.scratch();
    const double amount = document.amount;
    const QString postingMethod = document.postingMethod();
    const bool* seededCash = scratch.get<bool>(kRecordCash);
    // A seeded flag wins, even when it is false; without one, only "cash" books a cash row. A
    // "bank" payment therefore gets a ledger row alone.
    const bool recordCash = seededCash ? *seededCash : postingMethod == QLatin1String("cash");
    const QString* seededMethod = scratch.get<QString>(kMethod);
    // The seeded name labels the rows but does not decide on the cash row. With a document saying
    // "bank", a seeded "card" and no flag, the ledger shows "card" and no cash row is planned.
    const QString method = seededMethod && !seededMethod->trimmed().isEmpty() ? seededMethod->trimmed() : postingMethod;
    // Stored back so that the accounting stage gives the cash row the same method as the ledger
    // row.
    scratch.set(kMethod, method);

    const QString author = PaymentDocument::present(document.createdBy).value_or(QStringLiteral("sync"));
    const std::optional<QString> date = PaymentDocument::present(document.date);
    const std::optional<QString> notes = PaymentDocument::present(document.notes);

    PaymentLedgerEffect ledger;
    ledger.id = _kind.ledgerEntryId(document.id);
    ledger.partnerKind = _kind.partnerKind;
    ledger.partnerId = document.partnerId().value_or(QString());
    ledger.entryType = _kind.entityType;
    ledger.referenceType = _kind.entityType;
    ledger.referenceId = document.id;
    // Negative for both kinds; the integrity check expects exactly this sign. A payment of 250 is
    // planned as -250.
    ledger.amountSigned = -amount;
    // The fallback is read once and reused for the cash row below, so both rows carry the same
    // time.
    ledger.entryDate = date.value_or(LocalTimestamp::now());
    ledger.createdBy = author;
    ledger.notes = notes.value_or(_kind.defaultLedgerNotes);
    ledger.voucherNumber = PaymentDocument::present(document.voucherNumber);
    ledger.paymentMethod = method;
    scratch.set(kAccounting, ledger);

    if (recordCash) {
        PostCashEffect cash;
        cash.id = _kind.cashTransactionId(document.id);
        cash.transactionType = _kind.cashDirection;
        cash.amount = amount;
        // The payer's notes serve both rows, but the default texts differ: the ledger has its own
        // wording in the kind.
        cash.description = notes.value_or(_kind.defaultCashDescription);
        cash.referenceType = _kind.entityType;
        cash.referenceId = document.id;
        cash.transactionDate = ledger.entryDate;
        cash.createdBy = author;
        scratch.set(kCash, cash);
    } else {
        // Clears a cash effect that may be left in the scratch. Accounting and integrity treat its
        // presence as the sign that a cash row is due.
        scratch.remove(kCash);
    }
}

// Writes what validation planned and decides no amounts itself. The payment's company and branch
// are added here, as the effects do not carry them.
PostingStageResult PaymentAccountingPostingStage::run(PostingContext& context) const {
    const PaymentLedgerEffect* ledger = context.scratch().get<PaymentLedgerEffect>(kAccounting);
    const PostCashEffect* cash = context.scratch().get<PostCashEffect>(kCash);
    const bool* recordCash = context.scratch().get<bool>(kRecordCash);
    // A ledger effect is required, while a missing cash effect is an error only if the flag asks
    // for one. Otherwise it means a payment that bypasses the cash box.
    if (!ledger || (!cash && recordCash && *recordCash)) {
        return fail("effects_not_planned", QStringLiteral("Validation stage must plan cash and accounting effects"));
    }
    const PaymentDocument& document = PaymentPostingStages::document(context, _kind);
    QSqlDatabase& db = context.transaction();
    const QString* method = context.scratch().get<QString>(kMethod);
    if (cash) {
        // No outbox entry is requested for the cash row itself; the payment's "post" envelope
        // carries the same planned row.
        CashRowWriter::write(db, PostEffectWriter::cashRowOf(*cash, document.companyId, document.branchId),
                             CashRowWriter::Outbox::None,
                             method ? std::optional<QString>(*method) : std::optional<QString>());
    }
    PartnerLedgerRow row = PostEffectWriter::ledgerRowOf(*ledger, document.companyId, document.branchId);
    // These two fields belong to the payment's own effect and not to its base, so they are copied
    // onto the row by hand.
    row.voucherNumber = ledger->voucherNumber;
    row.paymentMethod = ledger->paymentMethod;
    // Skip lets a ledger row that is already there stand, which suits a replay, where the planned
    // id is the same as before.
    PartnerLedgerWriter::write(db, row, PartnerLedgerWriter::OnDuplicate::Skip);
    context.scratch().set(QStringLiteral("accounting_posted"), true);
    return PostingStageResult::proceed();
}

// Hands the verifier narrow copies of the planned effects together with the document's amount. It
// runs after accounting, so the row counts include what that stage has just written.
PostingStageResult PaymentIntegrityPostingStage::run(PostingContext& context) const {
    const PaymentLedgerEffect* ledger = context.scratch().get<PaymentLedgerEffect>(kAccounting);
    if (!ledger) {
        return fail("posting_integrity_violation", QStringLiteral("Cash and accounting effects must be planned before integrity"));
    }
    // Stays empty when no cash effect was planned, and the verifier then tolerates no cash row at
    // all.
    std::optional<PaymentCashEffectView> cashView;
    if (const PostCashEffect* cash = context.scratch().get<PostCashEffect>(kCash)) {
        cashView = PaymentCashEffectView{cash->id, cash->transactionType, cash->amount};
    }
    const PaymentPostingKind& kind = _kind;
    const double amount = PaymentPostingStages::document(context, _kind).amount;
    // The verifier reports a finding by throwing, so it runs inside the shared step, which
    // supplies the stage's result. The lambda uses local variables by reference and must not be
    // kept after the call.
    return PostingStageSteps::runIntegrity(context, [&] {
        PaymentIntegrityVerifier::verify(
            PaymentAccountingEffectView{ledger->id, ledger->amountSigned}, cashView, kind.cashDirection, context,
            [&kind](QSqlDatabase& db, const QString& id) { return loadPayment(db, kind, id); }, kind.entityType,
            amount);
    });
}

// Only the table, status column and conflict text are specific to payments; the update is done by
// the shared step. The status column must be the one that validation and the verifier read, or a
// posted payment would not be recognised later.
PostingStageResult PaymentFinalizePostingStage::run(PostingContext& context) const {
    PostingStageSteps::FinalizeTarget target;
    target.table = _kind.paymentTable;
    target.statusColumn = QStringLiteral("paymentStatus");
    target.conflictMessage = QStringLiteral("Payment was already posted or modified concurrently");
    target.replayFinalizesDraft = false;
    return PostingStageSteps::runFinalize(context, target);
}
