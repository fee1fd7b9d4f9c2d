#pragma once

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
class PaymentValidationPostingStage : public PostingStage {
public:
    explicit PaymentValidationPostingStage(const PaymentPostingKind& kind) : _kind(kind) {}
    QString stageId() const override { return QStringLiteral("validation"); }
    PostingStageResult run(PostingContext& context) const override;

private:
    void plan(PostingContext& context, double amount, const QString& postingMethod) const;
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
