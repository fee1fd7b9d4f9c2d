#pragma once

#include "catalog/product_row.h"

#include <QString>
#include <optional>

// A sale unit picked for a line: its name as the product writes it and the
// base units in one of it.
struct PackingUnit {
    QString name;
    double factor = 1;
};

// The pure rules of sale units on invoice lines: which unit a new line
// starts in, how many base units a unit holds, which packing unit a base
// quantity shows as, and the 4-decimal rounding of quantities. Unit names
// are compared trimmed and ignoring case.
class SaleUnitRules {
public:
    // Piece words: a line in such a unit counts as a base-unit line.
    static bool unitLooksLikePiece(const QString& unitName);
    static bool sameUnitName(const QString& a, const QString& b);
    // Formats with exactly 4 decimals and reads the number back.
    static double round4(double value);
    static double roundTo(double value, int decimals);

    // The first sale unit named like the choice, or none.
    static const ProductSaleUnitRow* findSaleUnit(const ProductRow& row, const QString& choice);
    // The product has at least one sale unit with a name.
    static bool hasAltSaleUnits(const ProductRow& row);
    // The entry unit a new line of the row starts in: the scanned sale unit
    // (as the product's list writes it) or the base unit.
    static QString preferredChoice(const ProductRow& row);
    // Base units in one unit of the choice; 1 for the base unit, an unknown
    // unit or a unit whose factor does not read above 0.
    static double factorOfChoice(const ProductRow& row, const QString& choice);
    // The largest sale unit (first among equal factors) that the base
    // quantity fills a whole number of times, at least once.
    static std::optional<PackingUnit> inferPackingUnit(const ProductRow& row, double baseQuantity);
};
