#pragma once

#include <QString>
#include <optional>

// What the write-off form asks before anything is written, in this order:
// a product is picked, a reason is given, the quantity is a number above
// zero ("," read as the decimal point), and it is no more than the picked
// product holds in the warehouse.
struct DamagedStockWriteOffCheck {
    QString refusal; // empty when the write-off may go ahead
    double quantity = 0;

    bool passed() const { return refusal.isEmpty(); }

    static DamagedStockWriteOffCheck check(bool productPicked, const QString& reason, const QString& quantityText,
                                           double available);
    // The typed quantity: trimmed, every "," as "."; none for anything but a
    // finite plain decimal number.
    static std::optional<double> parseQuantity(const QString& text);
};
