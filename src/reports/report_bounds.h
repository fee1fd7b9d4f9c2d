#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

// A stretch of a column's values from `low` (included) to `high` (left
// out), for a part of a list read in parts; no bound where none is given.
template <typename T>
struct ReportBounds {
    std::optional<T> low;
    std::optional<T> high;

    // " AND key >= ? AND key < ?" for the bounds it has (`key` a column,
    // with its collation when it has one); bound by binds().
    QString condition(const QString& key) const {
        QString out;
        if (low) {
            out += QStringLiteral(" AND %1 >= ?").arg(key);
        }
        if (high) {
            out += QStringLiteral(" AND %1 < ?").arg(key);
        }
        return out;
    }
    QVariantList binds() const {
        QVariantList out;
        if (low) {
            out << QVariant::fromValue(*low);
        }
        if (high) {
            out << QVariant::fromValue(*high);
        }
        return out;
    }
};
