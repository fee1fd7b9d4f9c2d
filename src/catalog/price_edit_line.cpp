#include "catalog/price_edit_line.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

double number(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return 0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QString text(const QVariant& v) { return (!v.isValid() || v.isNull()) ? QString() : v.toString(); }

} // namespace

PriceEditLine PriceEditLine::fromProductRow(const QVariantMap& row, std::optional<double> warehouseQty) {
    PriceEditLine line;
    line.productId = text(row.value(QStringLiteral("id")));
    const QVariant name = row.value(QStringLiteral("name"));
    line.name = (!name.isValid() || name.isNull()) ? QStringLiteral("-") : name.toString();
    line.barcode = text(row.value(QStringLiteral("barcode"))).trimmed();
    line.isService = static_cast<qint64>(number(row.value(QStringLiteral("isService")))) == 1;
    line.salePriceWhenAdded = number(row.value(QStringLiteral("salePrice")));
    line.costPriceWhenAdded = number(row.value(QStringLiteral("costPrice")));
    if (!line.isService) {
        line.stockBaseline = warehouseQty ? *warehouseQty : number(row.value(QStringLiteral("stockQty")));
    }
    return line;
}

QString PriceEditLine::numberText(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    const double whole = std::round(value);
    if (std::fabs(value - whole) <= kChangeEpsilon) {
        return whole == 0 ? QStringLiteral("0") : QString::number(whole, 'f', 0);
    }
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> PriceEditLine::readNonNegative(const QString& raw) {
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
