#pragma once

#include "partners/partner_balance_row.h"
#include "partners/ui/partner_module_context.h"

#include <QWidget>
#include <vector>

class PartnerLoadStateStack;
class QVBoxLayout;

// Every supplier with its ledger balance, one tile each: red when the
// store owes the supplier, green otherwise. Loads when shown; a failed load
// offers a retry.
class SupplierDeferredBalancesPage : public QWidget {
    Q_OBJECT
public:
    explicit SupplierDeferredBalancesPage(const PartnerModuleContext& ctx, QWidget* parent = nullptr);
    void reload();
    const std::vector<PartnerBalanceRow>& rows() const { return _rows; }
    PartnerLoadStateStack* body() const { return _body; }

private:
    void rebuild();

    PartnerModuleContext _ctx;
    std::vector<PartnerBalanceRow> _rows;
    PartnerLoadStateStack* _body = nullptr;
    QVBoxLayout* _list = nullptr;
};
