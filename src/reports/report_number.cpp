/*
 * Builds a report figure from a QVariant or straight from a statement's column, and hands it back
 * as a double or a table cell. The kind set when it is made tells which member of the union holds
 * the value, so the readers here switch on the kind before they touch either.
 */
#include "reports/report_number.h"

#include "storage/direct_statement.h"

#include <cstring>
#include <limits>

ReportNumber ReportNumber::whole(qint64 value) {
    ReportNumber n;
    n._kind = Kind::whole;
    n._whole = value;
    return n;
}

ReportNumber ReportNumber::real(double value) {
    ReportNumber n;
    n._kind = Kind::real;
    n._real = value;
    return n;
}

ReportNumber ReportNumber::of(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return whole(value.toLongLong());
    case QMetaType::ULongLong: {
        // SQLite holds no whole number past qint64; a larger one is no
        // whole number here either.
        const qulonglong u = value.toULongLong();
        // 9223372036854775808, one past the largest qint64, becomes a real; cast to qint64 it
        // would turn negative.
        return u > qulonglong(std::numeric_limits<qint64>::max()) ? real(double(u)) : whole(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return real(value.toDouble());
    default:
        return {};
    }
}

ReportNumber ReportNumber::of(const DirectStatement& q, int column) {
    switch (q.kind(column)) {
    case DirectStatement::Kind::whole:
        return whole(q.whole(column));
    case DirectStatement::Kind::real:
        return real(q.real(column));
    default:
        return {};
    }
}

double ReportNumber::toDouble() const {
    switch (_kind) {
    case Kind::whole:
        // Past 2^53 a double cannot hold each whole number, so the result may be rounded; cell()
        // keeps it exact.
        return double(_whole);
    case Kind::real:
        return _real;
    case Kind::none:
        break;
    }
    return 0.0;
}

QVariant ReportNumber::cell() const {
    switch (_kind) {
    case Kind::whole:
        return QVariant(qlonglong(_whole));
    case Kind::real:
        return QVariant(_real);
    case Kind::none:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

bool operator==(const ReportNumber& a, const ReportNumber& b) {
    // A whole 5 and a real 5.0 are unequal, as their cells are written differently.
    if (a._kind != b._kind) {
        return false;
    }
    switch (a._kind) {
    case ReportNumber::Kind::whole:
        return a._whole == b._whole;
    case ReportNumber::Kind::real:
        // By bits, 0.0 and -0.0 differ, while a NaN equals a NaN of the same bits.
        return std::memcmp(&a._real, &b._real, sizeof(double)) == 0;
    case ReportNumber::Kind::none:
        break;
    }
    return true;
}
