#pragma once

#include "reports/query_report_spec.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct ReportSources;
struct ReportInputs;

// Every report of the program is named by its Arabic title, compared as an
// exact text and shown in Arabic in both interface languages. This table is
// the one place that knows the titles: for each, where it leads (a screen
// of its own, a table built from one query, or a notice), what it asks
// first (a customer, a supplier, an expense title, a warehouse) and, for a
// table, the builder that reads it. The hosts that list titles (the hub's
// menus, the cash, customer and supplier screens) take their lists here.
class ReportCatalogue {
public:
    enum class Kind { DedicatedScreen, Spec, Unsupported, Unknown };
    // The screen or window a title opens, for the titles that open one.
    enum class Route {
        Table,
        Notice,
        Cheques,
        Capital,
        StoreMovement,
        StoreMovementChart,
        SalesInvoices,
        PurchaseInvoices,
        Profit,
        InventoryReport,
        CashMovementWindow,
        ExpenseReportWindow
    };
    // What a title asks before it is read.
    enum class Parameter { None, Customer, Supplier, ExpenseTitle, Warehouse, TaxPercent };
    using Builder = QueryReportSpec (*)(const ReportSources& sources, const ReportInputs& inputs);
    using Text = QString (*)();

    struct Entry {
        Text title;
        Kind kind;
        Route route;
        Parameter parameter;
        // The table reports' reader; none for the other kinds.
        Builder build;
        // The notice of an unsupported title.
        Text notice;
        // 0 all expenses, 1 by account, 2 one account (the expense window's kinds).
        int expenseKind;
    };

    // The 53 titles: dedicated screens, then table reports, then notices.
    static const std::vector<Entry>& entries();
    // The entry of a title compared exactly; none outside the catalogue.
    static const Entry* find(const QString& title);

    static const QStringList& dedicatedTitles();
    static const QStringList& specTitles();
    static const QStringList& unsupportedTitles();
    static QStringList allTitles();

    static Kind kindOf(const QString& title);
    static Route routeOf(const QString& title);
    static Parameter parameterOf(const QString& title);
    // The notice of an unsupported title; for any title outside the
    // catalogue the notice "لم يُربط هذا البند بعد.".
    static QString noticeFor(const QString& title);
    static QString unknownTitleNotice();
    static QString noticeTitle();

    // The reports hub's menus, in menu order.
    static const QStringList& salesMenu();
    static const QStringList& purchasesMenu();
    // The titles the cash screen shows in its body (beside the capital page).
    static const QStringList& cashScreenTitles();
    // The customer screen's query reports, in menu order (the titles of
    // customers that this version cannot answer say so with their notice).
    static const QStringList& customerScreenTitles();
    // The supplier screen's query reports, in menu order.
    static const QStringList& supplierScreenTitles();

    static QString cashMovementTitle();
    static QString capitalTitle();
    static QString chequesTitle();
    static QString profitTitle();
    static QString salesInvoicesTitle();
    // "عرض حركة المتجر" and its chart "عرض حركة المتجر - الرسم البياني".
    static QString storeMovementTitle();
    static QString storeMovementChartTitle();
    // The store-movement titles, whose rows are movement cards on a narrow
    // window.
    static bool showsMovementCards(const QString& title);
    // 0 all expenses, 1 by account, 2 one account; none for other titles.
    static std::optional<int> expenseReportKind(const QString& title);
    // Titles that ask for a supplier or a customer first.
    static bool asksForSupplier(const QString& title);
    static bool asksForCustomer(const QString& title);

    // "2025-03-07": year, month and day in plain decimal digits.
    static QString fmtDay(const QDate& day);
    // "من 2025-03-01 إلى 2025-03-07".
    static QString periodLine(const QDate& from, const QDate& to);
};
