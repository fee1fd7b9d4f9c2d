#include "invoicing/line_field_text.h"

#include <cmath>

QString LineFieldText::format(double value, int decimals) {
    return QString::number(value, 'f', decimals < 0 ? 0 : decimals);
}

std::optional<double> LineFieldText::parse(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) {
        return std::nullopt;
    }
    int dots = 0;
    for (const QChar c : t) {
        if (c == QLatin1Char('.')) {
            ++dots;
        } else if (!(c.unicode() >= '0' && c.unicode() <= '9')) {
            return std::nullopt;
        }
    }
    if (dots > 1 || t == QStringLiteral(".")) {
        return std::nullopt;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

double LineFieldText::quantityOrCurrent(const QString& text, double current) {
    return parse(text).value_or(current);
}

double LineFieldText::priceStep(int decimals) { return decimals <= 0 ? 1.0 : std::pow(10.0, -decimals); }
