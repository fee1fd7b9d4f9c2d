/*
 * Searches balance rows and turns a stored date into display text and a balance into a settled
 * flag, each from its arguments alone with no kept state.
 */
#include "partners/partner_balances_check_view.h"

#include "partners/partner_service.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

std::vector<PartnerBalanceRow> PartnerBalancesCheckView::filtered(const std::vector<PartnerBalanceRow>& rows,
                                                                  const QString& search) {
    const QString q = search.trimmed().toLower();
    if (q.isEmpty()) return rows;
    std::vector<PartnerBalanceRow> out;
    for (const PartnerBalanceRow& r : rows) {
        if (r.name.toLower().contains(q) || r.partnerNumber.toLower().contains(q) || r.phone.toLower().contains(q))
            out.push_back(r);
    }
    return out;
}

QString PartnerBalancesCheckView::lastInvoiceText(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return QStringLiteral("-");
    QDateTime m = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!m.isValid()) m = QDateTime::fromString(text, Qt::ISODate);
    // The day is taken in the offset the text itself carries, without conversion to local time, so
    // 2024-03-05T23:30:00Z stays on the 5th. A text that fails as a date-time is tried once more
    // as a plain date.
    QDate day = m.isValid() ? m.date() : QDate::fromString(text, Qt::ISODate);
    if (!day.isValid()) return text;
    // The month name from the Arabic locale; the numbers keep Western digits.
    return QString::number(day.year()) + QLatin1Char(' ') + QLocale(QLocale::Arabic).monthName(day.month(), QLocale::ShortFormat) +
           QLatin1Char(' ') + QString::number(day.day());
}

// The sign does not matter, and a NaN balance counts as not settled.
bool PartnerBalancesCheckView::isSettled(double balance) { return std::abs(balance) <= PartnerService::kZeroTolerance; }
