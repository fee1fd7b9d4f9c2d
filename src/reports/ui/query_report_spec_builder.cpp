#include "reports/ui/query_report_spec_builder.h"

#include "cash/cash_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "reports/dashboard_figures_service.h"
#include "reports/report_catalogue.h"
#include "reports/ui/report_parameter_pickers.h"

namespace {
std::optional<QString> given(const std::optional<QString>& id) {
    if (id && !id->trimmed().isEmpty()) {
        return id->trimmed();
    }
    return std::nullopt;
}
} // namespace

ReportSources QueryReportSpecBuilder::sourcesOf(AccountingService& service) {
    return ReportSources{service.reports(),
                         service.partners(),
                         service.returns(),
                         service.cash().book(),
                         service.cash().expenses(),
                         service.context().audit(),
                         [&service] {
                             DashboardFiguresService figures(service.context(), service.reports(), service.inventory());
                             return figures.kpiSummary();
                         }};
}

std::optional<QueryReportSpec>
QueryReportSpecBuilder::build(ReportId report, const QDate& from, const QDate& to,
                              const std::optional<QString>& preselectedSupplierId, double taxPercent,
                              const std::optional<QString>& preselectedCustomerId) {
    const ReportCatalogue::Entry* entry = ReportCatalogue::find(report);
    if (!entry || !entry->build) {
        throw ReportNotice(ReportCatalogue::noticeFor(report));
    }
    ReportInputs inputs{from, to, {}, {}, taxPercent};
    std::optional<QString> chosen;
    switch (entry->parameter) {
    case ReportCatalogue::Parameter::Customer:
        chosen = given(preselectedCustomerId);
        if (!chosen) {
            chosen = _pickers.pickCustomer(_caller, _service);
        }
        if (!chosen) {
            return std::nullopt;
        }
        inputs.partnerId = *chosen;
        break;
    case ReportCatalogue::Parameter::Supplier:
        chosen = given(preselectedSupplierId);
        if (!chosen) {
            chosen = _pickers.pickSupplier(_caller, _service);
        }
        if (!chosen) {
            return std::nullopt;
        }
        inputs.partnerId = *chosen;
        break;
    case ReportCatalogue::Parameter::ExpenseTitle:
        chosen = _pickers.pickExpenseTitle(_caller, _service);
        if (!chosen) {
            return std::nullopt;
        }
        inputs.expenseTitle = *chosen;
        break;
    case ReportCatalogue::Parameter::None:
    case ReportCatalogue::Parameter::TaxPercent:
    case ReportCatalogue::Parameter::Warehouse:
        break;
    }
    QueryReportSpec spec = ReportSpecBuilders::readTable(entry->build, sourcesOf(_service), inputs);
    spec.report = report;
    return spec;
}

QueryReportSpec QueryReportSpecBuilder::storeMovementTableSpec(AccountingService& service, const QDate& from,
                                                               const QDate& to) {
    return ReportSpecBuilders::storeMovementTable(service.reports(), from, to);
}

QueryReportSpec QueryReportSpecBuilder::invoiceListSpec(AccountingService& service, bool sales, const QDate& from,
                                                        const QDate& to, const QString& paymentKind) {
    return ReportSpecBuilders::invoiceList(service.reports(), sales, from, to, paymentKind);
}
