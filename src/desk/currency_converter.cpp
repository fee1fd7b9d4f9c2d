/*
 * Turns typed amounts and rates into a converted result and keeps the last currency and rate in
 * the preference store. Both texts go through parse and then DeskNumberText before compute works
 * on them. load and save share two keys and hold no state of their own.
 */
#include "desk/currency_converter.h"

#include "desk/desk_number_text.h"
#include "desk/desk_preference_store.h"

#include <QDebug>

QStringList CurrencyConverter::foreignCodes() {
    return {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("SAR"), QStringLiteral("ILS"),
            QStringLiteral("JOD"), QStringLiteral("GBP"), QStringLiteral("AED"), QStringLiteral("EGP"),
            QStringLiteral("TRY"), QStringLiteral("KWD")};
}

std::optional<double> CurrencyConverter::parse(const QString& text) {
    QString t = text.trimmed();
    // A comma is a decimal mark, not a thousands separator: "1,5" gives 1.5, "1,234" gives 1.234,
    // and "1,234.5" gives none because its two points fail the number pattern.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) {
        return std::nullopt;
    }
    double v = 0;
    if (!DeskNumberText::parse(t, &v)) {
        return std::nullopt;
    }
    return v;
}

QString CurrencyConverter::formatNum(double value) {
    return DeskNumberText::format(value, 6, QString(QChar(0x2014)));
}

CurrencyConverter::Outcome CurrencyConverter::compute(const QString& amountText, const QString& rateText) {
    const double amount = parse(amountText).value_or(0.0);
    const auto rate = parse(rateText);
    Outcome out;
    // Without a positive rate both results stay empty, which also keeps the division from meeting
    // zero. An unreadable amount counts as 0. Amount "10" at rate "4" gives 40 and the inverse
    // 0.25.
    if (rate && *rate > 0.0) {
        out.result = amount * *rate;
        out.inverse = 1.0 / *rate;
    }
    return out;
}

QString CurrencyConverter::filterInput(const QString& text) {
    QString out;
    for (const QChar ch : text) {
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
            out += ch;
        }
    }
    return out;
}

QString CurrencyConverter::storeCodeShown(const QString& code) {
    const QString t = code.trimmed();
    return t.isEmpty() ? QString(QChar(0x2014)) : t;
}

CurrencyConverter::Remembered CurrencyConverter::load(DeskPreferenceStore& store) {
    Remembered out;
    if (const auto code = store.getString(QString::fromLatin1(kForeignKey))) {
        const QString c = code->trimmed().toUpper();
        if (c.size() == 3 && foreignCodes().contains(c)) {
            out.foreignCode = c;
        }
    }
    if (const auto rate = store.getString(QString::fromLatin1(kRateKey))) {
        const QString r = rate->trimmed();
        if (!r.isEmpty()) {
            out.rateText = r;
        }
    }
    return out;
}

void CurrencyConverter::save(DeskPreferenceStore& store, const QString& foreignCode, const QString& rateText) {
    // setString returns a reason only on failure. The rate is still written when the currency
    // could not be.
    if (const auto error = store.setString(QString::fromLatin1(kForeignKey), foreignCode)) {
        qWarning().noquote() << "converter currency not remembered:" << *error;
    }
    if (const auto error = store.setString(QString::fromLatin1(kRateKey), rateText.trimmed())) {
        qWarning().noquote() << "converter rate not remembered:" << *error;
    }
}
