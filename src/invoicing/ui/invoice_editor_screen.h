#pragma once

#include "banking/cheque_draft.h"
#include "banking/finance_instrument_pick.h"
#include "catalog/price_list_row.h"
#include "catalog/tax_row.h"
#include "foundation/latest_request_gate.h"
#include "inventory/warehouse_row.h"
#include "invoicing/customer_credit_status.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/editor_product_row_store.h"
#include "invoicing/invoice_editor_toolbar_model.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/invoice_save_validation.h"
#include "invoicing/open_invoice_drafts.h"
#include "invoicing/search_field_burst.h"
#include "invoicing/ui/invoice_editor_config.h"
#include "invoicing/ui/invoice_editor_drafts.h"
#include "invoicing/ui/invoice_editor_loader.h"
#include "invoicing/ui/invoice_editor_openers.h"
#include "invoicing/ui/invoice_editor_save_flow.h"
#include "invoicing/ui/invoice_lines_panel.h"
#include "invoicing/ui/open_drafts_picker_dialog.h"
#include "partners/partner_picker_state.h"
#include "ui_kit/hardware_barcode_scan_host.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccountingService;
class EditorSuggestionList;
class InvoiceEditorFooterBar;
class InvoiceEditorSearchBar;
class InvoiceEditorToolbar;
class InvoiceEditorTopBar;
class InvoiceFooterSummary;
class InvoiceLineCardsArea;
class InvoiceLinesTableModel;
class InvoiceSavedResultDialog;
class PartnerPickerBlock;
class ProductBrowsePanel;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;
class RecentInvoicesRibbon;
struct InvoiceListRow;

// The one editor of sales invoices, purchase invoices and price quotes, up
// to the lines on screen: it loads the catalogue (whole up to 300 visible
// products, else page-wise as the user types), the warehouses, price lists
// and taxes; lays itself out by the window's width (toolbar and browse
// panel beside the lines from 900 pixels, line cards below); adds products
// by scanner, typed text and taps on the browse panel; edits lines in
// place; keeps open drafts; answers F3 (search), F4 and Ctrl+Enter (save),
// F5 and Ctrl+N (new draft) and, in sale mode, F8; and asks before a page
// holding work is left.
class InvoiceEditorScreen : public QWidget {
    Q_OBJECT
public:
    // The row height of the lines table, on normal and dense layouts.
    static constexpr int kRowHeight = InvoiceLinesPanel::kRowHeight;
    static constexpr int kDenseRowHeight = InvoiceLinesPanel::kDenseRowHeight;
    static constexpr int kHighlightMs = 1600;
    static constexpr int kBrowseDebounceMs = 250;
    static constexpr int kMinTableWidth = InvoiceLinesPanel::kMinTableWidth;
    // The narrowest products panel worth showing beside the lines.
    static constexpr int kMinBrowseWidth = 200;

    InvoiceEditorScreen(AccountingService& service, InvoiceEditorMode mode, QWidget* parent = nullptr);
    InvoiceEditorScreen(AccountingService& service, InvoiceEditorConfig config, QWidget* parent = nullptr);
    ~InvoiceEditorScreen() override;

    // ---- Modes and state ----
    const InvoiceEditorConfig& config() const { return _config; }
    bool isSale() const { return _mode == TransactionMode::sale; }
    bool canUsePriceQuotes() const { return isSale() && _config.uiPrefs.allowPriceQuotes(); }
    bool isPriceQuoteFlow() const { return canUsePriceQuotes() && _isPriceQuoteMode; }
    void setPriceQuoteMode(bool on);
    QString screenTitle() const;
    bool isLoading() const { return _loading; }
    int loadRuns() const { return _loader->loadRuns(); }
    const InvoiceLineBook& lineBook() const { return _book; }
    const EditorProductRowStore& rowStore() const { return _rows; }
    std::optional<QString> selectedWarehouseId() const { return _selectedWarehouseId; }
    std::optional<QString> selectedPriceListId() const { return _selectedPriceListId; }
    const std::vector<WarehouseRow>& warehouses() const { return _warehouses; }
    const std::vector<PriceListRow>& priceLists() const { return _priceLists; }
    const std::vector<TaxRow>& taxes() const { return _taxes; }
    const QSet<QString>& selectedTaxIds() const { return _selectedTaxIds; }
    void setTaxSelected(const QString& taxId, bool selected);
    std::optional<QString> editingInvoiceId() const { return _editingInvoiceId; }
    std::optional<QString> selectedPartnerId() const { return _selectedPartnerId; }
    const PartnerPickerState& partnerPicker() const { return _partnerPicker; }
    // The chosen customer's standing against the credit limit (sales only).
    const std::optional<CustomerCreditStatus>& customerCreditSnapshot() const { return _customerCreditSnapshot; }
    // The day the invoice is dated (today when the editor opens).
    QDate invoiceDate() const { return _invoiceDate; }
    void setInvoiceDate(const QDate& date);
    // The result dialog of the last save, while it is open.
    InvoiceSavedResultDialog* lastResultDialog() const { return _saveFlow->lastResultDialog(); }
    bool showRecentInvoicesRibbon() const { return _showRecentInvoicesRibbon; }
    bool isCompactLayout() const { return _compact; }
    bool isDenseLayout() const { return _dense; }
    bool showInlineProductBrowse() const { return _showInlineProductBrowse; }
    void setShowInlineProductBrowse(bool on);
    bool browseGridView() const { return _browseGridView; }
    void setBrowseGridView(bool on);
    bool browseFavoritesOnly() const { return _rows.favoritesOnly(); }
    void toggleFavoritesBrowseFilter();
    bool showZeroStockProducts() const { return _showZeroStockProducts; }
    void setShowZeroStockProducts(bool on);
    // The open drafts: storing, switching, closing, the leave guard.
    InvoiceEditorDrafts& draftsFlow() { return *_openDrafts; }
    int openDraftCount() const { return _openDrafts->drafts().count(); }
    int activeDraftIndex() const { return _openDrafts->drafts().activeIndex(); }
    // The open drafts as last stored (the active one as of the last change).
    const OpenInvoiceDrafts& openDrafts() const { return _openDrafts->drafts(); }
    bool anyOpenDraftHasContent() const { return _openDrafts->anyOpenDraftHasContent(); }
    // The display title of a draft (custom name, partner, "فاتورة n").
    QString openDraftTitle(int index) const { return _openDrafts->openDraftTitle(index); }
    // The drafts as the picker lists them.
    std::vector<OpenDraftsPickerDialog::Row> openDraftRows() const { return _openDrafts->openDraftRows(); }
    // The drafts button's text.
    QString draftsChipLabel() const;
    // The kind of invoice being edited: sale, purchase or price quote.
    QString newInvoiceLabel() const;
    int highlightedLineIndex() const { return _highlightedLine; }
    double combinedTaxPercent() const;
    double grandTotal() const;
    // The last notice shown (message), for whoever needs to read it back.
    QString lastNotice() const { return _lastNotice; }
    int saveRuns() const { return _saveFlow->saveRuns(); }
    // The money side of the active invoice (discount, paid, payment type or
    // split rows, notes), as the confirmation dialog edits it.
    InvoicePaymentState& payment() { return _payment; }
    const InvoicePaymentState& payment() const { return _payment; }
    // Set from the confirmation until the save has ended.
    bool isSaving() const { return _saveFlow->isSaving(); }
    bool creditLimitOverride() const { return _saveFlow->creditLimitOverride(); }
    // The selected partner's name, else the walk-in caption of the mode.
    QString selectedPartnerDisplayName() const;

    // ---- Product search ----
    // The suggestions the field offers for a text: the loaded rows ranked,
    // at most 18 (none while the browse panel filters by the same text).
    QStringList productSuggestionIds(const QString& text) const;
    bool browseFiltersInPanel() const;
    // The add-product form; the new product is not put on the invoice.
    void showAddProductDialog();

    // ---- Partner ----
    void selectWalkInPartner();
    void applySelectedPartner(const PartnerRow& row);
    void showPartnersDialog();
    void showAddPartnerDialog();
    // Reads the chosen customer's credit standing again, or clears it.
    void refreshCustomerCreditSnapshot();
    // What the current sale leaves on the customer's account (the payment
    // area installs it; nothing on account without one).

    // ---- Toolbar and menu ----
    InvoiceEditorToolbarModel::Inputs toolbarInputs() const;
    std::vector<InvoiceEditorToolbarModel::Control> shownToolbarControls() const;
    std::vector<InvoiceEditorToolbarModel::MenuEntry> shownMenuEntries() const;
    void setOpeners(InvoiceEditorOpeners openers) { _openers = std::move(openers); }
    void pickInvoiceDate();
    void showWarehousePicker();
    void showPriceListPicker();
    // The open-drafts picker: switch, rename, close, or a new invoice.
    void showOpenDraftsMenu() { _openDrafts->showOpenDraftsMenu(); }
    // The customer or supplier settlement (F8 in sale mode).
    void settlePartnerBalance();
    void setShowRecentInvoicesRibbon(bool on);
    // The strip of recent documents under the toolbar (shown outside the
    // compact layout while the ribbon flag is on).
    RecentInvoicesRibbon* recentInvoicesRibbon() const { return _ribbon; }
    // Reads the strip's rows again for the current mode; failures are
    // logged and leave the rows as they were.
    void refreshRecentInvoices();
    // The sheet of one recent document (nothing for a row without an id).
    void showRibbonInvoiceSheet(const InvoiceListRow& row, bool isSale);
    // Runs the "more" menu entry of that value; any other value does nothing.
    void runOverflowAction(const QString& value);

    // ---- Operations ----
    // Reads the lists again (after a product or partner was added); the
    // start-up actions ran with the first load and do not run again.
    void reload() { _loader->reload(); }
    // A scan (exact matches only) or typed text (also the first partial
    // match, then the catalogue search) becomes a line.
    void quickAddBySearch(const QString& text, bool fromScanner);
    // One entry unit of the product; false when a rule refused it.
    bool addProductQuick(const ProductRow& row);
    // The add-line dialog: the unit, the quantity and the price; true when
    // a line was added or merged.
    bool addProductWithDialog(const ProductRow& row);
    // A picked or matched product goes in at once, or through the add-line
    // dialog, as the store chose.
    bool addProductAsChosen(const ProductRow& row);
    void applyLineEntryQuantityText(int index, const QString& text);
    void applyLineEntryPriceText(int index, const QString& text);
    void stepLine(int index, bool price, int direction, const QString& typedText = {});
    void removeLine(int index);
    void editLineSaleUnit(int index);
    void selectWarehouse(const QString& warehouseId);
    void selectPriceList(const std::optional<QString>& priceListId);
    void toggleProductFavorite(const ProductRow& row);
    void addNewOpenDraft() { _openDrafts->addNewOpenDraft(); }
    void switchToDraft(int index) { _openDrafts->switchToDraft(index); }
    // Puts a whole invoice state into the editor: into a new draft made
    // active, or in place of the active draft (which keeps its id and name).
    // Opening a saved invoice for editing goes through here.
    void openDraftWith(const OpenDraftState& state, bool inNewDraft) {
        _openDrafts->openDraftWith(state, inNewDraft);
    }
    // Asks first when the draft holds work; false when refused. Closing the
    // only draft leaves one fresh draft.
    bool closeOpenDraft(int index) { return _openDrafts->closeOpenDraft(index); }
    // The name dialog; false when cancelled.
    bool renameOpenDraft(int index) { return _openDrafts->renameOpenDraft(index); }
    // The editor's current state as a draft would keep it.
    OpenDraftState editorDraftState() const { return _openDrafts->editorDraftState(); }
    // The questions the drafts ask, answered by their dialogs unless given
    // here.
    using DraftPrompts = InvoiceEditorDrafts::DraftPrompts;
    void setDraftPrompts(DraftPrompts prompts) { _openDrafts->setDraftPrompts(std::move(prompts)); }
    void focusSearch();
    // The save, its checks and its feedback.
    InvoiceEditorSaveFlow& saveFlow() { return *_saveFlow; }
    // F4 / Ctrl+Enter: runs the save hook once at a time.
    void saveInvoice() { _saveFlow->saveInvoice(); }
    // The leave guard: true when the page may close now (nothing open holds
    // work, or the user chose to exit without saving).
    bool requestLeave() { return _openDrafts->requestLeave(); }
    // Replaces the built-in save (which creates the invoice paid in cash);
    // returns true when the invoice was saved.
    void setSaveHook(std::function<bool(InvoiceEditorScreen&)> hook) {
        _saveFlow->setSaveHook(std::move(hook));
    }
    // The questions a save asks, each answered by its dialog unless given
    // here (tests answer them without modal dialogs).
    using SavePrompts = InvoiceEditorSaveFlow::SavePrompts;
    void setSavePrompts(SavePrompts prompts) { _saveFlow->setSavePrompts(std::move(prompts)); }
    // The validation of the save as it stands, none when it may be saved.
    std::optional<QString> validateForSave() const { return _saveFlow->validateForSave(); }
    // A saved quote becomes a cash sale paid in full, with the same feedback.
    void issueSaleFromPriceQuote(const QString& quoteId) { _saveFlow->issueSaleFromPriceQuote(quoteId); }
    // Starts the active draft afresh (same id and name).
    void resetActiveDraft() { _openDrafts->resetActiveDraft(); }
    // Loads a saved invoice of the screen's kind (or, in sale mode, a saved
    // quote) into the active draft: lines, partner, date, taxes, money
    // fields, and the warehouse and price list it was written with; the
    // next save rewrites that invoice in place. False, after a notice, when
    // the role may not modify invoices or the invoice cannot be read.
    bool loadSavedInvoice(const QString& invoiceId) { return _loader->loadSavedInvoice(invoiceId); }
    // After a saved invoice was voided, deleted or restored from a list: a
    // removed one that the active draft edits is dropped with its lines and
    // partner (the money fields stay); the stock shown is read again.
    void savedInvoiceChanged(const QString& invoiceId, bool removed) {
        _loader->savedInvoiceChanged(invoiceId, removed);
    }
    // After a save: the saved draft leaves the list (the only one is
    // replaced by a fresh draft) and the next one is loaded.
    void afterInvoiceSavedCleanup() { _openDrafts->afterInvoiceSavedCleanup(); }

    // ---- Parts, for the window and for tests ----
    QLineEdit* searchField() const { return _search; }
    QTableView* linesTable() const { return _linesPanel->table(); }
    InvoiceLinesTableModel* linesModel() const { return _linesPanel->model(); }
    ProductBrowsePanel* browsePanel() const { return _browse; }
    InvoiceFooterSummary* footer() const;
    QWidget* toolbar() const;
    EditorSuggestionList* suggestionList() const { return _suggestions; }
    PartnerPickerBlock* partnerBlock() const { return _partnerBlock; }
    QPushButton* addProductButton() const;
    QToolButton* moreMenuButton() const;
    QMenu* moreMenu() const;
    QWidget* compactTopActions() const;
    QWidget* linesCardsArea() const;
    HardwareBarcodeScanHost* scanHost() const { return _scanHost; }

Q_SIGNALS:
    // The page asks to be closed (a free leave, or exit without saving).
    void closeRequested();
    void invoiceSaved(const QString& invoiceId);
    // The walk-in partner was chosen: a deferred payment becomes cash and
    // the change is no longer credited to the customer.
    void walkInPartnerChosen();
    void partnerChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The page shows no focus of its own: taking or losing it repaints nothing.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectBars();
    void connectLines();
    QWidget* buildRecentInvoicesRibbon();
    void syncRecentInvoicesRibbon();
    void installShortcuts();
    void applyDefaultTaxSelection();
    QSet<QString> defaultTaxIds() const;
    void applyLayoutForWidth();
    void refreshAll();
    void refreshLines();
    void refreshBrowse();
    void refreshCards();
    void refreshFooter();
    void refreshTaxChips();
    // The selected warehouse's quantities, read once per load, warehouse
    // change or save, and laid over every browse page.
    void readWarehouseQuantities() { _loader->readWarehouseQuantities(); }
    void refreshToolbar();
    void rebuildToolbarControls();
    void refreshCompactTopActions();
    void refreshMoreMenu();
    void runOpener(const std::function<void(InvoiceEditorScreen&)>& opener);
    void loadPartners();
    void afterPartnerSelectionChanged();
    void syncPartnerFieldFromSelection();
    void refreshSuggestions();
    void pickSuggestion(const QString& productId);
    void refreshEditingChip();
    void refreshBrowseToggle();
    void refreshDraftsIndicators();
    void refreshSqlBrowseProducts() { _loader->refreshSqlBrowseProducts(); }
    void reloadProductsWithWarehouseStock() { _loader->reloadProductsWithWarehouseStock(); }
    // A saved change elsewhere that moves stock (a return): the products are
    // read again once, after the work that saved it has returned.
    // False (nothing changed) when the prices could not be read.
    bool loadPriceListPrices(const std::optional<QString>& priceListId) {
        return _loader->loadPriceListPrices(priceListId);
    }
    void ensureProductSaleUnits(ProductRow& row) { _loader->ensureProductSaleUnits(row); }
    // The row as an add takes it: the selected warehouse's stock, its sale
    // units, the scanned unit kept.
    ProductRow rowForAdding(const ProductRow& source);
    void onSearchTextChanged();
    void afterLineAdded(const LineChangeResult& result, const QString& productId);
    void markLineAdded(int index);
    void scrollToHighlightedLine();
    bool handleRefusal(const LineChangeResult& result, bool quickAdd);
    void showNotice(const QString& message, bool isError = false);
    void showBelowCostDialog(const LineChangeResult& result);
    void clearSearchAndRefocus();
    void flushActiveDraft() { _openDrafts->flushActiveDraft(); }
    void updateRules();
    void refreshSaveButton();
    void syncPaymentTax();
    bool selectedIsNonDefaultWarehouse() const;
    QString productPriceLine(const ProductRow& row) const;
    QString productSubtitle(const ProductRow& row) const;
    QColor accent() const;

    AccountingService& _service;
    InvoiceEditorConfig _config;
    TransactionMode _mode = TransactionMode::sale;
    EditorMoneyFormat _money;
    EditorProductRowStore _rows;
    InvoiceLineBook _book;
    InvoicePaymentState _payment;
    LatestRequestGate _browseGate;
    SearchFieldBurst _searchBurst;

    bool _loading = true;
    bool _loadedOnce = false;
    bool _isPriceQuoteMode = false;
    bool _compact = false;
    bool _dense = false;
    bool _compactDefaultsApplied = false;
    bool _showRecentInvoicesRibbon = true;
    bool _showInlineProductBrowse = true;
    // The window leaves the products panel too little room beside the
    // lines' full width: the panel folds away until the window widens.
    bool _browseFolded = false;
    bool _browseGridView = false;
    bool _showZeroStockProducts = false;
    bool _sqlBrowseLoading = false;
    bool _browseStale = false;
    std::optional<QDateTime> _editingInvoiceDate;
    int _highlightedLine = -1;
    QString _lastNotice;
    QString _lastBrowseQuery;
    QHash<QString, double> _warehouseQty;

    std::vector<WarehouseRow> _warehouses;
    std::vector<PriceListRow> _priceLists;
    std::vector<TaxRow> _taxes;
    QSet<QString> _selectedTaxIds;
    std::optional<QString> _selectedWarehouseId;
    std::optional<QString> _selectedPriceListId;
    std::optional<QString> _selectedPartnerId;
    PartnerPickerState _partnerPicker;
    std::optional<CustomerCreditStatus> _customerCreditSnapshot;
    QDate _invoiceDate;
    InvoiceEditorOpeners _openers;
    std::optional<QString> _editingInvoiceId;

    QStackedWidget* _pageStack = nullptr;
    InvoiceEditorTopBar* _topBar = nullptr;
    InvoiceEditorToolbar* _toolbar = nullptr;
    RecentInvoicesRibbon* _ribbon = nullptr;
    InvoiceEditorSearchBar* _searchBar = nullptr;
    QLineEdit* _search = nullptr;
    EditorSuggestionList* _suggestions = nullptr;
    PartnerPickerBlock* _partnerBlock = nullptr;
    QStackedWidget* _bodyStack = nullptr;
    ProductBrowsePanel* _browse = nullptr;
    QFrame* _divider = nullptr;
    InvoiceLinesPanel* _linesPanel = nullptr;
    InvoiceLineCardsArea* _cardsArea = nullptr;
    InvoiceEditorFooterBar* _footerBar = nullptr;
    QTimer* _highlightTimer = nullptr;
    QTimer* _browseDebounce = nullptr;
    QPointer<HardwareBarcodeScanHost> _scanHost;

    friend class InvoiceEditorDrafts;
    friend class InvoiceEditorLoader;
    friend class InvoiceEditorSaveFlow;
    // Declared last: they go first, while the editor they work on still stands.
    std::unique_ptr<InvoiceEditorLoader> _loader;
    std::unique_ptr<InvoiceEditorDrafts> _openDrafts;
    std::unique_ptr<InvoiceEditorSaveFlow> _saveFlow;
};
