#pragma once

#include "foundation/document_side.h"
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <vector>

// One stored row of the finance tables, every column, with the table it
// came from.
struct InstrumentStoredRow {
    QString table;
    QVariantMap row;
};

// The non-cash side a sales or purchase invoice wrote: its cheques with
// their events and the bank movements of their posting, and the card,
// wallet and bank movements its settlement and its void wrote. Deleting the
// invoice takes them out with it, on the caller's transaction, and a
// restore puts the same rows back, so every account balance (computed from
// the movements) is where it was.
class InvoiceInstrumentRows {
public:
    // Copies of the rows, in the order a restore writes them, then deletes
    // them.
    static std::vector<InstrumentStoredRow> take(QSqlDatabase& db, const QString& organizationId,
                                                 const QString& branchId, const QString& invoiceId,
                                                 DocumentSide side);
    static void put(QSqlDatabase& db, const std::vector<InstrumentStoredRow>& rows);
};
