/*
 * Normalizes optional text and supplies SQL fragments for product queries. The fragments begin
 * with a space and are appended as they are, so pickerFilter() needs a WHERE condition before it.
 */
#include "core/catalog_text.h"

std::optional<QString> CatalogText::trimmedOrNone(const std::optional<QString>& value) {
    if (!value) {
        return std::nullopt;
    }
    return trimmedOrNone(*value);
}

std::optional<QString> CatalogText::trimmedOrNone(const QString& value) {
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

QVariant CatalogText::trimmedOrNull(const std::optional<QString>& value) {
    const auto t = trimmedOrNone(value);
    // The null still carries the QString type, so it is a valid variant holding no text.
    return t ? QVariant(*t) : QVariant(QMetaType(QMetaType::QString));
}

QString CatalogText::text(const QVariant& value) {
    return (!value.isValid() || value.isNull()) ? QString() : value.toString();
}

QString CatalogText::pickerFilter(const QString& alias) {
    // COALESCE lets a row whose flag is NULL count as neither hidden nor frozen.
    return QStringLiteral(" AND COALESCE(%1.isHidden, 0) = 0 AND COALESCE(%1.isFrozen, 0) = 0").arg(alias);
}

QString CatalogText::catalogueOrder(const QString& alias) {
    return QStringLiteral(" ORDER BY %1.sortOrder ASC, %1.name COLLATE NOCASE ASC").arg(alias);
}
