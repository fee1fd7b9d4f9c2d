#pragma once

#include <QString>
#include <optional>

// One unit of a product's unit tree as the product editor holds it: the
// stock unit or a larger or smaller packing of it, linked to the unit that
// directly contains it.
struct UnitTreeNode {
    QString id;
    QString name;
    std::optional<QString> parentId;
    std::optional<double> qtyInParent;
    QString barcode;
    std::optional<double> salePrice;
    std::optional<double> costPrice;
    qint64 sortOrder = 0;
    bool isStock = false;
};
