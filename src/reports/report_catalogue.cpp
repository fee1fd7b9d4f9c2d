/*
 * Keeps one fixed table that ties a report id to its title, kind, route, parameter and, depending
 * on the kind, a builder or a notice text, and answers questions about reports from it. Lookups by
 * id go through find(), which uses the id's numeric value as the table index, while the lists by
 * kind are filtered from the same table. Menu and screen lists are written out separately, so a
 * new report needs a table entry and, to appear in one of them, a place there too. Titles and
 * notices are stored as functions and called on request.
 */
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

using Id = ReportId;

// Leaves both the builder and the notice null, so code holding an Entry has to look at its kind
// before calling either.
Entry screen(Id id, ReportCatalogue::Text title, R route, P parameter = P::None) {
    return {id, title, K::DedicatedScreen, route, parameter, nullptr, nullptr, -1};
}
// Stores the builder's address without calling it, so setting up the catalogue runs no report.
Entry table(Id id, ReportCatalogue::Text title, ReportCatalogue::Builder build, P parameter = P::None) {
    return {id, title, K::Spec, R::Table, parameter, build, nullptr, -1};
}
// A table report that the report dialogs hand to a window of its own.
Entry window(Id id, ReportCatalogue::Text title, ReportCatalogue::Builder build, R route, int expenseKind,
             P parameter) {
    // The kind stays K::Spec, so specReports() lists these beside the plain tables and only the
    // route tells them apart. expenseKind counts only with R::ExpenseReportWindow; the cash
    // movement entry passes -1.
    return {id, title, K::Spec, route, parameter, build, nullptr, expenseKind};
}
// Pairs R::Notice with a message, so routeOf() and noticeFor() agree for these titles.
Entry notice(Id id, ReportCatalogue::Text title, ReportCatalogue::Text message) {
    return {id, title, K::Unsupported, R::Notice, P::None, nullptr, message, -1};
}

// Keeps the table's order, so moving an entry also moves it in the list of its kind.
QList<ReportId> reportsOf(K kind) {
    QList<ReportId> out;
    for (const Entry& e : ReportCatalogue::entries()) {
        if (e.kind == kind) {
            out << e.id;
        }
    }
    return out;
}
} // namespace

// Built on the first call and constant afterwards, so pointers into it stay valid while the
// program runs. An entry's position must equal its id's numeric value: one inserted out of place
// shifts those after it, and find() then stops matching them. Six entries share
// R::InventoryReport, so the route alone does not say which of them was asked for; the id has to
// go along with it.
const std::vector<ReportCatalogue::Entry>& ReportCatalogue::entries() {
    static const std::vector<Entry> all = {
        // Screens of their own.
        screen(Id::Cheques, &L::rcTitleCheques, R::Cheques),
        screen(Id::Capital, &L::rcTitleCapital, R::Capital),
        screen(Id::StoreMovement, &L::rcTitleStoreMovement, R::StoreMovement),
        screen(Id::StoreMovementChart, &L::rcTitleStoreMovementChart, R::StoreMovementChart),
        screen(Id::SalesInvoices, &L::rcTitleSalesInvoices, R::SalesInvoices),
        screen(Id::PurchaseInvoices, &L::rcTitlePurchaseInvoices, R::PurchaseInvoices),
        screen(Id::Profit, &L::rcTitleProfit, R::Profit, P::Warehouse),
        screen(Id::StockCount, &L::rcTitleStockCount, R::InventoryReport),
        screen(Id::StockCountByCategory, &L::rcTitleStockCountByCategory, R::InventoryReport),
        screen(Id::StockCountForProduct, &L::rcTitleStockCountForProduct, R::InventoryReport),
        screen(Id::Expiry, &L::rcTitleExpiry, R::InventoryReport),
        screen(Id::ProductMovement, &L::rcTitleProductMovement, R::InventoryReport),
        screen(Id::Damaged, &L::rcTitleDamaged, R::InventoryReport),
        // Sales.
        table(Id::Sales, &L::rcTitleSales, &B::sales),
        table(Id::DeferredSales, &L::rcTitleDeferredSales, &B::deferredSales),
        table(Id::SaleReturns, &L::rcTitleSaleReturns, &B::saleReturns),
        table(Id::CancelledSales, &L::rcTitleCancelledSales, &B::cancelledSales),
        table(Id::TaxByProduct, &L::rcTitleTaxByProduct, &B::taxByProduct, P::TaxPercent),
        table(Id::TaxByCustomer, &L::rcTitleTaxByCustomer, &B::taxByCustomer, P::TaxPercent),
        table(Id::EditedSales, &L::rcTitleEditedSales, &B::editedSales),
        // Cash and zakat.
        window(Id::CashMovement, &L::rcTitleCashMovement, &B::cashMovement, R::CashMovementWindow, -1,
               P::None),
        table(Id::Zakat, &L::rcTitleZakat, &B::zakat),
        // Customers.
        table(Id::Receivables, &L::rcTitleReceivables, &B::receivables),
        table(Id::CustomerStatement, &L::rcTitleCustomerStatement, &B::customerStatement, P::Customer),
        table(Id::CustomerOpening, &L::rcTitleCustomerOpening, &B::customerOpening),
        table(Id::CustomerInvoices, &L::rcTitleCustomerInvoices, &B::customerInvoices, P::Customer),
        table(Id::CustomerInvoiceTotals, &L::rcTitleCustomerInvoiceTotals, &B::customerInvoiceTotals,
              P::Customer),
        table(Id::CustomerReceipts, &L::rcTitleCustomerReceipts, &B::customerReceipts, P::Customer),
        table(Id::CustomerSettlement, &L::rcTitleCustomerSettlement, &B::customerSettlement, P::Customer),
        table(Id::CustomerProducts, &L::rcTitleCustomerProducts, &B::customerProducts, P::Customer),
        table(Id::CustomersDeferred, &L::rcTitleCustomersDeferred, &B::customersDeferred),
        table(Id::CustomersByPayment, &L::rcTitleCustomersByPayment, &B::customersByPayment),
        // Purchases and suppliers.
        table(Id::Purchases, &L::rcTitlePurchases, &B::purchases),
        table(Id::PurchaseReturns, &L::rcTitlePurchaseReturns, &B::purchaseReturns),
        table(Id::CancelledPurchases, &L::rcTitleCancelledPurchases, &B::cancelledPurchases),
        table(Id::SuppliersOutstanding, &L::rcTitleSuppliersOutstanding, &B::suppliersOutstanding),
        table(Id::SupplierStatement, &L::rcTitleSupplierStatement, &B::supplierStatement, P::Supplier),
        table(Id::SupplierOpening, &L::rcTitleSupplierOpening, &B::supplierOpening),
        table(Id::SupplierInvoices, &L::rcTitleSupplierInvoices, &B::supplierInvoices, P::Supplier),
        table(Id::SupplierInvoiceTotals, &L::rcTitleSupplierInvoiceTotals, &B::supplierInvoiceTotals,
              P::Supplier),
        table(Id::SupplierPayments, &L::rcTitleSupplierPayments, &B::supplierPayments, P::Supplier),
        table(Id::SupplierSettlement, &L::rcTitleSupplierSettlement, &B::supplierSettlement, P::Supplier),
        table(Id::SupplierProducts, &L::rcTitleSupplierProducts, &B::supplierProducts, P::Supplier),
        table(Id::SuppliersDeferred, &L::rcTitleSuppliersDeferred, &B::suppliersDeferred),
        table(Id::SuppliersByPayment, &L::rcTitleSuppliersByPayment, &B::suppliersByPayment),
        // Expenses.
        window(Id::Expenses, &L::rcTitleExpenses, &B::expenses, R::ExpenseReportWindow, 0, P::None),
        window(Id::ExpensesByAccount, &L::rcTitleExpensesByAccount, &B::expensesByAccount,
               R::ExpenseReportWindow, 1, P::None),
        window(Id::ExpensesForAccount, &L::rcTitleExpensesForAccount, &B::expensesForAccount,
               R::ExpenseReportWindow, 2, P::ExpenseTitle),
        // Titles answered with a notice.
        notice(Id::Quotes, &L::rcTitleQuotes, &L::rcNoticeQuotes),
        notice(Id::CustomerReturns, &L::rcTitleCustomerReturns, &L::rcNoticeCustomerReturns),
        notice(Id::CustomerPayments, &L::rcTitleCustomerPayments, &L::rcNoticeCustomerPayments),
        notice(Id::PurchaseOrders, &L::rcTitlePurchaseOrders, &L::rcNoticePurchaseOrders),
        notice(Id::SupplierReceipts, &L::rcTitleSupplierReceipts, &L::rcNoticeSupplierReceipts),
    };
    return all;
}

// Returns null for an id without a matching entry, and the callers below each turn that into their
// own fallback.
const ReportCatalogue::Entry* ReportCatalogue::find(ReportId id) {
    // The table is in the enumeration's order (a test holds it so).
    const std::vector<Entry>& all = entries();
    // A negative id would wrap to a huge unsigned value here and fail the range test below.
    const auto i = static_cast<std::size_t>(id);
    // The size is tested before the element is read, and comparing the stored id makes a misplaced
    // entry count as not found instead of answering for another report.
    return i < all.size() && all[i].id == id ? &all[i] : nullptr;
}

// Calls the title function each time instead of keeping its text; an unmatched id gives an empty
// string.
QString ReportCatalogue::titleOf(ReportId id) {
    const Entry* e = find(id);
    return e ? e->title() : QString();
}

// The filter runs once, on the first call, and later calls return the same list.
const QList<ReportId>& ReportCatalogue::dedicatedReports() {
    static const QList<ReportId> reports = reportsOf(K::DedicatedScreen);
    return reports;
}

const QList<ReportId>& ReportCatalogue::specReports() {
    static const QList<ReportId> reports = reportsOf(K::Spec);
    return reports;
}

const QList<ReportId>& ReportCatalogue::unsupportedReports() {
    static const QList<ReportId> reports = reportsOf(K::Unsupported);
    return reports;
}

// Joins the three lists into a new list on each call. An entry has one kind, so no report appears
// twice.
QList<ReportId> ReportCatalogue::allReports() {
    return dedicatedReports() + specReports() + unsupportedReports();
}

// No table entry carries Kind::Unknown, so that result means find() had no match.
ReportCatalogue::Kind ReportCatalogue::kindOf(ReportId id) {
    const Entry* e = find(id);
    return e ? e->kind : Kind::Unknown;
}

// An unmatched id is routed to the notice, where noticeFor() supplies the text for an unknown
// title.
ReportCatalogue::Route ReportCatalogue::routeOf(ReportId id) {
    const Entry* e = find(id);
    return e ? e->route : Route::Notice;
}

ReportCatalogue::Parameter ReportCatalogue::parameterOf(ReportId id) {
    const Entry* e = find(id);
    return e ? e->parameter : Parameter::None;
}

// The general text also covers reports that exist but have no message: Sales is in the table with
// a null notice, so it gets the same answer as an unmatched id.
QString ReportCatalogue::noticeFor(ReportId id) {
    const Entry* e = find(id);
    return e && e->notice ? e->notice() : unknownTitleNotice();
}

QString ReportCatalogue::unknownTitleNotice() { return L::rcNoticeUnknown(); }
QString ReportCatalogue::noticeTitle() { return L::rcNoticeTitle(); }

// Mixes kinds: Profit and SalesInvoices open screens while the others are tables, so a chosen item
// must be handled by its own route.
const QList<ReportId>& ReportCatalogue::salesMenu() {
    static const QList<ReportId> reports{Id::Sales,         Id::Profit,        Id::SalesInvoices,
                                         Id::DeferredSales, Id::SaleReturns,   Id::CancelledSales,
                                         Id::TaxByProduct,  Id::TaxByCustomer, Id::EditedSales};
    return reports;
}

const QList<ReportId>& ReportCatalogue::purchasesMenu() {
    static const QList<ReportId> reports{Id::Purchases, Id::PurchaseInvoices, Id::PurchaseReturns,
                                         Id::CancelledPurchases};
    return reports;
}

const QList<ReportId>& ReportCatalogue::cashScreenReports() {
    static const QList<ReportId> reports{Id::Zakat};
    return reports;
}

// The last three ids, CustomerReturns, CustomerPayments and Quotes, have no builder and are
// answered with a notice.
const QList<ReportId>& ReportCatalogue::customerScreenReports() {
    static const QList<ReportId> reports{
        Id::CustomerStatement,  Id::CustomerInvoices, Id::CustomerInvoiceTotals, Id::CustomerReceipts,
        Id::CustomerSettlement, Id::CustomerProducts, Id::CustomerOpening,       Id::CustomersDeferred,
        Id::CustomersByPayment, Id::CustomerReturns,  Id::CustomerPayments,      Id::Quotes};
    return reports;
}

// SupplierReceipts and PurchaseOrders at the end are notice entries as well.
const QList<ReportId>& ReportCatalogue::supplierScreenReports() {
    static const QList<ReportId> reports{
        Id::SupplierStatement,  Id::SupplierInvoices, Id::SupplierInvoiceTotals, Id::SupplierPayments,
        Id::SupplierSettlement, Id::SupplierProducts, Id::SupplierOpening,       Id::SuppliersDeferred,
        Id::SuppliersByPayment, Id::SupplierReceipts, Id::PurchaseOrders};
    return reports;
}

// Gives one title per id in the same order, so an index into the result fits the list passed in.
// An unmatched id leaves an empty string and does not shift the rest.
QStringList ReportCatalogue::titlesOf(const QList<ReportId>& reports) {
    QStringList out;
    for (const ReportId id : reports) {
        out << titleOf(id);
    }
    return out;
}

// An empty optional equals neither id, so having no report gives false.
bool ReportCatalogue::showsMovementCards(std::optional<ReportId> id) {
    return id == Id::StoreMovement || id == Id::StoreMovementChart;
}

// Testing the route keeps the -1 of other entries from getting out: CashMovement yields no value,
// while ExpensesByAccount yields 1.
std::optional<int> ReportCatalogue::expenseReportKind(ReportId id) {
    const Entry* e = find(id);
    if (!e || e->route != Route::ExpenseReportWindow) {
        return std::nullopt;
    }
    return e->expenseKind;
}

// True only for reports about one chosen supplier: SupplierStatement qualifies, SuppliersDeferred
// does not. An unmatched id reads as Parameter::None and gives false.
bool ReportCatalogue::asksForSupplier(ReportId id) {
    return parameterOf(id) == Parameter::Supplier;
}
bool ReportCatalogue::asksForCustomer(ReportId id) {
    return parameterOf(id) == Parameter::Customer;
}

// Month and day are padded to two digits and the year is written as it is, so 7 March 2025 gives
// 2025-03-07. An invalid date has zero for all three parts and gives 0-00-00.
QString ReportCatalogue::fmtDay(const QDate& day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// The dates are passed on in the order given, without checking that from comes before to.
QString ReportCatalogue::periodLine(const QDate& from, const QDate& to) {
    return L::rcPeriodLine(fmtDay(from), fmtDay(to));
}
