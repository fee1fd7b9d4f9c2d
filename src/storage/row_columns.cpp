/*
 * Turns loosely typed column values into texts, numbers and flags, from a map of variants or from
 * a statement's current row. The map readers go through one helper that folds a missing column and
 * a null into none, and the plain readers then fill in a default. The statement readers switch on
 * the stored kind, so common kinds are read directly and the rest go through a QVariant.
 */
#include "storage/row_columns.h"

#include "storage/direct_statement.h"
#include "storage/sqlite_values.h"

namespace {
// The column's value; none when it is missing or null.
std::optional<QVariant> stored(const QVariantMap& row, const QString& column) {
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull()) {
        return std::nullopt;
    }
    return v;
}
} // namespace

QString RowColumns::text(const QVariantMap& row, const QString& column) {
    return optionalText(row, column).value_or(QString());
}

std::optional<QString> RowColumns::optionalText(const QVariantMap& row, const QString& column) {
    const auto v = stored(row, column);
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

double RowColumns::real(const QVariantMap& row, const QString& column) {
    return optionalReal(row, column).value_or(0.0);
}

std::optional<double> RowColumns::optionalReal(const QVariantMap& row, const QString& column) {
    const auto v = stored(row, column);
    bool ok = false;
    // A null column leaves ok false, so it ends as none just like a text that is no number.
    const double d = v ? v->toDouble(&ok) : 0.0;
    return ok ? std::optional<double>(d) : std::nullopt;
}

qint64 RowColumns::integer(const QVariantMap& row, const QString& column) {
    return optionalInteger(row, column).value_or(0);
}

std::optional<qint64> RowColumns::optionalInteger(const QVariantMap& row, const QString& column) {
    const auto v = stored(row, column);
    return v ? std::optional<qint64>(v->toLongLong()) : std::nullopt;
}

bool RowColumns::flag(const QVariantMap& row, const QString& column, bool absent) {
    const auto v = stored(row, column);
    // Compared as a double, so 0.25 is set; a text that is no number converts to 0.0 and is not
    // set, whatever absent says.
    return v ? v->toDouble() != 0.0 : absent;
}

QString RowColumns::text(const DirectStatement& row, int column) {
    switch (row.kind(column)) {
    case DirectStatement::Kind::null:
        return QString();
    case DirectStatement::Kind::text:
        return row.string(column);
    default:
        return row.value(column).toString();
    }
}

QString RowColumns::text(const DirectStatement& row, int column, const QString& previous) {
    // A null previous is never handed back: it would compare equal to an empty stored text and
    // turn it into a null one.
    if (!previous.isNull() && row.kind(column) == DirectStatement::Kind::text) {
        const QByteArrayView stored = row.utf8(column);
        const std::optional<bool> same =
            stored.data() != nullptr ? SqliteValues::sameText(stored, previous) : std::nullopt;
        // Bytes that are not plain UTF-8 are compared as SQLite turns them.
        if (same ? *same : row.text(column) == QStringView(previous)) {
            return previous;
        }
    }
    return text(row, column);
}

double RowColumns::real(const DirectStatement& row, int column) {
    switch (row.kind(column)) {
    case DirectStatement::Kind::whole:
    case DirectStatement::Kind::real:
        return row.real(column);
    case DirectStatement::Kind::null:
        return 0.0;
    default: {
        bool ok = false;
        const double d = row.value(column).toDouble(&ok);
        return ok ? d : 0.0;
    }
    }
}
