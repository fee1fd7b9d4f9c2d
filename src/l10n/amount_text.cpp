/*
 * Writes amounts as text whose sign and currency keep their place in either reading direction.
 * number() rounds and groups, numberRun() wraps a signed result in direction marks, and
 * withCurrency() joins the currency to it; the money functions chain these steps. signedMoney()
 * and the money() without a direction read it from AppLocaleState on each call and first pass the
 * currency through currencyForLanguage().
 */
#include "l10n/amount_text.h"

#include "l10n/app_locale_state.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

bool AmountText::hasRightToLeftLetter(const QString& text) {
    for (const QChar c : text) {
        if (c.direction() == QChar::DirAL || c.direction() == QChar::DirR) {
            return true;
        }
    }
    return false;
}

QString AmountText::number(double amount, int decimals) {
    const int d = std::clamp(decimals, 0, 6);
    if (!std::isfinite(amount)) {
        amount = 0;
    }
    // With 2 decimals, 1234.5 becomes 123450, is rounded, returns to 1234.5 and prints as
    // "1,234.50"; -0.004 becomes -0.4, rounds to negative zero and loses its sign below.
    const double scale = std::pow(10.0, d);
    double rounded = std::round(amount * scale) / scale;
    if (rounded == 0) {
        rounded = 0; // no "-0.00"
    }
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return numberRun(english.toString(rounded, 'f', d));
}

QString AmountText::numberRun(const QString& number) {
    // Removing old marks first keeps a second pass from stacking them, which matters because
    // withCurrency() sends number()'s result through here again.
    const QString plain = withoutMarks(number).trimmed();
    if (!plain.startsWith(QLatin1Char('-')) && !plain.startsWith(QLatin1Char('+'))) {
        return plain;
    }
    return kLeftToRightMark + plain + kLeftToRightMark;
}

QString AmountText::signedMoney(double amount, const QString& currency, int decimals) {
    // The local name hides the method, hence the qualified calls.
    const QString number = AmountText::number(amount, decimals);
    // The test looks at the rounded text as well as the amount: 0.004 with 2 decimals reads "0.00"
    // and gets no plus.
    const bool positive = !withoutMarks(number).startsWith(QLatin1Char('-')) && std::isfinite(amount) &&
                          withoutMarks(number) != AmountText::number(0, decimals);
    const bool english = AppLocaleState::instance().layoutDirection() == Qt::LeftToRight;
    return withCurrency(positive ? QStringLiteral("+") + number : number, currencyForLanguage(currency, english),
                        AppLocaleState::instance().layoutDirection());
}

QString AmountText::withCurrency(const QString& numberText, const QString& currency, Qt::LayoutDirection direction) {
    const QString run = numberRun(numberText);
    const QString code = currency.trimmed();
    if (code.isEmpty()) {
        return run;
    }
    // After a negative number the marks make a left-to-right run that a
    // Latin currency would join; its own right-to-left mark keeps it after
    // the number in Arabic reading order.
    if (direction == Qt::RightToLeft && run.startsWith(kLeftToRightMark) && !hasRightToLeftLetter(code)) {
        return run + QLatin1Char(' ') + kRightToLeftMark + code;
    }
    return run + QLatin1Char(' ') + code;
}

QString AmountText::money(double amount, const QString& currency, int decimals, Qt::LayoutDirection direction) {
    return withCurrency(number(amount, decimals), currency, direction);
}

QString AmountText::money(double amount, const QString& currency, int decimals) {
    const bool english = AppLocaleState::instance().layoutDirection() == Qt::LeftToRight;
    return money(amount, currencyForLanguage(currency, english), decimals, AppLocaleState::instance().layoutDirection());
}

QString AmountText::currencyForLanguage(const QString& currency, bool english) {
    const QString name = currency.trimmed();
    if (!english || !hasRightToLeftLetter(name)) {
        return currency;
    }
    static const QList<QPair<QString, QString>> names{
        {QStringLiteral("دولار"), QStringLiteral("dollars")}, {QStringLiteral("يورو"), QStringLiteral("euros")},
        {QStringLiteral("دينار"), QStringLiteral("dinars")}, {QStringLiteral("ريال"), QStringLiteral("riyals")},
        {QStringLiteral("درهم"), QStringLiteral("dirhams")}, {QStringLiteral("جنيه"), QStringLiteral("pounds")},
        {QStringLiteral("ليرة"), QStringLiteral("lira")},    {QStringLiteral("شيكل"), QStringLiteral("shekels")},
    };
    for (const auto& [arabicName, englishName] : names) {
        if (name == arabicName) {
            return englishName;
        }
    }
    // Names match as a whole, so a listed word followed by another one also ends here;
    // withCurrency() then returns the number without a trailing space.
    return {};
}

QString AmountText::withoutMarks(const QString& text) {
    QString out = text;
    out.remove(kLeftToRightMark);
    out.remove(kRightToLeftMark);
    return out;
}
