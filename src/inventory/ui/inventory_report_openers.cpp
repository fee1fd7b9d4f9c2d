/*
 * Opens the inventory reports, either as a bare screen or in a dialog over a host. build picks the
 * path: a product-based report asks for its products first, then readFor reads on a worker when
 * there is a caller, or buildFor reads at once when there is none. Both turn the request into a
 * query through openingOf and make the widget through screenOf. A screen made after a wait is
 * handed to the `late` callback, which takes ownership of it; with no callback it is deleted.
 * openQueryReport wraps this in a permission check and a dialog.
 */
#include "inventory/ui/inventory_report_openers.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "domain/session_read_copy.h"
#include "l10n/app_locale_state.h"
#include "inventory/ui/inventory_sized_dialog.h"
#include "inventory/ui/inventory_warehouse_smart_report_page.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "l10n/app_localizations.h"
#include "reports/inventory_report_opening.h"
#include "reports/reports_messages.h"
#include "reports/reports_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/worker_read.h"

#include <QPointer>
#include <memory>

using L = AppLocalizations;

// A null answer has several meanings: the report is not an inventory one, the direct read failed,
// or the screen is still to come through `late`. A caller of this method can't tell them apart by
// the return value.
QueryInventoryReportScreen* InventoryReportOpeners::build(QWidget* caller, AccountingService& service,
                                                          const Request& request, Built late) {
    const std::optional<InventoryReportKind> kind = InventoryReportOpening::kindOf(request.report);
    if (!kind) {
        return nullptr;
    }
    if (!InventoryReportOpening::needsProducts(*kind)) {
        if (!caller) {
            return buildFor(caller, service, request, *kind, {});
        }
        readFor(caller, service, request, *kind, {}, std::move(late));
        return nullptr;
    }
    // The pick opens over the caller; the screen comes once it was answered.
    QPointer<QWidget> guard(caller);
    // A guard made from a null caller looks the same as one whose widget was deleted, so whether
    // there was a caller is kept apart. The service is captured by reference and must outlive the
    // pick; the request is copied.
    const bool hadCaller = caller != nullptr;
    QueryInventoryReportScreen::productPicker()(
        caller, service, {},
        [guard, hadCaller, &service, request, kind = *kind,
         late = std::move(late)](const std::vector<InventoryReportOpening::Picked>& picked) {
            if (hadCaller && !guard) {
                return;
            }
            if (hadCaller) {
                readFor(guard, service, request, kind, picked, late);
                return;
            }
            // Without a caller the read is done here, but build has already returned null by its
            // own last line, so a product-based screen still goes through `late`. A failed read
            // gives null, which the delete below accepts.
            QueryInventoryReportScreen* screen = buildFor(guard, service, request, kind, picked);
            if (screen && late) {
                late(screen);
            } else {
                delete screen;
            }
        });
    return nullptr;
}

// The title set here is the general one of the kind; the one that names the picked products is
// worked out in screenOf.
InventoryReportOpening::Request InventoryReportOpeners::openingOf(const Request& request, InventoryReportKind kind,
                                                                  const std::vector<InventoryReportOpening::Picked>& products) {
    InventoryReportOpening::Request open;
    open.title = InventoryReportOpening::titleOf(kind);
    open.from = request.from;
    open.to = request.to;
    open.initialWarehouseId = request.initialWarehouseId;
    open.products = products;
    return open;
}

namespace {
// The first rows and what the screen would otherwise work out from them on
// the interface thread.
struct InventoryFirstRead {
    InventoryReportOpening::Opened opened;
    QueryInventoryReportScreen::Opening opening;
};
} // namespace

// Moves the live data out of `opened`, which is spent afterwards. The screen gets no parent, so
// whoever receives it must put it in a dialog or delete it. Without an `opening` the screen has to
// work out the first order and columns itself.
QueryInventoryReportScreen* InventoryReportOpeners::screenOf(AccountingService& service, const Request& request,
                                                             const std::vector<InventoryReportOpening::Picked>& products,
                                                             InventoryReportOpening::Opened& opened,
                                                             std::optional<QueryInventoryReportScreen::Opening> opening) {
    QueryInventoryReportScreen::Options options;
    options.opening = std::move(opening);
    options.currencyCode = request.currencyCode;
    options.onEmbeddedClose = request.onEmbeddedClose;
    options.embeddedHideAppBar = request.embeddedHideAppBar;
    const InventoryReportKind kind = opened.kind;
    // Title and description are passed as functions besides the ready texts, so the screen can ask
    // for them again. They hold copies of the kind and the products because `opened` belongs to
    // the calling method and is gone by then.
    options.title = [kind, products] { return InventoryReportOpening::titleFor(kind, products); };
    options.description = [kind] { return InventoryReportOpening::descriptionOf(kind); };
    return new QueryInventoryReportScreen(service, opened.kind, opened.title, opened.description,
                                          std::move(opened.live), options);
}

void InventoryReportOpeners::readFor(QWidget* caller, AccountingService& service, const Request& request,
                                     InventoryReportKind kind,
                                     const std::vector<InventoryReportOpening::Picked>& products, Built late) {
    // The report's first rows are read on a worker, on a connection of its
    // own, behind a progress window with a cancel once it takes a while; the
    // screen is made once they are back, unless the caller went or the user
    // cancelled (then nothing opens).
    QPointer<QWidget> guard(caller);
    SessionReadCopy::Taken taken;
    QSqlDatabase db;
    // The session copy and the connection are taken before the worker starts; if either throws,
    // the error is shown on the caller and no read begins.
    try {
        taken = SessionReadCopy::take(service);
        db = service.context().database();
    } catch (const std::exception& e) {
        SnackBar::show(caller, L::invRepOpenFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        return;
    }
    BackgroundTask::Window window = BackgroundTask::Window::reading(progressWindowName());
    // Language, connection name and table font are read here, on the calling thread, and go to the
    // worker as copies, so it need not ask the interface for them.
    const AppLocaleState::Language language = AppLocaleState::instance().language();
    AccountingService* here = &service;
    const QString hereConnection = db.connectionName();
    const InventoryReportOpening::Request open = openingOf(request, kind, products);
    const QFont tableFont = QueryInventoryReportScreen::tableFont();
    const QString currencyCode = request.currencyCode;
    WorkerRead::startShown<InventoryFirstRead>(
        caller, window, db,
        [taken, here, hereConnection, language, kind, open, tableFont, currencyCode](QSqlDatabase& on) {
            // Pinned for the whole of the worker's function, so texts made during the read stay in
            // the language the report was asked for in, even if the user switches meanwhile.
            const AppLocaleState::PinnedLanguage pinned(language);
            return SessionReadCopy::readThrough(taken, *here, hereConnection, on, [&](AccountingService& copy) {
                InventoryFirstRead read;
                read.opened = InventoryReportOpening::open(copy.reports(), copy.inventory(), kind, open);
                InventoryReportStats stockFigures;
                // The stock report alone needs this second query. It is built from the live data
                // just opened and so has to follow the open; the other kinds pass on empty
                // figures.
                if (kind == InventoryReportKind::stock) {
                    stockFigures = copy.reports().inventoryStockFigures(
                        QueryInventoryReportScreen::openingStockQuery(read.opened.live));
                }
                // The rows' first order, their figures and the table's
                // columns made here rather than on the interface thread.
                read.opening = QueryInventoryReportScreen::openingOf(kind, read.opened.live, stockFigures,
                                                                     currencyCode, tableFont);
                return read;
            });
        },
        [guard, here, request, products, late](InventoryFirstRead& read) {
            // A caller that is hidden counts as gone: the rows that were read are dropped and
            // `late` is not called.
            if (!guard || !guard->isVisible()) {
                return;
            }
            // The widget is made in this callback and not in the worker's function, because Qt
            // widgets may be created on the interface thread only.
            QueryInventoryReportScreen* screen =
                screenOf(*here, request, products, read.opened, std::move(read.opening));
            if (late) {
                late(screen);
            } else {
                delete screen;
            }
        },
        [guard](const QString& failure) {
            if (guard && guard->isVisible()) {
                SnackBar::show(guard, L::invRepOpenFailed(failure), SnackBar::Kind::Error);
            }
        },
        {});
}

// Reads on the calling thread and blocks until the rows are there. A failure gives null, and is
// shown as a message when there is a visible caller; with a null caller nothing is shown.
QueryInventoryReportScreen* InventoryReportOpeners::buildFor(QWidget* caller, AccountingService& service,
                                                             const Request& request, InventoryReportKind kind,
                                                             const std::vector<InventoryReportOpening::Picked>& products) {
    QPointer<QWidget> guard(caller);
    const InventoryReportOpening::Request open = openingOf(request, kind, products);
    InventoryReportOpening::Opened opened;
    try {
        opened = InventoryReportOpening::open(service.reports(), service.inventory(), kind, open);
    } catch (const std::exception& e) {
        if (guard && guard->isVisible()) {
            SnackBar::show(guard, L::invRepOpenFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
        return nullptr;
    }
    // The caller may have been deleted during the read. A null caller from the start passes this
    // test and still gets its screen.
    if (caller && !guard) {
        return nullptr;
    }
    return screenOf(service, request, products, opened);
}

// One opener for the whole program, returned by reference so that it can be installed by
// assignment. Until then it is an empty function, which tests as false.
InventoryReportOpeners::SmartReportOpener& InventoryReportOpeners::smartReportOpener() {
    static SmartReportOpener opener;
    return opener;
}

void InventoryReportOpeners::openQueryReport(QWidget* host, AccountingService& service, const Request& request) {
    const DomainContext& context = service.context();
    if (!context.isGuestSession() && !context.permissions().canViewFinancialReports()) {
        SnackBar::show(host, ReportsMessages::financialReportsRefused(), SnackBar::Kind::Error);
        return;
    }
    // An installed opener takes over the whole request; the sized dialog below serves when none is
    // set.
    if (const SmartReportOpener& smart = smartReportOpener()) {
        smart(host, service, request);
        return;
    }
    QPointer<QWidget> guard(host);
    // The report's close button closes the dialog it is shown in, once that
    // dialog is there.
    auto shownIn = std::make_shared<QPointer<InventorySizedDialog>>();
    // Works on a copy, since the header setting and the close callback are replaced for the
    // dialog; a close callback set in the request is not used on this path.
    Request r = request;
    r.embeddedHideAppBar = false;
    // The callback has to exist before the screen, and the screen before the dialog. Both lambdas
    // therefore share one pointer, filled in once the dialog runs. It turns null when the dialog
    // is destroyed, so a later close does nothing.
    r.onEmbeddedClose = [shownIn] {
        if (*shownIn) {
            (*shownIn)->accept();
        }
    };
    const auto show = [guard, shownIn](QueryInventoryReportScreen* screen) {
        // This lambda owns the screen it is given, so it must delete it when no dialog can take it
        // over.
        if (!guard) {
            delete screen;
            return;
        }
        *shownIn = InventorySizedDialog::run(guard, [screen](InventorySizedDialog& dialog) {
            dialog.setObjectName(QStringLiteral("inventoryQueryReportDialog"));
            return screen;
        });
        if (!*shownIn) {
            delete screen; // the host was no longer shown
        }
    };
    // A product-based report comes once its products were picked.
    if (QueryInventoryReportScreen* screen = build(host, service, r, show)) {
        show(screen);
    }
}

void InventoryReportOpeners::openFullInventoryReport(QWidget* host, AccountingService& service,
                                                     const QString& currencyCode, int currencyDecimals) {
    InventorySizedDialog::run(host, [&](InventorySizedDialog& dialog) {
        dialog.setObjectName(QStringLiteral("inventoryFullReportDialog"));
        // Here the page is made while its dialog already exists, so the close callback can hold
        // the dialog directly and needs no shared pointer as in openQueryReport.
        return new InventoryWarehouseSmartReportPage(service, currencyCode, currencyDecimals,
                                                     [&dialog] { dialog.accept(); });
    }, {}, InventorySizedDialog::wideReportRule());
}
