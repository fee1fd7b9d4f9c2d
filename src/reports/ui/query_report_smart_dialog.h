#pragma once

#include "inventory/ui/inventory_report_openers.h"
#include "reports/ui/query_reports_dispatcher.h"

#include <QDialog>

class AccountingService;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QueryReportResultScreen;
class ReportRowSearch;
class SmartReportCards;

// A report opened from a menu: a dialog with a dark header band (the
// report's title, the period line, PDF action, close) over what the
// catalogue built for the report. A table report shows a search field, its
// summary chips, its subtitle and one card per row the search keeps (a long
// report searched on a worker, see ReportRowSearch); a
// screen of its own shows as it is. The cash-movement report opens the
// cash-movement window and the three expense reports the expense windows
// instead, after the same financial-reports gate as every other report.
// Laid out right to left.
class QueryReportSmartDialog : public QDialog {
    Q_OBJECT
public:
    QueryReportSmartDialog(AccountingService& service, const QueryReportRequest& request, QWidget* view,
                           QWidget* parent);

    // showQueryReportSmartDialog: a routed report opens its window; any other
    // shows the notice "جاري تجهيز التقرير…" while the report is prepared on
    // the next turn of the event loop, then the dialog (window-modal, no
    // nested loop). A result that comes after the caller closed is dropped.
    // Answers whether anything was started.
    static bool open(QWidget* parent, AccountingService& service, const QueryReportRequest& request);
    // The inventory module's way to its reports: through open(), with
    // the module's period, warehouse and currency.
    static InventoryReportOpeners::SmartReportOpener inventoryReportOpener();
    // The dialog before it is shown (none when the report led elsewhere or
    // its rows are read first: that dialog comes later through `late`),
    // for the hub's tests and screenshots.
    using Late = std::function<void(QueryReportSmartDialog* dialog)>;
    static QueryReportSmartDialog* create(QWidget* parent, AccountingService& service,
                                          const QueryReportRequest& request, const Late& late = {});
    // The object name of the progress notice.
    static QString preparingNoticeName() { return QStringLiteral("reportPreparingNotice"); }

    QWidget* view() const { return _view; }
    QToolButton* printButton() const { return _print; }
    QLabel* titleLabel() const { return _title; }
    QLabel* periodLabel() const { return _period; }
    QLineEdit* searchField() const { return _search; }
    // The rows the search keeps, in the report's order (all of them for an empty
    // search); none without a table report.
    QList<ReportRow> filteredRows() const;
    // The cards shown: those of the newest text once searchSettled().
    int shownCards() const;
    bool searchSettled() const;

private:
    static void handOverWhileReading(QWidget* parent, const std::function<void()>& closeNotice);
    void buildSpecBody(QVBoxLayout* column, QueryReportResultScreen* result);
    void showSearched();

    AccountingService& _service;
    QWidget* _view = nullptr;
    QueryReportResultScreen* _result = nullptr;
    QToolButton* _print = nullptr;
    QLabel* _title = nullptr;
    QLabel* _period = nullptr;
    QLineEdit* _search = nullptr;
    QLabel* _empty = nullptr;
    SmartReportCards* _cards = nullptr;
    ReportRowSearch* _rowSearch = nullptr;
};
