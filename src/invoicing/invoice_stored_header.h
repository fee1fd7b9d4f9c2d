#pragma once

#include "foundation/document_side.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

// The whole stored header row of an invoice in the given organization and
// branch, column by column as stored: the copy the print payload and the
// deletion record keep, and what an edit compares its new values with so an
// unchanged edit writes nothing. Everything else reads the typed
// InvoiceHeaderRow made from it.
class InvoiceStoredHeader {
public:
    static std::optional<QVariantMap> read(QSqlDatabase& db, DocumentSide side, const QString& invoiceId,
                                           const QString& organizationId, const QString& branchId);
};
