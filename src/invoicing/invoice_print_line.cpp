/*
 * Converts one invoice line and its nested sale units into string-keyed variant maps. The two
 * small helpers turn an absent optional into an invalid QVariant while its key still goes into the
 * map, so a reader finds the same keys for each line. The key texts are the contract with whoever
 * reads the map, so renaming one breaks its lookups without a compile error.
 */
#include "invoicing/invoice_print_line.h"

#include <QVariantList>

namespace {
// A present 0 stays a valid QVariant, so a reader can tell a zero price from no price through
// isValid.
template <typename T> QVariant optionalValue(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// An empty text that is present also stays valid and differs from an absent one.
QVariant textOrInvalid(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariantMap saleUnitMap(const ProductSaleUnitRow& unit) {
    QVariantMap map;
    map.insert(QStringLiteral("id"), unit.id);
    map.insert(QStringLiteral("organizationId"), unit.organizationId);
    map.insert(QStringLiteral("branchId"), unit.branchId);
    map.insert(QStringLiteral("productId"), unit.productId);
    map.insert(QStringLiteral("unitName"), unit.unitName);
    map.insert(QStringLiteral("toBaseFactor"), unit.toBaseFactor);
    map.insert(QStringLiteral("parentUnitName"), textOrInvalid(unit.parentUnitName));
    map.insert(QStringLiteral("qtyInParent"), optionalValue(unit.qtyInParent));
    map.insert(QStringLiteral("barcode"), textOrInvalid(unit.barcode));
    map.insert(QStringLiteral("salePrice"), optionalValue(unit.salePrice));
    map.insert(QStringLiteral("costPrice"), optionalValue(unit.costPrice));
    map.insert(QStringLiteral("sortOrder"), unit.sortOrder);
    map.insert(QStringLiteral("createdAt"), unit.createdAt);
    return map;
}
} // namespace

QVariantMap InvoicePrintLine::toVariantMap() const {
    QVariantMap map;
    map.insert(QStringLiteral("productId"), productId);
    map.insert(QStringLiteral("quantity"), quantity);
    map.insert(QStringLiteral("unitPrice"), unitPrice);
    map.insert(QStringLiteral("lineTotal"), lineTotal);
    map.insert(QStringLiteral("productName"), textOrInvalid(productName));
    map.insert(QStringLiteral("entryUnitName"), textOrInvalid(entryUnitName));
    map.insert(QStringLiteral("toBaseFactor"), optionalValue(toBaseFactor));
    map.insert(QStringLiteral("productUnitName"), textOrInvalid(productUnitName));
    map.insert(QStringLiteral("primarySaleUnitName"), textOrInvalid(primarySaleUnitName));
    map.insert(QStringLiteral("primarySaleUnitFactor"), optionalValue(primarySaleUnitFactor));
    // Keeps the order of saleUnits; a product without sale units gives an empty list, not an
    // invalid value.
    QVariantList units;
    for (const ProductSaleUnitRow& unit : saleUnits) {
        units.append(saleUnitMap(unit));
    }
    map.insert(QStringLiteral("saleUnits"), units);
    return map;
}
