/*
 * Derives the capital figures on demand from the five amounts in the struct, storing no result.
 * The cash share is the root of the split: the stock share is its complement, and the bar weights
 * and percentages are scaled from the two. The text formatter stands apart and reads no field.
 */
#include "cash/capital_snapshot.h"

#include "cash/zakat_estimate.h"

#include <QChar>
#include <algorithm>
#include <cmath>

double CapitalSnapshot::workingCapital() const {
    return cash + stock;
}

double CapitalSnapshot::cashShare() const {
    // Magnitudes keep an overdrawn cash box on the bar: cash -300 with stock 100 gives 300 / 400 =
    // 0.75.
    const double total = std::abs(cash) + std::abs(stock);
    if (!std::isfinite(total) || total <= 0) {
        return 0.5;
    }
    const double share = std::abs(cash) / total;
    return share < 0 ? 0.0 : (share > 1 ? 1.0 : share);
}

double CapitalSnapshot::stockShare() const {
    return 1.0 - cashShare();
}

int CapitalSnapshot::cashBarWeight() const {
    // With cash 1 and stock 99999 the share rounds to 0 thousandths and is raised to 1.
    return std::max(1, int(std::lround(cashShare() * 1000)));
}

int CapitalSnapshot::stockBarWeight() const {
    return std::max(1, int(std::lround(stockShare() * 1000)));
}

int CapitalSnapshot::cashPercent() const {
    return int(std::lround(cashShare() * 100));
}

int CapitalSnapshot::stockPercent() const {
    return int(std::lround(stockShare() * 100));
}

double CapitalSnapshot::operatingNet() const {
    return sales - purchases - expenses;
}

double CapitalSnapshot::zakatBase() const {
    const double base = cash + stock;
    return std::isfinite(base) && base > 0 ? base : 0.0;
}

double CapitalSnapshot::zakat() const {
    return ZakatEstimate::of(cash, stock).zakat;
}

QString CapitalSnapshot::figureText(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    // Rounded to thousandths first, so 2.9996 reads "3" and -0.0004 reads "0".
    const double rounded = std::round(value * 1000) / 1000;
    const bool negative = rounded < 0;
    QString digits = QString::number(std::abs(rounded), 'f', 3);
    // Three decimals are printed, so the loop stops at the point at the latest: "100.000" becomes
    // "100.", not "1".
    while (digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
    }
    if (digits.endsWith(QLatin1Char('.'))) {
        digits.chop(1);
    }
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point);
    // Commas go in from the right, so earlier positions stay valid: "1234567", "1234,567",
    // "1,234,567".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) {
        whole.insert(i, QLatin1Char(','));
    }
    QString text = whole + fraction;
    if (negative) {
        text.prepend(QStringLiteral("-")).prepend(QChar(0x200E));
    }
    return text;
}
