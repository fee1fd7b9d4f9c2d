#pragma once

#include "reports/document_counts.h"
#include "reports/low_stock_row.h"
#include "reports/period_totals.h"
#include "reports/report_period.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

// The plain figures every dashboard reads, on a given connection for one
// organization and branch. Sales leave out voided invoices and price quotes
// (an invoice without a status counts as posted); purchases leave out voided
// ones; expenses and cash rows have no status.
class PeriodFiguresReader {
public:
    PeriodFiguresReader(QSqlDatabase db, QString organizationId, QString branchId);

    PeriodTotals totalsBetween(const ReportPeriod& period);
    DocumentCounts documentCountsBetween(const ReportPeriod& period);
    // Cash in less cash out of every row of the branch.
    double cashBalance();
    // Products neither hidden, frozen nor services whose quantity in the
    // warehouse is at most maxStockQty: lowest quantity first, then by name
    // without regard to case; at most limit rows (none for a limit of 0).
    std::vector<LowStockRow> lowStock(const QString& warehouseId, int limit, double maxStockQty);

    // The condition of a counted sales (or purchase) invoice on the alias.
    static QString reportableSale(const QString& alias);
    static QString countedPurchase(const QString& alias);

private:
    QSqlDatabase _db;
    QString _org;
    QString _branch;
};
