#pragma once

#include "foundation/book_limits.h"
#include "printing/report_row.h"
#include "reports/inventory_report_row.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <vector>

struct PartnerBalanceRow;

// The display rows of the classic reports: the stock of every product, the
// customer and supplier balances and the cash-box rows, each keyed by its
// Arabic column labels in column order, with the texts of the report
// formatters (two-decimal money, whole quantities without decimals,
// "yyyy-MM-dd HH:mm" moments). A missing number counts as 0. Pure.
class ClassicReportFormatters {
public:
    // Balances within this distance of 0 are settled.
    static constexpr double kSettledTolerance = BookLimits::kTolerance;

    static QList<ReportRow> localizeInventory(const QList<InventoryReportRow>& rows);
    static QList<ReportRow> localizeCustomerBalances(const std::vector<PartnerBalanceRow>& rows);
    // A positive supplier balance is money the store owes: its status is
    // the customer wording of the negated balance; the amount keeps its sign.
    static QList<ReportRow> localizeSupplierBalances(const std::vector<PartnerBalanceRow>& rows);
    static QList<ReportRow> localizeCashMovements(const std::vector<QVariantMap>& rows);
    // Number of products, total quantity and total stock value, in that
    // order, label to text.
    static ReportRow inventoryTotals(const QList<InventoryReportRow>& rows);

    // The customer wording: above the tolerance "عليه (ذمة)", below its
    // negative "له (رصيد دائن)", between "مسوّى".
    static QString balanceStatusAr(double balance);
    // "in" and "out" (trimmed, any case) to their labels; other codes
    // unchanged; blank "-".
    static QString cashTransactionTypeAr(const QString& type);
};
