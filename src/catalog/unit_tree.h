#pragma once

#include "catalog/product_packing_draft.h"
#include "catalog/product_sale_unit_input.h"
#include "catalog/product_sale_unit_row.h"
#include "catalog/unit_tree_node.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// A product's units as the product editor works on them: a flat list of
// nodes (the stock unit and its packings) with parent links. All functions
// are pure: they never touch the database and never fail on odd data.
struct ProductUnitChain {
    QString mainId;
    QString mainName;
    std::vector<ProductPackingDraft> packings;
};

using UnitTree = std::vector<UnitTreeNode>;

// The stock node: the first marked one, else the only leaf, else the only
// node, else the last leaf; none for an empty list or a looping one.
std::optional<UnitTreeNode> unitTreeStock(const UnitTree& nodes);
// The nodes whose parent is parentId, by sortOrder (ties keep list order).
UnitTree unitTreeChildren(const UnitTree& nodes, const QString& parentId);
// A tree read from a product's stored sale-unit rows. Rows without parent
// names form a chain outward from the stock unit by their factors; rows that
// name their parents are linked by those names, and the stock unit is put
// inside the smallest stored unit that holds it, so the packings read back
// as one chain.
UnitTree unitTreeFromProductStored(const QString& barcode, const QString& unitName,
                                   const std::vector<ProductSaleUnitRow>& saleUnitRows,
                                   std::optional<double> costPrice, double salePrice);
UnitTree productUnitChainToTree(const QString& barcode, std::optional<double> costPrice, const QString& unitName,
                                const std::vector<ProductPackingDraft>& packings, double salePrice,
                                const QString& mainId = QStringLiteral("__base__"));
ProductUnitChain productUnitChainFromTree(const UnitTree& nodes);
QString productUnitOuterName(const UnitTree& nodes);
// A double for an editable field: "12", "2.5", "0.3333"; "0" for inf/NaN.
QString formatPlainUnitPrice(double value);

// Stock units in one unit of every node; empty when there is no stock node.
QHash<QString, double> unitTreeToBaseFactors(const UnitTree& nodes);
// The alternate sale units a tree yields (every node but the stock node).
std::vector<ProductSaleUnitInput> productSaleUnitsFromTree(const UnitTree& nodes);

// The units that lie off the stock unit's chain of packings: a second
// packing inside the same carton, a unit inside the stock unit, a second
// outermost unit. The sub-units panel edits only the chain.
UnitTree unitTreeOffChain(const UnitTree& nodes);
// The tree the sub-units panel reported with the units of the previous tree
// that lie off its chain appended, so editing the chain never drops them. A
// kept unit stays linked to its parent when the report still holds it (by
// id, else by name); without its parent it keeps its size in stock units as
// an outermost unit. A unit whose name the report already holds is the
// report's.
UnitTree unitTreeKeepingOffChain(const UnitTree& reported, const UnitTree& previous);

// The name standing in for a blank stock unit name ("piece").
QString unitTreeDefaultStockName();
