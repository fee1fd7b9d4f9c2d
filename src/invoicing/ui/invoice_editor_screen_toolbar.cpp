// The invoice editor's toolbar, its compact top buttons and "more" menu:
// what they offer for the mode, settings and rights, the drafts label and
// badge they show, the editing mark, and what their entries do (the date,
// warehouse and price-list pickers, the screens of other areas, the recent
// strip, the settlement).
#include "invoicing/ui/invoice_editor_screen.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_editor_pickers.h"
#include "invoicing/ui/invoice_editor_search_bar.h"
#include "invoicing/ui/invoice_editor_toolbar.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <exception>

using L = AppLocalizations;
using ToolbarModel = InvoiceEditorToolbarModel;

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
    in.ribbonShown = _showRecentInvoicesRibbon;
    return in;
}

std::vector<InvoiceEditorToolbarModel::MenuEntry> InvoiceEditorScreen::shownMenuEntries() const {
    return ToolbarModel::menuEntries(toolbarInputs());
}

QString InvoiceEditorScreen::draftsChipLabel() const {
    const bool several = openDraftCount() > 1;
    const OpenDraftState& active = _openDrafts->drafts().active();
    const bool named = several || (active.customLabel && !active.customLabel->trimmed().isEmpty()) ||
                       (_selectedPartnerId && !_selectedPartnerId->trimmed().isEmpty());
    const QString title = named ? openDraftTitle(activeDraftIndex()) : newInvoiceLabel();
    if (_book.isEmpty()) {
        return several ? title : newInvoiceLabel();
    }
    return title + QStringLiteral(" · ") + _money.format(grandTotal());
}

void InvoiceEditorScreen::refreshToolbar() {
    rebuildToolbarControls();
    refreshCompactTopActions();
    refreshMoreMenu();
    refreshEditingChip();
    refreshBrowseToggle();
}

void InvoiceEditorScreen::rebuildToolbarControls() {
    if (!_toolbar) {
        return;
    }
    InvoiceEditorToolbar::Content content;
    content.in = toolbarInputs();
    content.invoiceDate = _invoiceDate;
    content.warehouseLabel = ToolbarModel::selectedWarehouseLabel(_warehouses, _selectedWarehouseId);
    content.priceListLabel = ToolbarModel::selectedPriceListLabel(_priceLists, _selectedPriceListId);
    content.draftsLabel = draftsChipLabel();
    content.newInvoiceLabel = newInvoiceLabel();
    content.draftsBadge = ToolbarModel::compactDraftsBadge(openDraftCount(), activeDraftIndex(), _book.count());
    content.quoteModeOn = _isPriceQuoteMode;
    _toolbar->rebuild(content);
}

void InvoiceEditorScreen::refreshCompactTopActions() {
    if (!_topBar) {
        return;
    }
    _topBar->setDateEditable(_config.uiPrefs.allowEditSaleDate());
    refreshDraftsIndicators();
}

void InvoiceEditorScreen::refreshMoreMenu() {
    if (!_topBar) {
        return;
    }
    _topBar->setMenuEntries(toolbarInputs(), draftsChipLabel());
}

void InvoiceEditorScreen::refreshDraftsIndicators() {
    const int badge = ToolbarModel::compactDraftsBadge(openDraftCount(), activeDraftIndex(), _book.count());
    const QString label = draftsChipLabel();
    if (_toolbar) {
        _toolbar->setDraftsIndicator(label, badge, newInvoiceLabel(), isSale());
    }
    if (_topBar) {
        _topBar->setDraftsIndicator(badge, label);
    }
}

void InvoiceEditorScreen::refreshEditingChip() {
    if (!_searchBar) {
        return;
    }
    if (!_editingInvoiceId) {
        _searchBar->hideEditingChip();
        return;
    }
    QString number;
    try {
        number = _service.invoicing().invoiceDisplayNumber(*_editingInvoiceId, isSale());
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen invoice number:" << UserErrorText::of(e);
    }
    _searchBar->showEditingChip(L::txEditorEditingChip(number.trimmed().isEmpty() ? *_editingInvoiceId : number));
}

void InvoiceEditorScreen::runOverflowAction(const QString& value) {
    const std::optional<ToolbarModel::MenuEntry> entry = ToolbarModel::menuEntryOf(value);
    if (!entry) {
        return;
    }
    switch (*entry) {
    case ToolbarModel::MenuEntry::draft:
        showOpenDraftsMenu();
        break;
    case ToolbarModel::MenuEntry::ribbon:
        setShowRecentInvoicesRibbon(!_showRecentInvoicesRibbon);
        break;
    case ToolbarModel::MenuEntry::archive:
        runOpener(_openers.openInvoiceArchive);
        break;
    case ToolbarModel::MenuEntry::quoteMode:
        runOpener(_openers.openPriceQuoteDesk);
        break;
    case ToolbarModel::MenuEntry::edit:
        runOpener(_openers.loadInvoiceForEdit);
        break;
    case ToolbarModel::MenuEntry::returnPick:
        runOpener(_openers.openReturnsHub);
        break;
    case ToolbarModel::MenuEntry::settle:
        settlePartnerBalance();
        break;
    case ToolbarModel::MenuEntry::addProduct:
        showAddProductDialog();
        break;
    }
}

void InvoiceEditorScreen::runOpener(const std::function<void(InvoiceEditorScreen&)>& opener) {
    if (!opener) {
        showNotice(L::homeModuleNotAvailable());
        return;
    }
    opener(*this);
}

void InvoiceEditorScreen::setShowRecentInvoicesRibbon(bool on) {
    _showRecentInvoicesRibbon = on;
    _ribbon->setVisible(!_compact && on);
    rebuildToolbarControls();
    refreshMoreMenu();
}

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
    if (day && self) {
        setInvoiceDate(*day);
    }
}

void InvoiceEditorScreen::showWarehousePicker() {
    if (_warehouses.size() < 2) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QString> answer = InvoiceEditorPickers::pickWarehouse(this, _warehouses, _selectedWarehouseId);
    if (!self) {
        return;
    }
    if (const std::optional<QString> change = ToolbarModel::warehouseChange(answer, _selectedWarehouseId)) {
        selectWarehouse(*change);
    }
}

void InvoiceEditorScreen::showPriceListPicker() {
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
    if (warehouseId.isEmpty() || (_selectedWarehouseId && *_selectedWarehouseId == warehouseId)) {
        return;
    }
    _selectedWarehouseId = warehouseId;
    _showZeroStockProducts = false;
    updateRules();
    reloadProductsWithWarehouseStock();
    flushActiveDraft();
    refreshAll();
}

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
    _selectedPriceListId = priceListId;
    _book.reapplyPriceList();
    flushActiveDraft();
    refreshAll();
}

void InvoiceEditorScreen::settlePartnerBalance() {
    if (_partnerPicker.offerablePartners().empty()) {
        showNotice(isSale() ? L::txNoCustomersPay() : L::txNoSuppliersPay());
        return;
    }
    if (!_openers.settlePartner) {
        showNotice(L::txEditorSettleNotAvailable());
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<double> amount = _openers.settlePartner(
        *this, _partnerPicker.offerablePartners(), _selectedPartnerId.value_or(QString()));
    // The invoice being edited stays as it is.
    if (self && amount) {
        showNotice(L::paymentRecorded(_money.format(*amount)));
    }
}

void InvoiceEditorScreen::refreshSaveButton() {
    if (!_footerBar) {
        return;
    }
    const QString label = isPriceQuoteFlow() ? L::txPriceQuoteSave() : L::txEditorSaveButton();
    _footerBar->setSaveState(label, _saveFlow->isSaving());
}

QString InvoiceEditorScreen::newInvoiceLabel() const {
    if (isPriceQuoteFlow()) {
        return L::txPriceQuoteMode();
    }
    return isSale() ? L::txSaleInvoice() : L::txPurchaseInvoice();
}
