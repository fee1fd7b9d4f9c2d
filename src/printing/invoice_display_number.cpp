/*
 * Turns a stored number into its printed code by bringing integers and texts to one qint64, which
 * then passes a shared range check. Whatever fails on the way becomes "-".
 */
#include "printing/invoice_display_number.h"

QString InvoiceDisplayNumber::format(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("-");
    }
    qint64 n = 0;
    const int type = value.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong || type == QMetaType::Long || type == QMetaType::Short) {
        n = value.toLongLong();
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        // A real is turned into text first ("42.0"), which is not a whole
        // number.
        return QStringLiteral("-");
    } else {
        // Text must be a whole number once trimmed: " 42 " goes on as 42, while "42.0" and "abc"
        // fail the conversion.
        bool ok = false;
        n = value.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            return QStringLiteral("-");
        }
    }
    if (n <= 0) {
        return QStringLiteral("-");
    }
    if (n <= 9999) {
        return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    }
    return QString::number(n);
}

// A row without the key yields an invalid QVariant, which format turns into "-".
QString InvoiceDisplayNumber::fromRow(const QVariantMap& row) { return format(row.value(QStringLiteral("invoiceNumber"))); }
