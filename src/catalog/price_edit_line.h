#pragma once

#include "catalog/product_row.h"
#include "foundation/book_limits.h"

#include <QString>
#include <optional>

// One product of the bulk price and stock editor's working list: what was
// read when the product was added (or last loaded / saved), against which
// the edited texts are compared when saving.
class PriceEditLine {
public:
    // Differences smaller than this are no change.
    static constexpr double kChangeEpsilon = BookLimits::kTolerance;

    QString productId;
    QString name;    // "-" when the product has none
    QString barcode; // trimmed, may be empty
    bool isService = false;
    double salePriceWhenAdded = 0;
    double costPriceWhenAdded = 0;
    // The quantity in the selected warehouse the line was last loaded or
    // saved with (0 for a service).
    double stockBaseline = 0;

    // A line from a product row (a number that is not finite reads as 0).
    // The baseline is 0 for a service, else warehouseQty when known, else
    // the row's total stockQty.
    static PriceEditLine fromProductRow(const ProductRow& row, std::optional<double> warehouseQty);

    // The text a number is shown with: the whole number without decimals
    // when within 1e-9 of it ("12"), else the shortest decimal text that
    // reads back as the same double ("12.5", never an exponent).
    static QString numberText(double value);
    // The trimmed text read as an unsigned decimal number (digits with at
    // most one point); none when it is not one.
    static std::optional<double> readNonNegative(const QString& text);

    struct Reading {
        bool valid = false; // false: a text is not a non-negative number
        double salePrice = 0;
        double costPrice = 0;
        std::optional<double> quantity; // only when the quantity is read
        bool pricesChanged = false;
        bool quantityChanged = false;
        bool changed() const { return pricesChanged || quantityChanged; }
    };
    // Reads the three texts against what the line was loaded with. The
    // quantity is read only when readQuantity is set and the line is not a
    // service.
    Reading read(const QString& saleText, const QString& costText, const QString& quantityText,
                 bool readQuantity) const;
};
