#include "cash/ui/cash_screen_period.h"

#include "ui_kit/bidi_text.h"

#include <QTime>

std::pair<QDateTime, QDateTime> CashScreenPeriod::range(Period period, const QDate& today, const QDate& customFrom,
                                                        const QDate& customTo) {
    const QDateTime end(today.addDays(1), QTime(0, 0));
    switch (period) {
    case Period::All:
        return {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), end};
    case Period::Today:
        return {QDateTime(today, QTime(0, 0)), end};
    case Period::Week:
        return {QDateTime(today.addDays(-6), QTime(0, 0)), end};
    case Period::Month:
        return {QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)), end};
    case Period::Custom:
        return {QDateTime(customFrom, QTime(0, 0)), QDateTime(customTo.addDays(1), QTime(0, 0))};
    }
    return {end, end};
}

QString CashScreenPeriod::cardText(Period period, const QString& name, const QString& amount,
                                   const QDate& customFrom, const QDate& customTo) {
    QString text = name + QLatin1Char('\n') + amount;
    if (period == Period::Custom) {
        text += QLatin1Char('\n') + customFrom.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') +
                BidiText::forwardArrow() + QLatin1Char('\n') + customTo.toString(QStringLiteral("yyyy/MM/dd"));
    }
    return text;
}
