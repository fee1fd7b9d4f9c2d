/*
 * Decides what a report request leads to and builds the widget for it. resolveAtOnce() checks the
 * permission, then maps the report's route to an outcome, running pickers and table reads where
 * the route needs them; viewFor() turns the outcome into a screen, a message or a window. An
 * answer that is not ready in time is reported as Pending and arrives later through a callback. By
 * then the dispatcher may be gone, so the callbacks hold shared state, the service and a guarded
 * pointer to the caller instead of the dispatcher itself.
 */
#include "reports/ui/query_reports_dispatcher.h"

#include "banking/ui/cheques_screen.h"
#include "storage/user_error_text.h"
#include "cash/ui/capital_screen.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "inventory/ui/inventory_report_openers.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "l10n/app_localizations.h"
#include "platform/process_memory_policy.h"
#include "reports/inventory_report_opening.h"
#include "reports/ui/profit_rows_reading.h"
#include "reports/ui/query_profit_by_product_screen.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_report_spec_builder.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "reports/report_catalogue.h"
#include "reports/ui/report_parameter_pickers.h"
#include "reports/ui/report_picker_dialogs.h"
#include "reports/ui/store_movement_chart_page.h"
#include "reports/ui/store_movement_summary_page.h"
#include "storage/user_error_text.h"
#include "ui_kit/background_task.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A hidden caller counts as gone, just like a destroyed one: no message or screen is put over it.
bool callerShown(const QPointer<QWidget>& caller) { return !caller.isNull() && caller->isVisible(); }
} // namespace

// A guest session passes whatever its permissions say; other sessions need the right to view
// financial reports.
bool QueryReportsDispatcher::mayOpenReports(AccountingService& service) {
    const DomainContext& context = service.context();
    return context.isGuestSession() || context.permissions().canViewFinancialReports();
}

QString QueryReportsDispatcher::refusalText() { return AppLocalizations::reportsFinancialRefused(); }

QString QueryReportsDispatcher::loadFailedText(const QString& error) {
    return AppLocalizations::rcLoadFailed(error);
}

QueryReportOutcome QueryReportsDispatcher::resolve(QWidget* caller, const QueryReportRequest& request) {
    // Pickers that answer before they return give the outcome here; one
    // still open (or closed without a choice) reads as cancelled.
    auto answered = std::make_shared<std::optional<QueryReportOutcome>>();
    // For this call a table is read on the calling thread, since a worker's answer would come
    // after the return and be lost. resolveAtOnce copies the flag into its callback, so clearing
    // it below does not affect a picker still open.
    _readAtOnce = true;
    resolveThen(caller, request, [answered](QueryReportOutcome outcome) { *answered = std::move(outcome); });
    _readAtOnce = false;
    // `answered` is shared with the callback, so an answer that comes after this return still has
    // somewhere to go, though nobody reads it then.
    return *answered ? std::move(**answered) : QueryReportOutcome{QueryReportOutcome::Kind::Cancelled, std::nullopt, {}};
}

// `resolved` gets the outcome from here when it is ready, or from the later callback when it is
// Pending. It is not called if a picker closes without a choice or the caller has gone.
void QueryReportsDispatcher::resolveThen(QWidget* caller, const QueryReportRequest& request, Resolved resolved) {
    QueryReportOutcome now = resolveAtOnce(caller, request, resolved);
    if (now.kind != QueryReportOutcome::Kind::Pending) {
        resolved(std::move(now));
    }
}

// Returns the outcome if it is known before the return and otherwise Pending, with `later` to
// follow. An outcome goes one way or the other, not both, so a caller can handle the returned
// value and the callback alike without counting a result twice.
QueryReportOutcome QueryReportsDispatcher::resolveAtOnce(QWidget* caller, const QueryReportRequest& request,
                                                         const Resolved& later) {
    using Kind = QueryReportOutcome::Kind;
    if (!mayOpenReports(_service)) {
        return {Kind::Refused, std::nullopt, refusalText()};
    }
    const ReportId report = request.report;
    using Route = ReportCatalogue::Route;
    switch (ReportCatalogue::routeOf(report)) {
    case Route::Cheques:
        return {Kind::ChequesScreen, std::nullopt, {}};
    case Route::Capital:
        return {Kind::CapitalScreen, std::nullopt, {}};
    case Route::StoreMovement:
        return {Kind::StoreMovementDashboard, std::nullopt, {}};
    case Route::StoreMovementChart:
        return {Kind::StoreMovementChart, std::nullopt, {}};
    case Route::InventoryReport:
        // The inventory report screen reads its own first rows.
        return {Kind::InventoryReport, std::nullopt, {}};
    // Both routes share one outcome; viewFor() asks for the route again to tell sales from
    // purchases.
    case Route::SalesInvoices:
    case Route::PurchaseInvoices:
        // The sales or purchase invoices: the browser reads its own pages.
        return {Kind::InvoiceBrowser, std::nullopt, {}};
    case Route::Notice:
        return {Kind::Notice, std::nullopt, ReportCatalogue::noticeFor(report)};
    case Route::Profit:
    case Route::Table:
    case Route::CashMovementWindow:
    case Route::ExpenseReportWindow:
        break;
    }
    // What the pickers answer comes through `later`: at once, before this
    // returns (a single warehouse, a preselected partner, a test's
    // pickers), or once a picker dialog has closed. The answer is dropped
    // when the caller has gone meanwhile.
    QPointer<QWidget> guard(caller);
    // A QPointer is null both for a caller that was never given and for one since destroyed. The
    // flag tells them apart: without a caller answers are accepted, while a caller that has gone
    // or is hidden drops them.
    const bool hasCaller = caller != nullptr;
    const auto stillThere = [guard, hasCaller] { return !hasCaller || callerShown(guard); };
    // Both are shared because `deliver` can outlive this call. While `returned` is false an
    // outcome is parked in `answer` and handed back below; once it is true the outcome goes to
    // `later`. A preselected customer read at once takes the first way, a picker dialog the
    // second.
    auto answer = std::make_shared<std::optional<QueryReportOutcome>>();
    auto returned = std::make_shared<bool>(false);
    const Resolved deliver = [answer, returned, later](QueryReportOutcome outcome) {
        if (*returned) {
            later(std::move(outcome));
        } else {
            *answer = std::move(outcome);
        }
    };
    try {
        if (ReportCatalogue::routeOf(report) == Route::Profit) {
            // The profit of the warehouse the user picks, on its own screen;
            // its rows are read when the screen is built.
            _pickers.pickWarehouseScope(caller, _service, request.initialWarehouseId, request.useInitialWarehouseDirectly,
                                        [deliver, stillThere](const ReportWarehouseScope& scope) {
                                            if (!stillThere()) {
                                                return;
                                            }
                                            QueryReportOutcome picked{Kind::ProfitScreen, std::nullopt, {}};
                                            picked.warehouse = scope;
                                            deliver(std::move(picked));
                                        });
        } else {
            QueryReportSpecBuilder builder(_service, _pickers, caller);
            // A picker may answer after this returned: the dispatcher is
            // gone by then, so the read is started from what it held.
            AccountingService* service = &_service;
            // Copied now because resolve() clears the member as soon as it has its answer, and
            // because the callback may run when the dispatcher no longer exists.
            const bool atOnce = _readAtOnce;
            builder.build(report, request.from, request.to, request.preselectedSupplierId, request.taxPercent,
                          request.preselectedCustomerId,
                          [service, atOnce, guard, deliver, stillThere, report](const QueryReportSpecBuilder::Make& make) {
                              if (!stillThere()) {
                                  return;
                              }
                              // A null caller tells readTable to read on this thread, whether it
                              // was asked for or there is no caller.
                              readTable(*service, atOnce ? nullptr : guard.data(), report, make, deliver, stillThere);
                          });
        }
    } catch (const QueryReportSpecBuilder::ReportNotice& notice) {
        // Shown as a dialog with the notice's own text, unlike other exceptions, which are logged
        // and become a load-failed message.
        return {Kind::Notice, std::nullopt, notice.message()};
    } catch (const std::exception& e) {
        qWarning().noquote() << "report" << ReportCatalogue::titleOf(report) << "failed:" << e.what();
        return {Kind::Failed, std::nullopt, loadFailedText(UserErrorText::of(e))};
    }
    *returned = true;
    if (*answer) {
        return std::move(**answer);
    }
    return {Kind::Pending, std::nullopt, {}};
}

void QueryReportsDispatcher::readTable(AccountingService& service, QWidget* caller, ReportId report,
                                       const QueryReportSpecBuilder::Make& make, const Resolved& deliver,
                                       const std::function<bool()>& stillThere) {
    if (!caller) {
        // No caller to show a progress over: read here and now.
        TableSpecReading::Read read = TableSpecReading::now(service, report, make);
        deliver(specOutcome(read));
        return;
    }
    try {
        // The host is checked again after the read, since it may have closed while the worker ran.
        // The result is then dropped without calling `deliver`.
        TableSpecReading::start(caller, service, report, make, [deliver, stillThere](TableSpecReading::Read& read) {
            if (stillThere()) {
                deliver(specOutcome(read));
            }
        });
    } catch (const std::exception& e) {
        // Reached when the read could not be started, not when a started read reports failure
        // through `read`. The user sees the reason without the load-failed wording.
        deliver({QueryReportOutcome::Kind::Refused, std::nullopt, UserErrorText::of(e)});
    }
}

QueryReportOutcome QueryReportsDispatcher::specOutcome(TableSpecReading::Read& read) {
    using Kind = QueryReportOutcome::Kind;
    // The order matters: a notice explains why there is no table, so it is looked at before a
    // missing spec is taken as a failure.
    if (read.notice) {
        return {Kind::Notice, std::nullopt, *read.notice};
    }
    if (!read.spec) {
        return {Kind::Failed, std::nullopt, loadFailedText(read.failure)};
    }
    QueryReportOutcome made{Kind::Spec, std::move(read.spec), {}};
    made.measured = std::move(read.measured);
    // Moving from an optional leaves it engaged with a moved-from value; reset() destroys that
    // remainder as well.
    read.spec.reset();
    // A long list leaves the typed rows it was made from, and its read's
    // own, freed: the pages go back to the system once it is shown, not
    // only when its screen closes.
    if (made.spec->rows.size() >= kRowsGivenBackAfter) {
        ProcessMemoryPolicy::giveBackSoon();
    }
    return made;
}

// Looks at the tasks running at the moment of the call; a read started afterwards is not waited
// for. With none running, `ended` is called before this returns.
void QueryReportsDispatcher::whenReadsEnd(QWidget* caller, const std::function<void()>& ended) {
    const QList<BackgroundTask*> reading = BackgroundTask::runningOf(caller);
    if (reading.isEmpty()) {
        ended();
        return;
    }
    // Each task goes once its answer was handed on (or dropped); the last
    // of them to go runs `ended`.
    auto left = std::make_shared<qsizetype>(reading.size());
    for (BackgroundTask* task : reading) {
        // With two tasks the count goes from 2 to 1 and then to 0, which runs `ended`. The
        // connection has no context object, so it fires even if the caller has gone, and `ended`
        // must check for itself what it touches.
        QObject::connect(task, &QObject::destroyed, [left, ended] {
            if (--*left == 0) {
                ended();
            }
        });
    }
}

void QueryReportsDispatcher::showUnsupported(QWidget* caller, const QString& message) {
    // Window-modal and open without a loop of its own: the caller goes on,
    // the dialog deletes itself when closed.
    auto* dialog = new QDialog(caller);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("reportNoticeDialog"));
    dialog->setWindowTitle(ReportCatalogue::noticeTitle());
    dialog->setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(dialog);
    auto* heading = new QLabel(ReportCatalogue::noticeTitle(), dialog);
    heading->setStyleSheet(QStringLiteral("font-size:16px;font-weight:800;"));
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    col->addWidget(heading);
    auto* text = new QLabel(message, dialog);
    text->setObjectName(QStringLiteral("reportNoticeMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    text->setMinimumWidth(320);
    col->addWidget(text);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(AppLocalizations::rcNoticeOk(), dialog);
    ok->setObjectName(QStringLiteral("reportNoticeOk"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addStretch(1);
    row->addWidget(ok);
    col->addLayout(row);
    dialog->open();
}

QWidget* QueryReportsDispatcher::buildQueryReportWidget(QWidget* caller, AccountingService& service,
                                                        const QueryReportRequest& request, const Late& late) {
    // Lives for this call alone. The callbacks that may run after a picker closes do not refer to
    // it or to the dispatcher.
    ReportPickerDialogs pickers;
    return buildQueryReportWidget(caller, service, request, pickers, late);
}

QWidget* QueryReportsDispatcher::buildQueryReportWidget(QWidget* caller, AccountingService& service,
                                                        const QueryReportRequest& request,
                                                        ReportParameterPickers& pickers, const Late& late) {
    QPointer<QWidget> guard(caller);
    QueryReportsDispatcher dispatcher(service, pickers);
    // A report that asks first comes through `late` once it was answered.
    AccountingService* accounting = &service;
    QueryReportOutcome outcome =
        dispatcher.resolveAtOnce(caller, request, [guard, accounting, request, late](QueryReportOutcome answered) {
            if (!callerShown(guard)) {
                return;
            }
            // A late answer takes the same path as an immediate one. viewFor() may return null
            // here too, for a message or for a profit report whose rows are still to be read.
            QWidget* view = viewFor(guard, *accounting, request, std::move(answered), late);
            if (view && late) {
                late(view);
            } else {
                delete view;
            }
        });
    return viewFor(caller, service, request, std::move(outcome), late);
}

// A widget returned here has no parent yet and belongs to whoever receives it. Null is not an
// error by itself: the outcome may have been shown as a message or a window, been cancelled, or
// still be on its way through `late`.
QWidget* QueryReportsDispatcher::viewFor(QWidget* caller, AccountingService& service, const QueryReportRequest& request,
                                         QueryReportOutcome outcome, const Late& late) {
    QPointer<QWidget> guard(caller);
    using Kind = QueryReportOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Refused:
    case Kind::Failed:
        if (callerShown(guard)) {
            SnackBar::show(caller, outcome.message);
        }
        return nullptr;
    case Kind::Notice:
        if (callerShown(guard)) {
            showUnsupported(caller, outcome.message);
        }
        return nullptr;
    case Kind::Cancelled:
    case Kind::Pending:
        return nullptr;
    case Kind::CapitalScreen:
        if (callerShown(guard)) {
            CapitalScreen::open(service, caller);
        }
        return nullptr;
    case Kind::ChequesScreen:
        return new ChequesScreen(service, true);
    case Kind::InvoiceBrowser: {
        QuerySalesInvoicesScreen::Inputs inputs;
        // The route picks the kind of invoice, and that in turn picks which of the two
        // open-for-edit callbacks the browser gets.
        inputs.sales = ReportCatalogue::routeOf(request.report) == ReportCatalogue::Route::SalesInvoices;
        inputs.from = request.from;
        inputs.to = request.to;
        inputs.paymentTypeFilter = request.paymentTypeFilter.value_or(QString());
        inputs.onOpenInvoice = inputs.sales ? request.onOpenSaleInvoiceForEdit : request.onOpenPurchaseInvoiceForEdit;
        inputs.onEmbeddedClose = request.onEmbeddedClose;
        inputs.embeddedHideAppBar = request.embeddedHideAppBar;
        return new QuerySalesInvoicesScreen(service, inputs);
    }
    case Kind::ProfitScreen:
        // The warehouse is dereferenced unchecked: resolveAtOnce() sets it whenever it makes a
        // ProfitScreen outcome, and other makers of that outcome must do the same.
        startProfitScreen(caller, service, request, *outcome.warehouse, late);
        return nullptr;
    case Kind::StoreMovementDashboard: {
        // Opened by its title there is no host to open a figure's report.
        StoreMovementSummaryPage::Config config;
        config.from = request.from.startOfDay();
        config.to = request.to.startOfDay();
        config.taxPercent = request.taxPercent;
        config.currencyCode = request.currencyCode;
        return new StoreMovementSummaryPage(service, std::move(config));
    }
    case Kind::StoreMovementChart:
        return new StoreMovementChartPage(service, request.from, request.to, request.onStoreMovementTableInline);
    case Kind::InventoryReport: {
        InventoryReportOpeners::Request inventory;
        inventory.report = request.report;
        inventory.from = request.from;
        inventory.to = request.to;
        inventory.initialWarehouseId = request.initialWarehouseId;
        inventory.currencyCode = request.currencyCode;
        inventory.embeddedHideAppBar = request.embeddedHideAppBar;
        inventory.onEmbeddedClose = request.onEmbeddedClose;
        // A product-based report comes through `late` once its products
        // were picked.
        return InventoryReportOpeners::build(caller, service, inventory, [late](QueryInventoryReportScreen* screen) {
            if (late) {
                late(screen);
            } else {
                delete screen;
            }
        });
    }
    case Kind::Spec: {
        QueryReportResultScreen::Options options;
        options.embedded = true;
        options.embeddedHideAppBar = request.embeddedHideAppBar;
        options.onEmbeddedClose = request.onEmbeddedClose;
        options.measured = std::move(outcome.measured);
        return new QueryReportResultScreen(std::move(*outcome.spec), service, options);
    }
    }
    return nullptr;
}

void QueryReportsDispatcher::startProfitScreen(QWidget* caller, AccountingService& service,
                                               const QueryReportRequest& request, const ReportWarehouseScope& scope,
                                               const Late& late) {
    QPointer<QWidget> guard(caller);
    // Serves both a read that fails on the way and one that cannot start. The log line is written
    // in either case, the message needs a visible caller.
    const auto failed = [guard](const QString& message) {
        qWarning().noquote() << "profit report failed:" << message;
        if (callerShown(guard)) {
            SnackBar::show(guard, loadFailedText(message));
        }
    };
    try {
        // A year of a large store takes a while: it is read on a worker
        // behind a progress window the user may cancel.
        ProfitRowsReading::read(
            caller, service, request.from, request.to, scope.warehouseId,
            [guard, &service, request, label = scope.label, late](QList<ProductProfitRow>& rows,
                                                                   std::optional<QList<qsizetype>>& order) {
                // Without a taker no screen is built, since nothing would own it; the rows that
                // were read are simply dropped.
                if (!callerShown(guard) || !late) {
                    return;
                }
                QueryProfitByProductScreen::Inputs inputs;
                // Taken out of the reading's own lists, which spares a copy of what may be a long
                // report.
                inputs.rows = std::move(rows);
                inputs.order = std::move(order);
                inputs.subtitle = ReportSpecBuilders::profitSubtitle(request.from, request.to, label);
                inputs.currencyCode = request.currencyCode;
                inputs.onEmbeddedClose = request.onEmbeddedClose;
                inputs.embeddedHideAppBar = request.embeddedHideAppBar;
                late(new QueryProfitByProductScreen(service, std::move(inputs)));
            },
            failed);
    } catch (const ServiceException& e) {
        // The service's own message is used as it stands; other exceptions are first put into
        // words by UserErrorText.
        failed(e.message());
    } catch (const std::exception& e) {
        failed(UserErrorText::of(e));
    }
}
