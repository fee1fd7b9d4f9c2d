/*
 * Lays the dashboard out as a table of text for export, with an item, a value and a count in each
 * row. A fixed list of lines decides the order and says which amount and which count each row
 * shows; rows() looks these up, formats them and files each cell under its translated column
 * header. The titles for a period or a single day are made separately, in the same choice of
 * language.
 */
#include "reports/store_movement_export_table.h"

#include "l10n/app_text_table.h"
#include "printing/report_export_helper.h"
#include "reports/store_movement_dashboard.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

namespace {
using Language = AppLocaleState::Language;

// Two languages are offered: whatever is not English is Arabic.
Language languageOf(bool english) { return english ? Language::English : Language::Arabic; }

// The keys are plain strings that the compiler cannot check, so they must be spelled exactly as
// the dashboard's amounts and counts are keyed.
struct ExportLine {
    AppTextKey label;
    const char* amountKey;
    const char* countKey; // none: nullptr
};

// The rows in their printed order.
const QList<ExportLine>& exportLines() {
    // Amounts and counts are looked up in separate collections, so "cashSales" can stand in both
    // columns and mean a sum in one and a number in the other. Net and total sales share the count
    // of sales invoices.
    static const QList<ExportLine> lines{
        {AppTextKey::smdRowCashBalance, "cashBalance", nullptr},
        {AppTextKey::smdRowCashPeriod, "cashBalancePeriod", nullptr},
        {AppTextKey::smdRowNetSales, "netSales", "salesInvoices"},
        {AppTextKey::smdRowTotalSales, "totalSales", "salesInvoices"},
        {AppTextKey::smdRowCashSales, "cashSales", "cashSales"},
        {AppTextKey::smdRowDeferredSales, "deferredSales", "deferredSales"},
        {AppTextKey::smdRowCardSales, "cardSales", "cardSales"},
        {AppTextKey::smdRowCheckSales, "checkSales", "checkSales"},
        {AppTextKey::smdRowSalesReturns, "salesReturns", "salesReturns"},
        {AppTextKey::smdRowSalesDiscounts, "salesDiscounts", nullptr},
        {AppTextKey::smdRowSalesTax, "salesTax", nullptr},
        {AppTextKey::smdRowTotalPurchases, "totalPurchases", "purchaseInvoices"},
        {AppTextKey::smdRowCashPurchases, "cashPurchases", "cashPurchases"},
        {AppTextKey::smdRowDeferredPurchases, "deferredPurchases", "deferredPurchases"},
        {AppTextKey::smdRowCardPurchases, "cardPurchases", "cardPurchases"},
        {AppTextKey::smdRowCheckPurchases, "checkPurchases", "checkPurchases"},
        {AppTextKey::smdRowPurchaseReturns, "purchaseReturns", "purchaseReturns"},
        {AppTextKey::smdRowGrossProfit, "grossProfit", nullptr},
        {AppTextKey::smdRowExpenses, "totalExpenses", "totalExpenses"},
        {AppTextKey::smdRowNetProfit, "netProfitAfterExpenses", nullptr},
        {AppTextKey::smdRowCustomerPayments, "customerPayments", "customerPayments"},
        {AppTextKey::smdRowSupplierPayments, "supplierPayments", "supplierPayments"},
        {AppTextKey::smdRowCustomerInvoices, "customerRemainingInvoices", nullptr},
        {AppTextKey::smdRowCustomerOpening, "customerRemainingOpening", nullptr},
        {AppTextKey::smdRowSupplierInvoices, "supplierRemainingInvoices", nullptr},
        {AppTextKey::smdRowSupplierOpening, "supplierRemainingOpening", nullptr},
    };
    return lines;
}

// "#,##0.00" with Western digits; a value that rounds to zero has no sign.
QString exportMoney(double value, const QString& currencyCode) {
    // For example, -0.004 rounds to zero cents and prints "0.00" rather than "-0.00", while -0.006
    // still prints "-0.01".
    if (std::abs(std::round(value * 100.0)) == 0.0) {
        value = 0.0;
    }
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString text = english.toString(value, 'f', 2);
    const QString code = currencyCode.trimmed();
    // 1234.5 with the code "USD" gives "1,234.50 USD"; a blank code leaves no trailing space.
    return code.isEmpty() ? text : text + QLatin1Char(' ') + code;
}
} // namespace

// rows() takes these by position, so the order item, value, count must hold.
QStringList StoreMovementExportTable::headers(bool english) {
    const Language language = languageOf(english);
    return {AppTextTable::text(AppTextKey::smdExportItem, language),
            AppTextTable::text(AppTextKey::smdExportValue, language),
            AppTextTable::text(AppTextKey::smdExportCount, language)};
}

QList<ReportRow> StoreMovementExportTable::rows(const StoreMovementDashboard& dashboard, bool english,
                                                const QString& currencyCode) {
    const Language language = languageOf(english);
    // The header texts double as the cell keys, so a reader of the rows must ask for headers()
    // with the same language flag.
    const QStringList keys = headers(english);
    QList<ReportRow> out;
    for (const ExportLine& line : exportLines()) {
        // A line without a count key takes 0 and so shows the same dash as a count of zero.
        const qint64 count = line.countKey ? dashboard.count(QString::fromLatin1(line.countKey)) : 0;
        out.append({{keys[0], AppTextTable::text(line.label, language)},
                    {keys[1], exportMoney(dashboard.amount(QString::fromLatin1(line.amountKey)), currencyCode)},
                    {keys[2], count >= 1 ? QString::number(count) : QStringLiteral("—")}});
    }
    return out;
}

// The cells made by rows() are already text and pass through unchanged; an empty value becomes an
// empty cell.
QString StoreMovementExportTable::formatCell(const QVariant& value) {
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

// The dates fill the title's places in the order first day, last day. startOfDay gives the first
// moment that exists on that date, even where a clock change skips midnight.
QString StoreMovementExportTable::periodTitle(bool english, const QDate& from, const QDate& to) {
    return AppTextTable::format(AppTextKey::smdExportPeriodTitle, languageOf(english),
                                {ReportExportHelper::pdfFormatCalendarDate(from.startOfDay()),
                                 ReportExportHelper::pdfFormatCalendarDate(to.startOfDay())});
}

QString StoreMovementExportTable::todayTitle(bool english, const QDate& day) {
    return AppTextTable::format(AppTextKey::smdExportTodayTitle, languageOf(english),
                                {ReportExportHelper::pdfFormatCalendarDate(day.startOfDay())});
}
