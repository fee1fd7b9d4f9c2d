#pragma once

#include "catalog/unit_tree.h"

#include <QString>
#include <optional>

// The product editor's texts that follow its unit tree.
class ProductEditorUnitTexts {
public:
    // The unit the price and quantity fields are in. They hold the stock
    // unit's values: once the main unit has packings (more than one unit in
    // the tree) they name the stock unit, when it has a name; else the unit
    // text, trimmed.
    static QString fieldUnit(const QString& unitText, const UnitTree& tree);
    // The note on the stored units beside the chain the sub-units panel
    // edits: a title, then "1 {unit} = {size} {stock unit}" for each named
    // unit with a size above 0, in tree order. None when no unit qualifies
    // or the tree has no stock unit.
    static std::optional<QString> offChainUnitsNote(const UnitTree& tree);
};
