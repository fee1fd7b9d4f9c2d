/*
 * Compares two variants without the leniency of their usual equality, and prints one so that such
 * differences can be seen.
 */
#include "support/exact_value.h"

#include <QByteArray>
#include <bit>

bool ExactValue::same(const QVariant& a, const QVariant& b) {
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull()) {
        return false;
    }
    switch (a.typeId()) {
    case QMetaType::Double:
        // Bits are compared, so 0.0 and -0.0 differ while a NaN equals one of the same bits.
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    case QMetaType::QString:
        // Qt holds a null and an empty string equal, hence the second test.
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    case QMetaType::QByteArray:
        return a.toByteArray() == b.toByteArray() && a.toByteArray().isNull() == b.toByteArray().isNull();
    default:
        return a == b;
    }
}

QString ExactValue::describe(const QVariant& v) {
    return QStringLiteral("%1(%2%3)")
        .arg(QString::fromLatin1(v.metaType().name()), v.isNull() ? QStringLiteral("null") : v.toString(),
             v.typeId() == QMetaType::QString && v.toString().isNull() ? QStringLiteral(", null text") : QString());
}
