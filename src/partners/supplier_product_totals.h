#pragma once

#include "partners/partner_product_total_row.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

// A supplier's purchase lines of a period (voided invoices left out)
// summed by product, each product's name found once for its sum ("?" when
// its row is gone), in name then product id order (SQLite's BINARY order
// of the stored texts).
//
// The lines are read from the indexes alone (the invoices by supplier and
// date, the items by invoice) and summed here as they come, rather than
// grouped by SQLite's sorter: its sort of every line costs more per line
// the more lines there are, a sum here the same. The names are then found
// by id in one statement, the ids walked in their order, and the products
// put in name order here.
class SupplierProductTotals {
public:
    // `start` and `end` are the period's first and last stored moments.
    static std::vector<PartnerProductTotalRow> read(QSqlDatabase& db, const QString& organizationId,
                                                    const QString& branchId, const QString& supplierId,
                                                    const QString& start, const QString& end);
};
