/*
 * Picks the unit a stored line is printed in and rescales its quantity and price to match. resolve
 * tries five sources in a fixed order and returns the first factor and name that fit. quantityText
 * divides by that factor and unitPriceText multiplies by it, so both must go through the same
 * resolve for quantity times price to stay unchanged. Factors are screened by readUnitFactor
 * first, which turns unusable ones into 0. Nothing is cached: each text call resolves the line
 * again.
 */
#include "invoicing/invoice_print_line_units.h"

#include <cmath>

namespace {
// A factor counts as a packing unit only above this value; the margin keeps a base unit with
// rounding noise at factor 1.
constexpr double kOne = 1.000000001;

double factorOf(const std::optional<double>& v) {
    return v ? InvoicePrintLineUnits::readUnitFactor(*v) : 0.0;
}

// A quantity smaller than one full unit is refused first, otherwise 0 would count as divisible by
// any factor. With factor 12, 24 gives ratio 2 and passes, while 30 gives 2.5, which is 0.5 off a
// whole number, and fails. strict matters only when the deviation equals the tolerance.
bool dividesInto(double q, double factor, double tolerance, bool strict) {
    if (!(q + 1e-9 >= factor)) {
        return false;
    }
    const double ratio = q / factor;
    const double off = std::fabs(ratio - std::round(ratio));
    return strict ? off < tolerance : off <= tolerance;
}
} // namespace

double InvoicePrintLineUnits::readUnitFactor(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return 0;
    }
    const int t = value.typeId();
    if (t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong ||
        t == QMetaType::UInt || t == QMetaType::ULongLong) {
        const double d = value.toDouble();
        return std::isfinite(d) && d > 0 ? d : 0;
    }
    if (t == QMetaType::QString) {
        QString s = value.toString().trimmed();
        // "1,5" reads as 1.5. A text that ends up with two points does not parse and gives 0.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && std::isfinite(d) && d > 0 ? d : 0;
    }
    return 0;
}

bool InvoicePrintLineUnits::unitLooksLikePiece(const QString& name) {
    static const QStringList piece = {QStringLiteral("حبة"),  QStringLiteral("حبه"),  QStringLiteral("قطعة"),
                                      QStringLiteral("قطعه"), QStringLiteral("piece"), QStringLiteral("item"),
                                      QStringLiteral("pc"),   QStringLiteral("pcs")};
    // The whole name must match after trimming and lowercasing: " PCS " counts, "pcs box" does
    // not.
    return piece.contains(name.trimmed().toLower());
}

InvoicePrintLineUnits::Resolution InvoicePrintLineUnits::resolve(const InvoicePrintLine& line) {
    const QString e = line.entryUnitName.value_or(QString()).trimmed();
    const QString pn = line.productUnitName.value_or(QString()).trimmed();
    const QString sn = line.primarySaleUnitName.value_or(QString()).trimmed();
    const double sf = factorOf(line.primarySaleUnitFactor);
    const double f = factorOf(line.toBaseFactor);
    const double q = std::isfinite(line.quantity) ? line.quantity : 0;
    // A line entered in a base-like unit skips step 2, which lets steps 3 and 4 show it in a
    // larger unit.
    const bool baseLike = e.isEmpty() || (!pn.isEmpty() && e.compare(pn, Qt::CaseInsensitive) == 0) ||
                          unitLooksLikePiece(e);

    // 1. The entry unit by name among the sale units.
    for (const ProductSaleUnitRow& u : line.saleUnits) {
        const double uf = readUnitFactor(u.toBaseFactor);
        if (u.unitName.trimmed().compare(e, Qt::CaseInsensitive) == 0 && uf > 1e-9) {
            // The factor stored on the line wins over the unit's present one: a stored 10 against
            // a present 12 prints with 10. A name match at factor 1 ends the search without a
            // result and leaves the choice to the later steps.
            if (uf > kOne) {
                return {f > kOne ? f : uf, u.unitName.trimmed()};
            }
            break;
        }
    }
    // 2. A packing unit entered by hand.
    if (!baseLike) {
        double factor = f > 1e-9 ? f : 1;
        // Covers a line whose own factor is missing or 1 although its unit is the primary sale
        // unit; that unit's factor is used instead.
        if (factor <= kOne && sf > kOne && e.compare(sn, Qt::CaseInsensitive) == 0) {
            factor = sf;
        }
        return {factor, e};
    }
    // 3. The largest sale unit that divides the quantity (first on a tie).
    const ProductSaleUnitRow* best = nullptr;
    double bestFactor = 0;
    for (const ProductSaleUnitRow& u : line.saleUnits) {
        const double uf = readUnitFactor(u.toBaseFactor);
        if (u.unitName.trimmed().isEmpty() || uf <= kOne) {
            continue;
        }
        // With units of 6 and 12, a quantity of 24 picks 12 and 18 picks 6. The strict comparison
        // keeps the earlier unit when factors are equal.
        if (dividesInto(q, uf, 1e-6, false) && uf > bestFactor) {
            best = &u;
            bestFactor = uf;
        }
    }
    if (best) {
        return {bestFactor, best->unitName.trimmed()};
    }
    // 4. The product's largest sale unit.
    if (!sn.isEmpty() && sf > kOne) {
        // The line's own factor is taken without a divisibility test, so 18 with factor 12 prints
        // as 1.5. The product's factor is used only when it divides the quantity evenly.
        if (f > kOne) {
            return {f, sn};
        }
        if (dividesInto(q, sf, 1e-6, true)) {
            return {sf, sn};
        }
    }
    // 5. The entered, base or sale unit as it is.
    const QString name = !e.isEmpty() ? e : (!pn.isEmpty() ? pn : sn);
    return {f > 1e-9 ? f : 1, name};
}

QString InvoicePrintLineUnits::plainNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("-");
    }
    bool ok = false;
    double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
        return QStringLiteral("-");
    }
    // The bound keeps the cast inside qint64 and within the range where a double holds whole
    // numbers exactly; larger values take the decimal path below.
    if (d == std::trunc(d) && std::fabs(d) < 9e15) {
        return QString::number(qint64(d));
    }
    // 2.5 becomes "2.5000" and then "2.5". The point is removed last, so a value that rounds to
    // "0.0000" ends as "0".
    QString t = QString::number(d, 'f', 4);
    while (t.endsWith(QLatin1Char('0'))) {
        t.chop(1);
    }
    if (t.endsWith(QLatin1Char('.'))) {
        t.chop(1);
    }
    return t;
}

// A stored 24 with factor 12 prints as 2. A non-finite quantity counts as 0.
QString InvoicePrintLineUnits::quantityText(const InvoicePrintLine& line, const NumberText& format) {
    const double factor = resolve(line).factor;
    double q = std::isfinite(line.quantity) ? line.quantity : 0;
    if (factor > 1e-9) {
        q /= factor;
    }
    return format ? format(q) : plainNumber(q);
}

// The inverse of quantityText: a base price of 5 with factor 12 prints as 60, and 2 times 60
// equals the stored 24 times 5.
QString InvoicePrintLineUnits::unitPriceText(const InvoicePrintLine& line, const NumberText& format) {
    const double factor = resolve(line).factor;
    double p = std::isfinite(line.unitPrice) ? line.unitPrice : 0;
    if (factor > 1e-9) {
        p *= factor;
    }
    return format ? format(p) : plainNumber(p);
}
