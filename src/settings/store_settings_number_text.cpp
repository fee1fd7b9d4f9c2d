/*
 * Converts between field text and numbers for the settings screen. The parsers give none for
 * unreadable text and leave ranges to the caller; the step and ceiling formatters share one
 * short-decimal helper.
 */
#include "settings/store_settings_number_text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// A whole value without decimals; else four decimals with the trailing
// zeros (and a bare point) taken off.
QString settingsShortDecimalText(double value) {
    // The tolerance absorbs binary rounding, so 2.9999999 prints as "3".
    if (std::abs(value - std::round(value)) < 0.000001) {
        return QString::number(qint64(std::llround(value)));
    }
    // 1.25 goes from "1.2500" to "1.25"; 2.00001 goes from "2.0000" to "2." and then loses the
    // point.
    QString s = QString::number(value, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) {
        s.chop(1);
    }
    if (s.endsWith(QLatin1Char('.'))) {
        s.chop(1);
    }
    return s;
}

} // namespace

std::optional<double> StoreSettingsNumberText::parseNumber(const QString& text) {
    QString t = text.trimmed();
    // "2,5" reads as 2.5, while "1,234.5" ends up with two points and gives none.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::optional<qint64> StoreSettingsNumberText::parseWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString StoreSettingsNumberText::formatQtyStep(double value) {
    return settingsShortDecimalText(std::clamp(value, 0.01, 999.0));
}

QString StoreSettingsNumberText::formatReturnMaxAmount(double value) {
    // The negated comparison also sends NaN to "0".
    if (!(value > 0)) {
        return QStringLiteral("0");
    }
    return settingsShortDecimalText(value);
}

QString StoreSettingsNumberText::twoDecimals(double value) { return QString::number(value, 'f', 2); }
