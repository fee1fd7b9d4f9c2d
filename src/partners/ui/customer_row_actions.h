#pragma once

#include "partners/partner_directory_row.h"
#include "partners/settlement_result.h"
#include "partners/ui/partner_row_action_item.h"
#include "partners/ui/partner_row_actions.h"

#include <QList>

class CustomersDirectoryPage;
struct PartnerModuleContext;

// What a customer row of the directory offers and how each action runs:
// edit, its invoices, its detailed statement, an opening balance, a receipt
// with its voucher, the voucher archive, its receivables and period reports,
// and delete. The directory reloads after the actions that change data.
class CustomerRowActions : public PartnerRowActions {
public:
    explicit CustomerRowActions(CustomersDirectoryPage& directory);

    static QList<PartnerRowActionItem> actionItems();
    static QList<PartnerRowActionItem> reportItems();
    static PartnerRowActionItem deleteItem();
    // The receipt voucher of a recorded settlement.
    static PartnerVoucherPdfInput settlementVoucher(const SettlementResult& result, const PartnerModuleContext& context);

    void openActionsDialog(const PartnerDirectoryRow& row);
    void run(const QString& actionId, const PartnerDirectoryRow& row);
    void openDetailedStatement(const PartnerDirectoryRow& row);
    void openOpeningBalance(const PartnerDirectoryRow& row);
    void deleteCustomer(const PartnerDirectoryRow& row);

protected:
    void openForm(const PartnerRow& partner, std::function<void()> saved) override;
    PartnerVoucherPdfInput voucherOf(const SettlementResult& result) const override;

private:
    CustomersDirectoryPage& _customers;
};
