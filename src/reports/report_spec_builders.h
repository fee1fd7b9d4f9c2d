#pragma once

#include "cash/expense_row.h"
#include "foundation/service_exception.h"
#include "printing/report_row.h"
#include "reports/dashboard_figures.h"
#include "reports/deferred_sale_row.h"
#include "reports/product_profit_row.h"
#include "reports/query_report_spec.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

class AuditLog;
class CashBook;
class ExpenseService;
class PartnerService;
class ReportsService;
class ReturnsService;

// The services the table reports read from, all of the working session.
struct ReportSources {
    ReportsService& reports;
    PartnerService& partners;
    ReturnsService& returns;
    CashBook& cashBook;
    ExpenseService& expenses;
    AuditLog& audit;
    // The all-time home figures (cash balance and stock value).
    std::function<DashboardFigures()> kpi;
};

// What a table report is read for: the period (calendar days, both
// included), the customer or supplier and the expense title it was asked
// for, and the store's tax percent.
struct ReportInputs {
    QDate from;
    QDate to;
    QString partnerId;
    QString expenseTitle;
    double taxPercent = 0;
};

// A title that cannot run with the given inputs (an estimated tax without a
// tax percent): the message to show instead of a table.
class ReportNotice : public ServiceException {
public:
    using ServiceException::ServiceException;
};

// The table reports of the catalogue: each reads one query of the domain
// and gives its columns with their Arabic labels, its rows, the line under
// the title and, for some, the summary. The catalogue names the builder of
// each title; the shared tables (store movements, expenses, profit, invoice
// lists) are built here for the other views too.
class ReportSpecBuilders {
public:
    using Builder = QueryReportSpec (*)(const ReportSources& sources, const ReportInputs& inputs);
    // The one way a table report is read: the financial-reports right of
    // the working session first (a refusal throws), then the builder.
    static QueryReportSpec readTable(Builder build, const ReportSources& s, const ReportInputs& in);

    static QueryReportSpec sales(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec deferredSales(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec saleReturns(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec cancelledSales(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec taxByProduct(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec taxByCustomer(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec editedSales(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec cashMovement(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec zakat(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec receivables(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customerStatement(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customerOpening(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customerInvoices(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customerInvoiceTotals(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customerReceipts(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customerSettlement(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customerProducts(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customersDeferred(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec customersByPayment(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec purchases(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec purchaseReturns(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec cancelledPurchases(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec suppliersOutstanding(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec supplierStatement(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec supplierOpening(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec supplierInvoices(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec supplierInvoiceTotals(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec supplierPayments(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec supplierSettlement(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec supplierProducts(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec suppliersDeferred(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec suppliersByPayment(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec expenses(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec expensesByAccount(const ReportSources& s, const ReportInputs& in);
    static QueryReportSpec expensesForAccount(const ReportSources& s, const ReportInputs& in);

    // The deferred sales summary from the query's own rows: the count, the
    // totals, the paid amounts and the remaining amounts, each invoice's
    // remaining raised to 0 when it was paid beyond its total.
    static ReportRow deferredSummary(const QList<DeferredSaleRow>& raw);

    static QueryReportSpec storeMovementTable(ReportsService& reports, const QDate& from, const QDate& to);
    static QueryReportSpec expensesPeriodTable(const std::vector<ExpenseRow>& rows, const QDate& from, const QDate& to,
                                               const QString& titleSuffix = {});
    // The profit by product rows of a warehouse scope (none: all
    // warehouses) under their title and period, and that line under the
    // title alone.
    static QueryReportSpec profit(const QList<ProductProfitRow>& rows, const QDate& from, const QDate& to,
                                  const QString& scopeLabel);
    static QString profitSubtitle(const QDate& from, const QDate& to, const QString& scopeLabel);
    // The newest 200 sales or purchase invoices of the period, of one
    // payment kind when given.
    static QueryReportSpec invoiceList(ReportsService& reports, bool sales, const QDate& from, const QDate& to,
                                       const QString& paymentKind = {});
};
