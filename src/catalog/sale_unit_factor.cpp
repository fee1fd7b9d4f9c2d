/*
 * Turns a number or a stored variant into a factor that is either finite and above 0 or exactly
 * 0.0, so NaN, infinity and negative values never reach the caller.
 */
#include "catalog/sale_unit_factor.h"

#include <QString>
#include <cmath>

double SaleUnitFactor::read(double value) { return std::isfinite(value) && value > 0 ? value : 0.0; }

double SaleUnitFactor::read(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return 0.0;
    }
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
        type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d > 0) {
            return d;
        }
    }
    QString text = value.toString().trimmed();
    // "1,234.5" becomes "1.234.5", which does not parse and ends as 0.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // Plain decimal numbers only: no hex, no inf or nan words.
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts, so the bound of 128 keeps to ASCII ones.
        // The letter e is let through, so "1e3" reads as 1000.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char('+') && c != QLatin1Char('e') && c != QLatin1Char('E')) {
            return 0.0;
        }
    }
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) && d > 0 ? d : 0.0;
}
