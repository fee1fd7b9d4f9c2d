/*
 * Wraps the editor screen in a dialog and offers two ways in, one for a new document and one for a
 * saved invoice. Both check the permission, build a config from the store settings, and hand it to
 * openWindow, which creates the window, installs the openers and shows it. Every way of closing
 * ends in QDialog's own handling once `_leaving` is set, either by the screen's closeRequested or
 * by a leave guard that agreed. The accounting service is kept by reference in the openers, so it
 * must outlive the window.
 */
#include "invoicing/ui/invoice_editor_window.h"

#include "invoicing/ui/invoice_archive_openers.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/quote_desk_opener.h"
#include "returns/ui/returns_desk_opener.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <algorithm>

InvoiceEditorWindow::InvoiceEditorWindow(AccountingService& service, InvoiceEditorConfig config, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("invoiceEditorWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _screen = new InvoiceEditorScreen(service, std::move(config), this);
    layout->addWidget(_screen);
    setWindowTitle(_screen->screenTitle());
    const QWidget* host = parent ? parent->window() : nullptr;
    // Asks for 96% by 94% of the host window, but at least 1000 by 640: a host of 1920 by 1080
    // gives 1843 by 1015, and one 900 wide gives 1000 rather than 864. Without a usable host the
    // size is 1280 by 760.
    DialogFit::fit(this, host && host->width() > 0 ? QSize(std::max(1000, int(host->width() * 0.96)),
                                                           std::max(640, int(host->height() * 0.94)))
                                                   : QSize(1280, 760));
    // The screen itself asks to close here, so the guard is not consulted again: QDialog::reject
    // is called directly, past the override.
    connect(_screen, &InvoiceEditorScreen::closeRequested, this, [this] {
        _leaving = true;
        QDialog::reject();
    });
}

void InvoiceEditorWindow::reject() {
    // The flag is tested first, so a window already leaving does not ask a second time. When the
    // guard refuses, nothing happens and the window stays; the screen can still close it later
    // through closeRequested.
    if (_leaving || _screen->requestLeave()) {
        _leaving = true;
        QDialog::reject();
    }
}

void InvoiceEditorWindow::closeEvent(QCloseEvent* event) {
    if (_leaving || _screen->requestLeave()) {
        // Set before the base call, because QDialog::closeEvent calls the virtual reject() on a
        // visible dialog; without the flag the guard would be asked twice for one close.
        _leaving = true;
        QDialog::closeEvent(event);
        return;
    }
    // An ignored close event keeps the window open.
    event->ignore();
}

namespace {
// The screens the editor's toolbar and menu open, the same for every road
// into the editor.
void installOpeners(AccountingService& service, InvoiceEditorScreen& screen,
                    const std::function<void(InvoiceEditorOpeners&)>& moreOpeners) {
    InvoiceEditorOpeners openers;
    openers.openPriceQuoteDesk = [&service](InvoiceEditorScreen& s) {
        openPriceQuoteDeskWithStoreSettings(service, &s);
    };
    openers.openReturnsHub = [&service](InvoiceEditorScreen& s) {
        ReturnsDeskOpener::Options options;
        // The desk gets the same callback as the editor, so a saved return is reported to whoever
        // opened the editor.
        options.onSaved = s.config().onAfterMutation;
        ReturnsDeskOpener::open(service, &s, s.side(),
                                EditorMoneyFormat(s.config().currencyCode, s.config().currencyDigits),
                                options);
    };
    InvoiceArchiveOpeners::install(openers, service);
    // Runs after the standard openers are filled in, so a caller can add to them or replace one,
    // and before the set is moved into the screen.
    if (moreOpeners) {
        moreOpeners(openers);
    }
    screen.setOpeners(std::move(openers));
}

// Opens the editor over the parent and returns at once: the window runs in
// the program's own loop and goes when it is closed.
void openWindow(AccountingService& service, InvoiceEditorConfig config, QWidget* parent,
                const std::function<void(InvoiceEditorOpeners&)>& moreOpeners) {
    auto* window = new InvoiceEditorWindow(service, std::move(config), parent);
    // The openers are in place before the window is shown, so no toolbar action can be used
    // without them.
    installOpeners(service, *window->screen(), moreOpeners);
    WindowModal::open(window);
}
} // namespace

void showInvoiceEditor(AccountingService& service, InvoiceEditorMode mode, QWidget* parent,
                       std::function<void()> onAfterMutation, bool openArchiveOnStart,
                       const std::function<void(InvoiceEditorOpeners&)>& moreOpeners) {
    PermissionGuard& permissions = service.context().permissions();
    const bool allowed = mode == InvoiceEditorMode::purchase ? permissions.canCreatePurchases()
                                                             : permissions.canCreateSales();
    if (!allowed) {
        openNoPermissionNotice(parent);
        return;
    }
    InvoiceEditorConfig config =
        InvoiceEditorConfig::fromStoreSettings(service.context().storeSettings(), mode);
    config.onAfterMutation = std::move(onAfterMutation);
    config.openArchiveOnStart = openArchiveOnStart;
    openWindow(service, std::move(config), parent, moreOpeners);
}

void showInvoiceEditorForInvoice(AccountingService& service, InvoiceEditorMode mode, const QString& invoiceId,
                                 QWidget* parent, std::function<void()> onAfterMutation,
                                 const std::function<void(InvoiceEditorOpeners&)>& moreOpeners) {
    if (!service.context().permissions().canModifyInvoices()) {
        openNoPermissionNotice(parent);
        return;
    }
    InvoiceEditorConfig config =
        InvoiceEditorConfig::fromStoreSettings(service.context().storeSettings(), mode);
    // The store's default rate is cleared for a saved invoice, so it does not enter the editing of
    // a document that already exists.
    config.defaultTaxPercent = 0;
    // Only the id that matches the mode is filled in.
    if (mode == InvoiceEditorMode::purchase) {
        config.editPurchaseInvoiceId = invoiceId;
    } else {
        config.editSaleInvoiceId = invoiceId;
    }
    config.onAfterMutation = std::move(onAfterMutation);
    openWindow(service, std::move(config), parent, moreOpeners);
}
