#pragma once

#include "partners/ui/partner_row_action_item.h"
#include "partners/ui/partner_row_actions.h"

#include <QList>

class SuppliersDirectoryPage;

// What a supplier row of the directory offers and how each action runs:
// edit, its purchase invoices, its opening balances, a payment with its
// printed expense voucher, the voucher archive, the supplier's reports and
// delete. The opening balance and the reports are the module screen's.
class SupplierRowActions : public PartnerRowActions {
public:
    explicit SupplierRowActions(SuppliersDirectoryPage& directory);

    static QList<PartnerRowActionItem> actionItems();
    static QList<PartnerRowActionItem> reportItems();
    static PartnerRowActionItem deleteItem();
    // The expense voucher of a recorded payment.
    static PartnerVoucherPdfInput settlementVoucher(const SettlementResult& result, const PartnerModuleContext& context);

    // The tiles this directory offers: without a report handler no
    // reports, without an opening-balance handler no opening balance.
    QList<PartnerRowActionItem> offeredActions() const;
    QList<PartnerRowActionItem> offeredReports() const;

    void openActionsDialog(const PartnerDirectoryRow& row);
    void run(const QString& actionId, const PartnerDirectoryRow& row);
    void deleteSupplier(const PartnerDirectoryRow& row);

protected:
    void openForm(const PartnerRow& partner, std::function<void()> saved) override;
    PartnerVoucherPdfInput voucherOf(const SettlementResult& result) const override;

private:
    SuppliersDirectoryPage& _suppliers;
};
