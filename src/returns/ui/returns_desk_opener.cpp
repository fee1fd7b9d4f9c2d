/*
 * Opens the returns desk after checking the user's right, and reports back through the optional
 * closed callback however the attempt ends. The invoice entry adds its own check for returnable
 * items and then goes through the general one, which builds, prepares and shows the dialog.
 * Failures are caught here and shown as snack bars, so callers get no standard exception from a
 * failed lookup or construction.
 */
#include "returns/ui/returns_desk_opener.h"

#include "core/core_messages.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_dialog.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"

#include <QPointer>
#include <QWidget>
#include <memory>

using L = AppLocalizations;

void ReturnsDeskOpener::open(AccountingService& service, QWidget* context, DocumentSide side,
                             const EditorMoneyFormat& money, const Options& options) {
    // Guards against the context being destroyed while the desk is built or prepared; the catch
    // below shows its message only if the widget still exists.
    QPointer<QWidget> where(context);
    // Captures the options by reference, which is fine as it is called only before this function
    // returns.
    const auto over = [&options] {
        if (options.closed) {
            options.closed();
        }
    };
    try {
        if (!service.context().permissions().canCreateReturns()) {
            SnackBar::show(context, CoreMessages::noRightCreateReturns(), SnackBar::Kind::Error, 4000);
            over();
            return;
        }
        ReturnsDeskDialog::Setup setup;
        setup.side = side;
        setup.money = money;
        setup.initialInvoice = options.initialInvoice;
        setup.onSaved = options.onSaved;
        // The desk runs in the program's own loop and goes when it is closed.
        auto desk = std::make_unique<ReturnsDeskDialog>(service, setup, context);
        // The desk is still owned by the unique_ptr here, so an exception from prepare destroys it
        // before the catch runs.
        if (options.prepare) {
            options.prepare(*desk);
        }
        // Ownership leaves the unique_ptr at this point. The callback takes its own copy of
        // closed, since the options may be gone by the time the desk closes.
        WindowModal::open(desk.release(), [closed = options.closed](int) {
            if (closed) {
                closed();
            }
        });
    } catch (const std::exception& e) {
        if (where) {
            SnackBar::show(where, UserErrorText::printable(e), SnackBar::Kind::Error);
        }
        over();
    }
}

void ReturnsDeskOpener::openForInvoice(AccountingService& service, QWidget* context,
                                       const InvoiceListRow& invoice, DocumentSide side,
                                       const Options& options) {
    const auto over = [&options] {
        if (options.closed) {
            options.closed();
        }
    };
    try {
        // The right is checked before the invoice is looked up, so a user without it gets that
        // message and not one about the invoice's items.
        if (!service.context().permissions().canCreateReturns()) {
            SnackBar::show(context, CoreMessages::noRightCreateReturns(), SnackBar::Kind::Error, 4000);
            over();
            return;
        }
        if (service.returns().returnableItemsForInvoice(invoice.id, side).empty()) {
            SnackBar::show(context, L::rtnNothingReturnable(), SnackBar::Kind::Error);
            over();
            return;
        }
    } catch (const std::exception& e) {
        SnackBar::show(context, UserErrorText::printable(e), SnackBar::Kind::Error);
        over();
        return;
    }
    // The caller's options are const, so a copy carries the invoice; it replaces any
    // initialInvoice already set, while onSaved, prepare and closed pass through unchanged. From
    // here on open() alone calls closed, so it is not called here as well.
    Options withInvoice = options;
    withInvoice.initialInvoice = invoice;
    // Amounts of one invoice's return: two decimals, no currency.
    open(service, context, side, EditorMoneyFormat(QString(), 2), withInvoice);
}
