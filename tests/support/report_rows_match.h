#pragma once

#include "printing/report_row.h"
#include "reports/customer_product_total_row.h"
#include "reports/deferred_sale_row.h"
#include "reports/estimated_tax_row.h"
#include "reports/invoice_count_sum.h"
#include "reports/inventory_count_row.h"
#include "reports/inventory_report_row.h"
#include "reports/invoice_cash_row.h"
#include "reports/product_profit_row.h"
#include "reports/warehouse_stock_list.h"

#include <QList>
#include <QString>

// Compares report rows read two ways (kept figures against a grouped read of
// the stored rows): the same keys in the same order, texts equal, numbers
// within a millionth of their size.
class ReportRowsMatch {
public:
    static bool same(const QList<ReportRow>& a, const QList<ReportRow>& b);
    static bool same(const QList<ProductProfitRow>& a, const QList<ProductProfitRow>& b);
    // The rows one a line, numbers with six decimals, for a failure message.
    static QString text(const QList<ReportRow>& rows);
    static QString text(const QList<ProductProfitRow>& rows);
    // Typed rows as cells under their fields' names, in field order (profit
    // rows as the profit table makes them); a value that is not there is a
    // null cell.
    static QList<ReportRow> cells(const QList<ProductProfitRow>& rows);
    static QList<ReportRow> cells(const QList<CustomerProductTotalRow>& rows);
    static QList<ReportRow> cells(const QList<DeferredSaleRow>& rows);
    static QList<ReportRow> cells(const QList<InvoiceCashRow>& rows);
    static QList<ReportRow> cells(const QList<EstimatedTaxRow>& rows);
    static QList<ReportRow> cells(const InvoiceCountSum& totals);
    // Texts as a statement hands them out (a null text a null of type
    // text), numbers of the kind read: exactly what the rows hold. The
    // warehouse stock rows carry the warehouse's id, name and code last.
    static QList<ReportRow> cells(const QList<InventoryReportRow>& rows);
    static QList<ReportRow> cells(const WarehouseStockList& list);
    // The counts as the inventory table makes their cells.
    static QList<ReportRow> cells(const QList<InventoryProductCountRow>& rows);
    static QList<ReportRow> cells(const QList<InventoryCategoryCountRow>& rows);
};
