// What the invoice editor hands its bands (the toolbar's content for the
// mode, settings and rights, the drafts label and badge, the editing mark,
// the kind of the recent strip) and what it does for their requests (the
// date, warehouse and price-list pickers, the screens of other areas, the
// recent strip, the settlement, the add-product form).
#include "invoicing/ui/invoice_editor_screen.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_pickers.h"
#include "invoicing/ui/invoice_editor_search_bar.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <exception>

using L = AppLocalizations;
using ToolbarModel = InvoiceEditorToolbarModel;

// Gathers mode, settings, rights and counts in one place. The toolbar content and the overflow
// menu both start from it, so a value added here reaches both, and they cannot disagree about what
// is allowed.
InvoiceEditorToolbarModel::Inputs InvoiceEditorScreen::toolbarInputs() const {
    ToolbarModel::Inputs in;
    in.sale = isSale();
    in.allowPriceQuotes = _config.uiPrefs.allowPriceQuotes();
    in.allowEditSaleDate = _config.uiPrefs.allowEditSaleDate();
    in.allowAddBalanceFromTransaction = _config.uiPrefs.allowAddBalanceFromTransaction();
    in.canCreateReturns = _service.context().permissions().canCreateReturns();
    in.canModifyInvoices = _service.context().permissions().canModifyInvoices();
    in.warehouseCount = static_cast<int>(_warehouses.size());
    in.priceListCount = static_cast<int>(_priceLists.size());
    in.priceQuoteFlow = isPriceQuoteFlow();
    in.ribbonShown = showRecentInvoicesRibbon();
    return in;
}

// Runs the same rule on the same inputs that refreshMoreMenu hands to the command bar.
std::vector<InvoiceEditorToolbarModel::MenuEntry> InvoiceEditorScreen::shownMenuEntries() const {
    return ToolbarModel::menuEntries(toolbarInputs());
}

// Builds the text of the drafts chip. With lines present it is a title and the total: one unnamed
// draft worth 150 shows the new-invoice label, " · " and 150 as money. Without lines there is no
// total, and a single draft shows the plain label even if it is named; with several drafts the
// active one's title is shown.
QString InvoiceEditorScreen::draftsChipLabel() const {
    const bool several = openDraftCount() > 1;
    const OpenDraftState& active = _openDrafts->drafts().active();
    // The draft's own title is used when there are several drafts to tell apart, when it has a
    // label that is not blank, or when a named partner is chosen.
    const bool named = several || (active.customLabel && !active.customLabel->trimmed().isEmpty()) ||
                       _partner->hasNamedPartner();
    const QString title = named ? openDraftTitle(activeDraftIndex()) : newInvoiceLabel();
    if (_book.isEmpty()) {
        return several ? title : newInvoiceLabel();
    }
    return title + QStringLiteral(" · ") + _money.format(grandTotal());
}

// Needs a built page: apart from refreshDraftsIndicators, the steps use _commands and _picker
// without a null check.
void InvoiceEditorScreen::refreshToolbar() {
    rebuildToolbarControls();
    _commands->setDateEditable(_config.uiPrefs.allowEditSaleDate());
    refreshDraftsIndicators();
    refreshMoreMenu();
    refreshEditingChip();
    _picker->refreshBrowseToggle();
}

InvoiceEditorToolbar::Content InvoiceEditorScreen::toolbarContent() const {
    InvoiceEditorToolbar::Content content;
    content.in = toolbarInputs();
    content.invoiceDate = _invoiceDate;
    content.warehouseLabel = ToolbarModel::selectedWarehouseLabel(_warehouses, _selectedWarehouseId);
    content.priceListLabel = ToolbarModel::selectedPriceListLabel(_priceLists, _selectedPriceListId);
    content.draftsLabel = draftsChipLabel();
    content.newInvoiceLabel = newInvoiceLabel();
    // Uses the same arguments as refreshDraftsIndicators, so a rebuilt toolbar and one updated in
    // place show the same badge. Change both together.
    content.draftsBadge = ToolbarModel::compactDraftsBadge(openDraftCount(), activeDraftIndex(), _book.count());
    content.quoteModeOn = _isPriceQuoteMode;
    return content;
}

void InvoiceEditorScreen::rebuildToolbarControls() { _commands->rebuildToolbar(toolbarContent()); }

void InvoiceEditorScreen::refreshMoreMenu() { _commands->setMenu(toolbarInputs(), draftsChipLabel()); }

void InvoiceEditorScreen::refreshDraftsIndicators() {
    // Nothing shows the drafts before the page is built.
    if (!_commands) {
        return;
    }
    // Updates label and badge on the existing controls, which spares a full rebuild when only the
    // draft has changed.
    const int badge = ToolbarModel::compactDraftsBadge(openDraftCount(), activeDraftIndex(), _book.count());
    _commands->setDraftsIndicator(draftsChipLabel(), badge, newInvoiceLabel());
}

// Shows which stored invoice is being edited, or hides the chip for a new one. A failed number
// lookup is logged and leaves the number empty.
void InvoiceEditorScreen::refreshEditingChip() {
    InvoiceEditorSearchBar* searchBar = _picker->searchBar();
    if (!_editingInvoiceId) {
        searchBar->hideEditingChip();
        return;
    }
    QString number;
    try {
        number = _service.invoicing().invoiceDisplayNumber(*_editingInvoiceId, isSale());
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen invoice number:" << UserErrorText::of(e);
    }
    // Falls back to the invoice id when the number is blank or could not be read, so the chip
    // still identifies the document.
    searchBar->showEditingChip(L::txEditorEditingChip(number.trimmed().isEmpty() ? *_editingInvoiceId : number));
}

// Maps a request of the command bar to the opener supplied for it. There is no default case, so
// compilers that check enum switches can point out a destination added later.
void InvoiceEditorScreen::openDestination(InvoiceEditorCommandBar::Destination destination) {
    using Destination = InvoiceEditorCommandBar::Destination;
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

// Openers are optional. One that was not supplied gives a notice, where calling an empty
// std::function would throw std::bad_function_call.
void InvoiceEditorScreen::runOpener(const std::function<void(InvoiceEditorScreen&)>& opener) {
    if (!opener) {
        showNotice(L::homeModuleNotAvailable());
        return;
    }
    opener(*this);
}

void InvoiceEditorScreen::setShowRecentInvoicesRibbon(bool on) {
    // Switched first, because the two refreshes below read the strip's state back through
    // toolbarInputs.
    _commands->setRibbonShown(on);
    rebuildToolbarControls();
    refreshMoreMenu();
}

// Ignores an invalid date and moves one outside the pickable range to the nearer end, so a day
// before the first pickable one becomes that first day. It does not look at the allowEditSaleDate
// setting; pickInvoiceDate does that.
void InvoiceEditorScreen::setInvoiceDate(const QDate& date) {
    if (!date.isValid()) {
        return;
    }
    _invoiceDate = std::clamp(date, ToolbarModel::firstPickableDate(), ToolbarModel::lastPickableDate());
    flushActiveDraft();
    rebuildToolbarControls();
}

void InvoiceEditorScreen::pickInvoiceDate() {
    if (!_config.uiPrefs.allowEditSaleDate()) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QDate> day = InvoiceEditorPickers::pickInvoiceDate(this, _invoiceDate);
    // No day means the picker was cancelled. The editor may also have been closed meanwhile, so
    // both are tested before the date is set.
    if (day && self) {
        setInvoiceDate(*day);
    }
}

void InvoiceEditorScreen::showWarehousePicker() {
    // With fewer than two warehouses there is nothing to choose between.
    if (_warehouses.size() < 2) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QString> answer = InvoiceEditorPickers::pickWarehouse(this, _warehouses, _selectedWarehouseId);
    if (!self) {
        return;
    }
    // The picker's answer is compared with the current selection, and selectWarehouse runs only
    // when a change results.
    if (const std::optional<QString> change = ToolbarModel::warehouseChange(answer, _selectedWarehouseId)) {
        selectWarehouse(*change);
    }
}

void InvoiceEditorScreen::showPriceListPicker() {
    // One price list is enough to open this picker, unlike the warehouse picker, which needs two.
    // Purchases have no price list to choose.
    if (!isSale() || _priceLists.empty()) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QString> answer = InvoiceEditorPickers::pickPriceList(this, _priceLists, _selectedPriceListId);
    if (!self) {
        return;
    }
    if (const auto change = ToolbarModel::priceListChange(answer, _selectedPriceListId)) {
        selectPriceList(*change);
    }
}

void InvoiceEditorScreen::selectWarehouse(const QString& warehouseId) {
    // An empty id or the current one is ignored, which avoids a needless stock reload and draft
    // flush.
    if (warehouseId.isEmpty() || (_selectedWarehouseId && *_selectedWarehouseId == warehouseId)) {
        return;
    }
    // Stored before the steps below, so that the rules, the stock reload and the draft work with
    // the new warehouse.
    _selectedWarehouseId = warehouseId;
    _picker->setShowZeroStock(false);
    updateRules();
    reloadProductsWithWarehouseStock();
    flushActiveDraft();
    refreshAll();
}

// An empty optional is accepted and stands for no price list. The new prices are loaded before
// anything in the editor changes.
void InvoiceEditorScreen::selectPriceList(const std::optional<QString>& priceListId) {
    if (!isSale()) {
        return;
    }
    // Prices that cannot be read leave the choice, the lines and the draft
    // as they were.
    if (!loadPriceListPrices(priceListId)) {
        showNotice(L::txProductDataLoadFailed(), true);
        return;
    }
    // The prices are loaded by now, so the lines can be priced again; the flush comes after that
    // so the draft takes the new prices.
    _selectedPriceListId = priceListId;
    _book.reapplyPriceList();
    flushActiveDraft();
    refreshAll();
}

// Hands the settlement over to the supplied opener. With no partner to offer, or no opener, it
// ends with a notice that says which is the case.
void InvoiceEditorScreen::settlePartnerBalance() {
    if (_partner->picker().offerablePartners().empty()) {
        showNotice(isSale() ? L::txNoCustomersPay() : L::txNoSuppliersPay());
        return;
    }
    if (!_openers.settlePartner) {
        showNotice(L::txEditorSettleNotAvailable());
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<double> amount = _openers.settlePartner(
        *this, _partner->picker().offerablePartners(), _partner->selectedId().value_or(QString()));
    // The invoice being edited stays as it is.
    if (self && amount) {
        // No amount means that nothing was recorded, so no message is shown. The opener may also
        // have outlived the editor.
        showNotice(L::paymentRecorded(_money.format(*amount)));
    }
}

// A purchase gives the purchases strip without looking at the quote flow; for a sale, the flow
// decides between quotes and sales.
RecentInvoicesKind InvoiceEditorScreen::ribbonKind() const {
    if (!isSale()) {
        return RecentInvoicesKind::purchases;
    }
    return isPriceQuoteFlow() ? RecentInvoicesKind::priceQuotes : RecentInvoicesKind::sales;
}

void InvoiceEditorScreen::syncRecentInvoicesRibbon() { _commands->setRibbonKind(ribbonKind(), _loadedOnce); }

// The form is handed the selected warehouse, or none when no warehouse is selected.
void InvoiceEditorScreen::showAddProductDialog() { _picker->showAddProductDialog(_selectedWarehouseId); }

// To be called after the partner selection has changed. The drafts label depends on whether a
// named partner is chosen, so it is refreshed too, and the signal goes out last so that listeners
// find the editor up to date.
void InvoiceEditorScreen::afterPartnerSelectionChanged() {
    refreshCustomerCreditSnapshot();
    flushActiveDraft();
    refreshDraftsIndicators();
    Q_EMIT partnerChanged();
}

void InvoiceEditorScreen::refreshSaveButton() {
    const QString label = isPriceQuoteFlow() ? L::txPriceQuoteSave() : L::txEditorSaveButton();
    _totals->setSaveState(label, _saveFlow->isSaving());
}

// The quote flow is tested first, so a quote is not labelled as a sale. The drafts chip uses this
// text for an unnamed draft.
QString InvoiceEditorScreen::newInvoiceLabel() const {
    if (isPriceQuoteFlow()) {
        return L::txPriceQuoteMode();
    }
    return isSale() ? L::txSaleInvoice() : L::txPurchaseInvoice();
}
