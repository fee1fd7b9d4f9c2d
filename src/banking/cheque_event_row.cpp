/*
 * Copies one map row into a typed struct by column name.
 */
#include "banking/cheque_event_row.h"

#include "storage/row_columns.h"

ChequeEventRow ChequeEventRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    ChequeEventRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.chequeId = C::text(row, QStringLiteral("chequeId"));
    r.eventType = C::text(row, QStringLiteral("eventType"));
    // The columns read through optionalText keep a null apart from an empty text; those read
    // through text have no such difference to offer the caller.
    r.note = C::optionalText(row, QStringLiteral("note"));
    r.oldStatus = C::optionalText(row, QStringLiteral("oldStatus"));
    r.newStatus = C::optionalText(row, QStringLiteral("newStatus"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    r.createdBy = C::optionalText(row, QStringLiteral("createdBy"));
    return r;
}
