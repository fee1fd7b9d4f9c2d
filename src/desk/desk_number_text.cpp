#include "desk/desk_number_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The exact decimal digits of |value| (below 10^21), rounded half away from
// zero to `decimals` places.
std::string roundedFixed(double magnitude, int decimals) {
    // glibc prints the exact binary value; 1100 places hold every fraction a
    // double can have, so the rounding below sees the true digits.
    std::vector<char> buffer(1400);
    std::snprintf(buffer.data(), buffer.size(), "%.1100f", magnitude);
    std::string text(buffer.data());
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = text.substr(point + 1);
    const bool roundUp = fraction[std::size_t(decimals)] >= '5';
    std::string digits = whole + fraction.substr(0, std::size_t(decimals));
    if (roundUp) {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[std::size_t(i)] == '9') {
                digits[std::size_t(i)] = '0';
                --i;
            } else {
                ++digits[std::size_t(i)];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
        }
    }
    const std::size_t wholeLength = digits.size() - std::size_t(decimals);
    std::string out = digits.substr(0, wholeLength);
    if (decimals > 0) {
        out += '.';
        out += digits.substr(wholeLength);
    }
    return out;
}

} // namespace

QString DeskNumberText::format(double value, int decimals, const QString& invalid) {
    if (!std::isfinite(value)) {
        return invalid;
    }
    const double magnitude = std::fabs(value);
    if (magnitude < 1e12 && value == std::trunc(value)) {
        if (value == 0.0) {
            return QStringLiteral("0");
        }
        return QString::number(value, 'f', 0);
    }
    if (magnitude >= 1e21) {
        QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
        // Qt writes the exponent with at least two digits ("1e+21" stays).
        return text;
    }
    QString text = QString::fromStdString(roundedFixed(magnitude, decimals));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    if (std::signbit(value)) {
        text.prepend(QLatin1Char('-'));
    }
    return text;
}

bool DeskNumberText::parse(const QString& text, double* value) {
    static const QRegularExpression pattern(
        QStringLiteral("^-?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch()) {
        return false;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        // "5." is a number the C locale refuses; read it without its point.
        QString t = text;
        if (t.endsWith(QLatin1Char('.'))) {
            t.chop(1);
        }
        const double w = QLocale::c().toDouble(t, &ok);
        if (!ok) {
            return false;
        }
        *value = w;
        return true;
    }
    *value = v;
    return true;
}
