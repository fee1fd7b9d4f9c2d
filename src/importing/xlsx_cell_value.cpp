/*
 * Builds tagged cell values from stored text or a flag, and turns a value of each kind back into
 * text that later number reading can take.
 */
#include "importing/xlsx_cell_value.h"

#include <QLocale>
#include <cmath>

XlsxCellValue XlsxCellValue::ofText(const QString& t) {
    XlsxCellValue v;
    v.kind = Kind::Text;
    v.text = t;
    return v;
}

// Digits alone become an integer, so "42" is Integer but "42.0" and "1e3" are Real. Twenty nines
// overflow 64 bits and fall through to Real. Blank, unreadable or infinite input stays as trimmed
// text.
XlsxCellValue XlsxCellValue::ofNumber(const QString& storedText) {
    XlsxCellValue v;
    const QString t = storedText.trimmed();
    bool intOk = false;
    const bool plainDigits = !t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) &&
                             !t.contains(QLatin1Char('E'));
    const qint64 i = plainDigits ? t.toLongLong(&intOk) : 0;
    if (plainDigits && intOk) {
        v.kind = Kind::Integer;
        v.integer = i;
        return v;
    }
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d)) {
        return ofText(t);
    }
    v.kind = Kind::Real;
    v.real = d;
    return v;
}

XlsxCellValue XlsxCellValue::ofBoolean(bool b) {
    XlsxCellValue v;
    v.kind = Kind::Boolean;
    v.boolean = b;
    return v;
}

QString XlsxCellValue::displayText() const {
    switch (kind) {
    case Kind::Text:
        return text;
    case Kind::Integer:
        return QString::number(integer);
    case Kind::Real: {
        QString s = QString::number(real, 'g', QLocale::FloatingPointShortest);
        if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E'))) {
            // Plain decimal form is what the number reading expects.
            s = QString::number(real, 'f', 15);
            // 1e20 becomes "100000000000000000000.0": trailing zeros go, but one stays after the
            // point.
            while (s.endsWith(QLatin1Char('0')) && !s.endsWith(QStringLiteral(".0"))) {
                s.chop(1);
            }
        }
        if (!s.contains(QLatin1Char('.'))) {
            s += QStringLiteral(".0");
        }
        return s;
    }
    case Kind::Boolean:
        return boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Date:
    case Kind::DateTime:
        return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    case Kind::Time: {
        // The value is a fraction of a day: 0.5 gives 43200000 ms, "12:00:00". The remainder turns
        // a value rounded up to a full day into midnight, since 86400000 is no valid time.
        const qint64 ms = qRound64(real * 86400000.0) % 86400000;
        return QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("HH:mm:ss"));
    }
    }
    return {};
}
