#pragma once

#include "posting/posting_stage.h"

struct LineDocument;
struct LinePostingKind;

// The five stages of a document posted line by line (a sale, a purchase, a
// sales return or a purchase return); the kind gives tables, partner, price
// key, prefix, directions and the rules that differ. The validation reads
// the document in transit once into a LineDocument and keeps it in the
// scratch under LineDocument::kScratchKey with the planned effects under
// "inventory", "accounting" and "cash"; the later stages and the "post"
// payload read those.
class LinePostingStage : public PostingStage {
public:
    explicit LinePostingStage(const LinePostingKind& kind) : _kind(kind) {}

protected:
    // The document the validation read (read again from the aggregate when
    // a run was seeded without it).
    const LineDocument& document(PostingContext& context) const;
    // Whether this transaction stored the document's row already as posted.
    static bool storedPostedNow(const PostingContext& context);
    const LinePostingKind& _kind;
};

// Checks the header, the stored state, partner and lines, and a return
// against its original invoice: it must be a posted invoice of the branch
// naming the same partner, every returned product must be on it, and no
// product may come back beyond what it sold less what its posted returns
// already took. Plans the effects (or reuses the stored ones on a replay).
class LineValidationStage : public LinePostingStage {
public:
    using LinePostingStage::LinePostingStage;
    QString stageId() const override { return QStringLiteral("validation"); }
    PostingStageResult run(PostingContext& context) const override;

private:
    PostingStageResult checkLines(PostingContext& context, const LineDocument& document) const;
    PostingStageResult checkOriginalInvoice(PostingContext& context, const LineDocument& document) const;
    void plan(PostingContext& context, LineDocument document) const;
};

// An invoice's lines move their stock together in the invoice's warehouse;
// a return's line by line in the warehouse of the original invoice.
class LineInventoryStage : public LinePostingStage {
public:
    using LinePostingStage::LinePostingStage;
    QString stageId() const override { return QStringLiteral("inventory"); }
    PostingStageResult run(PostingContext& context) const override;

private:
    PostingStageResult moveInvoiceStock(PostingContext& context) const;
    PostingStageResult moveReturnStock(PostingContext& context) const;
};

// A replay writes whatever of the posting is missing, ledger rows as well as
// the cash row; each row is written only when its id is new.
class LineAccountingStage : public LinePostingStage {
public:
    using LinePostingStage::LinePostingStage;
    QString stageId() const override { return QStringLiteral("accounting"); }
    PostingStageResult run(PostingContext& context) const override;
};

class LineIntegrityStage : public LinePostingStage {
public:
    using LinePostingStage::LinePostingStage;
    QString stageId() const override { return QStringLiteral("integrity"); }
    PostingStageResult run(PostingContext& context) const override;
};

// Marks the row posted with the bumped versions; on a replay an invoice
// still in draft is completed, a return is left alone.
class LineFinalizeStage : public LinePostingStage {
public:
    using LinePostingStage::LinePostingStage;
    QString stageId() const override { return QStringLiteral("finalize"); }
    PostingStageResult run(PostingContext& context) const override;
};
