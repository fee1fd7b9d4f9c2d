#pragma once

#include <QSqlDatabase>
#include <QString>

// The sales and purchase invoices that have no item line (opening
// balances), kept with the columns their lists show, so the opening-balance
// list of a period reads them alone rather than probing the items of every
// invoice of the period or looking each invoice up. Triggers on the
// invoices and their items keep the tables in the same transaction as the
// rows, whatever wrote them:
//
//   salesInvoicesWithoutItems(id, organizationId, branchId, invoiceDate,
//       invoiceNumber, invoiceStatus, total, paymentType, customerId)
//   purchaseInvoicesWithoutItems(… the same …, supplierId)
//
// An invoice is listed while no item row names it, whatever its status;
// the readers apply the status rule themselves.
class InvoicesWithoutItemsSchema {
public:
    // The tables, their indexes and their triggers, then their rows from
    // the stored invoices and items. Idempotent.
    static void create(QSqlDatabase& db);
    // A file whose list of sales invoices held only the id, scope and
    // stamp, and no list of purchases: both made again whole.
    static void widen(QSqlDatabase& db);
    // Empties the tables and fills them again from the rows; for a file
    // whose rows went in without the triggers.
    static void rebuild(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);
};
