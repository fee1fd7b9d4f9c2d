/*
 * Normalizes text for comparison and reads row columns, NULL coming out as empty.
 */
#include "identity/identity_row_text.h"

QString IdentityRowText::lowerTrim(const QString& text) { return text.trimmed().toLower(); }

QString IdentityRowText::text(const QVariantMap& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
}
