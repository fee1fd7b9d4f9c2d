#include "cash/ui/cash_screen_period.h"

#include "ui_kit/bidi_text.h"

#include <QTime>

std::pair<QDateTime, QDateTime> CashScreenPeriod::range(Period period, const QDate& today, const QDate& customFrom,
                                                        const QDate& customTo) {
    // startOfDay is the day's first instant even when its clocks skip
    // midnight; the services write it back as the day's stored start.
    const QDateTime end = today.addDays(1).startOfDay();
    switch (period) {
    case Period::All:
        return {QDate(2020, 1, 1).startOfDay(), end};
    case Period::Today:
        return {today.startOfDay(), end};
    case Period::Week:
        return {today.addDays(-6).startOfDay(), end};
    case Period::Month:
        return {QDate(today.year(), today.month(), 1).startOfDay(), end};
    case Period::Custom:
        return {customFrom.startOfDay(), customTo.addDays(1).startOfDay()};
    }
    return {end, end};
}

QString CashScreenPeriod::cardText(Period period, const QString& name, const QString& amount,
                                   const QDate& customFrom, const QDate& customTo) {
    // The amount is one unit: in English on a card read right to left it
    // still reads "42.00 dollars", not "dollars 42.00".
    QString text = name + QLatin1Char('\n') + BidiText::amountUnit(amount);
    if (period == Period::Custom) {
        // The card reads right to left in both languages.
        text += QLatin1Char('\n') + BidiText::unit(customFrom.toString(QStringLiteral("yyyy/MM/dd"))) +
                QLatin1Char(' ') + BidiText::forwardArrow(Qt::RightToLeft) + QLatin1Char('\n') +
                BidiText::unit(customTo.toString(QStringLiteral("yyyy/MM/dd")));
    }
    return text;
}
