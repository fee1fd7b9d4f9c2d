/*
 * Chains the five invoice stages for purchases, all given the same purchase kind. Their order
 * matters: validation plans the effects that the later stages work from, and finalizing comes
 * after the integrity check.
 */
#include "posting/invoice/purchase_invoice_posting_pipeline.h"

#include "posting/invoice/invoice_posting_kind.h"
#include "posting/invoice/invoice_posting_stages.h"

PostingPipelineRunner::Stages PurchaseInvoicePostingPipeline::buildStages() const {
    const InvoicePostingKind& kind = InvoicePostingKind::purchase();
    return {std::make_shared<InvoiceValidationStage>(kind), std::make_shared<InvoiceInventoryStage>(kind),
            std::make_shared<InvoiceAccountingStage>(kind), std::make_shared<InvoiceIntegrityStage>(kind),
            std::make_shared<InvoiceFinalizeStage>(kind)};
}

PostingPipeline PurchaseInvoicePostingPipeline::create() {
    static const PurchaseInvoicePostingPipeline pipeline;
    return pipeline.toPipeline();
}
