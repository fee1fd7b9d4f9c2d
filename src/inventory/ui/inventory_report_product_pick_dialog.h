#pragma once

#include "reports/inventory_report_opening.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class InventoryReportProductListModel;

// The product pick of the product-based inventory reports: the visible,
// unfrozen products with a check box each, a search by name or barcode
// (a scanner's keys simply fill it), the count of the ticked ones, and
// "Show report", which returns them in the order they were ticked.
class InventoryReportProductPickDialog : public QDialog {
    Q_OBJECT
public:
    using Picked = InventoryReportOpening::Picked;
    struct Product {
        QString id;
        QString name;
        QString barcode;
    };

    // The selection starts with the given products, in catalogue order.
    InventoryReportProductPickDialog(std::vector<Product> products, const QStringList& initiallySelected,
                                     QWidget* parent = nullptr);
    ~InventoryReportProductPickDialog() override;

    // Indexes into the products of those the query matches (trimmed, any
    // case, in the name or the barcode).
    static std::vector<int> matching(const std::vector<Product>& products, const QString& query);

    void setQuery(const QString& text);
    void toggle(const QString& productId);
    std::vector<Picked> selection() const { return _selection; }
    std::vector<int> shown() const;

    QLineEdit* searchField() const { return _search; }
    QLabel* countLabel() const { return _count; }
    QPushButton* showReportButton() const { return _show; }
    QLabel* emptyLabel() const { return _empty; }
    QListView* list() const { return _list; }

private:
    void _refresh();

    std::vector<Product> _products;
    std::vector<Picked> _selection;
    InventoryReportProductListModel* _model = nullptr;
    QLineEdit* _search = nullptr;
    QLabel* _count = nullptr;
    QListView* _list = nullptr;
    QLabel* _empty = nullptr;
    QPushButton* _show = nullptr;
};

// showInventoryProductMultiPick: loads the products and opens the dialog
// over the context's window, returning it at once; `picked` gets the ticked
// products once "Show report" was pressed. Nothing is picked when it is
// cancelled or the calling screen goes; none opens when there are no
// products (after "لا توجد أصناف.") or when they could not be read (after
// saying why).
InventoryReportProductPickDialog* showInventoryProductMultiPick(
    AccountingService& service, QWidget* context, const QStringList& initiallySelected,
    std::function<void(const std::vector<InventoryReportOpening::Picked>&)> picked);
