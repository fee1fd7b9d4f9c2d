/*
 * Gives the invoice editor a function that starts the settlement dialog over its screen. It cuts
 * the partner rows down to id and name, treats a sale as a customer's side and any other document
 * as a supplier's, and hands just the settled amount back to the editor.
 */
#include "partners/ui/partner_settlement_opener.h"

#include "invoicing/ui/invoice_editor_openers.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "partners/partner_row.h"
#include "partners/ui/partner_module_context.h"
#include "partners/ui/partner_settlement_dialog.h"

void PartnerSettlementOpener::install(InvoiceEditorOpeners& openers, AccountingService& service) {
    // The service is captured by reference, so it must outlive the openers that keep this
    // function.
    openers.settlePartner = [&service](InvoiceEditorScreen& screen, const std::vector<PartnerRow>& partners,
                                       const QString& initialPartnerId, std::function<void(double)> recorded) {
        std::vector<SettlementPartner> choices;
        choices.reserve(partners.size());
        for (const PartnerRow& p : partners) {
            choices.push_back({p.id, p.name});
        }
        PartnerSettlementDialog::start(
            service, &screen, screen.side() == DocumentSide::Sale ? PartnerKind::Customer : PartnerKind::Supplier,
            PartnerModuleContext::fromStoreSettings(service).money, std::move(choices), initialPartnerId,
            [recorded = std::move(recorded)](const SettlementResult& result) {
                if (recorded) {
                    recorded(result.amount);
                }
            });
    };
}
