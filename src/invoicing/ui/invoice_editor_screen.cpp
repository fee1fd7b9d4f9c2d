// The invoice editor's own state: its modes and rules, the taxes it
// applies, its notices, what it puts on the invoice from the product
// search, the lines and figures shown again after a change, what it hands
// its bands (the toolbar's content, the drafts label and badge, the
// editing mark, the kind of the recent strip) and what it does for their
// requests (the date, warehouse and price-list pickers, the screens of
// other areas, the settlement). Building and laying out the page has its
// own file beside this one.
#include "invoicing/ui/invoice_editor_screen.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/quick_add_resolver.h"
#include "invoicing/ui/editor_suggestion_list.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_editor_pickers.h"
#include "invoicing/ui/invoice_editor_search_bar.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_footer_summary.h"
#include "invoicing/ui/invoice_line_cards_area.h"
#include "invoicing/ui/invoice_saved_result_dialog.h"
#include "invoicing/ui/sell_below_cost_dialog.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <exception>

using L = AppLocalizations;
using ToolbarModel = InvoiceEditorToolbarModel;

// Reads the configuration from the store settings once and delegates, so both constructors share
// the setup below. The settings are turned into a config here, before any member of the screen
// exists.
InvoiceEditorScreen::InvoiceEditorScreen(AccountingService& service, InvoiceEditorMode mode, QWidget* parent)
    : InvoiceEditorScreen(
          service, InvoiceEditorConfig::fromStoreSettings(service.context().storeSettings(), mode), parent) {}

// The members depend on each other in sequence: the totals refer to the book, payment, config and
// money inside _state, the loader takes _state and _parts, the drafts also take the loader, and
// the save flow takes both. Three parts start as null, so code that can run before the page is
// built has to test for them, as refreshDraftsIndicators does.
InvoiceEditorScreen::InvoiceEditorScreen(AccountingService& service, InvoiceEditorConfig config,
                                         QWidget* parent)
    : QWidget(parent), _service(service),
      _state(std::move(config)), _parts{std::make_unique<InvoiceEditorTotals>(_state.book, _state.payment,
                                                                              _state.config, _state.money),
                                        std::make_unique<InvoiceEditorPartnerBar>(service, _state.side(),
                                                                                  this),
                                        nullptr, nullptr, nullptr},
      _loader(std::make_unique<InvoiceEditorLoader>(service, _state, _parts, host())),
      _openDrafts(std::make_unique<InvoiceEditorDrafts>(_state, _parts, host(), *_loader)),
      _saveFlow(
          std::make_unique<InvoiceEditorSaveFlow>(service, _state, _parts, host(), *_loader, *_openDrafts)) {
    setObjectName(QStringLiteral("invoiceEditorScreen"));
    // English runs left to right; every other language gets a right-to-left page.
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    // The draft list's active entry is replaced, not added to, so the editor starts without an
    // extra draft. Its quote flag is taken from the state, because a config may open the editor
    // directly in quote mode and draft and state must agree.
    OpenDraftState first = _openDrafts->freshDraftState();
    first.isPriceQuote = _state.priceQuoteMode;
    _openDrafts->drafts().replaceActive(first);
    updateRules();
    buildUi();
    installShortcuts();
    _loader->followStockNotices();
    // The page shows the spinner until the first load has ended.
    QTimer::singleShot(0, this, [this] { _loader->loadData(); });
}

InvoiceEditorScreen::~InvoiceEditorScreen() = default;

// The screen's hook takes the editor, while the save flow's takes no arguments, so the editor is
// bound in. An empty hook must be handed on as an empty function: wrapped in a lambda it would
// look set, and the save would call into nothing instead of using the built-in save.
void InvoiceEditorScreen::setSaveHook(std::function<bool(InvoiceEditorScreen&)> hook) {
    std::function<bool()> bound;
    if (hook) {
        bound = [this, hook = std::move(hook)] { return hook(*this); };
    }
    _saveFlow->setSaveHook(std::move(bound));
}

void InvoiceEditorScreen::setSavePrompts(SavePrompts prompts) {
    std::function<bool()> confirm;
    if (prompts.confirm) {
        // The question is copied into the lambda here, before prompts is moved away below. Binding
        // it after the move could capture an emptied function.
        confirm = [this, ask = prompts.confirm] { return ask(*this); };
    }
    _saveFlow->setSavePrompts(std::move(prompts), std::move(confirm));
}

// ---------------------------------------------------------------- modes

QString InvoiceEditorScreen::screenTitle() const {
    if (isPriceQuoteFlow()) {
        return L::txPriceQuoteMode();
    }
    return side() == DocumentSide::Sale ? L::txSalesManagementTitle() : L::txPurchasesManagementTitle();
}

void InvoiceEditorScreen::setPriceQuoteMode(bool on) {
    // The mode is stored before anything else because the rules, title, toolbar, save label and
    // ribbon kind that follow are worked out again from the state.
    _state.priceQuoteMode = on;
    updateRules();
    _parts.commands->setTitle(screenTitle());
    refreshToolbar();
    refreshSaveButton();
    syncRecentInvoicesRibbon();
}

// Hands the book a complete set of rules built from the present state. The book does not follow
// the state by itself, so a change of mode, edited invoice or selected warehouse has to be
// followed by a call to this.
void InvoiceEditorScreen::updateRules() {
    InvoiceLineRules rules;
    rules.mode = _state.mode;
    rules.preventSaleWhenOutOfStock = _state.config.uiPrefs.preventSaleWhenOutOfStock();
    rules.allowSellBelowCost = _state.config.uiPrefs.allowSellBelowCost();
    rules.duplicateProductLines = _state.config.uiPrefs.duplicateProductLines();
    rules.editingSavedInvoice = _state.editingInvoiceId.has_value();
    rules.priceQuoteFlow = isPriceQuoteFlow();
    _state.book.setRules(rules);
    // Products without stock are hidden only when all three conditions hold. A sale from a second
    // warehouse hides them until the user asks to see them; a purchase, or a sale from the default
    // warehouse, keeps them listed.
    _state.rows.setHideZeroStock(side() == DocumentSide::Sale && selectedIsNonDefaultWarehouse() &&
                                 !showZeroStockProducts());
}

QColor InvoiceEditorScreen::accent() const {
    return ModuleScreenChrome::invoiceAccent(side());
}

bool InvoiceEditorScreen::selectedIsNonDefaultWarehouse() const {
    return InvoiceEditorLoadRules::isNonDefaultWarehouse(_state.warehouses, _state.selectedWarehouseId);
}

// ---------------------------------------------------------------- parts

QWidget* InvoiceEditorScreen::toolbar() const { return _parts.commands->toolbar(); }
// Like its neighbours, this reads through a part without a null test, so it may be called only
// once the page is built.
QWidget* InvoiceEditorScreen::linesCardsArea() const { return _parts.lines->cards(); }
InvoiceFooterSummary* InvoiceEditorScreen::footer() const { return _parts.totals->footerBar()->summary(); }
QMenu* InvoiceEditorScreen::moreMenu() const { return _parts.commands->topBar()->moreMenu(); }
QWidget* InvoiceEditorScreen::compactTopActions() const { return _parts.commands->topBar()->compactActions(); }

std::vector<InvoiceEditorToolbarModel::Control> InvoiceEditorScreen::shownToolbarControls() const {
    return _parts.commands->toolbar()->shownControls();
}

// ---------------------------------------------------------------- taxes

void InvoiceEditorScreen::setTaxSelected(const QString& taxId, bool selected) {
    // The selection changes first, so that the draft and the footer figures refreshed after it
    // both take in the new tax.
    _parts.totals->setTaxSelected(taxId, selected);
    flushActiveDraft();
    refreshFooter();
}

// ---------------------------------------------------------------- notices

void InvoiceEditorScreen::showSnack(const QString& message) {
    // Kept as well as shown, so the last message can still be read after the snack bar has gone.
    _lastNotice = message;
    SnackBar::show(this, message, SnackBar::Kind::Info);
}

void InvoiceEditorScreen::showNotice(const QString& message, bool isError) {
    _lastNotice = message;
    // A hidden screen opens no dialog, but the text has already been recorded above. Callers can
    // therefore report a problem without checking visibility themselves.
    if (!isVisible()) {
        return;
    }
    auto* dialog = new AppNoticeDialog(this, isError, message);
    // open() returns at once, so this method cannot delete the dialog afterwards; the dialog frees
    // itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not waited for: a scan or a load goes on while the notice is shown.
    dialog->open();
}

// ---------------------------------------------------------------- adding

void InvoiceEditorScreen::quickAddBySearch(const QString& text, bool fromScanner) {
    // Blank input and input that arrives during a load are dropped. This returns before the field
    // is cleared, so text typed while loading stays where it is.
    if (text.trimmed().isEmpty() || _state.loading) {
        return;
    }
    _parts.picker->suggestions()->hide();
    CatalogService& catalog = _service.catalog();
    QuickAddResolver::Sources sources;
    sources.exactBarcode = [&catalog](const QString& code) { return catalog.findProductsByExactBarcode(code, true); };
    sources.loadedRows = [this] {
        // Builds one list with the loaded products first and the browse rows after them.
        // Duplicates are not removed, so a product held in both comes twice, the loaded row ahead.
        std::vector<ProductRow> known = _state.rows.products();
        known.insert(known.end(), _state.rows.sqlBrowseRows().begin(), _state.rows.sqlBrowseRows().end());
        return known;
    };
    sources.search = [&catalog](const QString& q, int limit) { return catalog.searchProducts(q, limit, true, false); };
    const QuickAddResolver::Decision decision = QuickAddResolver::resolve(text, fromScanner, sources);
    switch (decision.outcome) {
    case QuickAddResolver::Outcome::nothing:
        // The one outcome that leaves the search text alone; the others go on to clear the field
        // and take the focus back.
        return;
    case QuickAddResolver::Outcome::add:
    case QuickAddResolver::Outcome::quickAdd: {
        // A refusal shows its own message; the field is cleared either way.
        QPointer<InvoiceEditorScreen> self(this);
        // The add outcome follows the store's setting and may open the product dialog, while
        // quickAdd puts the line on directly whatever the setting says. Both need the decision to
        // carry a row.
        if (decision.outcome == QuickAddResolver::Outcome::add) {
            addProductAsChosen(*decision.row);
        } else {
            addProductQuick(*decision.row);
        }
        // Adding can open a dialog, and the screen may be destroyed while that runs. Once the
        // guard is null no member may be touched, so the clearing below is skipped as well.
        if (!self) {
            return;
        }
        break;
    }
    case QuickAddResolver::Outcome::ambiguous:
    case QuickAddResolver::Outcome::noMatch:
        showNotice(QuickAddResolver::noticeText(decision.outcome));
        break;
    }
    clearSearchAndRefocus();
}

ProductRow InvoiceEditorScreen::rowForAdding(const ProductRow& source) {
    ProductRow row = source;
    // What the selected warehouse holds counts, not the product's total.
    if (_state.selectedWarehouseId) {
        // A product with no entry for the warehouse counts as zero. With a total of 12 and no
        // entry, the row goes on with 0; with an entry of 5 it goes on with 5. When no warehouse
        // is selected the row keeps the quantity it came with.
        row.stockQty = _state.warehouseQty.value(row.id, 0.0);
    }
    // The scanned unit belongs to this add only; the cache keeps the row
    // without it.
    const std::optional<QString> matched = row.matchedSaleUnit;
    ensureProductSaleUnits(row);
    // Put back whatever the call above left in the field. This works both ways: a row that came
    // without a scanned unit also goes on without one.
    row.matchedSaleUnit = matched;
    return row;
}

// The result tells whether the line was added. Callers in this file ignore it, since a refusal has
// already been explained to the user.
bool InvoiceEditorScreen::addProductQuick(const ProductRow& row) { return _parts.lines->addQuick(rowForAdding(row)); }

void InvoiceEditorScreen::addProductWithDialog(const ProductRow& row) {
    _parts.lines->addWithDialog(rowForAdding(row));
}

void InvoiceEditorScreen::addProductAsChosen(const ProductRow& row) {
    if (_state.config.uiPrefs.barcodeQuickAddInTransaction()) {
        addProductQuick(row);
    } else {
        addProductWithDialog(row);
    }
}

void InvoiceEditorScreen::pickSuggestion(const QString& productId) {
    const ProductRow* row = _state.rows.row(productId);
    // The product may have left the loaded rows since the suggestion was listed; the pick is then
    // ignored and the search text stays.
    if (!row) {
        return;
    }
    // The pointer leads into _state.rows, whose contents can be replaced while an add dialog is
    // open, so the add works on its own copy.
    const ProductRow copy = *row;
    QPointer<InvoiceEditorScreen> self(this);
    addProductAsChosen(copy);
    if (self) {
        clearSearchAndRefocus();
    }
}

// True means the change was refused and the user has been told, so the caller should stop; false
// means there was nothing to report here. quickAdd alters only the wording of the stock message,
// not the decision.
bool InvoiceEditorScreen::handleRefusal(const LineChangeResult& result, bool quickAdd) {
    switch (result.outcome) {
    case LineChangeOutcome::refusedStock:
        showNotice(quickAdd ? L::txQuickAddStockShortage(result.productName, result.available)
                            : L::txStockShortage(result.productName, result.available));
        return true;
    case LineChangeOutcome::refusedBelowCost:
        showBelowCostDialog(result);
        return true;
    case LineChangeOutcome::invalidQuantity:
        showNotice(L::txEnterQuantityAboveZero());
        return true;
    default:
        return false;
    }
}

void InvoiceEditorScreen::showBelowCostDialog(const LineChangeResult& result) {
    // A blank name becomes a dash, so the message and the dialog still have something in the
    // product's place.
    const QString name = result.productName.trimmed().isEmpty() ? QStringLiteral("-") : result.productName;
    _lastNotice = L::txBelowCost(name);
    // A given prompt takes the place of the dialog, after the notice has been recorded, so
    // _lastNotice is the same on both paths. Mind the order of values: BelowCost takes cost, name,
    // price, while the dialog takes name, cost, price.
    if (_saveFlow->prompts().belowCost) {
        _saveFlow->prompts().belowCost(InvoiceSaveValidation::BelowCost{result.cost, name, result.price});
        return;
    }
    SellBelowCostDialog::showSellBelowCostBlockedDialog(this, name, result.cost, result.price);
}

// ---------------------------------------------------------------- lines, cards and figures

void InvoiceEditorScreen::afterLinesChanged(bool shownInPlace) {
    // When the cards already show the change, only the figures need renewing; otherwise the lines
    // are shown again, which refreshes the footer too. The draft is flushed last in both cases.
    if (shownInPlace) {
        refreshFooter();
    } else {
        refreshLines();
    }
    flushActiveDraft();
}

void InvoiceEditorScreen::refreshAll() {
    refreshTaxChips();
    refreshToolbar();
    refreshLines();
    refreshBrowse();
}

void InvoiceEditorScreen::refreshLines() {
    // The hint for an empty invoice depends on where products are picked: from the browse panel
    // when the filters sit there, else by searching or scanning.
    _parts.lines->show(browseFiltersInPanel() ? L::txLinesEmptyPickFromPanel() : L::txLinesEmptySearchOrScan());
    refreshFooter();
}

void InvoiceEditorScreen::refreshFooter() {
    _parts.totals->refreshFigures();
    // The drafts chip carries the grand total, so it would show an old amount if the figures were
    // refreshed without it.
    refreshDraftsIndicators();
}

// ---------------------------------------------------------------- the bands and their requests

InvoiceEditorToolbarModel::Inputs InvoiceEditorScreen::toolbarInputs() const {
    // Both the toolbar and the more menu are built from these inputs, so a permission or setting
    // added here reaches the two alike.
    ToolbarModel::Inputs in;
    in.side = side();
    in.allowPriceQuotes = _state.config.uiPrefs.allowPriceQuotes();
    in.allowEditSaleDate = _state.config.uiPrefs.allowEditSaleDate();
    in.allowAddBalanceFromTransaction = _state.config.uiPrefs.allowAddBalanceFromTransaction();
    in.canCreateReturns = _service.context().permissions().canCreateReturns();
    in.canModifyInvoices = _service.context().permissions().canModifyInvoices();
    in.warehouseCount = static_cast<int>(_state.warehouses.size());
    in.priceListCount = static_cast<int>(_state.priceLists.size());
    in.priceQuoteFlow = isPriceQuoteFlow();
    in.ribbonShown = showRecentInvoicesRibbon();
    return in;
}

QString InvoiceEditorScreen::draftsChipLabel() const {
    const bool several = openDraftCount() > 1;
    const OpenDraftState& active = _openDrafts->drafts().active();
    // The active draft is called by its title when several are open, when it has a label that is
    // not just spaces, or when a named partner is chosen; otherwise the general label for a new
    // invoice is used.
    const bool named = several || (active.customLabel && !active.customLabel->trimmed().isEmpty()) ||
                       _parts.partner->hasNamedPartner();
    const QString title = named ? openDraftTitle(activeDraftIndex()) : newInvoiceLabel();
    // An empty invoice shows no amount. A single empty draft shows the general label even if it
    // has a name of its own, while one of two empty drafts shows its title. Once there are lines,
    // the chosen title is followed by the grand total.
    if (_state.book.isEmpty()) {
        return several ? title : newInvoiceLabel();
    }
    return title + QStringLiteral(" · ") + _state.money.format(grandTotal());
}

void InvoiceEditorScreen::refreshToolbar() {
    rebuildToolbarControls();
    _parts.commands->setDateEditable(_state.config.uiPrefs.allowEditSaleDate());
    refreshDraftsIndicators();
    refreshMoreMenu();
    refreshEditingChip();
    _parts.picker->refreshBrowseToggle();
}

InvoiceEditorToolbar::Content InvoiceEditorScreen::toolbarContent() const {
    InvoiceEditorToolbar::Content content;
    content.in = toolbarInputs();
    content.invoiceDate = _state.invoiceDate;
    content.warehouseLabel = ToolbarModel::selectedWarehouseLabel(_state.warehouses, _state.selectedWarehouseId);
    content.priceListLabel = ToolbarModel::selectedPriceListLabel(_state.priceLists, _state.selectedPriceListId);
    content.draftsLabel = draftsChipLabel();
    content.newInvoiceLabel = newInvoiceLabel();
    content.draftsBadge = ToolbarModel::compactDraftsBadge(openDraftCount(), activeDraftIndex(), _state.book.count());
    content.quoteModeOn = _state.priceQuoteMode;
    return content;
}

void InvoiceEditorScreen::rebuildToolbarControls() { _parts.commands->rebuildToolbar(toolbarContent()); }

void InvoiceEditorScreen::refreshMoreMenu() { _parts.commands->setMenu(toolbarInputs(), draftsChipLabel()); }

void InvoiceEditorScreen::refreshDraftsIndicators() {
    // Nothing shows the drafts before the page is built.
    if (!_parts.commands) {
        return;
    }
    const int badge = ToolbarModel::compactDraftsBadge(openDraftCount(), activeDraftIndex(), _state.book.count());
    _parts.commands->setDraftsIndicator(draftsChipLabel(), badge, newInvoiceLabel());
}

void InvoiceEditorScreen::refreshEditingChip() {
    InvoiceEditorSearchBar* searchBar = _parts.picker->searchBar();
    if (!_state.editingInvoiceId) {
        searchBar->hideEditingChip();
        return;
    }
    QString number;
    try {
        // A failed lookup is logged and leaves the number empty, so it cannot stop the toolbar
        // refresh. The chip below then falls back on the invoice's id, as it does for a blank
        // number.
        number = _service.invoicing().invoiceDisplayNumber(*_state.editingInvoiceId, side());
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen invoice number:" << UserErrorText::of(e);
    }
    searchBar->showEditingChip(L::txEditorEditingChip(number.trimmed().isEmpty() ? *_state.editingInvoiceId : number));
}

void InvoiceEditorScreen::openDestination(InvoiceEditorCommandBar::Destination destination) {
    using Destination = InvoiceEditorCommandBar::Destination;
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a destination added without an opener.
    switch (destination) {
    case Destination::archive:
        runOpener(_openers.openInvoiceArchive);
        break;
    case Destination::quoteDesk:
        runOpener(_openers.openPriceQuoteDesk);
        break;
    case Destination::returns:
        runOpener(_openers.openReturnsHub);
        break;
    case Destination::editList:
        runOpener(_openers.loadInvoiceForEdit);
        break;
    }
}

void InvoiceEditorScreen::runOpener(const std::function<void(InvoiceEditorScreen&)>& opener) {
    // Openers are optional. Calling an empty std::function would throw, so a missing one is
    // answered with a notice instead.
    if (!opener) {
        showNotice(L::homeModuleNotAvailable());
        return;
    }
    opener(*this);
}

void InvoiceEditorScreen::setShowRecentInvoicesRibbon(bool on) {
    // The ribbon is switched first because the toolbar and the menu, rebuilt after it, read
    // whether it is shown.
    _parts.commands->setRibbonShown(on);
    rebuildToolbarControls();
    refreshMoreMenu();
}

void InvoiceEditorScreen::setInvoiceDate(const QDate& date) {
    if (!date.isValid()) {
        return;
    }
    // A date outside the pickable range is moved to the nearer end, not refused, and an invalid
    // one has already been ignored above. The setting that allows date changes is not checked
    // here, only in pickInvoiceDate, so code may set the date regardless of it.
    _state.invoiceDate = std::clamp(date, ToolbarModel::firstPickableDate(), ToolbarModel::lastPickableDate());
    flushActiveDraft();
    rebuildToolbarControls();
}

void InvoiceEditorScreen::pickInvoiceDate() {
    if (!_state.config.uiPrefs.allowEditSaleDate()) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    InvoiceEditorPickers::pickInvoiceDate(this, _state.invoiceDate, [self](const QDate& day) {
        // The answer may come after the editor has been closed; the guard then drops it.
        if (self) {
            self->setInvoiceDate(day);
        }
    });
}

void InvoiceEditorScreen::showWarehousePicker() {
    // With fewer than two warehouses there is nothing to choose between.
    if (_state.warehouses.size() < 2) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    InvoiceEditorPickers::pickWarehouse(this, _state.warehouses, _state.selectedWarehouseId,
                                        [self](const QString& answer) {
                                            if (!self) {
                                                return;
                                            }
                                            // The answer is compared with the warehouse selected
                                            // when it arrives, not the one selected when the
                                            // picker opened, and nothing is reloaded unless that
                                            // yields a change.
                                            if (const std::optional<QString> change = ToolbarModel::warehouseChange(
                                                    answer, self->_state.selectedWarehouseId)) {
                                                self->selectWarehouse(*change);
                                            }
                                        });
}

void InvoiceEditorScreen::showPriceListPicker() {
    // Purchases have no price list, and selectPriceList refuses them again for callers that do not
    // come through the picker.
    if (side() == DocumentSide::Purchase || _state.priceLists.empty()) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    InvoiceEditorPickers::pickPriceList(this, _state.priceLists, _state.selectedPriceListId,
                                        [self](const QString& answer) {
                                            if (!self) {
                                                return;
                                            }
                                            if (const auto change = ToolbarModel::priceListChange(
                                                    answer, self->_state.selectedPriceListId)) {
                                                self->selectPriceList(*change);
                                            }
                                        });
}

void InvoiceEditorScreen::selectWarehouse(const QString& warehouseId) {
    if (warehouseId.isEmpty() || (_state.selectedWarehouseId && *_state.selectedWarehouseId == warehouseId)) {
        return;
    }
    // The order matters from here on. updateRules asks whether the selected warehouse is the
    // default one and whether zero stock is shown, so both are set before it; the stock is then
    // reloaded for the new warehouse, and the page is refreshed last.
    _state.selectedWarehouseId = warehouseId;
    _parts.picker->setShowZeroStock(false);
    updateRules();
    reloadProductsWithWarehouseStock();
    flushActiveDraft();
    refreshAll();
}

// An empty id is a valid choice, meaning no price list: it is loaded, stored and applied to the
// lines like any other.
void InvoiceEditorScreen::selectPriceList(const std::optional<QString>& priceListId) {
    if (side() == DocumentSide::Purchase) {
        return;
    }
    // Prices that cannot be read leave the choice, the lines and the draft
    // as they were.
    if (!loadPriceListPrices(priceListId)) {
        showNotice(L::txProductDataLoadFailed(), true);
        return;
    }
    _state.selectedPriceListId = priceListId;
    // The lines are repriced after the new prices are loaded and before the flush, so the draft
    // does not keep the old prices.
    _state.book.reapplyPriceList();
    flushActiveDraft();
    refreshAll();
}

void InvoiceEditorScreen::settlePartnerBalance() {
    // Checked before the opener, so a store without partners to settle with is told so even when
    // settling is not available.
    if (_parts.partner->picker().offerablePartners().empty()) {
        showNotice(side() == DocumentSide::Sale ? L::txNoCustomersPay() : L::txNoSuppliersPay());
        return;
    }
    if (!_openers.settlePartner) {
        showNotice(L::txEditorSettleNotAvailable());
        return;
    }
    // The invoice being edited stays as it is.
    _openers.settlePartner(*this, _parts.partner->picker().offerablePartners(),
                           _parts.partner->selectedId().value_or(QString()),
                           [self = QPointer<InvoiceEditorScreen>(this)](double amount) {
                               if (self) {
                                   self->showNotice(L::paymentRecorded(self->_state.money.format(amount)));
                               }
                           });
}

RecentInvoicesKind InvoiceEditorScreen::ribbonKind() const {
    // The side is tested first, so quote mode can change the strip only for sales.
    if (side() == DocumentSide::Purchase) {
        return RecentInvoicesKind::purchases;
    }
    return isPriceQuoteFlow() ? RecentInvoicesKind::priceQuotes : RecentInvoicesKind::sales;
}

void InvoiceEditorScreen::syncRecentInvoicesRibbon() { _parts.commands->setRibbonKind(ribbonKind(), _state.loadedOnce); }

void InvoiceEditorScreen::showAddProductDialog() { _parts.picker->showAddProductDialog(_state.selectedWarehouseId); }

void InvoiceEditorScreen::afterPartnerSelectionChanged() {
    // The partner's credit figures are renewed first and the signal comes last, so its listeners
    // find the draft and the chip already up to date. The chip is refreshed because its title can
    // depend on the partner.
    refreshCustomerCreditSnapshot();
    flushActiveDraft();
    refreshDraftsIndicators();
    Q_EMIT partnerChanged();
}

void InvoiceEditorScreen::refreshSaveButton() {
    const QString label = isPriceQuoteFlow() ? L::txPriceQuoteSave() : L::txEditorSaveButton();
    // Label and saving state are set together, so this has to run after a change of either the
    // quote mode or the save in progress.
    _parts.totals->setSaveState(label, _saveFlow->isSaving());
}

QString InvoiceEditorScreen::newInvoiceLabel() const {
    if (isPriceQuoteFlow()) {
        return L::txPriceQuoteMode();
    }
    return side() == DocumentSide::Sale ? L::txSaleInvoice() : L::txPurchaseInvoice();
}
