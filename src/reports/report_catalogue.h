#pragma once

#include "foundation/report_id.h"
#include "reports/query_report_spec.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct ReportSources;
struct ReportInputs;

// Every report of the program by its id. This table is the one place that
// says, for each, its title (a row of the text table, Arabic in both
// interface languages and only ever shown), where it leads (a screen of its
// own, a table built from one query, or a notice), what it asks first (a
// customer, a supplier, an expense title, a warehouse) and, for a table,
// the builder that reads it. The hosts that offer reports (the hub's menus,
// the cash, customer and supplier screens) take their lists here.
class ReportCatalogue {
public:
    enum class Kind { DedicatedScreen, Spec, Unsupported, Unknown };
    // The screen or window a report opens, for the reports that open one.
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
    // What a report asks before it is read.
    enum class Parameter { None, Customer, Supplier, ExpenseTitle, Warehouse, TaxPercent };
    using Builder = QueryReportSpec (*)(const ReportSources& sources, const ReportInputs& inputs);
    using Text = QString (*)();

    struct Entry {
        ReportId id;
        Text title;
        Kind kind;
        Route route;
        Parameter parameter;
        // The table reports' reader; none for the other kinds.
        Builder build;
        // The notice of an unsupported report.
        Text notice;
        // 0 all expenses, 1 by account, 2 one account (the expense window's kinds).
        int expenseKind;
    };

    // The 53 reports: dedicated screens, then table reports, then notices.
    static const std::vector<Entry>& entries();
    // The entry of an id; none for a value outside the enumeration.
    static const Entry* find(ReportId id);
    // The title shown for the report (empty outside the catalogue).
    static QString titleOf(ReportId id);

    static const QList<ReportId>& dedicatedReports();
    static const QList<ReportId>& specReports();
    static const QList<ReportId>& unsupportedReports();
    static QList<ReportId> allReports();

    static Kind kindOf(ReportId id);
    static Route routeOf(ReportId id);
    static Parameter parameterOf(ReportId id);
    // The notice of an unsupported report; for any other value the notice
    // "لم يُربط هذا البند بعد.".
    static QString noticeFor(ReportId id);
    static QString unknownTitleNotice();
    static QString noticeTitle();

    // The reports hub's menus, in menu order.
    static const QList<ReportId>& salesMenu();
    static const QList<ReportId>& purchasesMenu();
    // The reports the cash screen shows in its body (beside the capital page).
    static const QList<ReportId>& cashScreenReports();
    // The customer screen's query reports, in menu order (the reports of
    // customers that this version cannot answer say so with their notice).
    static const QList<ReportId>& customerScreenReports();
    // The supplier screen's query reports, in menu order.
    static const QList<ReportId>& supplierScreenReports();
    // The titles of reports, in their order.
    static QStringList titlesOf(const QList<ReportId>& reports);

    // The store-movement reports, whose rows are movement cards on a narrow
    // window.
    static bool showsMovementCards(std::optional<ReportId> id);
    // 0 all expenses, 1 by account, 2 one account; none for other reports.
    static std::optional<int> expenseReportKind(ReportId id);
    // Reports that ask for a supplier or a customer first.
    static bool asksForSupplier(ReportId id);
    static bool asksForCustomer(ReportId id);

    // "2025-03-07": year, month and day in plain decimal digits.
    static QString fmtDay(const QDate& day);
    // "من 2025-03-01 إلى 2025-03-07".
    static QString periodLine(const QDate& from, const QDate& to);
};
