// The modules the home's tiles open: inventory, the invoice editor for sales
// (or the price-quote desk from its quote chip) and purchases, the finance
// hub or the cheque register, customers and suppliers. The figures reload
// once a module has closed.
#include "home/ui/home_screen.h"

#include "banking/ui/banks_screen.h"
#include "banking/ui/cheques_screen.h"
#include "cash/ui/cash_screen.h"
#include "domain/accounting_service.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "invoicing/ui/invoice_editor_window.h"
#include "invoicing/ui/quote_desk_opener.h"
#include "partners/ui/customer_screen.h"
#include "partners/ui/partner_module_context.h"
#include "partners/ui/partner_settlement_dialog.h"
#include "partners/ui/partner_settlement_opener.h"
#include "partners/ui/supplier_module.h"
#include "reports/ui/inline_query_reports.h"

void HomeScreen::installModuleOpeners() {
    HomeModuleOpeners& openers = _dashboard->openers();
    // The inventory tile opens the inventory module.
    openers.set(QStringLiteral("inventory"), [this](const HomeModuleOpeners::Request&) { _adminMenu->openInventory(); });
    // The sales and purchase tiles open the invoice editor; a saved invoice
    // refreshes the figures.
    const auto editor = [this](InvoiceEditorMode mode) {
        return [this, mode](const HomeModuleOpeners::Request& request) {
            QPointer<HomeScreen> self(this);
            AccountingService& service = _service;
            showInvoiceEditor(
                _service, mode, this,
                [self]() {
                    if (self) {
                        self->_loadDashboard();
                    }
                },
                request.openArchiveOnStart,
                [&service](InvoiceEditorOpeners& o) { PartnerSettlementOpener::install(o, service); });
        };
    };
    // The sales tile's quote chip opens the price-quote desk, which makes
    // its own permission and preference checks; the figures reload once it
    // has closed.
    openers.set(QStringLiteral("sales"), [this, sale = editor(InvoiceEditorMode::sale)](
                                             const HomeModuleOpeners::Request& request) {
        if (request.shortcut == QLatin1String("sales_quote")) {
            QPointer<HomeScreen> self(this);
            openPriceQuoteDeskWithStoreSettings(_service, this, [self] {
                if (self) {
                    self->_loadDashboard();
                }
            });
            return;
        }
        sale(request);
    });
    openers.set(QStringLiteral("purchases"), editor(InvoiceEditorMode::purchase));
    // The finance hub opens as a full page; the figures reload when it closes.
    // The cheques shortcut opens the cheque register on its own.
    openers.set(QStringLiteral("banks"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        const auto reload = [self]() {
            if (self) {
                self->_loadDashboard();
            }
        };
        if (request.shortcut == QLatin1String("cheques_open")) {
            showChequesScreen(_service, this, reload);
        } else {
            // The hub's settlement tiles record a receipt or payment through
            // the partners' settlement dialog.
            showBanksScreen(_service, this, reload,
                            [this](QWidget* parent, bool isCustomer, const std::vector<PartnerRow>& partners,
                                   std::function<void(double)> recorded) {
                                std::vector<SettlementPartner> choices;
                                for (const PartnerRow& p : partners) {
                                    choices.push_back({p.id, p.name});
                                }
                                PartnerSettlementDialog::start(
                                    _service, parent, isCustomer ? PartnerKind::Customer : PartnerKind::Supplier,
                                    PartnerModuleContext::fromStoreSettings(_service).money, std::move(choices), {},
                                    [recorded = std::move(recorded)](const SettlementResult& result) {
                                        recorded(result.amount);
                                    });
                            });
        }
    });
    // The customers tile opens the customers module; its "add" shortcut
    // opens the new-customer form at once. Payments and balances change the
    // figures, so they reload when it closes.
    openers.set(QStringLiteral("customers"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        CustomerScreen::open(_service, this, request.shortcut == QLatin1String("customers_add"),
                             InlineQueryReports::builder(_service), [self] {
                                 if (self) {
                                     self->_loadDashboard();
                                 }
                             });
    });
    // The cash tile, its shortcuts and the "Cash" start-up screen open the
    // cash box; the receipt shortcut starts a deposit, the payment shortcut
    // a withdrawal.
    openers.set(QStringLiteral("cash"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        std::optional<CashScreen::Direction> direction;
        if (request.shortcut == QLatin1String("cash_receipt")) {
            direction = CashScreen::Direction::Deposit;
        } else if (request.shortcut == QLatin1String("cash_payment")) {
            direction = CashScreen::Direction::Withdrawal;
        }
        CashScreen::open(_service, this, direction, InlineQueryReports::builder(_service), [self] {
            if (self) {
                self->_loadDashboard();
            }
        });
    });
    // The suppliers tile opens the suppliers module, its "add" shortcut
    // with the new-supplier form showing.
    openers.set(QStringLiteral("suppliers"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        SupplierModule::open(_service, this, request.shortcut == QLatin1String("suppliers_add"),
                             InlineQueryReports::builder(_service), [self] {
                                 if (self) {
                                     self->_loadDashboard();
                                 }
                             });
    });
}
