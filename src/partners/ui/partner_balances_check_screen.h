#pragma once

#include "partners/partner_balance_row.h"
#include "partners/partner_kind.h"
#include "partners/ui/partner_module_context.h"

#include <QWidget>
#include <vector>

class PartnerLoadStateStack;
class QLineEdit;
class QVBoxLayout;

// Every live supplier's balance at a glance under the store's banner: a
// search over name, number and phone, and one card per supplier with its
// number, phone, address, balance, last invoice and notes; the balance chip
// is red while anything is owed either way and green when settled. Reads the
// rows once when shown.
class PartnerBalancesCheckScreen : public QWidget {
    Q_OBJECT
public:
    PartnerBalancesCheckScreen(const PartnerModuleContext& ctx, PartnerKind kind, bool embedded,
                               QWidget* parent = nullptr);
    void reload();
    void setSearchText(const QString& text);
    const std::vector<PartnerBalanceRow>& rows() const { return _rows; }
    std::vector<PartnerBalanceRow> filteredRows() const;
    PartnerLoadStateStack* body() const { return _body; }

private:
    void rebuild();

    PartnerModuleContext _ctx;
    std::vector<PartnerBalanceRow> _rows;
    QLineEdit* _search = nullptr;
    PartnerLoadStateStack* _body = nullptr;
    QVBoxLayout* _list = nullptr;
};
