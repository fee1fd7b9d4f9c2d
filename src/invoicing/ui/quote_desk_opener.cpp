/*
 * Opens the price quote desk over a calling widget, provided that the user may create sales, the
 * store allows price quotes and the caller is visible. True means that the desk was opened, not
 * that it has closed: the closed callback runs later, and not at all after a false result. The
 * second function takes format, preferences and tax from the store settings and hands over to the
 * first.
 */
#include "invoicing/ui/quote_desk_opener.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/ui/invoice_editor_config.h"
#include "invoicing/ui/quote_desk_dialog.h"
#include "l10n/app_localizations.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"

#include <QPointer>
#include <QWidget>

using L = AppLocalizations;

bool openPriceQuoteDesk(AccountingService& service, QWidget* context, const EditorMoneyFormat& money,
                        const StoreUiPreferences& preferences, double taxPercent, std::function<void()> closed) {
    // Turns null if the widget is destroyed, so the later checks cover a null caller and a
    // vanished one alike.
    QPointer<QWidget> caller(context);
    const auto tell = [&caller](const QString& text) {
        if (caller && caller->isVisible()) {
            SnackBar::show(caller, text, SnackBar::Kind::Error, 4000);
        }
    };
    if (!service.context().permissions().canCreateSales()) {
        tell(L::qdNoPermission());
        return false;
    }
    if (!preferences.allowPriceQuotes()) {
        tell(L::qdQuotesDisabled());
        return false;
    }
    // Refuses without a message, as there is no visible widget to show one on.
    if (!caller || !caller->isVisible()) {
        return false;
    }
    WindowModal::open(new QuoteDeskDialog(service, {money, taxPercent}, caller),
                      [closed = std::move(closed)](int) {
                          // The callback is optional, and calling an empty std::function would
                          // throw.
                          if (closed) {
                              closed();
                          }
                      });
    return true;
}

bool openPriceQuoteDeskWithStoreSettings(AccountingService& service, QWidget* context, std::function<void()> closed) {
    const InvoiceEditorConfig config =
        InvoiceEditorConfig::fromStoreSettings(service.context().storeSettings(), InvoiceEditorMode::sale);
    return openPriceQuoteDesk(service, context, EditorMoneyFormat(config.currencyCode, config.currencyDigits),
                              config.uiPrefs, config.defaultTaxPercent, std::move(closed));
}
