#pragma once

#include "invoicing/invoice_list_row.h"
#include "printing/report_row.h"
#include "reports/dashboard_cache_policy.h"
#include "reports/invoice_count_sum.h"
#include "reports/cash_movement_report.h"
#include "reports/classic_reports_reader.h"
#include "reports/customer_product_total_row.h"
#include "reports/damaged_stock_row.h"
#include "reports/deferred_sale_row.h"
#include "reports/estimated_tax_row.h"
#include "reports/expiry_report_row.h"
#include "reports/inventory_count_row.h"
#include "reports/inventory_report_row.h"
#include "reports/invoice_cash_row.h"
#include "reports/invoice_list_query.h"
#include "reports/invoice_period_summary.h"
#include "reports/inventory_stock_pages.h"
#include "reports/partner_deferred_total_row.h"
#include "reports/payment_type_total_row.h"
#include "reports/period_totals.h"
#include "reports/product_movement_row.h"
#include "reports/product_profit_reader.h"
#include "reports/report_period.h"
#include "reports/report_statement.h"
#include "reports/stock_movement_report_row.h"
#include "reports/store_movement_daily_activity.h"
#include "reports/store_movement_dashboard.h"
#include "reports/store_movement_summary_reader.h"
#include "reports/warehouse_stock_list.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DirectStatement;
class DomainContext;
class InventoryService;
class PartnerService;
class PeriodFiguresReader;

// The report queries of the store: invoices, payments and partners of a
// period, stock, inventory counts and profit, and the store-movement
// summary. Every statement is bound and limited to the working session's
// organization and branch, and needs the right to view financial reports.
//
// Sales count when their status (none reads "posted") is neither "voided"
// nor "quote"; purchases when it is not "voided"; returns when their status
// is not "voided". A period is two calendar days, both included. Readers
// return typed records. Lists read page by page are ordered
// by their date and then by id, so a page never repeats or skips a row of
// equal date.
class ReportsService {
public:
    ReportsService(DomainContext& context, PartnerService& partners, InventoryService& inventory);
    ~ReportsService();

    // ---- Invoices, payments and partners ----
    // Newest first. A payment-kind filter ("cash", "deferred", "card",
    // "check"; empty: none) matches the stored type after normalisation
    // ("card" takes wallet and bank, transfer and wire included); invoices
    // paid by splits match when one of their splits does and come after the
    // single-kind ones. Without a limit the whole period; with one a page of
    // 1 to 200 rows from offset (0 at least).
    QList<InvoiceListRow> salesInvoicesBetween(const QDate& from, const QDate& to, const QString& paymentKind = {},
                                               std::optional<int> limit = std::nullopt, int offset = 0);
    QList<InvoiceListRow> purchaseInvoicesBetween(const QDate& from, const QDate& to, const QString& paymentKind = {},
                                                  std::optional<int> limit = std::nullopt, int offset = 0);
    // The deferred sales newest first, read in parts when long (ReportLists).
    QList<DeferredSaleRow> salesDeferredBetween(const QDate& from, const QDate& to);
    // The same invoices handed one by one to `each` on their stored row
    // (ReportLists::readDeferredSales), for a list made straight from them.
    void readSalesDeferredBetween(const QDate& from, const QDate& to,
                                  const std::function<void(const DirectStatement&)>& each);
    // Invoices without any item: the opening balances, newest first.
    QList<InvoiceListRow> salesOpeningBalancesBetween(const QDate& from, const QDate& to);
    QList<InvoiceListRow> purchaseOpeningBalancesBetween(const QDate& from, const QDate& to);
    // The same invoices handed one by one to `each` on their stored row:
    // id, invoiceDate, total, paymentType, the partner's id and name.
    void readSalesOpeningBalancesBetween(const QDate& from, const QDate& to,
                                         const std::function<void(const DirectStatement&)>& each);
    void readPurchaseOpeningBalancesBetween(const QDate& from, const QDate& to,
                                            const std::function<void(const DirectStatement&)>& each);
    // Count and sum of the period's invoices; with a payment-kind filter, of
    // the invoices that filter lists (splits included).
    InvoiceCountSum salesInvoicesBetweenSummary(const QDate& from, const QDate& to, const QString& paymentKind = {});
    InvoiceCountSum purchaseInvoicesBetweenSummary(const QDate& from, const QDate& to,
                                                   const QString& paymentKind = {});
    // The whole filtered list of a period for a reader on its own
    // connection (a document built off the interface thread): the session's
    // right is checked here and its scope handed over.
    InvoiceListQuery::Scope invoiceListScope(bool sales, const QDate& from, const QDate& to,
                                             const QString& paymentKind);
    InvoicePeriodSummary salesSummaryBetween(const QDate& from, const QDate& to);
    InvoicePeriodSummary purchasesSummaryBetween(const QDate& from, const QDate& to);
    // By stored payment type, in code order.
    QList<PaymentTypeTotalRow> salesTotalsByPaymentTypeBetween(const QDate& from, const QDate& to);
    QList<PaymentTypeTotalRow> purchaseTotalsByPaymentTypeBetween(const QDate& from, const QDate& to);
    // The deferred invoices by partner, the largest sum first, then by name.
    QList<PartnerDeferredTotalRow> deferredSalesTotalsByCustomerBetween(const QDate& from, const QDate& to);
    QList<PartnerDeferredTotalRow> deferredPurchasesTotalsBySupplierBetween(const QDate& from, const QDate& to);
    // The count and sum of one partner's counted invoices of the period.
    InvoiceCountSum customerInvoiceTotalsBetween(const QString& customerId, const QDate& from, const QDate& to);
    InvoiceCountSum supplierInvoiceTotalsBetween(const QString& supplierId, const QDate& from, const QDate& to);
    // By product name, then product id.
    QList<CustomerProductTotalRow> customerProductTotalsBetween(const QString& customerId, const QDate& from,
                                                                const QDate& to);
    // Newest first, read in parts when long (ReportLists).
    QList<InvoiceCashRow> cashReceiptsFromCustomerSalesBetween(const QString& customerId, const QDate& from,
                                                               const QDate& to);
    QList<InvoiceCashRow> cashPaymentsToSupplierPurchasesBetween(const QString& supplierId, const QDate& from,
                                                                 const QDate& to);
    // A flat percent of the items' line totals (the store's tax percent, not
    // the invoices' own tax).
    QList<EstimatedTaxRow> estimatedSalesTaxByCustomerBetween(const QDate& from, const QDate& to, double taxPercent);
    QList<EstimatedTaxRow> estimatedSalesTaxByProductBetween(const QDate& from, const QDate& to, double taxPercent);

    // ---- Stock, inventory and profit (frozen products are never listed) ----
    // Revenue, cost at today's cost price and gross profit per product sold.
    QList<ProductProfitRow> profitByProductBetween(const QDate& from, const QDate& to,
                                                   const std::optional<QString>& warehouseId = std::nullopt);
    // The same rows for a reader on its own connection (a long period read
    // off the interface thread): the right is checked here and the scope
    // handed over.
    ProductProfitReader::Request profitRequest(const QDate& from, const QDate& to,
                                               const std::optional<QString>& warehouseId = std::nullopt);
    // One warehouse's stock list (the default warehouse for an empty id),
    // under the warehouse's stored name (the reports' fallback name when it
    // is not found) and code (ReportLists::warehouseStock).
    WarehouseStockList listWarehouseStockReport(const QString& warehouseId);
    // Without a warehouse every product that is not frozen, by name (plain
    // text order) with its kept total; with one only the products of a
    // quantity above 0 there, by name without regard to case.
    QList<InventoryReportRow> inventoryReport(const std::optional<QString>& warehouseId = std::nullopt);
    // The stock report one page at a time, and the figures of every row it
    // lists (InventoryStockPages).
    InventoryStockPage inventoryStockPage(const InventoryStockQuery& query,
                                          const std::optional<InventoryPageCursor>& after = std::nullopt,
                                          int limit = InventoryStockPages::kPageRows);
    InventoryReportStats inventoryStockFigures(const InventoryStockQuery& query);
    // The scope and file of the session's reads, for a reader on a
    // worker's own connection: the one way a screen hands work to a worker.
    // The right is checked first: the financial-reports right for a report,
    // only a working session for the home dashboard's figures, which every
    // role sees.
    struct ReaderScope {
        QString databasePath;
        QString organizationId;
        QString branchId;
    };
    enum class ReaderRight { financialReports, dashboard };
    ReaderScope readerScope(ReaderRight right = ReaderRight::financialReports);
    // The all-warehouses form of inventoryReport on a given connection for
    // the organization and branch handed in (a worker's own connection).
    static QList<InventoryReportRow> inventoryReportOn(QSqlDatabase& db, const QString& organizationId,
                                                       const QString& branchId);
    // What the classic reports read, for a worker to read it on its own
    // connection; checks the financial-reports right.
    ClassicReportsReader::Request classicReportsRequest(const std::optional<QDate>& from, const std::optional<QDate>& to,
                                                        int cashRows);
    // The cash-box movements of a period in their shown form with their
    // totals (CashMovementReport), as the cash-movement report shows them.
    CashMovementReport cashMovementReportBetween(const QDate& from, const QDate& to);
    // Newest first (date, then id).
    QList<StockMovementReportRow> stockMovementsBetween(const QDate& from, const QDate& to);
    // The period's movements summed per calendar day (the day and the sum
    // of |quantity| that day), oldest first.
    QList<StockActivityDay> stockActivityByDayBetween(const QDate& from, const QDate& to);
    QList<ProductMovementRow> stockMovementsForProductsBetween(const QStringList& productIds, const QDate& from,
                                                               const QDate& to,
                                                               const std::optional<QString>& warehouseId = std::nullopt);
    // By expiry date, then product and warehouse name.
    QList<ExpiryReportRow> inventoryExpiryBetween(const QDate& from, const QDate& to,
                                                  const std::optional<QString>& warehouseId = std::nullopt);
    // The count (stock + sold − returned) of the listed products by name,
    // and of every category with stock, sales or returns by category name.
    QList<InventoryProductCountRow> inventoryProductCountBetween(const QDate& from, const QDate& to,
                                                                 const QStringList& productIds,
                                                                 const std::optional<QString>& warehouseId);
    QList<InventoryCategoryCountRow> inventoryCategoryCountBetween(const QDate& from, const QDate& to,
                                                                   const std::optional<QString>& warehouseId);
    QList<DamagedStockRow> damagedStockBetween(const QDate& from, const QDate& to,
                                               const std::optional<QString>& warehouseId = std::nullopt);

    // ---- Store movement ----
    // The period's dashboard; kept 45 seconds per organization, branch,
    // period and tax percent. Callers get their own copy.
    StoreMovementDashboard storeMovementSummaryBetween(const QDate& from, const QDate& to, double taxPercent);
    // The same in three steps, for a screen that reads it on a worker: the
    // kept dashboard if still fresh; else what the reader needs (the right
    // checked, the partners' kept figures read here), read on the worker's
    // own connection (StoreMovementSummaryReader::readOn), then kept.
    std::optional<StoreMovementDashboard> keptStoreMovementSummary(const QDate& from, const QDate& to,
                                                                   double taxPercent);
    StoreMovementSummaryReader::Request storeMovementSummaryRequest(const QDate& from, const QDate& to,
                                                                    double taxPercent);
    void keepStoreMovementSummary(const StoreMovementSummaryReader::Request& request,
                                  const StoreMovementDashboard& dashboard);
    // The store-movement cache's key: organization|branch|first day's start|
    // last day's end|tax percent with at least one decimal ("15.0").
    static QString storeMovementCacheKey(const QString& organizationId, const QString& branchId,
                                         const QDate& from, const QDate& to, double taxPercent);
    void invalidateDashboardCaches();
    // Throws the refusal unless the working session may view financial
    // reports (never opens a session for it).
    void requireReportsRight() const;
    DashboardCachePolicy& cachePolicy() { return *_cache; }

    // The normalised payment type of a column, written in SQL.
    static QString normalizedPaymentTypeSql(const QString& column);

private:
    struct StoredDashboard {
        QString key;
        StoreMovementDashboard dashboard;
        qint64 storedTick = 0;
    };
    QSqlDatabase requireReports(QString& organizationId, QString& branchId);
    QList<InvoiceListRow> invoicesBetween(bool sales, const QDate& from, const QDate& to, const QString& paymentKind,
                                          std::optional<int> limit, int offset);
    QList<PaymentTypeTotalRow> totalsByPaymentType(bool sales, const QDate& from, const QDate& to);
    // The statement of an inventory count: per product, or summed by
    // category name.
    ReportStatement countStatement(QSqlDatabase& db, const QString& org, const QString& branch,
                                   const ReportPeriod& period, const std::optional<QStringList>& productIds,
                                   const std::optional<QString>& warehouseId, bool byCategory = false);

    DomainContext& _context;
    PartnerService& _partners;
    InventoryService& _inventory;
    std::unique_ptr<DashboardCachePolicy> _cache;
    std::optional<StoredDashboard> _storeMovement;
};
