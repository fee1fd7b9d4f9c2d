/*
 * Produces UUID text in one form, with both generators going through text(), and tests whether a
 * value has the UUID shape.
 */
#include "foundation/uuid_text.h"

#include <QRegularExpression>

QString UuidText::text(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

QString UuidText::v4() { return text(QUuid::createUuid()); }

QString UuidText::v5(const QUuid& nameSpace, const QString& name) {
    return text(QUuid::createUuidV5(nameSpace, name));
}

bool UuidText::looksLikeUuid(const QString& value) {
    // Checks the 8-4-4-4-12 grouping only, in either letter case, not the version digit.
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return re.match(value.trimmed()).hasMatch();
}
