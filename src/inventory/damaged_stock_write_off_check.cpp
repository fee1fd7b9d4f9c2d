/*
 * Decides whether a write-off may go ahead, stopping at the first condition that fails; a refused
 * result keeps quantity at 0.
 */
#include "inventory/damaged_stock_write_off_check.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>
#include <cmath>

using L = AppLocalizations;

std::optional<double> DamagedStockWriteOffCheck::parseQuantity(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // "1,5" has become "1.5" and matches, as do "2." and ".5"; "1,234.5" has become "1.234.5" and
    // is refused, and so are signs and exponents.
    static const QRegularExpression plain(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(t).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A digit string too large for a double still matches the pattern, so overflow is caught here.
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

DamagedStockWriteOffCheck DamagedStockWriteOffCheck::check(bool productPicked, const QString& reason,
                                                           const QString& quantityText, double available) {
    DamagedStockWriteOffCheck out;
    if (!productPicked) {
        out.refusal = L::invDamagedStockSelectProduct();
        return out;
    }
    if (reason.trimmed().isEmpty()) {
        out.refusal = L::invDamagedStockReasonRequired();
        return out;
    }
    const auto q = parseQuantity(quantityText);
    if (!q || !(*q > 0)) {
        out.refusal = L::invDamagedQtyInvalid();
        return out;
    }
    // The margin absorbs rounding: when 0.3 - 0.1 is available, held as 0.19999999999999998, a
    // typed 0.2 still passes.
    if (*q > available + 1e-9) {
        out.refusal = L::invDamagedQtyExceedsStock();
        return out;
    }
    out.quantity = *q;
    return out;
}
