#include "l10n/amount_text.h"

#include "l10n/app_locale_state.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
bool hasArabicLetter(const QString& text) {
    for (const QChar c : text) {
        if (c.direction() == QChar::DirAL || c.direction() == QChar::DirR) {
            return true;
        }
    }
    return false;
}
} // namespace

QString AmountText::number(double amount, int decimals) {
    const int d = std::clamp(decimals, 0, 6);
    if (!std::isfinite(amount)) {
        amount = 0;
    }
    const double scale = std::pow(10.0, d);
    double rounded = std::round(amount * scale) / scale;
    if (rounded == 0) {
        rounded = 0; // no "-0.00"
    }
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return numberRun(english.toString(rounded, 'f', d));
}

QString AmountText::numberRun(const QString& number) {
    const QString plain = withoutMarks(number).trimmed();
    if (!plain.startsWith(QLatin1Char('-'))) {
        return plain;
    }
    return kLeftToRightMark + plain + kLeftToRightMark;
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
    if (direction == Qt::RightToLeft && run.startsWith(kLeftToRightMark) && !hasArabicLetter(code)) {
        return run + QLatin1Char(' ') + kRightToLeftMark + code;
    }
    return run + QLatin1Char(' ') + code;
}

QString AmountText::money(double amount, const QString& currency, int decimals, Qt::LayoutDirection direction) {
    return withCurrency(number(amount, decimals), currency, direction);
}

QString AmountText::money(double amount, const QString& currency, int decimals) {
    return money(amount, currency, decimals, AppLocaleState::instance().layoutDirection());
}

QString AmountText::withoutMarks(const QString& text) {
    QString out = text;
    out.remove(kLeftToRightMark);
    out.remove(kRightToLeftMark);
    return out;
}
