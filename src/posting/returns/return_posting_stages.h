#pragma once

#include "posting/posting_stage.h"

struct ReturnPostingKind;

// The five stages of a return posting, shared by sales and purchase returns;
// the kind gives tables, partner, price key, prefix and directions.
class ReturnPostingStage : public PostingStage {
public:
    explicit ReturnPostingStage(const ReturnPostingKind& kind) : _kind(kind) {}

protected:
    const ReturnPostingKind& _kind;
};

// Checks the header, the stored state, the partner and the lines, and what
// the original invoice allows: it must be a posted invoice of the branch,
// every returned product must be on it, and no product may come back beyond
// what it sold less what its posted returns already took. Plans the effects.
class ReturnValidationStage : public ReturnPostingStage {
public:
    using ReturnPostingStage::ReturnPostingStage;
    QString stageId() const override { return QStringLiteral("validation"); }
    PostingStageResult run(PostingContext& context) const override;
    // Fills the scratch keys "inventory", "accounting" and "cash".
    void loadPlannedEffects(PostingContext& context) const;

private:
    PostingStageResult checkOriginalInvoice(PostingContext& context) const;
};

class ReturnInventoryStage : public ReturnPostingStage {
public:
    using ReturnPostingStage::ReturnPostingStage;
    QString stageId() const override { return QStringLiteral("inventory"); }
    PostingStageResult run(PostingContext& context) const override;
};

class ReturnAccountingStage : public ReturnPostingStage {
public:
    using ReturnPostingStage::ReturnPostingStage;
    QString stageId() const override { return QStringLiteral("accounting"); }
    PostingStageResult run(PostingContext& context) const override;
};

class ReturnIntegrityStage : public ReturnPostingStage {
public:
    using ReturnPostingStage::ReturnPostingStage;
    QString stageId() const override { return QStringLiteral("integrity"); }
    PostingStageResult run(PostingContext& context) const override;
};

class ReturnFinalizeStage : public ReturnPostingStage {
public:
    using ReturnPostingStage::ReturnPostingStage;
    QString stageId() const override { return QStringLiteral("finalize"); }
    PostingStageResult run(PostingContext& context) const override;
};
