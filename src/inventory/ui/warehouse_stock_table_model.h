#pragma once

#include "reports/warehouse_stock_report.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <optional>
#include <vector>

// The table of the full inventory report: the shown products in the shown
// order, then a totals row (number of items, quantity, value) of the shown
// rows or of the whole report when its figures are given. While more pages
// follow, the view's scrolling to the end asks for the next one. Columns:
// name, category, quantity, warehouses, cost, sale, value, barcode.
class WarehouseStockTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, CategoryColumn, QtyColumn, WarehousesColumn, CostColumn, SaleColumn, ValueColumn,
                  BarcodeColumn, ColumnCount };
    static constexpr int kTotalsRole = Qt::UserRole + 1;
    static constexpr int kTagsRole = Qt::UserRole + 2;      // tags under the name
    static constexpr int kTagsAlertRole = Qt::UserRole + 3; // tags in red
    static constexpr int kChipsRole = Qt::UserRole + 4;     // QStringList of "name: qty"
    static constexpr int kServiceRole = Qt::UserRole + 5;
    static constexpr int kChipsBelowZeroRole = Qt::UserRole + 6; // QVariantList of bool, one a chip

    explicit WarehouseStockTableModel(std::function<QString(double)> money, QObject* parent = nullptr);

    void setRows(const WarehouseStockReport* report, std::vector<int> shown,
                 std::optional<WarehouseStockStats> totals = std::nullopt);
    // The report's rows from `first` on were added after the shown ones.
    void appendRows(int first);
    // The headings and every cell's text again in the interface language.
    void retell();
    // Whether another page follows, and what reads it.
    void setMore(bool more, std::function<void()> fetch);
    int shownCount() const { return int(_shown.size()); }

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static bool sortable(int column) { return column != WarehousesColumn; }
    // The colour of a distribution chip at that position (six, repeating).
    static QColor chipColor(int position);
    // "Service item · Out of stock · Hidden", as far as each applies.
    static QString tagsOf(const WarehouseStockReportRow& row);
    // The quantity cell: "—" for a service, else the quantity grouped
    // (two decimals when not whole).
    static QString qtyText(const WarehouseStockReportRow& row);

private:
    std::function<QString(double)> _money;
    const WarehouseStockReport* _report = nullptr;
    std::vector<int> _shown;
    WarehouseStockStats _stats;
    std::optional<WarehouseStockStats> _totals;
    bool _more = false;
    std::function<void()> _fetch;
};
