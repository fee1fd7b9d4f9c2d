#pragma once

#include "cloud/outbox/master_data_cloud_payloads.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

// The one writer of cashTransactions, for every source: the cash book's own
// movements and expenses, the documents' edits, voids, deletes, restores,
// returns and opening balances, and the postings; nothing else inserts or
// takes away a cash row. Every call runs inside the caller's open
// transaction (std::logic_error without one). A new row is refused (ServiceException, in the interface language)
// what would poison a balance: a type other than exactly "in" or "out", an
// amount that is not whole cents above zero and at most BookLimits's bound,
// a date that is no timestamp or outside the bound years, and a description
// past the notes bound. The amount is stored as its whole cents.
//
// A row whose id already exists is skipped: nothing is written and false
// comes back. Otherwise the row is written with, when asked and its type is
// sent on its own, its "cash_transaction" outbox row through the same
// transaction, so both commit or roll back together and an outbox failure
// fails the caller.
class CashRowWriter {
public:
    enum class Outbox { Record, None };

    static bool write(QSqlDatabase& db, const CashPayloadInput& row, Outbox outbox,
                      const std::optional<QString>& paymentMethod = std::nullopt);
    // The same checks without writing: the row as it would be stored.
    static CashPayloadInput checked(const CashPayloadInput& row);
    // Reference types whose rows are not sent on their own: the payment and
    // void documents carry their effect to the cloud themselves.
    static bool skipsOutbox(const QString& referenceType);

    // Puts back rows a deletion kept whole (every column it read), unchecked
    // and without outbox rows: they were written through here before.
    static void restore(QSqlDatabase& db, const std::vector<QVariantMap>& rows);
    // Takes away one row; the number of rows taken.
    static int remove(QSqlDatabase& db, const QString& id);
    // Takes away the row of that id when it is the branch's and of that
    // reference type.
    static int remove(QSqlDatabase& db, const QString& id, const QString& organizationId, const QString& branchId,
                      const QString& referenceType);
    // Takes away every row of a document in the branch under any of the
    // reference types; the number of rows taken.
    static int removeOf(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                        const QStringList& referenceTypes, const QString& referenceId);
    // Takes away every row of the branch (clearing its data).
    static int removeBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
};
