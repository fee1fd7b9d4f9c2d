#pragma once

#include <QString>
#include <optional>

// One sub-unit row of the product editor's sub-units panel: a unit inside
// the unit of the row above (the outer unit for the first row), with the
// texts of its count, sale price and cost fields, the last computed or typed
// amounts, and whether the user typed the price or the cost (then the
// cascade from the outer unit leaves that amount alone).
struct InlineSubDraft {
    QString id;
    QString name;
    QString qtyText;
    QString priceText;
    QString costText;
    std::optional<double> price;
    std::optional<double> cost;
    QString barcode;
    bool priceManual = false;
    bool costManual = false;

    // A row with the field texts filled from the amounts: the count through
    // formatPlainUnitPrice, the price and the cost likewise or empty.
    static InlineSubDraft make(const QString& id, const QString& name = QString(), double qty = 12,
                               std::optional<double> price = std::nullopt, std::optional<double> cost = std::nullopt,
                               const QString& barcode = QString(), bool priceManual = false, bool costManual = false);

    // The count text read as a number (trimmed, "," as "."); 0 when it does
    // not read.
    double qty() const;
    bool hasName() const { return !name.trimmed().isEmpty(); }
};
