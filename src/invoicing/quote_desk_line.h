#pragma once

#include <QString>

// One line of the price-quote desk, kept in the unit the cashier chose:
// quantity, sale price and cost are per entry unit; the factor turns them
// into stock units when the quote is saved.
struct QuoteDeskLine {
    // The entry-unit key of the product's stock unit.
    static inline const QString kBaseUnit = QStringLiteral("__base__");

    QString productId;
    QString productName;
    double entryPrice = 0;
    // Shown beside the price, never saved.
    double entryCost = 0;
    double entryQty = 0;
    QString unitKey = kBaseUnit;
    // Stock units in one entry unit; above 0.
    double toBaseFactor = 1;
    QString unitLabel;

    double lineTotal() const { return entryQty * entryPrice; }
    // The product id, "|" and the unit key ("__base__" for a blank one).
    static QString keyOf(const QString& productId, const QString& unitKey) {
        const QString unit = unitKey.trimmed();
        return productId + QLatin1Char('|') + (unit.isEmpty() ? kBaseUnit : unitKey);
    }
    QString key() const { return keyOf(productId, unitKey); }
};
