#include "reports/report_catalogue.h"

#include "l10n/app_localizations.h"
#include "reports/report_spec_builders.h"

#include <QDate>

using L = AppLocalizations;

namespace {
using K = ReportCatalogue::Kind;
using R = ReportCatalogue::Route;
using P = ReportCatalogue::Parameter;
using B = ReportSpecBuilders;
using Entry = ReportCatalogue::Entry;

Entry screen(ReportCatalogue::Text title, R route, P parameter = P::None) {
    return {title, K::DedicatedScreen, route, parameter, nullptr, nullptr, -1};
}
Entry table(ReportCatalogue::Text title, ReportCatalogue::Builder build, P parameter = P::None) {
    return {title, K::Spec, R::Table, parameter, build, nullptr, -1};
}
// A table title that the report dialogs hand to a window of its own.
Entry window(ReportCatalogue::Text title, ReportCatalogue::Builder build, R route, int expenseKind, P parameter) {
    return {title, K::Spec, route, parameter, build, nullptr, expenseKind};
}
Entry notice(ReportCatalogue::Text title, ReportCatalogue::Text message) {
    return {title, K::Unsupported, R::Notice, P::None, nullptr, message, -1};
}

QStringList titlesOf(K kind) {
    QStringList out;
    for (const Entry& e : ReportCatalogue::entries()) {
        if (e.kind == kind) {
            out << e.title();
        }
    }
    return out;
}

QStringList textsOf(std::initializer_list<ReportCatalogue::Text> texts) {
    QStringList out;
    for (const ReportCatalogue::Text t : texts) {
        out << t();
    }
    return out;
}
} // namespace

const std::vector<ReportCatalogue::Entry>& ReportCatalogue::entries() {
    static const std::vector<Entry> all = {
        // Screens of their own.
        screen(&L::rcTitleCheques, R::Cheques),
        screen(&L::rcTitleCapital, R::Capital),
        screen(&L::rcTitleStoreMovement, R::StoreMovement),
        screen(&L::rcTitleStoreMovementChart, R::StoreMovementChart),
        screen(&L::rcTitleSalesInvoices, R::SalesInvoices),
        screen(&L::rcTitlePurchaseInvoices, R::PurchaseInvoices),
        screen(&L::rcTitleProfit, R::Profit, P::Warehouse),
        screen(&L::rcTitleStockCount, R::InventoryReport),
        screen(&L::rcTitleStockCountByCategory, R::InventoryReport),
        screen(&L::rcTitleStockCountForProduct, R::InventoryReport),
        screen(&L::rcTitleExpiry, R::InventoryReport),
        screen(&L::rcTitleProductMovement, R::InventoryReport),
        screen(&L::rcTitleDamaged, R::InventoryReport),
        // Sales.
        table(&L::rcTitleSales, &B::sales),
        table(&L::rcTitleDeferredSales, &B::deferredSales),
        table(&L::rcTitleSaleReturns, &B::saleReturns),
        table(&L::rcTitleCancelledSales, &B::cancelledSales),
        table(&L::rcTitleTaxByProduct, &B::taxByProduct, P::TaxPercent),
        table(&L::rcTitleTaxByCustomer, &B::taxByCustomer, P::TaxPercent),
        table(&L::rcTitleEditedSales, &B::editedSales),
        // Cash and zakat.
        window(&L::rcTitleCashMovement, &B::cashMovement, R::CashMovementWindow, -1, P::None),
        table(&L::rcTitleZakat, &B::zakat),
        // Customers.
        table(&L::rcTitleReceivables, &B::receivables),
        table(&L::rcTitleCustomerStatement, &B::customerStatement, P::Customer),
        table(&L::rcTitleCustomerOpening, &B::customerOpening),
        table(&L::rcTitleCustomerInvoices, &B::customerInvoices, P::Customer),
        table(&L::rcTitleCustomerInvoiceTotals, &B::customerInvoiceTotals, P::Customer),
        table(&L::rcTitleCustomerReceipts, &B::customerReceipts, P::Customer),
        table(&L::rcTitleCustomerSettlement, &B::customerSettlement, P::Customer),
        table(&L::rcTitleCustomerProducts, &B::customerProducts, P::Customer),
        table(&L::rcTitleCustomersDeferred, &B::customersDeferred),
        table(&L::rcTitleCustomersByPayment, &B::customersByPayment),
        // Purchases and suppliers.
        table(&L::rcTitlePurchases, &B::purchases),
        table(&L::rcTitlePurchaseReturns, &B::purchaseReturns),
        table(&L::rcTitleCancelledPurchases, &B::cancelledPurchases),
        table(&L::rcTitleSuppliersOutstanding, &B::suppliersOutstanding),
        table(&L::rcTitleSupplierStatement, &B::supplierStatement, P::Supplier),
        table(&L::rcTitleSupplierOpening, &B::supplierOpening),
        table(&L::rcTitleSupplierInvoices, &B::supplierInvoices, P::Supplier),
        table(&L::rcTitleSupplierInvoiceTotals, &B::supplierInvoiceTotals, P::Supplier),
        table(&L::rcTitleSupplierPayments, &B::supplierPayments, P::Supplier),
        table(&L::rcTitleSupplierSettlement, &B::supplierSettlement, P::Supplier),
        table(&L::rcTitleSupplierProducts, &B::supplierProducts, P::Supplier),
        table(&L::rcTitleSuppliersDeferred, &B::suppliersDeferred),
        table(&L::rcTitleSuppliersByPayment, &B::suppliersByPayment),
        // Expenses.
        window(&L::rcTitleExpenses, &B::expenses, R::ExpenseReportWindow, 0, P::None),
        window(&L::rcTitleExpensesByAccount, &B::expensesByAccount, R::ExpenseReportWindow, 1, P::None),
        window(&L::rcTitleExpensesForAccount, &B::expensesForAccount, R::ExpenseReportWindow, 2, P::ExpenseTitle),
        // Titles answered with a notice.
        notice(&L::rcTitleQuotes, &L::rcNoticeQuotes),
        notice(&L::rcTitleCustomerReturns, &L::rcNoticeCustomerReturns),
        notice(&L::rcTitleCustomerPayments, &L::rcNoticeCustomerPayments),
        notice(&L::rcTitlePurchaseOrders, &L::rcNoticePurchaseOrders),
        notice(&L::rcTitleSupplierReceipts, &L::rcNoticeSupplierReceipts),
    };
    return all;
}

const ReportCatalogue::Entry* ReportCatalogue::find(const QString& title) {
    for (const Entry& e : entries()) {
        if (e.title() == title) {
            return &e;
        }
    }
    return nullptr;
}

const QStringList& ReportCatalogue::dedicatedTitles() {
    static const QStringList titles = titlesOf(K::DedicatedScreen);
    return titles;
}

const QStringList& ReportCatalogue::specTitles() {
    static const QStringList titles = titlesOf(K::Spec);
    return titles;
}

const QStringList& ReportCatalogue::unsupportedTitles() {
    static const QStringList titles = titlesOf(K::Unsupported);
    return titles;
}

QStringList ReportCatalogue::allTitles() { return dedicatedTitles() + specTitles() + unsupportedTitles(); }

ReportCatalogue::Kind ReportCatalogue::kindOf(const QString& title) {
    const Entry* e = find(title);
    return e ? e->kind : Kind::Unknown;
}

ReportCatalogue::Route ReportCatalogue::routeOf(const QString& title) {
    const Entry* e = find(title);
    return e ? e->route : Route::Notice;
}

ReportCatalogue::Parameter ReportCatalogue::parameterOf(const QString& title) {
    const Entry* e = find(title);
    return e ? e->parameter : Parameter::None;
}

QString ReportCatalogue::noticeFor(const QString& title) {
    const Entry* e = find(title);
    return e && e->notice ? e->notice() : unknownTitleNotice();
}

QString ReportCatalogue::unknownTitleNotice() { return L::rcNoticeUnknown(); }
QString ReportCatalogue::noticeTitle() { return L::rcNoticeTitle(); }

const QStringList& ReportCatalogue::salesMenu() {
    static const QStringList titles =
        textsOf({&L::rcTitleSales, &L::rcTitleProfit, &L::rcTitleSalesInvoices, &L::rcTitleDeferredSales,
                 &L::rcTitleSaleReturns, &L::rcTitleCancelledSales, &L::rcTitleTaxByProduct, &L::rcTitleTaxByCustomer,
                 &L::rcTitleEditedSales});
    return titles;
}

const QStringList& ReportCatalogue::purchasesMenu() {
    static const QStringList titles = textsOf(
        {&L::rcTitlePurchases, &L::rcTitlePurchaseInvoices, &L::rcTitlePurchaseReturns, &L::rcTitleCancelledPurchases});
    return titles;
}

const QStringList& ReportCatalogue::cashScreenTitles() {
    static const QStringList titles = textsOf({&L::rcTitleZakat});
    return titles;
}

const QStringList& ReportCatalogue::customerScreenTitles() {
    static const QStringList titles =
        textsOf({&L::rcTitleCustomerStatement, &L::rcTitleCustomerInvoices, &L::rcTitleCustomerInvoiceTotals,
                 &L::rcTitleCustomerReceipts, &L::rcTitleCustomerSettlement, &L::rcTitleCustomerProducts,
                 &L::rcTitleCustomerOpening, &L::rcTitleCustomersDeferred, &L::rcTitleCustomersByPayment,
                 &L::rcTitleCustomerReturns, &L::rcTitleCustomerPayments, &L::rcTitleQuotes});
    return titles;
}

const QStringList& ReportCatalogue::supplierScreenTitles() {
    static const QStringList titles =
        textsOf({&L::rcTitleSupplierStatement, &L::rcTitleSupplierInvoices, &L::rcTitleSupplierInvoiceTotals,
                 &L::rcTitleSupplierPayments, &L::rcTitleSupplierSettlement, &L::rcTitleSupplierProducts,
                 &L::rcTitleSupplierOpening, &L::rcTitleSuppliersDeferred, &L::rcTitleSuppliersByPayment,
                 &L::rcTitleSupplierReceipts, &L::rcTitlePurchaseOrders});
    return titles;
}

QString ReportCatalogue::cashMovementTitle() { return L::rcTitleCashMovement(); }
QString ReportCatalogue::capitalTitle() { return L::rcTitleCapital(); }
QString ReportCatalogue::chequesTitle() { return L::rcTitleCheques(); }
QString ReportCatalogue::profitTitle() { return L::rcTitleProfit(); }
QString ReportCatalogue::salesInvoicesTitle() { return L::rcTitleSalesInvoices(); }
QString ReportCatalogue::storeMovementTitle() { return L::rcTitleStoreMovement(); }
QString ReportCatalogue::storeMovementChartTitle() { return L::rcTitleStoreMovementChart(); }

bool ReportCatalogue::showsMovementCards(const QString& title) { return title.contains(storeMovementTitle()); }

std::optional<int> ReportCatalogue::expenseReportKind(const QString& title) {
    const Entry* e = find(title);
    if (!e || e->route != Route::ExpenseReportWindow) {
        return std::nullopt;
    }
    return e->expenseKind;
}

bool ReportCatalogue::asksForSupplier(const QString& title) { return parameterOf(title) == Parameter::Supplier; }
bool ReportCatalogue::asksForCustomer(const QString& title) { return parameterOf(title) == Parameter::Customer; }

QString ReportCatalogue::fmtDay(const QDate& day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString ReportCatalogue::periodLine(const QDate& from, const QDate& to) {
    return L::rcPeriodLine(fmtDay(from), fmtDay(to));
}
