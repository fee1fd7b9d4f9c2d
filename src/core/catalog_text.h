#pragma once

#include "foundation/book_limits.h"

#include <QString>
#include <QVariant>
#include <optional>

// Small text rules the catalogue operations share.
class CatalogText {
public:
    // Trimmed text, none when missing or blank.
    static std::optional<QString> trimmedOrNone(const std::optional<QString>& value);
    static std::optional<QString> trimmedOrNone(const QString& value);
    // The same as a bound value: a null QVariant for none.
    static QVariant trimmedOrNull(const std::optional<QString>& value);
    // A column value as text; null reads as empty text.
    static QString text(const QVariant& value);
    // Hidden and frozen products stay out of the sale and purchase pickers.
    static QString pickerFilter(const QString& alias = QStringLiteral("p"));
    // Catalogue order: sortOrder, then name without regard to case.
    static QString catalogueOrder(const QString& alias = QStringLiteral("p"));
    // Quantities this close to zero count as zero.
    static constexpr double kZero = BookLimits::kTolerance;
};
