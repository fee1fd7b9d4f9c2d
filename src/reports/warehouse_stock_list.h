#pragma once

#include "reports/report_number.h"

#include <QList>
#include <QString>

// A product of one warehouse's stock list: the product as stored, its
// quantity in the warehouse (0 without a stock row there) and that
// quantity's value at cost. The flags are whether the stored flag is 1.
struct WarehouseStockListRow {
    QString productId;
    QString name;
    QString barcode;
    QString unitName;
    ReportNumber salePrice;
    ReportNumber costPrice;
    QString categoryId;
    QString description;
    bool isService = false;
    bool isHidden = false;
    ReportNumber stockQty;
    ReportNumber stockValue;
};

// The stock list of one warehouse: the warehouse as named to the reader
// (its code a null text when it has none) and the branch's products that
// are not frozen.
struct WarehouseStockList {
    QString warehouseId;
    QString warehouseName;
    QString warehouseCode;
    QList<WarehouseStockListRow> rows;
};
