#pragma once

#include "printing/report_row.h"
#include "reports/query_report_spec.h"
#include "reports/report_catalogue.h"
#include "reports/report_spec_builders.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class AccountingService;
class ReportParameterPickers;
class QWidget;

// Runs a table report of the catalogue: asks what the catalogue says the
// report needs (a customer, a supplier or an expense title; a customer or
// supplier given by the host is taken as it is), then hands the inputs to
// the report's builder. No answer gives no report. A report that cannot run
// with the given inputs throws ReportNotice with the message to show: at
// once for an unknown report, or from `make` for one whose query fails.
class QueryReportSpecBuilder {
public:
    using ReportNotice = ::ReportNotice;

    QueryReportSpecBuilder(AccountingService& service, ReportParameterPickers& pickers, QWidget* caller)
        : _service(service), _pickers(pickers), _caller(caller) {}

    // `built` gets, once the answers are in (at once when none is asked),
    // what reads the report; it may come after build returned, and never
    // when the user chose nothing. It reads through the services it is
    // given: the working session's on the interface thread, or a copy of
    // them on a worker (SessionReadCopy).
    using Make = std::function<QueryReportSpec(AccountingService& service)>;
    void build(ReportId report, const QDate& from, const QDate& to,
               const std::optional<QString>& preselectedSupplierId, double taxPercent,
               const std::optional<QString>& preselectedCustomerId, std::function<void(const Make& make)> built);

    // What reads the catalogue's table report with its inputs answered.
    static Make readerOf(const ReportCatalogue::Entry& entry, const ReportInputs& inputs);

    // The services of the working session the builders read from.
    static ReportSources sourcesOf(AccountingService& service);

    static QueryReportSpec storeMovementTableSpec(AccountingService& service, const QDate& from, const QDate& to);
    static QueryReportSpec expensesPeriodTableSpec(const std::vector<ExpenseRow>& rows, const QDate& from, const QDate& to,
                                                   const QString& titleSuffix = {}) {
        return ReportSpecBuilders::expensesPeriodTable(rows, from, to, titleSuffix);
    }
    static QueryReportSpec profitSpec(const QList<ProductProfitRow>& rows, const QDate& from, const QDate& to,
                                      const QString& scopeLabel) {
        return ReportSpecBuilders::profit(rows, from, to, scopeLabel);
    }
    static QueryReportSpec invoiceListSpec(AccountingService& service, bool sales, const QDate& from, const QDate& to,
                                           const QString& paymentKind = {});

private:
    AccountingService& _service;
    ReportParameterPickers& _pickers;
    QWidget* _caller;
};
