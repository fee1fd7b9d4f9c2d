/*
 * Turns text typed for amounts and alert days into checked values, refusing what is out of range,
 * and turns a balance back into text for its field.
 */
#include "partners/partner_amount_text.h"

#include "foundation/book_limits.h"
#include "foundation/double_text.h"
#include "partners/partner_service.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

std::optional<double> PartnerAmountText::parse(const QString& text) {
    const std::optional<double> v = BookLimits::readNumber(text);
    // The negated comparison also refuses NaN, which a test for *v <= 0.0 would let through.
    if (!v || !(*v > 0.0) || *v > PartnerService::kMaxAmount) {
        return std::nullopt;
    }
    return v;
}

QString PartnerAmountText::fillText(double amount, int decimals) {
    if (!std::isfinite(amount)) {
        return {};
    }
    const int d = std::clamp(decimals, 0, 6);
    const QString rounded = QString::number(amount, 'f', d);
    if (std::fabs(rounded.toDouble() - amount) <= 1e-9) {
        return rounded;
    }
    QString exact = DoubleText::toQString(amount);
    if (exact.endsWith(QStringLiteral(".0"))) {
        exact.chop(2);
    }
    return exact;
}

bool PartnerAmountText::parseAlertDays(const QString& text, std::optional<qint64>& days) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        days = std::nullopt;
        return true;
    }
    // At most nine digits fit a qint64, so the conversion below cannot overflow; a refused text
    // leaves days as it was.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(t).hasMatch()) {
        return false;
    }
    const qint64 v = t.toLongLong();
    if (v <= 0 || v > 100000) {
        return false;
    }
    days = v;
    return true;
}
