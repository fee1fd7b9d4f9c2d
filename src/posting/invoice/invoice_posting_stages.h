#pragma once

#include "posting/posting_stage.h"

struct InvoicePostingKind;

// The five stages of an invoice posting, shared by sales and purchases; the
// kind gives tables, partner, price key, prefix and directions.
class InvoicePostingStage : public PostingStage {
public:
    explicit InvoicePostingStage(const InvoicePostingKind& kind) : _kind(kind) {}

protected:
    const InvoicePostingKind& _kind;
};

// Checks the header, the stored state, partner and lines; plans the
// effects (or reuses the stored ones on a replay).
class InvoiceValidationStage : public InvoicePostingStage {
public:
    using InvoicePostingStage::InvoicePostingStage;
    QString stageId() const override { return QStringLiteral("validation"); }
    PostingStageResult run(PostingContext& context) const override;
    // Fills the scratch keys "inventory", "accounting" and "cash".
    void loadPlannedEffects(PostingContext& context) const;
};

class InvoiceInventoryStage : public InvoicePostingStage {
public:
    using InvoicePostingStage::InvoicePostingStage;
    QString stageId() const override { return QStringLiteral("inventory"); }
    PostingStageResult run(PostingContext& context) const override;
};

class InvoiceAccountingStage : public InvoicePostingStage {
public:
    using InvoicePostingStage::InvoicePostingStage;
    QString stageId() const override { return QStringLiteral("accounting"); }
    PostingStageResult run(PostingContext& context) const override;
};

class InvoiceIntegrityStage : public InvoicePostingStage {
public:
    using InvoicePostingStage::InvoicePostingStage;
    QString stageId() const override { return QStringLiteral("integrity"); }
    PostingStageResult run(PostingContext& context) const override;
};

class InvoiceFinalizeStage : public InvoicePostingStage {
public:
    using InvoicePostingStage::InvoicePostingStage;
    QString stageId() const override { return QStringLiteral("finalize"); }
    PostingStageResult run(PostingContext& context) const override;
};
