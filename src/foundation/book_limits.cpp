/*
 * Turns typed text into figures and decides which amounts, quantities and dates are in bounds.
 * Text passes from westernDigits through readNumber to a double, and readQuantity adds the
 * quantity bounds. An amount needs a second step: the caller hands the double to cents, since
 * readNumber itself accepts fractions of a cent and values past kMaxAmount. No state is kept
 * between calls.
 */
#include "foundation/book_limits.h"

#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"

#include <QLocale>
#include <cmath>

bool BookLimits::isWholeCents(double amount) {
    if (!std::isfinite(amount) || std::fabs(amount) > 1e15) {
        return false;
    }
    // The allowed miss is a millionth of a cent up to 1e9 cents and grows with the amount after
    // that, as the spacing of doubles does. 0.005 gives 0.5 cents and is refused; 0.1 + 0.2 gives
    // about 30.000000000000004 cents and passes.
    const double cents = amount * 100;
    // A sum of cents held in binary may miss its whole value by far less
    // than a millionth of a cent; a typed fraction of a cent never does.
    return std::fabs(cents - std::round(cents)) <= 1e-6 * std::max(1.0, std::fabs(cents) / 1e9);
}

std::optional<double> BookLimits::cents(double amount, Sign sign) {
    if (!isWholeCents(amount)) {
        return std::nullopt;
    }
    const double rounded = MoneyRounding::round(amount, 2);
    if (std::fabs(rounded) > kMaxAmount) {
        return std::nullopt;
    }
    // The sign is judged on the rounded value: 1e-9 passes the whole-cent test, rounds to 0 and is
    // then refused as Positive.
    if ((sign == Sign::Positive && !(rounded > 0)) || (sign == Sign::ZeroOrMore && rounded < 0)) {
        return std::nullopt;
    }
    return rounded;
}

QString BookLimits::westernDigits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) {
            continue;
        }
        if (u >= 0x0660 && u <= 0x0669) {
            out += QChar(char16_t(u'0' + (u - 0x0660)));
        } else if (u >= 0x06F0 && u <= 0x06F9) {
            out += QChar(char16_t(u'0' + (u - 0x06F0)));
        } else if (u == 0x066B) {
            out += QLatin1Char('.');
        } else if (u == 0x066C) {
            out += QLatin1Char(',');
        } else if (u == 0x2212) {
            // The Unicode minus sign becomes the ASCII hyphen, the one form readNumber takes as a
            // leading minus.
            out += QLatin1Char('-');
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<double> BookLimits::readNumber(const QString& text) {
    // Checked before anything is copied, so a pasted page costs nothing.
    if (text.size() > kMaxAmountTextLength) {
        return std::nullopt;
    }
    // Trimming follows the conversion, because a space behind a dropped direction mark becomes an
    // outer space only then.
    QString plain = westernDigits(text).trimmed();
    if (plain.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype points = plain.count(QLatin1Char('.'));
    const qsizetype commas = plain.count(QLatin1Char(','));
    if (points + commas > 1) {
        return std::nullopt;
    }
    if (commas == 1) {
        // "1,500" is a thousands group, not one and a half.
        if (plain.size() - plain.indexOf(QLatin1Char(',')) - 1 == 3) {
            return std::nullopt;
        }
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool digits = false;
    // A minus is skipped only in first place, and a plus or a letter ends the reading, so "1e5"
    // and "inf" do not reach QLocale.
    for (qsizetype i = plain.startsWith(QLatin1Char('-')) ? 1 : 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
        } else if (c != QLatin1Char('.')) {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Negative zero compares equal to 0, so "-0" comes back as plain 0.0.
    return value == 0 ? 0.0 : value;
}

bool BookLimits::quantityInRange(double quantity) {
    return std::isfinite(quantity) && quantity > 0 && quantity <= kMaxQuantity;
}

std::optional<double> BookLimits::readQuantity(const QString& text) {
    const std::optional<double> value = readNumber(text);
    if (!value || !quantityInRange(*value)) {
        return std::nullopt;
    }
    return value;
}

bool BookLimits::dateInRange(const QDateTime& when) {
    if (!when.isValid()) {
        return false;
    }
    const int year = when.date().year();
    return year >= kMinYear && year <= kMaxYear;
}

bool BookLimits::stampInRange(const QString& stamp) { return dateInRange(LocalTimestamp::parse(stamp)); }
