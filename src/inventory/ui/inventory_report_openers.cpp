#include "inventory/ui/inventory_report_openers.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "inventory/ui/inventory_sized_dialog.h"
#include "inventory/ui/inventory_warehouse_smart_report_page.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "l10n/app_localizations.h"
#include "reports/inventory_report_opening.h"
#include "reports/reports_messages.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <memory>

using L = AppLocalizations;

QueryInventoryReportScreen* InventoryReportOpeners::build(QWidget* caller, AccountingService& service,
                                                          const Request& request) {
    const std::optional<InventoryReportKind> kind = InventoryReportOpening::kindOf(request.report);
    if (!kind) {
        return nullptr;
    }
    QPointer<QWidget> guard(caller);
    InventoryReportOpening::Request open;
    open.title = InventoryReportOpening::titleOf(*kind);
    open.from = request.from;
    open.to = request.to;
    open.initialWarehouseId = request.initialWarehouseId;
    if (InventoryReportOpening::needsProducts(*kind)) {
        const auto picked = QueryInventoryReportScreen::productPicker()(caller, service, {});
        if (!picked || (caller && !guard)) {
            return nullptr;
        }
        open.products = *picked;
    }
    InventoryReportOpening::Opened opened;
    try {
        opened = InventoryReportOpening::open(service.reports(), service.inventory(), *kind, open);
    } catch (const std::exception& e) {
        if (guard && guard->isVisible()) {
            SnackBar::show(guard, L::invRepOpenFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
        return nullptr;
    }
    if (caller && !guard) {
        return nullptr;
    }
    QueryInventoryReportScreen::Options options;
    options.currencyCode = request.currencyCode;
    options.onEmbeddedClose = request.onEmbeddedClose;
    options.embeddedHideAppBar = request.embeddedHideAppBar;
    return new QueryInventoryReportScreen(service, opened.kind, opened.title, opened.description,
                                          std::move(opened.live), options);
}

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
    if (const SmartReportOpener& smart = smartReportOpener()) {
        smart(host, service, request);
        return;
    }
    QPointer<QWidget> guard(host);
    // The report's close button closes the dialog it is shown in, once that
    // dialog is there.
    auto shownIn = std::make_shared<QPointer<InventorySizedDialog>>();
    Request r = request;
    r.embeddedHideAppBar = false;
    r.onEmbeddedClose = [shownIn] {
        if (*shownIn) {
            (*shownIn)->accept();
        }
    };
    QueryInventoryReportScreen* screen = build(host, service, r);
    if (!screen) {
        return;
    }
    if (!guard) {
        delete screen;
        return;
    }
    *shownIn = InventorySizedDialog::run(host, [screen](InventorySizedDialog& dialog) {
        dialog.setObjectName(QStringLiteral("inventoryQueryReportDialog"));
        return screen;
    });
    if (!*shownIn) {
        delete screen; // the host was no longer shown
    }
}

void InventoryReportOpeners::openFullInventoryReport(QWidget* host, AccountingService& service,
                                                     const QString& currencyCode, int currencyDecimals) {
    InventorySizedDialog::run(host, [&](InventorySizedDialog& dialog) {
        dialog.setObjectName(QStringLiteral("inventoryFullReportDialog"));
        return new InventoryWarehouseSmartReportPage(service, currencyCode, currencyDecimals,
                                                     [&dialog] { dialog.accept(); });
    }, {}, InventorySizedDialog::wideReportRule());
}
