#pragma once

#include "reports/deferred_sale_row.h"
#include "reports/inventory_report_row.h"
#include "reports/invoice_cash_row.h"
#include "reports/report_period.h"
#include "reports/report_statement.h"
#include "reports/warehouse_stock_list.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

class DirectStatement;

// The long ordered report lists, read in parts at once when they are long
// (ReportPartsReader): a period's lists newest first in runs of days
// (ReportDayRuns), the catalogue's lists in ranges of names
// (ReportNameRanges). Every list's rows, their order and values are
// those of its one statement read whole; `parts` 1 reads that statement on
// db, more cut the list into up to that many parts, 0 lets the list decide
// (one part for a short period, few rows or a small catalogue, else as many
// as the machine is worth, ConcurrentReads::usefulParts).
class ReportLists {
public:
    // The period's deferred sales invoices that count as sales, newest first
    // (date, then id), with their customer's name: in `parts` runs of days
    // when asked, else in one.
    static QList<DeferredSaleRow> deferredSales(QSqlDatabase& db, const QString& organizationId,
                                                const QString& branchId, const ReportPeriod& period, int parts = 0);
    // The same rows in one read, each handed to `each` on the statement's
    // row as stored (the invoice list's columns, then the paid amount and
    // the discount).
    static void readDeferredSales(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                  const ReportPeriod& period, const std::function<void(const DirectStatement&)>& each);

    // A partner's cash rows of the period against its counted invoices,
    // newest first (date, then id): a customer's receipts for its sales or a
    // supplier's payments for its purchases.
    static QList<InvoiceCashRow> cashAgainstInvoices(QSqlDatabase& db, const QString& organizationId,
                                                     const QString& branchId, bool sales, const QString& partnerId,
                                                     const ReportPeriod& period, int parts = 0);

    // The branch's unfrozen products with their total stock and its value at
    // cost, by name then id (BINARY).
    static QList<InventoryReportRow> inventory(QSqlDatabase& db, const QString& organizationId,
                                               const QString& branchId, int parts = 0);

    // How a list's parts are read: at once on connections of their own for
    // a large catalogue (bySize), or as asked; at once falls back to one
    // after the other when the caller's connection cannot share its rows or
    // a commit came between.
    enum class PartsRead { bySize, oneAfterOther, atOnce };

    // The branch's unfrozen products with their stock in one warehouse and
    // its value at cost, by name (NOCASE) then id, under the warehouse's
    // id, name and code as given. Read in parts, the products come apart
    // from the warehouse's stock rows, read in one pass and matched to them
    // by id; each row is made as its product is stepped.
    static WarehouseStockList warehouseStock(QSqlDatabase& db, const QString& organizationId,
                                             const QString& branchId, const QString& warehouseId,
                                             const QString& warehouseName, const QString& warehouseCode,
                                             int parts = 0, PartsRead how = PartsRead::bySize);

    // A period of fewer days, or of fewer rows, is read in one part.
    static constexpr qint64 kPartsFromDays = 31;
    static constexpr qint64 kPartsFromRows = 2000;
    // A catalogue of fewer products is read in one part.
    static constexpr qint64 kPartsFromProducts = 10000;
    // The warehouse stock list of a catalogue of at least so many products
    // has its parts read at once (on 100,000 products its statements ended
    // in well under the time they took one after the other; on 10,000 at
    // once took longer).
    static constexpr qint64 kPartsAtOnceFromProducts = 50000;

private:
    // How many ranges of names a catalogue's list is read in.
    static int nameRanges(qint64 products, int parts);
    // The deferred sales list's statements, one per run of days.
    static std::vector<ReportStatement> deferredSaleStatements(QSqlDatabase& db, const QString& organizationId,
                                                               const QString& branchId, const ReportPeriod& period,
                                                               int parts);
};
