#pragma once

#include "reports/query_report_spec.h"
#include "reports/ui/query_report_spec_builder.h"
#include "reports/ui/report_parameter_pickers.h"
#include "reports/ui/table_spec_reading.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class AccountingService;
class ReportParameterPickers;
class QWidget;

// What a host asks for: a catalogue report, the period and the host's
// options.
struct QueryReportRequest {
    ReportId report = ReportId::Sales;
    QDate from{};
    QDate to{};
    double taxPercent = 0;
    QString currencyCode{};
    bool embeddedHideAppBar = false;
    std::function<void()> onEmbeddedClose{};
    std::optional<QString> initialWarehouseId{};
    bool useInitialWarehouseDirectly = false;
    std::optional<QString> paymentTypeFilter{};
    std::optional<QString> preselectedSupplierId{};
    // The customer of a customer title, as the customer screen gives it.
    std::optional<QString> preselectedCustomerId{};
    // Where the store-movement chart shows its detail table (the inline
    // host); none: the chart opens it as a window.
    std::function<void(QueryReportSpec spec, std::optional<FigureColumns::Measured> measured)>
        onStoreMovementTableInline{};
    // What a tap on an invoice of the invoice browser runs; none: the cards
    // are not tappable.
    std::function<void(const QString& invoiceId)> onOpenSaleInvoiceForEdit{};
    std::function<void(const QString& invoiceId)> onOpenPurchaseInvoiceForEdit{};
};

// Where a report led: a screen of its own, a table report, an inventory
// report screen, a notice, a refusal, a failure, or nothing (a picker closed
// without a choice).
struct QueryReportOutcome {
    enum class Kind {
        Refused,
        ChequesScreen,
        CapitalScreen,
        InvoiceBrowser,
        ProfitScreen,
        StoreMovementDashboard,
        StoreMovementChart,
        InventoryReport,
        Spec,
        Notice,
        Failed,
        Cancelled,
        // A picker is open; the outcome comes once it was answered.
        Pending
    };
    Kind kind = Kind::Cancelled;
    std::optional<QueryReportSpec> spec{};
    QString message{};
    // The warehouse picked for the profit screen, whose rows are read
    // on a worker once it is chosen.
    std::optional<ReportWarehouseScope> warehouse{};
    // A spec's table columns, measured where it was read.
    std::optional<FigureColumns::Measured> measured{};
};

// Turns a catalogue report into its ready view. Every report passes the same
// gate first: the right to view financial reports, or a guest session.
// Then the cheques and capital reports open their screens, the two invoice
// lists open the invoice browser, the profit report (after the warehouse
// pick) the profit screen with its rows, the table reports run
// their query and give a spec, and the rest answer with the catalogue's
// notice. A failed query answers with its error.
class QueryReportsDispatcher {
public:
    QueryReportsDispatcher(AccountingService& service, ReportParameterPickers& pickers)
        : _service(service), _pickers(pickers) {}

    // Where the report leads; shows no message itself (pickers may ask).
    // `resolved` gets it at once or, when a picker asks first, once the
    // picker was answered (never when it closed without a choice or the
    // caller has gone).
    using Resolved = std::function<void(QueryReportOutcome outcome)>;
    void resolveThen(QWidget* caller, const QueryReportRequest& request, Resolved resolved);
    // The same for pickers that answer before they return; a picker still
    // open reads as cancelled. A table report is read here on the caller's
    // thread, before this returns (resolveThen and the screens read it on a
    // worker).
    QueryReportOutcome resolve(QWidget* caller, const QueryReportRequest& request);

    // Whether the session may open reports at all.
    static bool mayOpenReports(AccountingService& service);
    static QString refusalText();
    static QString loadFailedText(const QString& error);

    // buildQueryReportWidget: resolves the report and shows what it leads to
    // for the calling screen: the embedded view to place (a table report or
    // the cheque register), or none after opening the capital window,
    // showing the notice dialog, or the refusal or failure in a snack bar.
    // The profit screen's rows and an inventory report's first rows are
    // read on a worker first, and a report that asks for a customer, a
    // supplier, an expense title or a warehouse asks over the caller first:
    // such a view comes later through `late`
    // (not at all when the read was cancelled, failed, the picker closed
    // without a choice or the caller closed), and none is returned.
    using Late = std::function<void(QWidget* view)>;
    static QWidget* buildQueryReportWidget(QWidget* caller, AccountingService& service,
                                           const QueryReportRequest& request, const Late& late = {});
    static QWidget* buildQueryReportWidget(QWidget* caller, AccountingService& service,
                                           const QueryReportRequest& request, ReportParameterPickers& pickers,
                                           const Late& late = {});
    // Runs `ended` once the reads of reports started over `caller` (table
    // rows, profit rows) have ended, whether they gave a view, failed or
    // were cancelled; at once when none is running. A host that shows a
    // placeholder until the view comes keeps it up while one reads.
    static void whenReadsEnd(QWidget* caller, const std::function<void()>& ended);
    // The notice dialog: "غير متاح حاليًا" with the message and "حسنًا";
    // window-modal, it returns at once and deletes itself when closed.
    static void showUnsupported(QWidget* caller, const QString& message);

private:
    // The outcome now, or Pending with the answer to come through `later`.
    QueryReportOutcome resolveAtOnce(QWidget* caller, const QueryReportRequest& request, const Resolved& later);
    // The table report once read: its spec, its notice or its failure.
    static QueryReportOutcome specOutcome(TableSpecReading::Read& read);
    // Reads a table report: on a worker (TableSpecReading), or at once on
    // this thread for resolve, a caller-less read or a store in memory.
    static void readTable(AccountingService& service, QWidget* caller, ReportId report,
                          const QueryReportSpecBuilder::Make& make, const Resolved& deliver,
                          const std::function<bool()>& stillThere);
    // From this many rows a made list gives its freed memory back.
    static constexpr qsizetype kRowsGivenBackAfter = 20000;
    // What an outcome shows for the caller (see buildQueryReportWidget).
    static QWidget* viewFor(QWidget* caller, AccountingService& service, const QueryReportRequest& request,
                            QueryReportOutcome outcome, const Late& late);
    static void startProfitScreen(QWidget* caller, AccountingService& service, const QueryReportRequest& request,
                                  const ReportWarehouseScope& scope, const Late& late);

    AccountingService& _service;
    ReportParameterPickers& _pickers;
    bool _readAtOnce = false;
};
