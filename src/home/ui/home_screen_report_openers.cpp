// The queries tile, its shortcut chips and the audit log.
#include "home/ui/home_screen.h"

#include "home/ui/home_dashboard.h"
#include "home/ui/home_invoice_pdf_preview.h"
#include "home/ui/home_module_openers.h"
#include "inventory/ui/inventory_report_openers.h"
#include "l10n/app_localizations.h"
#include "reports/ui/queries_screen.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "domain/accounting_service.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"
#include "core/domain_context.h"

#include <QApplication>
#include <QPointer>

void HomeScreen::installReportOpeners() {
    // The inventory module's reports open in the report dialog, as every
    // catalogue report does.
    InventoryReportOpeners::smartReportOpener() = QueryReportSmartDialog::inventoryReportOpener();
    // The tile and "queries_open" open the reports hub; "queries_classic"
    // asks it for the classic reports at start.
    _dashboard->openers().set(QStringLiteral("queries"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        QueriesScreen::Inputs inputs;
        try {
            const StoreSettingsBundle bundle = _service.context().storeSettings().bundle();
            inputs.taxPercent = bundle.taxPercent;
            inputs.currencyCode = bundle.baseCurrencyCode;
        } catch (const std::exception&) {
            // Without readable settings the hub works with no tax and no code.
        }
        inputs.openClassicReportsOnStart = request.shortcut == QLatin1String("queries_classic");
        // A tap on an invoice of the hub's invoice browser previews its PDF.
        const auto preview = [this](DocumentSide side) {
            return [this, side](const QString& invoiceId) {
                QWidget* shown = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
                try {
                    HomeInvoicePdfPreview::open(shown, _service, invoiceId, side);
                } catch (const std::exception& e) {
                    SnackBar::show(shown, AppLocalizations::reportPrintFailed(UserErrorText::of(e)));
                }
            };
        };
        inputs.onOpenSaleInvoice = preview(DocumentSide::Sale);
        inputs.onOpenPurchaseInvoice = preview(DocumentSide::Purchase);
        QueriesScreen::open(_service, inputs, this, [self] {
            if (self) {
                self->_loadDashboard();
            }
        });
    });
}
