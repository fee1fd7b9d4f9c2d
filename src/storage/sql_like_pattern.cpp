/*
 * Walks the text once, putting a backslash before each wildcard or backslash, so 50%_a becomes the
 * pattern %50\%\_a%.
 */
#include "storage/sql_like_pattern.h"

QString SqlLikePattern::contains(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
