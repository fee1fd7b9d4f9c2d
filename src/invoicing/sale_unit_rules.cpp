/*
 * Matches unit names and works out factors for the sale units of a product. The name lookups go
 * through findSaleUnit and sameUnitName, so they share one idea of equal names, and factors are
 * read through SaleUnitFactor before they are compared or returned. The functions keep no state of
 * their own and fall back to the base unit, a factor of 1 or no result instead of failing.
 */
#include "invoicing/sale_unit_rules.h"

#include "catalog/sale_unit_factor.h"
#include "invoicing/invoice_line_draft.h"

#include <QStringList>
#include <cmath>

bool SaleUnitRules::unitLooksLikePiece(const QString& unitName) {
    // The input is lowercased before the lookup, so a word added here must be in lower case or it
    // will not match.
    static const QStringList kPieces = {QStringLiteral("حبة"), QStringLiteral("حبه"),  QStringLiteral("قطعة"),
                                        QStringLiteral("قطعه"), QStringLiteral("piece"), QStringLiteral("item"),
                                        QStringLiteral("pc"),   QStringLiteral("pcs")};
    return kPieces.contains(unitName.trimmed().toLower());
}

bool SaleUnitRules::sameUnitName(const QString& a, const QString& b) {
    return a.trimmed().toLower() == b.trimmed().toLower();
}

double SaleUnitRules::roundTo(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    // Rounding goes through decimal text: round4(1.23456) becomes "1.2346" and is read back as
    // 1.2346.
    return QString::number(value, 'f', decimals).toDouble();
}

double SaleUnitRules::round4(double value) { return roundTo(value, 4); }

const ProductSaleUnitRow* SaleUnitRules::findSaleUnit(const ProductRow& row, const QString& choice) {
    if (!row.saleUnits) {
        return nullptr;
    }
    for (const ProductSaleUnitRow& unit : *row.saleUnits) {
        // Nameless units are skipped, so an empty choice finds nothing. The pointer returned leads
        // into the row's own list and must not outlive it.
        if (!unit.unitName.trimmed().isEmpty() && sameUnitName(unit.unitName, choice)) {
            return &unit;
        }
    }
    return nullptr;
}

bool SaleUnitRules::hasAltSaleUnits(const ProductRow& row) {
    if (!row.saleUnits) {
        return false;
    }
    for (const ProductSaleUnitRow& unit : *row.saleUnits) {
        if (!unit.unitName.trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

QString SaleUnitRules::preferredChoice(const ProductRow& row) {
    const QString matched = row.matchedSaleUnit.value_or(QString()).trimmed();
    if (matched.isEmpty()) {
        return InvoiceLineDraft::kBaseUnit;
    }
    if (const ProductSaleUnitRow* unit = findSaleUnit(row, matched)) {
        return unit->unitName.trimmed();
    }
    // A scanned unit that the list does not hold keeps its own name; factorOfChoice then counts it
    // as 1.
    return matched;
}

double SaleUnitRules::factorOfChoice(const ProductRow& row, const QString& choice) {
    const QString c = choice.trimmed();
    if (c.isEmpty() || c == InvoiceLineDraft::kBaseUnit) {
        return 1;
    }
    const ProductSaleUnitRow* unit = findSaleUnit(row, c);
    if (!unit) {
        return 1;
    }
    const double f = SaleUnitFactor::read(unit->toBaseFactor);
    return f > 0 ? f : 1;
}

std::optional<PackingUnit> SaleUnitRules::inferPackingUnit(const ProductRow& row, double q) {
    if (!row.saleUnits) {
        return std::nullopt;
    }
    std::optional<PackingUnit> best;
    for (const ProductSaleUnitRow& unit : *row.saleUnits) {
        const QString name = unit.unitName.trimmed();
        const double f = SaleUnitFactor::read(unit.toBaseFactor);
        // The negated comparisons also reject a NaN factor. A factor of 1 is no packing, and the
        // 1e-9 lets a quantity a hair below the factor still count as one full unit.
        if (name.isEmpty() || !(f > 1.000000001) || !(q + 1e-9 >= f)) {
            continue;
        }
        const double ratio = q / f;
        // With q = 24 and factors 6, 10 and 12, the ratios are 4, 2.4 and 2: 10 is passed over,
        // and 12 wins over 6 as the larger factor.
        if (std::fabs(ratio - std::round(ratio)) > 1e-6) {
            continue;
        }
        if (!best || f > best->factor) {
            best = PackingUnit{name, f};
        }
    }
    return best;
}
