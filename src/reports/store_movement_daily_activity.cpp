/*
 * Adds up stock movements by calendar day. fromMovements lays out the days of the period with a
 * total of zero each, maps every date to its index, then parses each row's date and adds its
 * quantity at that index. Days without movements therefore stay in the result as zeros.
 */
#include "reports/store_movement_daily_activity.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <cmath>

QList<QDate> StoreMovementDailyActivity::enumerateDays(const QDate& from, const QDate& to) {
    QList<QDate> out;
    // Needed for the loop to end: an invalid first date sorts before valid ones, and addDays
    // leaves it invalid.
    if (!from.isValid() || !to.isValid()) {
        return out;
    }
    // Counted by calendar date, never by adding hours, so a change of
    // daylight-saving time neither skips nor repeats a day.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        out.append(d);
    }
    return out;
}

std::optional<QDate> StoreMovementDailyActivity::parseMovementDay(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<QDate>(dt.date()) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    const QString text = value.toString().trimmed();
    // The day is taken as written, with no time zone conversion: "2026-03-14T23:30:00Z" counts on
    // 14 March wherever the program runs.
    if (text.size() >= 10) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            return d;
        }
    }
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) {
        return d;
    }
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dt.isValid()) {
        return dt.date();
    }
    return std::nullopt;
}

StoreMovementDailyActivity StoreMovementDailyActivity::fromMovements(const QList<StockActivityDay>& movements,
                                                                     const QDate& from, const QDate& to) {
    StoreMovementDailyActivity out;
    out.days = enumerateDays(from, to);
    out.values = QList<double>(out.days.size(), 0.0);
    QHash<QDate, qsizetype> at;
    for (qsizetype i = 0; i < out.days.size(); ++i) {
        at.insert(out.days[i], i);
    }
    for (const StockActivityDay& row : movements) {
        const std::optional<QDate> day = parseMovementDay(QVariant(row.movementDate));
        if (!day) {
            continue;
        }
        const auto it = at.constFind(*day);
        if (it == at.constEnd()) {
            continue;
        }
        const double q = row.quantity;
        // One NaN or infinite quantity would spoil the whole day's total, so it is skipped. Signs
        // are dropped: 5 and -3 add up to 8.
        if (std::isfinite(q)) {
            out.values[*it] += std::abs(q);
        }
    }
    return out;
}
