#pragma once

#include <QSqlDatabase>

// The indexes a partner's reports and the purchase reports of a period read
// their rows from alone: a customer's or a supplier's invoices by date with
// the total and payment type they show, the items of a purchase with what a
// supplier's product totals sum, and a period's purchases with the columns
// their counts and sums by supplier and payment type ask. Read through an
// index that lacks them, each row is looked up again in its table, and that
// lookup, not the rows, made these reports slower than their rows on a large
// file. Each wider index takes the place of the narrower one it extends (the
// same leading columns, so it answers every read the narrow one did), and a
// write still updates as many indexes as before.
class PartnerReportIndexSchema {
public:
    static void widen(QSqlDatabase& db);
};
