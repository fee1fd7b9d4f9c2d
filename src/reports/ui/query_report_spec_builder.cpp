/*
 * Turns a report id and its inputs into a function that reads the report's table. build() looks
 * the id up in the catalogue, takes a preselected partner or asks a picker, and hands `built` the
 * reader made by readerOf(). The table itself is read when that reader is called with a service,
 * which may be later and on another thread, so the reader carries copies of what it needs.
 */
#include "reports/ui/query_report_spec_builder.h"

#include "cash/cash_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "reports/dashboard_figures_service.h"
#include "reports/report_catalogue.h"
#include "reports/ui/report_parameter_pickers.h"

namespace {
// A blank id counts as not given, so the picker is asked: "  " gives nothing, while " c7 " gives
// "c7".
std::optional<QString> given(const std::optional<QString>& id) {
    if (id && !id->trimmed().isEmpty()) {
        return id->trimmed();
    }
    return std::nullopt;
}
} // namespace

// The initialiser is positional and has to follow the field order of ReportSources. The last entry
// is a function, so the dashboard figures are computed when a builder calls it; it refers to
// `service`, which must outlive the sources.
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

QueryReportSpecBuilder::Make QueryReportSpecBuilder::readerOf(const ReportCatalogue::Entry& entry,
                                                              const ReportInputs& inputs) {
    // Copies the builder, the id and the inputs out of the entry, so the reader refers to neither
    // the entry nor this object. The service is supplied per call, which lets a worker pass its
    // own.
    return [build = entry.build, report = entry.id, inputs](AccountingService& service) {
        QueryReportSpec spec = ReportSpecBuilders::readTable(build, sourcesOf(service), inputs);
        spec.report = report;
        return spec;
    };
}

void QueryReportSpecBuilder::build(ReportId report, const QDate& from, const QDate& to,
                                   const std::optional<QString>& preselectedSupplierId, double taxPercent,
                                   const std::optional<QString>& preselectedCustomerId,
                                   std::function<void(const Make& make)> built) {
    const ReportCatalogue::Entry* entry = ReportCatalogue::find(report);
    if (!entry || !entry->build) {
        throw ReportNotice(ReportCatalogue::noticeFor(report));
    }
    const ReportInputs inputs{from, to, {}, {}, taxPercent};
    // The inputs with the answer, then the report's own read.
    const auto withAnswer = [entry, inputs, built](void (*place)(ReportInputs&, const QString&),
                                                           const QString& answer) {
        // May run after a picker closes, when this builder is gone: inputs and `built` are held by
        // value and `this` is not captured. The catalogue entry is held by pointer and must still
        // exist then.
        ReportInputs answered = inputs;
        if (place) {
            place(answered, answer);
        }
        built(readerOf(*entry, answered));
    };
    const auto partner = [](ReportInputs& in, const QString& id) { in.partnerId = id; };
    const auto expense = [](ReportInputs& in, const QString& title) { in.expenseTitle = title; };
    switch (entry->parameter) {
    case ReportCatalogue::Parameter::Customer:
        if (const auto chosen = given(preselectedCustomerId)) {
            withAnswer(partner, *chosen);
        } else {
            _pickers.pickCustomer(_caller, _service, [withAnswer, partner](const QString& id) { withAnswer(partner, id); });
        }
        return;
    case ReportCatalogue::Parameter::Supplier:
        if (const auto chosen = given(preselectedSupplierId)) {
            withAnswer(partner, *chosen);
        } else {
            _pickers.pickSupplier(_caller, _service, [withAnswer, partner](const QString& id) { withAnswer(partner, id); });
        }
        return;
    case ReportCatalogue::Parameter::ExpenseTitle:
        _pickers.pickExpenseTitle(_caller, _service,
                                  [withAnswer, expense](const QString& title) { withAnswer(expense, title); });
        return;
    // Nothing is asked here for these; the tax percent is already among the inputs.
    case ReportCatalogue::Parameter::None:
    case ReportCatalogue::Parameter::TaxPercent:
    case ReportCatalogue::Parameter::Warehouse:
        break;
    }
    // With no `place` function the inputs go on unchanged, and `built` runs before this returns.
    withAnswer(nullptr, QString());
}

QueryReportSpec QueryReportSpecBuilder::storeMovementTableSpec(AccountingService& service, const QDate& from,
                                                               const QDate& to) {
    return ReportSpecBuilders::storeMovementTable(service.reports(), from, to);
}

QueryReportSpec QueryReportSpecBuilder::invoiceListSpec(AccountingService& service, bool sales, const QDate& from,
                                                        const QDate& to, const QString& paymentKind) {
    return ReportSpecBuilders::invoiceList(service.reports(), sales, from, to, paymentKind);
}
