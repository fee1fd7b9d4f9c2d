#pragma once

#include "posting/payment/payment_document.h"
#include "posting/payment/payment_posting_kind.h"
#include "posting/posting_stage.h"

// The four stages of a payment posting (receipts from customers and
// payments to suppliers alike): validation plans one ledger row and, when
// the money went through the cash box, one cash row; accounting writes
// them (each skipped when its id exists); integrity runs the payment
// verifier; finalize marks the row posted and raises its versions.
//
// Scratch seeds read by validation: "record_cash_box_movement" (bool; by
// default only a cash payment books a cash-box row) and "payment_method"
// (the way the money moved, recorded on the posted rows; by default the
// posting method).
//
// The stages read the payment as a typed PaymentDocument (the one its
// loader seeded, else read once from the document in transit) and hand each
// other the planned PaymentLedgerEffect and PostCashEffect.
struct PaymentPostingStages {
    // The scratch keys of the planned cash row and ledger row.
    static inline const QString kCash = QStringLiteral("cash");
    static inline const QString kLedger = QStringLiteral("accounting");

    // The run's payment, read into the scratch on first use.
    static const PaymentDocument& document(PostingContext& context, const PaymentPostingKind& kind);
};

class PaymentValidationPostingStage : public PostingStage {
public:
    explicit PaymentValidationPostingStage(const PaymentPostingKind& kind) : _kind(kind) {}
    QString stageId() const override { return QStringLiteral("validation"); }
    PostingStageResult run(PostingContext& context) const override;

private:
    void plan(PostingContext& context, const PaymentDocument& document) const;
    const PaymentPostingKind& _kind;
};

class PaymentAccountingPostingStage : public PostingStage {
public:
    explicit PaymentAccountingPostingStage(const PaymentPostingKind& kind) : _kind(kind) {}
    QString stageId() const override { return QStringLiteral("accounting"); }
    PostingStageResult run(PostingContext& context) const override;

private:
    const PaymentPostingKind& _kind;
};

class PaymentIntegrityPostingStage : public PostingStage {
public:
    explicit PaymentIntegrityPostingStage(const PaymentPostingKind& kind) : _kind(kind) {}
    QString stageId() const override { return QStringLiteral("integrity"); }
    PostingStageResult run(PostingContext& context) const override;

private:
    const PaymentPostingKind& _kind;
};

class PaymentFinalizePostingStage : public PostingStage {
public:
    explicit PaymentFinalizePostingStage(const PaymentPostingKind& kind) : _kind(kind) {}
    QString stageId() const override { return QStringLiteral("finalize"); }
    PostingStageResult run(PostingContext& context) const override;

private:
    const PaymentPostingKind& _kind;
};
