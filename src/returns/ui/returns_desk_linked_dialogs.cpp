/*
 * Wires the dialogs reached from the returns desk by filling their setups with values copied from
 * the desk and with callbacks that lead back to it. The saved-returns path nests: the manager can
 * open the invoice picker, and both can open the product and partner wizard through one shared
 * callback. Callbacks reach the desk through a guarded pointer and give up quietly once it is
 * gone, while side, money format and service pointer are captured by value. The insights path only
 * hands over settings and has no way back into the desk.
 */
#include "returns/ui/returns_desk_linked_dialogs.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "returns/returns_service.h"
#include "returns/ui/product_partner_return_dialog.h"
#include "returns/ui/return_invoice_picker_dialog.h"
#include "returns/ui/returns_desk_dialog.h"
#include "returns/ui/returns_insights_dialog.h"
#include "returns/ui/returns_manager_dialog.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>

using L = AppLocalizations;

void ReturnsDeskLinkedDialogs::openSavedReturns(AccountingService& service, ReturnsDeskDialog& desk) {
    const DocumentSide side = desk.setup().side;
    const EditorMoneyFormat format = desk.setup().money;
    const auto money = [format](double value) { return format.format(value); };
    // Turns null by itself when the desk is destroyed, so the callbacks below test it before each
    // use instead of holding a plain pointer.
    QPointer<ReturnsDeskDialog> self(&desk);
    // The service outlives every dialog; the desk may close first.
    AccountingService* accounting = &service;
    ReturnsManagerDialog::Setup manager;
    manager.side = side;
    manager.money = format;
    manager.presenter = desk.voucherPresenter();
    manager.onEdit = [self](const QString& returnId) {
        if (self) {
            self->loadReturnForEdit(returnId);
        }
    };
    // Kept as a named callable because the manager and the invoice picker each receive a copy. A
    // save in the wizard runs the desk's own onSaved, looked up at that moment and skipped when
    // the desk is gone or has none set.
    const auto productPartner = [accounting, self, side, money] {
        if (!self) {
            return;
        }
        ProductPartnerReturnDialog::Setup wizard;
        wizard.side = side;
        wizard.money = money;
        ProductPartnerReturnDialog::open(*accounting, self, wizard, [self] {
            if (self && self->setup().onSaved) {
                self->setup().onSaved();
            }
        });
    };
    manager.onNewFromInvoice = [accounting, self, side, money, productPartner] {
        if (!self) {
            return;
        }
        ReturnInvoicePickerDialog::Setup picker;
        picker.side = side;
        picker.money = money;
        // An invoice with nothing left to return says so and the picker
        // stays open; another one opens in the desk.
        picker.onPick = [accounting, self, side](ReturnInvoicePickerDialog& dialog,
                                                 const InvoiceListRow& row) {
            // Only the lookup sits inside the try. Both early returns leave before accept(), which
            // is what keeps the picker open after an empty or failed lookup.
            try {
                if (accounting->returns().returnableItemsForInvoice(row.id, side).empty()) {
                    SnackBar::show(&dialog, L::rtnNothingReturnable(), SnackBar::Kind::Error, 4000);
                    return;
                }
            } catch (const std::exception& e) {
                SnackBar::show(&dialog, UserErrorText::printable(e), SnackBar::Kind::Error);
                return;
            }
            // The picker is accepted before the desk loads the invoice, and the desk is tested
            // again because it may have closed while the picker was up.
            dialog.accept();
            if (self) {
                self->openInvoiceRow(row);
            }
        };
        picker.onProductPartner = productPartner;
        ReturnInvoicePickerDialog::open(*accounting, self, std::move(picker));
    };
    manager.onProductPartner = productPartner;
    ReturnsManagerDialog::open(service, &desk, std::move(manager));
}

void ReturnsDeskLinkedDialogs::openInsights(AccountingService& service, ReturnsDeskDialog& desk) {
    ReturnsInsightsDialog::Setup insights;
    insights.side = desk.setup().side;
    insights.presenter = desk.voucherPresenter();
    // A copy for the callback to own, so formatting an amount later does not reach back into the
    // desk's setup.
    const EditorMoneyFormat money = desk.setup().money;
    insights.money = [money](double value) { return money.format(value); };
    ReturnsInsightsDialog::open(service, &desk, std::move(insights));
}
