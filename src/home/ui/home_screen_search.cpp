// The quick search (Ctrl+K or the app bar's magnifier) and what a chosen hit
// opens: the customers or inventory module, or an invoice's details.
#include "home/ui/home_screen.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "home/home_quick_search.h"
#include "home/invoice_hit_details.h"
#include "home/ui/global_search_dialog.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/invoice_hit_details_dialog.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/window_modal.h"

#include <QPointer>

#include <memory>

// Runs a search dialog and turns the chosen hit into a view: the dialog's text goes to
// HomeQuickSearch, its hits come back through the done callback, and on close the chosen hit goes
// to _openSearchHit. Nothing opens while the start is loading or without a session. Modules open
// through the dashboard, while invoices are read from the service and shown as text. _searchDialog
// keeps a second request from opening another dialog.
void HomeScreen::_showGlobalSearch() {
    if (_starter->loading() || !_service.context().session()) {
        return;
    }
    if (_searchDialog) {
        return; // already open
    }
    // The search lives as long as the dialog that asks it.
    auto search = std::make_shared<HomeQuickSearch>(_service);
    auto* dialog = new GlobalSearchDialog([search](const QString& text, std::function<void(GlobalSearchDialog::Hits)> done) {
        done(search->globalQuickSearch(text));
    });
    // The window flags are passed on because setParent with a parent alone would reset them and
    // embed the dialog in the screen.
    dialog->setParent(this, dialog->windowFlags());
    _searchDialog = dialog;
    QPointer<HomeScreen> self(this);
    WindowModal::open(dialog, [self, dialog](int) {
        if (!self) {
            return;
        }
        // Reads the raw dialog pointer, so the dialog must still exist when this handler runs.
        if (const auto hit = dialog->chosen()) {
            self->_openSearchHit(*hit);
        }
    });
}

// Customer and product hits open their module as a whole; the hit's id is not handed over. A hit
// type outside the four handled here is ignored.
void HomeScreen::_openSearchHit(const QuickSearchHit& hit) {
    if (hit.hitType == QLatin1String("customer")) {
        _dashboard->openModule({QStringLiteral("customers"), QString(), false});
        return;
    }
    if (hit.hitType == QLatin1String("product")) {
        _dashboard->openModule({QStringLiteral("inventory"), QString(), false});
        return;
    }
    if (hit.hitType != QLatin1String("sale_invoice") && hit.hitType != QLatin1String("purchase_invoice")) {
        return;
    }
    const bool sale = hit.hitType == QLatin1String("sale_invoice");
    QString text;
    try {
        const InvoicePrintPayload payload =
            _service.invoicing().invoiceForPrint(hit.id, sale ? QStringLiteral("sale") : QStringLiteral("purchase"));
        // Reading and formatting both finish before a dialog is built, so a failure shows only the
        // error.
        text = InvoiceHitDetails::text(hit.id, payload, _service.context().storeSettings().preferences());
    } catch (const std::exception& e) {
        _showError(AppLocalizations::invoiceOpenFailed(UserErrorText::of(e)));
        return;
    }
    WindowModal::open(
        new InvoiceHitDetailsDialog(hit.title.isEmpty() ? AppLocalizations::invoiceDefaultTitle() : hit.title, text, this));
}
