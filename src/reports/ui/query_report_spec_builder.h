#pragma once

#include "printing/report_row.h"
#include "reports/query_report_spec.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

class AccountingService;
class ReportParameterPickers;
class QWidget;

// Builds the table report of a catalogue title from one query of the
// domain: its columns with their Arabic labels, its rows, the line under
// the title and, for some reports, the summary. A title that needs a
// parameter asks the pickers first; no answer gives no report. A title
// that cannot run with the given inputs (an estimated tax without a tax
// percent) throws ReportNotice with the message to show.
class QueryReportSpecBuilder {
public:
    struct ReportNotice : std::runtime_error {
        using std::runtime_error::runtime_error;
        QString message() const { return QString::fromUtf8(what()); }
    };

    QueryReportSpecBuilder(AccountingService& service, ReportParameterPickers& pickers, QWidget* caller)
        : _service(service), _pickers(pickers), _caller(caller) {}

    std::optional<QueryReportSpec> build(const QString& title, const QDate& from, const QDate& to,
                                         const std::optional<QString>& preselectedSupplierId, double taxPercent);

    static QueryReportSpec storeMovementTableSpec(AccountingService& service, const QDate& from, const QDate& to);
    static QueryReportSpec expensesPeriodTableSpec(const QList<ReportRow>& rows, const QDate& from, const QDate& to,
                                                   const QString& titleSuffix = {});

    // The profit by product rows of a warehouse scope (none: all
    // warehouses) under their title and period.
    static QueryReportSpec profitSpec(QList<ReportRow> rows, const QDate& from, const QDate& to,
                                      const QString& scopeLabel);
    // The newest 200 sales or purchase invoices of the period, of one
    // payment kind when given.
    static QueryReportSpec invoiceListSpec(AccountingService& service, bool sales, const QDate& from, const QDate& to,
                                           const QString& paymentKind = {});

private:
    std::optional<QString> supplierFor(const std::optional<QString>& preselected);

    AccountingService& _service;
    ReportParameterPickers& _pickers;
    QWidget* _caller;
};
