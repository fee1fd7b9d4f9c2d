/*
 * Chains the five invoice stages for sales, in the order in which they depend on one another. The
 * stages hold the sales kind by reference, which is valid because that kind is a static object.
 */
#include "posting/invoice/sales_invoice_posting_pipeline.h"

#include "posting/invoice/invoice_posting_kind.h"
#include "posting/invoice/invoice_posting_stages.h"

PostingPipelineRunner::Stages SalesInvoicePostingPipeline::buildStages() const {
    const InvoicePostingKind& kind = InvoicePostingKind::sales();
    return {std::make_shared<InvoiceValidationStage>(kind), std::make_shared<InvoiceInventoryStage>(kind),
            std::make_shared<InvoiceAccountingStage>(kind), std::make_shared<InvoiceIntegrityStage>(kind),
            std::make_shared<InvoiceFinalizeStage>(kind)};
}

PostingPipeline SalesInvoicePostingPipeline::create() {
    static const SalesInvoicePostingPipeline pipeline;
    return pipeline.toPipeline();
}
