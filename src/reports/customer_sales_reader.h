#pragma once

#include "printing/report_row.h"
#include "reports/customer_product_total_row.h"
#include "reports/estimated_tax_row.h"
#include "reports/invoice_count_sum.h"
#include "reports/report_period.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

// A period's sales per customer as bound statements on a given connection:
// the estimated tax by customer, the top customers by sales, one
// customer's invoice count and sum and what it bought of each product.
// The sums come from the kept customer sales of whole years and months and
// from the invoices of the days around them (KeptSalesPieces); they equal
// one grouped read of the period's invoices and item lines (`grouped…`),
// which a period without valid days reads instead.
class CustomerSalesReader {
public:
    // A row per customer with item lines in the period: the customer's
    // name (`noCustomerName` for an invoice without a known customer) and
    // the estimated tax (the line totals × taxPercent ÷ 100); by name, then
    // id.
    static QList<EstimatedTaxRow> taxRows(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                          const ReportPeriod& period, double taxPercent,
                                          const QString& noCustomerName);
    static QList<EstimatedTaxRow> groupedTaxRows(QSqlDatabase& db, const QString& organizationId,
                                                 const QString& branchId, const ReportPeriod& period,
                                                 double taxPercent, const QString& noCustomerName);
    // The row of a statement that selects the name and the tax first.
    static EstimatedTaxRow taxRowOf(const QSqlQuery& q);
    // At most `limit` rows of the customers with the most sales in the
    // period, highest first, then by name: customerName (the name, "-"
    // when the invoice names no known customer), invoicesCount, totalSales.
    static QList<ReportRow> topBySales(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                       const ReportPeriod& period, int limit);
    static QList<ReportRow> groupedTopBySales(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                              const ReportPeriod& period, int limit);
    // The count and sum of the customer's invoices.
    static InvoiceCountSum invoiceTotals(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                         const ReportPeriod& period, const QString& customerId);
    static InvoiceCountSum groupedInvoiceTotals(QSqlDatabase& db, const QString& organizationId,
                                                const QString& branchId, const ReportPeriod& period,
                                                const QString& customerId);
    // What the customer bought of each product in the period, by name, then
    // product id (a product gone since or of another branch reads "?"): the
    // customer's kept sales of whole months by product
    // (CustomerProductSalesSchema) and its invoices' lines of the days
    // around them, joined to the catalogue.
    static QList<CustomerProductTotalRow> productTotals(QSqlDatabase& db, const QString& organizationId,
                                                        const QString& branchId, const ReportPeriod& period,
                                                        const QString& customerId);
    static QList<CustomerProductTotalRow> groupedProductTotals(QSqlDatabase& db, const QString& organizationId,
                                                               const QString& branchId, const ReportPeriod& period,
                                                               const QString& customerId);
};
