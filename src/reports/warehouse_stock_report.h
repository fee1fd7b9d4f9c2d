#pragma once

#include "foundation/book_limits.h"
#include "inventory/warehouse_row.h"
#include "printing/report_row.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DomainContext;

// One warehouse's share of a product in the stock report.
struct WarehouseStockEntry {
    QString warehouseId;
    QString name;
    double qty = 0;
};

// One product of the stock report with its quantity, distribution and value.
struct WarehouseStockReportRow {
    QString productId;
    QString name;
    QString categoryName;
    QString unitName;
    QString barcode;
    double salePrice = 0;
    double costPrice = 0;
    double stockQty = 0;
    double stockValue = 0;
    QString description;
    bool isService = false;
    bool isHidden = false;
    QString warehouseSummary;
    std::vector<WarehouseStockEntry> breakdown;

    bool outOfStock() const { return !isService && stockQty <= 0; }
};

// The kind filter of the stock report.
enum class WarehouseStockFilter { all, stock, service, low, hidden };

struct WarehouseStockStats {
    double count = 0;
    double qty = 0;
    double value = 0;
    double low = 0;
};

// What the products read for the report (one statement each).
struct WarehouseStockSource {
    struct Product;
    // A product row of the report's statements, whose first eleven columns
    // are id, name, category name, unit, barcode, sale price, cost price,
    // kept quantity, description, service and hidden flags.
    static Product productFrom(const QSqlQuery& q);
    struct Product {
        QString id;
        QString name;
        QString categoryName; // "-" without a known category
        QString unitName;
        QString barcode;
        double salePrice = 0;
        double costPrice = 0;
        double stockQty = 0; // the total kept with the product
        QString description;
        bool isService = false;
        bool isHidden = false;
    };
    struct Stock {
        QString productId;
        QString warehouseId;
        double qty = 0;
    };
    std::vector<WarehouseRow> warehouses; // active, default first
    std::vector<Product> products;        // not frozen, catalogue order
    std::vector<Stock> stock;
};

// The stock report over every warehouse of the branch, or one of them:
// every product that is not frozen with its quantity, its distribution over
// the warehouses and its value at cost. With all warehouses a product's
// quantity is the sum of its warehouse rows (a negative row counts and is
// shown in the distribution); a product without any row reads the total kept
// with it; a service always reads its own total and has no value. With one
// warehouse only the products with stock there are listed (services stay).
class WarehouseStockReport {
public:
    static constexpr double kEpsilon = BookLimits::kTolerance;
    static const QString& allWarehousesId(); // "__all__"

    std::vector<WarehouseRow> warehouses;
    // The chosen warehouse's name; empty for all warehouses.
    QString warehouseLabel;
    std::vector<WarehouseStockReportRow> rows;

    // Reads the source for the working session (the session is required).
    static WarehouseStockSource readSource(DomainContext& context);
    static WarehouseStockReport build(const WarehouseStockSource& source, const QString& selectedWarehouseId);
    static WarehouseStockReport load(DomainContext& context, const QString& selectedWarehouseId);

    static bool isAllWarehouses(const QString& selectedWarehouseId);
    static bool passes(const WarehouseStockReportRow& row, WarehouseStockFilter filter, const QString& search);
    // Indexes of the rows left by the filter and the search, sorted by the
    // table column (0 name, 1 category, 2 quantity, 4 cost, 5 sale, 6 value,
    // 7 barcode, any other name); ties by name, ascending whatever the
    // direction.
    std::vector<int> sortedFiltered(WarehouseStockFilter filter, const QString& search, int sortColumn,
                                    bool ascending) const;
    WarehouseStockStats stats(const std::vector<int>& shown) const;

    // A distribution quantity: no decimals when whole, else two.
    static QString formatWhQty(double qty);
    static QString filterLabel(WarehouseStockFilter filter);

    // The PDF rows in the export column order, with the labels of the
    // interface language, and the one summary row (none without rows).
    QList<ReportRow> exportRows(const std::vector<int>& shown) const;
    std::optional<QStringList> pdfSummaryRow(const std::vector<int>& shown,
                                             const std::function<QString(double)>& money) const;
    QByteArray pdfBytes(const std::vector<int>& shown, const std::function<QString(const QVariant&)>& cell,
                        const std::function<QString(double)>& money) const;
};
