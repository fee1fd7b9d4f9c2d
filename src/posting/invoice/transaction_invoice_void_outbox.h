#pragma once

#include "foundation/ordered_json.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DatabaseService;
struct InvoicePostingKind;

// The outbox "void" entry of a voided sales or purchase invoice: the same
// envelope its posting produced, with the void's reversing stock
// movements, partner rows and cash rows in place of the posting's effects,
// the header marked "void" with its void time. Read back after the void has
// committed and written through the transaction outbox writer, once per
// invoice and device.
class TransactionInvoiceVoidOutbox {
public:
    explicit TransactionInvoiceVoidOutbox(DatabaseService& databaseService);

    // True when a row was written. An invoice that is missing, not voided,
    // or has no line with a product and a quantity above 0 is passed over.
    // Database failures are thrown.
    bool enqueueSalesVoid(const QString& branchId, const QString& invoiceId, const QString& organizationId,
                          const QString& userId);
    bool enqueuePurchaseVoid(const QString& branchId, const QString& invoiceId, const QString& organizationId,
                             const QString& userId);

    // The envelope (operation "void"), or none when the invoice is passed
    // over. now stands for the posting and void time and a missing date.
    static std::optional<OrderedJson> voidEnvelope(QSqlDatabase& db, const InvoicePostingKind& kind,
                                                   const QString& invoiceId, const QString& organizationId,
                                                   const QString& branchId, const QString& userId, const QString& now);
    // The id of the movement that reverses a line's stock.
    static QString voidMovementId(const InvoicePostingKind& kind, const QString& invoiceId, const QString& lineId);

    // Either of the two by kind.
    bool enqueueVoid(const InvoicePostingKind& kind, const QString& branchId, const QString& invoiceId,
                     const QString& organizationId, const QString& userId);

private:
    DatabaseService& _databaseService;
};
