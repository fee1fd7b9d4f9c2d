/*
 * Builds the whole dialog in its constructor: a title above a tab widget whose three pages are
 * handed the same service and a common money format. The first two pages are one widget type, told
 * apart by the string "customer" or "supplier", and the third is a type of its own. The dialog
 * calls nothing on the service itself; it passes it on to the tabs.
 */
#include "cash/ui/cancel_cash_voucher_screen.h"

#include "banking/finance_money_format.h"
#include "cash/ui/manual_cash_cancel_tab.h"
#include "cash/ui/partner_payment_cancel_tab.h"
#include "cash/ui/void_page_controls.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTabWidget>

using L = AppLocalizations;
using LH = AppLocalizationsHome;

CancelCashVoucherScreen::CancelCashVoucherScreen(AccountingService& service, const QString& currencyCode,
                                                 int currencyParts, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("cancelCashVoucherScreen"));
    setWindowTitle(L::menuCancelCash());
    UiStyleTokens::rtlArabicShell(this);
    const AppThemeData t = AppTheme::instance().themeData();
    // The selector carries the object name set above, so the two strings have to change together
    // or the background is lost.
    setStyleSheet(QStringLiteral("QDialog#cancelCashVoucherScreen { background: %1; }")
                      .arg(ModuleScreenChrome::neutralList().name()));
    // The number of decimal parts is held within 0 to 5: a value of 7 formats as 5, and -1 as 0.
    const FinanceMoneyFormat money(currencyCode, qBound(0, currencyParts, 5));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(20, 14, 20, 14);
    page->setSpacing(10);
    page->addWidget(VoidPageControls::title(L::menuCancelCash(), this));
    _tabs = new QTabWidget(this);
    _tabs->setObjectName(QStringLiteral("cancelCashVoucherTabs"));
    _tabs->setDocumentMode(true);
    // An unselected tab keeps a transparent line of the same 3 pixels, so the text does not move
    // when a tab is selected.
    _tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 8px 22px; font-weight: 600; color: %1; background: transparent; border: none; "
                                        "border-bottom: 3px solid transparent; } "
                                        "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }")
                             .arg(t.scheme.onSurfaceVariant.name(), AppTheme::instance().seedColor().name()));
    _tabs->addTab(new PartnerPaymentCancelTab(service, money, QStringLiteral("customer"), _tabs), L::txCustomer());
    _tabs->addTab(new PartnerPaymentCancelTab(service, money, QStringLiteral("supplier"), _tabs), L::txSupplier());
    _tabs->addTab(new ManualCashCancelTab(service, money, _tabs), LH::cancelVoucherTabManual());
    _tabs->setCurrentIndex(0);
    page->addWidget(_tabs, 1);
}
