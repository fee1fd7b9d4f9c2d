#pragma once

#include "reports/ui/query_reports_dispatcher.h"

#include <QDialog>

class AccountingService;
class QLabel;
class QToolButton;

// A report opened from a menu: a dialog with a dark header band (title,
// PDF action, close) over the view the catalogue built for the title. The
// cash-movement title opens the cash-movement window and the three expense
// titles the expense reports instead, after the same financial-reports
// gate as every other title. Laid out right to left.
class QueryReportSmartDialog : public QDialog {
    Q_OBJECT
public:
    QueryReportSmartDialog(AccountingService& service, const QueryReportRequest& request, QWidget* view,
                           QWidget* parent);

    // showQueryReportSmartDialog: runs the title and shows what it leads to.
    // Answers whether a dialog was shown at once (the profit report's shows
    // once its rows are read).
    static bool open(QWidget* parent, AccountingService& service, const QueryReportRequest& request);
    // The dialog before it is shown (none when the title led elsewhere or
    // its rows are read first: that dialog comes later through `late`),
    // for the hub's tests and screenshots.
    using Late = std::function<void(QueryReportSmartDialog* dialog)>;
    static QueryReportSmartDialog* create(QWidget* parent, AccountingService& service,
                                          const QueryReportRequest& request, const Late& late = {});

    QWidget* view() const { return _view; }
    QToolButton* printButton() const { return _print; }
    QLabel* titleLabel() const { return _title; }

private:
    AccountingService& _service;
    QWidget* _view = nullptr;
    QToolButton* _print = nullptr;
    QLabel* _title = nullptr;
};
