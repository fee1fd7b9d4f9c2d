#pragma once

#include "partners/supplier_outstanding_list.h"
#include "partners/ui/partner_module_context.h"

#include <QWidget>
#include <vector>

class PartnerLoadStateStack;
class QLabel;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

// The suppliers the store still owes: their count and total, three sort
// chips, and a table (cards on a narrow window) whose rows print a payment
// or receipt voucher that documents the balance without posting anything.
class SupplierOutstandingPage : public QWidget {
    Q_OBJECT
public:
    explicit SupplierOutstandingPage(const PartnerModuleContext& ctx, QWidget* parent = nullptr);
    void reload();
    void setSort(SupplierOutstandingList::Sort sort);
    SupplierOutstandingList::Sort sort() const { return _sort; }
    const std::vector<PartnerBalanceRow>& rows() const { return _rows; }
    std::vector<PartnerBalanceRow> sortedRows() const { return SupplierOutstandingList::sorted(_rows, _sort); }
    QString headerText() const;
    bool showsCards() const;
    QTableWidget* table() const { return _table; }
    PartnerLoadStateStack* body() const { return _body; }
    // Prints the row's payment ("سند صرف") or receipt ("سند قبض") voucher.
    void printVoucher(const PartnerBalanceRow& row, bool payment);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QToolButton* actionsButton(const PartnerBalanceRow& row, QWidget* parent);

    PartnerModuleContext _ctx;
    std::vector<PartnerBalanceRow> _rows;
    SupplierOutstandingList::Sort _sort = SupplierOutstandingList::Sort::byBalanceDesc;
    PartnerLoadStateStack* _body = nullptr;
    QLabel* _header = nullptr;
    QList<QToolButton*> _sortChips;
    QStackedWidget* _views = nullptr;
    QLabel* _empty = nullptr;
    QTableWidget* _table = nullptr;
    QVBoxLayout* _cards = nullptr;
    bool _compact = false;
};
