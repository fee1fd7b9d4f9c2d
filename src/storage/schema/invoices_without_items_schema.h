#pragma once

#include <QSqlDatabase>
#include <QString>

// The sales invoices that have no item line (opening balances), kept with
// their scope and stamp so the opening-balance list of a period reads them
// alone rather than probing the items of every invoice of the period.
// Triggers on the sales invoices and their items keep the table in the same
// transaction as the rows, whatever wrote them:
//
//   salesInvoicesWithoutItems(id, organizationId, branchId, invoiceDate)
//
// An invoice is listed while no salesInvoiceItems row names it, whatever
// its status; the readers apply the status rule themselves.
class InvoicesWithoutItemsSchema {
public:
    // The table, its index and its triggers, then its rows from the stored
    // invoices and items. Idempotent.
    static void create(QSqlDatabase& db);
    // Empties the table and fills it again from the rows; for a file whose
    // rows went in without the triggers.
    static void rebuild(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);
};
