/*
 * Opens one of two capture dialogs and passes its result to the caller's callback as an optional.
 * The cheque dialog opens straight away; the instrument dialog opens only after the accounts of
 * the asked kind were read and at least one was found. Otherwise a notice is shown and the
 * callback gets none.
 */
#include "invoicing/ui/invoice_payment_captures.h"

#include "banking/banking_service.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/finance_notice_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/window_modal.h"

#include <utility>
#include <vector>

using L = AppLocalizations;

namespace {
QString noAccountText(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return L::insEmptyWallet();
    case FinanceAccountKind::Card:
        return L::insEmptyCard();
    case FinanceAccountKind::Bank:
        // Bank leaves the switch for the shared return, which also gives a value outside the three
        // cases a text.
        break;
    }
    return L::insEmptyBank();
}
} // namespace

void InvoicePaymentCaptures::askCheque(AccountingService& service, QWidget* parent, const QString& drawerName,
                                       bool incoming, double amount,
                                       std::function<void(std::optional<ChequeDraft>)> taken) {
    auto* dialog = new ChequeCaptureDialog(service, drawerName, incoming, amount, parent);
    // The draft is read while the dialog still lives.
    WindowModal::open(dialog, [dialog, taken = std::move(taken)](int result) {
        taken(result == QDialog::Accepted ? dialog->draft() : std::nullopt);
    });
}

void InvoicePaymentCaptures::askInstrument(AccountingService& service, QWidget* parent, FinanceAccountKind kind,
                                           bool incoming, const QString& partnerName, double amount,
                                           std::function<void(std::optional<FinanceInstrumentPick>)> taken) {
    std::vector<FinanceAccountRow> accounts;
    // On a read failure and on an empty list, `taken` runs before this method returns, so a caller
    // must have its own state ready before the call.
    try {
        accounts = service.banking().listAccounts(kind);
    } catch (const ServiceException& e) {
        FinanceNoticeDialog::show(parent, UserErrorText::of(e), FinanceNoticeDialog::Kind::Error);
        taken(std::nullopt);
        return;
    }
    if (accounts.empty()) {
        FinanceNoticeDialog::show(parent, noAccountText(kind));
        taken(std::nullopt);
        return;
    }
    // The list is handed over to the dialog by move and must not be used here afterwards.
    auto* dialog = new InstrumentCaptureDialog(service, kind, incoming, std::move(accounts), amount, partnerName,
                                               parent);
    WindowModal::open(dialog, [dialog, taken = std::move(taken)](int result) {
        taken(result == QDialog::Accepted ? dialog->pick() : std::nullopt);
    });
}
