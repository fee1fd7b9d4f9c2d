#include "banking/finance_amount_text.h"

#include <QRegularExpression>
#include <cmath>

std::optional<double> FinanceAmountText::parse(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    const int commas = int(t.count(QLatin1Char(',')));
    if (commas > 0) {
        if (commas > 1 || t.contains(QLatin1Char('.'))) {
            return std::nullopt;
        }
        static const QRegularExpression thousands(QStringLiteral(",[0-9]{3}$"));
        if (thousands.match(t).hasMatch()) {
            return std::nullopt;
        }
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    static const QRegularExpression plain(QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!plain.match(t).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

QString FinanceAmountText::twoDecimals(double value) { return QString::number(value, 'f', 2); }
