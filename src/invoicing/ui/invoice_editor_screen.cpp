// The invoice editor's own state: its modes and rules, the taxes it
// applies, its notices, and the parts it hands to the window and tests.
// Building and laying out the page, loading, the lines, the drafts, the
// product search, the partner, the toolbar and saving each have their own
// file beside this one.
#include "invoicing/ui/invoice_editor_screen.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/invoice_applied_taxes_codec.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_editor_search_bar.h"
#include "invoicing/ui/invoice_editor_toolbar.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_line_cards_area.h"
#include "invoicing/ui/invoice_saved_result_dialog.h"
#include "l10n/app_localizations.h"
#include "partners/partner_kind.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/module_screen_chrome.h"

#include <QTimer>
#include <exception>

using L = AppLocalizations;

InvoiceEditorScreen::InvoiceEditorScreen(AccountingService& service, InvoiceEditorMode mode, QWidget* parent)
    : InvoiceEditorScreen(
          service, InvoiceEditorConfig::fromStoreSettings(service.context().storeSettings(), mode), parent) {}

InvoiceEditorScreen::InvoiceEditorScreen(AccountingService& service, InvoiceEditorConfig config,
                                         QWidget* parent)
    : QWidget(parent), _service(service), _config(std::move(config)),
      _payment(_book, _config.mode != InvoiceEditorMode::purchase),
      _loader(std::make_unique<InvoiceEditorLoader>(service, *this)),
      _openDrafts(std::make_unique<InvoiceEditorDrafts>(*this)),
      _saveFlow(std::make_unique<InvoiceEditorSaveFlow>(service, *this)) {
    setObjectName(QStringLiteral("invoiceEditorScreen"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    _mode = transactionModeOf(_config.mode);
    _isPriceQuoteMode = _config.mode == InvoiceEditorMode::quote;
    _money = EditorMoneyFormat(_config.currencyCode, _config.currencyDigits);
    _rows.setMode(_mode);
    _invoiceDate = QDate::currentDate();
    _partnerPicker.setKind(isSale() ? PartnerKind::Customer : PartnerKind::Supplier);
    _partnerPicker.setWalkInLabel(isSale() ? L::walkInCustomer() : L::walkInSupplier());
    _book.setRowLookup([this](const QString& id) { return _rows.row(id); });
    _payment.setCurrencyDigits(_config.currencyDigits);
    _payment.setCostLookup([this](const QString& id) {
        const ProductRow* row = _rows.row(id);
        return row ? row->costPrice : 0.0;
    });
    OpenDraftState first = _openDrafts->freshDraftState();
    first.isPriceQuote = _isPriceQuoteMode;
    _openDrafts->drafts().replaceActive(first);
    updateRules();
    buildUi();
    installShortcuts();
    _loader->followStockNotices();
    // The page shows the spinner until the first load has ended.
    QTimer::singleShot(0, this, [this] { _loader->loadData(); });
}

InvoiceEditorScreen::~InvoiceEditorScreen() {
    _browseGate.invalidate();
    if (_highlightTimer) {
        _highlightTimer->stop();
    }
    if (_browseDebounce) {
        _browseDebounce->stop();
    }
}

// ---------------------------------------------------------------- modes

QString InvoiceEditorScreen::screenTitle() const {
    if (isPriceQuoteFlow()) {
        return L::txPriceQuoteMode();
    }
    return isSale() ? L::txSalesManagementTitle() : L::txPurchasesManagementTitle();
}

void InvoiceEditorScreen::setPriceQuoteMode(bool on) {
    _isPriceQuoteMode = on;
    updateRules();
    if (_topBar) {
        _topBar->setTitle(screenTitle());
    }
    refreshToolbar();
    refreshSaveButton();
    syncRecentInvoicesRibbon();
}

void InvoiceEditorScreen::updateRules() {
    InvoiceLineRules rules;
    rules.mode = _mode;
    rules.preventSaleWhenOutOfStock = _config.uiPrefs.preventSaleWhenOutOfStock();
    rules.allowSellBelowCost = _config.uiPrefs.allowSellBelowCost();
    rules.duplicateProductLines = _config.uiPrefs.duplicateProductLines();
    rules.editingSavedInvoice = _editingInvoiceId.has_value();
    rules.priceQuoteFlow = isPriceQuoteFlow();
    _book.setRules(rules);
    _rows.setHideZeroStock(isSale() && selectedIsNonDefaultWarehouse() && !_showZeroStockProducts);
}

QColor InvoiceEditorScreen::accent() const { return ModuleScreenChrome::invoiceAccent(isSale()); }

bool InvoiceEditorScreen::selectedIsNonDefaultWarehouse() const {
    return InvoiceEditorLoadRules::isNonDefaultWarehouse(_warehouses, _selectedWarehouseId);
}

// ---------------------------------------------------------------- parts

QWidget* InvoiceEditorScreen::toolbar() const { return _toolbar; }
QWidget* InvoiceEditorScreen::linesCardsArea() const { return _cardsArea; }
InvoiceFooterSummary* InvoiceEditorScreen::footer() const { return _footerBar->summary(); }
QPushButton* InvoiceEditorScreen::addProductButton() const { return _searchBar->addProductButton(); }
QToolButton* InvoiceEditorScreen::moreMenuButton() const { return _topBar->moreButton(); }
QMenu* InvoiceEditorScreen::moreMenu() const { return _topBar->moreMenu(); }
QWidget* InvoiceEditorScreen::compactTopActions() const { return _topBar->compactActions(); }

std::vector<InvoiceEditorToolbarModel::Control> InvoiceEditorScreen::shownToolbarControls() const {
    return _toolbar->shownControls();
}

// ---------------------------------------------------------------- taxes

void InvoiceEditorScreen::applyDefaultTaxSelection() { _selectedTaxIds = defaultTaxIds(); }

QSet<QString> InvoiceEditorScreen::defaultTaxIds() const {
    return InvoiceAppliedTaxesCodec::defaultSelectedIds(InvoiceTaxSelection::catalogue(_taxes),
                                                        _config.defaultTaxPercent);
}

void InvoiceEditorScreen::setTaxSelected(const QString& taxId, bool selected) {
    if (selected) {
        _selectedTaxIds.insert(taxId);
    } else {
        _selectedTaxIds.remove(taxId);
    }
    flushActiveDraft();
    refreshFooter();
}

double InvoiceEditorScreen::combinedTaxPercent() const {
    return InvoiceTaxSelection::combinedPercent(_taxes, _selectedTaxIds, _config.defaultTaxPercent);
}

void InvoiceEditorScreen::syncPaymentTax() { _payment.setTaxPercent(combinedTaxPercent()); }

double InvoiceEditorScreen::grandTotal() const {
    // The payment state's amounts, kept per revision of the lines; computed
    // afresh in the moment between a tax change and the footer catching up.
    const double percent = combinedTaxPercent();
    if (_payment.taxPercent() == percent) {
        return _payment.grandTotal();
    }
    try {
        return InvoiceAmounts::computeInvoiceHeaderAmounts(_book.toInvoiceLineInputs(), _payment.discountEntered(),
                                                           percent)
            .grandTotal;
    } catch (const std::exception&) {
        return _book.linesTotal();
    }
}

// ---------------------------------------------------------------- notices

void InvoiceEditorScreen::showNotice(const QString& message, bool isError) {
    _lastNotice = message;
    if (!isVisible()) {
        return;
    }
    auto* dialog = new AppNoticeDialog(this, isError, message);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not waited for: a scan or a load goes on while the notice is shown.
    dialog->open();
}
