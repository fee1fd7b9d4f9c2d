/*
 * Turns what an inline report host asks for into a report view and hands it back through the
 * host's callback. The builder copies the report and period into a dispatcher request, adds the
 * store's tax and currency and the host's choices, and lets the dispatcher make the view. That
 * view comes either as the return value or through a late callback, and a shared flag records
 * whether the late one has answered. The builder keeps a reference to the service, which must
 * outlive it.
 */
#include "reports/ui/inline_query_reports.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "settings/held_store_settings.h"

#include <memory>

namespace {
// Made without a parent, so whoever receives the view has to place it.
QueryReportResultScreen* resultView(QueryReportSpec spec, AccountingService& service, std::function<void()> onBack,
                                    std::optional<FigureColumns::Measured> measured = std::nullopt) {
    QueryReportResultScreen::Options options;
    options.measured = std::move(measured);
    options.embedded = true;
    options.embeddedHideAppBar = false;
    options.onEmbeddedClose = std::move(onBack);
    return new QueryReportResultScreen(std::move(spec), service, options);
}
} // namespace

InlineQueryReportHost::Builder InlineQueryReports::builder(AccountingService& service) {
    return [&service](QWidget* caller, const InlineQueryReportHost::Ask& ask, const InlineQueryReportHost::Done& done) {
        QueryReportRequest request;
        request.report = ask.report;
        request.from = ask.from;
        request.to = ask.to;
        try {
            // The host's copy of the store's tax percent and currency.
            const StoreSettingsBundle store = service.context().storeSettings().bundle();
            request.taxPercent = store.taxPercent;
            request.currencyCode = store.baseCurrencyCode;
        } catch (const std::exception&) {
            // Without readable settings the reports run with no tax and no code.
        }
        // Without a back control the callback stays empty, and the detail table below, which
        // copies it, gets none either.
        if (ask.withBack) {
            request.onEmbeddedClose = ask.onBack;
        }
        if (!ask.supplierId.isEmpty()) {
            request.preselectedSupplierId = ask.supplierId;
        }
        if (!ask.customerId.isEmpty()) {
            request.preselectedCustomerId = ask.customerId;
        }
        const auto showInline = ask.showInline;
        const auto back = request.onEmbeddedClose;
        // Runs after the builder has returned, so it holds its own copies of both callbacks and
        // refers only to the service.
        request.onStoreMovementTableInline = [&service, showInline, back](
                                                 QueryReportSpec spec, std::optional<FigureColumns::Measured> measured) {
            if (showInline) {
                showInline(resultView(std::move(spec), service, back, std::move(measured)));
            }
        };
        // A table or the profit screen comes later, once its rows are read:
        // the host keeps its placeholder until then, or until the read was
        // cancelled or failed.
        const auto answered = std::make_shared<bool>(false);
        QWidget* view = QueryReportsDispatcher::buildQueryReportWidget(caller, service, request,
                                                                       [done, answered](QWidget* late) {
                                                                           *answered = true;
                                                                           done(late);
                                                                       });
        // The dispatcher may have answered during the call itself; going on would hand the host a
        // second answer.
        if (*answered) {
            return;
        }
        if (view) {
            done(view);
            return;
        }
        // Neither a view nor an answer yet: the rows are still being read. If the reads end with
        // the flag unset, the null answer tells the host that no view is coming.
        QueryReportsDispatcher::whenReadsEnd(caller, [done, answered] {
            if (!*answered) {
                done(nullptr);
            }
        });
    };
}

void InlineQueryReports::openInlineReportSpec(InlineQueryReportHost& host, QueryReportSpec spec,
                                              AccountingService& service, std::function<void()> onBack) {
    host.openInlineReportView(resultView(std::move(spec), service, std::move(onBack)));
}
