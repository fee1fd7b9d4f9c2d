#include "printing/excel_cell_value.h"

#include <QRegularExpression>
#include <cmath>

namespace {
// The marks the reports put around figures so they read in order inside
// right-to-left text; they are not part of the value.
QString withoutDirectionMarks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool mark = u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x2066 && u <= 0x2069) ||
                          (u >= 0x202A && u <= 0x202E);
        if (!mark) {
            out += ch;
        }
    }
    return out.trimmed();
}

QString numberFormat(bool grouped, qsizetype decimals) {
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) {
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    }
    // The minus where the program shows it: in front of the digits.
    return format + QLatin1Char(';') + QLatin1Char('-') + format;
}
} // namespace

namespace {
// A count as the reports write it: no sign, no leading zero, and below a
// thousand, as larger counts are written grouped ("1,250"); a longer bare
// run of digits is an invoice number, a barcode or a phone number.
bool isBareCount(const QString& text) {
    static const QRegularExpression count(QStringLiteral(R"(^(0|[1-9]\d{0,2})$)"));
    return count.match(text).hasMatch();
}
} // namespace

bool ExcelCellValue::isNumberColumn(const QList<QString>& shown) {
    bool any = false;
    for (const QString& cell : shown) {
        const QString text = withoutDirectionMarks(cell);
        if (text.isEmpty() || text == QLatin1String("-")) {
            continue;
        }
        if (!isBareCount(text) && !std::holds_alternative<Number>(of(cell))) {
            return false;
        }
        any = true;
    }
    return any;
}

ExcelCellValue::Value ExcelCellValue::of(const QString& shown, bool inNumberColumn) {
    const QString text = withoutDirectionMarks(shown);
    if (inNumberColumn && isBareCount(text)) {
        return Number{text.toDouble(), numberFormat(false, 0)};
    }
    if (text.isEmpty() || text.size() > 40) {
        return shown;
    }
    // Grouped by threes, or with decimals, or signed: an amount or a quantity.
    static const QRegularExpression amount(QStringLiteral(R"(^(-)?(\d{1,3}(?:,\d{3})+|\d+)(?:\.(\d{1,6}))?$)"));
    if (const auto m = amount.match(text); m.hasMatch()) {
        const bool negative = m.capturedLength(1) > 0;
        const bool grouped = m.captured(2).contains(QLatin1Char(','));
        const qsizetype decimals = m.capturedLength(3);
        if (negative || grouped || decimals > 0) {
            bool ok = false;
            QString digits = text;
            digits.remove(QLatin1Char(','));
            const double value = digits.toDouble(&ok);
            if (ok && std::isfinite(value) && std::abs(value) < 1e15) {
                return Number{value, numberFormat(grouped || std::abs(value) < 1000, decimals)};
            }
        }
        return shown;
    }
    static const QRegularExpression isoDate(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression dayFirst(QStringLiteral(R"(^(\d{2})-(\d{2})-(\d{4})$)"));
    if (const auto m = isoDate.match(text); m.hasMatch()) {
        const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!day.isValid()) {
            return shown;
        }
        if (m.capturedLength(4) == 0) {
            return Date{day.startOfDay(), QStringLiteral("yyyy-mm-dd")};
        }
        const bool seconds = m.capturedLength(6) > 0;
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), seconds ? m.captured(6).toInt() : 0);
        if (!time.isValid()) {
            return shown;
        }
        return Date{QDateTime(day, time), seconds ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd hh:mm")};
    }
    if (const auto m = dayFirst.match(text); m.hasMatch()) {
        const QDate day(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (day.isValid()) {
            return Date{day.startOfDay(), QStringLiteral("dd-mm-yyyy")};
        }
    }
    return shown;
}
