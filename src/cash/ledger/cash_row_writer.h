#pragma once

#include "cloud/outbox/master_data_cloud_payloads.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The one writer of a row of cashTransactions, for every source: the cash
// book's own movements and expenses, the documents' edits, voids, returns and
// opening balances, and the postings. It runs inside the caller's open
// transaction and refuses (ServiceException, in the interface language)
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
};
