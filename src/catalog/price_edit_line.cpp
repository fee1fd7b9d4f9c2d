/*
 * Turns a product row into a line of the working list and turns the line's edited texts back into
 * numbers. The values fromProductRow stores are the baseline that read compares against. read is
 * const, so after a save the caller has to set the new baseline itself or the same edit counts as
 * a change again.
 */
#include "catalog/price_edit_line.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// A NaN baseline would make the >= comparisons in read false, so an edited price would never count
// as changed.
double finiteOrZero(double d) { return std::isfinite(d) ? d : 0; }

} // namespace

PriceEditLine PriceEditLine::fromProductRow(const ProductRow& row, std::optional<double> warehouseQty) {
    PriceEditLine line;
    line.productId = row.id;
    line.name = row.name.isNull() ? QStringLiteral("-") : row.name;
    line.barcode = row.barcode.value_or(QString()).trimmed();
    line.isService = row.isService;
    line.salePriceWhenAdded = finiteOrZero(row.salePrice);
    line.costPriceWhenAdded = finiteOrZero(row.costPrice);
    if (!line.isService) {
        line.stockBaseline = warehouseQty ? *warehouseQty : finiteOrZero(row.stockQty);
    }
    return line;
}

QString PriceEditLine::numberText(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    const double whole = std::round(value);
    // 11.9999999999 is within the tolerance of 12 and shows as "12".
    if (std::fabs(value - whole) <= kChangeEpsilon) {
        // Rounding a tiny negative gives -0.0, which equals 0 here and so is not printed as "-0".
        return whole == 0 ? QStringLiteral("0") : QString::number(whole, 'f', 0);
    }
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> PriceEditLine::readNonNegative(const QString& raw) {
    // Lets "12", "12." and ".5" through but stops "", "-1", "1,5" and "1e3" before the conversion.
    static const QRegularExpression unsignedDecimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = raw.trimmed();
    if (!unsignedDecimal.match(t).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < 0) {
        return std::nullopt;
    }
    return v;
}

PriceEditLine::Reading PriceEditLine::read(const QString& saleText, const QString& costText,
                                           const QString& quantityText, bool readQuantity) const {
    Reading r;
    const auto sale = readNonNegative(saleText);
    const auto cost = readNonNegative(costText);
    if (!sale || !cost) {
        return r;
    }
    r.salePrice = *sale;
    r.costPrice = *cost;
    if (readQuantity && !isService) {
        const auto qty = readNonNegative(quantityText);
        if (!qty) {
            // The prices are already filled in at this point, so callers must check valid before
            // using them.
            return r;
        }
        r.quantity = *qty;
        r.quantityChanged = std::fabs(*qty - stockBaseline) >= kChangeEpsilon;
    }
    r.pricesChanged = std::fabs(r.salePrice - salePriceWhenAdded) >= kChangeEpsilon ||
                      std::fabs(r.costPrice - costPriceWhenAdded) >= kChangeEpsilon;
    r.valid = true;
    return r;
}
