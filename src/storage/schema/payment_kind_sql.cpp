/*
 * Folds payment codes to kinds in SQL, so " Wire " reads as card and null as cash; kindOfFilter
 * matches exactly, so its text must come already trimmed and in lower case.
 */
#include "storage/schema/payment_kind_sql.h"

QString PaymentKindSql::of(const QString& column) {
    return QStringLiteral("(CASE LOWER(TRIM(COALESCE(%1, ''))) WHEN 'card' THEN 'card' WHEN 'wallet' THEN 'card' "
                          "WHEN 'bank' THEN 'card' WHEN 'transfer' THEN 'card' WHEN 'wire' THEN 'card' WHEN 'check' "
                          "THEN 'check' WHEN 'deferred' THEN 'deferred' WHEN 'split' THEN 'split' ELSE 'cash' END)")
        .arg(column);
}

QString PaymentKindSql::kindOfFilter(const QString& normalizedFilter) {
    if (normalizedFilter == QLatin1String("wallet") || normalizedFilter == QLatin1String("bank")) {
        return QStringLiteral("card");
    }
    return normalizedFilter;
}
