#pragma once

#include "banking/cheque_draft.h"
#include "banking/finance_instrument_pick.h"
#include "catalog/price_list_row.h"
#include "catalog/tax_row.h"
#include "foundation/document_side.h"
#include "inventory/warehouse_row.h"
#include "invoicing/customer_credit_status.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/editor_product_row_store.h"
#include "invoicing/invoice_editor_toolbar_model.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/invoice_save_validation.h"
#include "invoicing/open_invoice_drafts.h"
#include "invoicing/ui/invoice_editor_command_bar.h"
#include "invoicing/ui/invoice_editor_config.h"
#include "invoicing/ui/invoice_editor_drafts.h"
#include "invoicing/ui/invoice_editor_host.h"
#include "invoicing/ui/invoice_editor_lines_area.h"
#include "invoicing/ui/invoice_editor_loader.h"
#include "invoicing/ui/invoice_editor_openers.h"
#include "invoicing/ui/invoice_editor_partner_bar.h"
#include "invoicing/ui/invoice_editor_product_picker.h"
#include "invoicing/ui/invoice_editor_save_flow.h"
#include "invoicing/ui/invoice_editor_state.h"
#include "invoicing/ui/invoice_editor_totals.h"
#include "invoicing/ui/invoice_lines_panel.h"
#include "invoicing/ui/open_drafts_picker_dialog.h"
#include "partners/partner_picker_state.h"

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
class HardwareBarcodeScanHost;
class InvoiceFooterSummary;
class InvoiceLinesTableModel;
class InvoiceSavedResultDialog;
class PartnerPickerBlock;
class ProductBrowsePanel;
class QFrame;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTableView;
class RecentInvoicesRibbon;
struct InvoiceListRow;

// The one editor of sales invoices, purchase invoices and price quotes: it
// owns the invoice being edited (InvoiceEditorState: mode, lines, payment,
// partner, date, warehouse, price list) and composes the parts that show
// and change it, routing what each reports: the bands over the lines
// (InvoiceEditorCommandBar), the product search and browse panel
// (InvoiceEditorProductPicker), the partner field (InvoiceEditorPartnerBar),
// the lines table and cards (InvoiceEditorLinesArea), the taxes, figures
// and footer (InvoiceEditorTotals). The reading (InvoiceEditorLoader), the
// open drafts (InvoiceEditorDrafts) and the save (InvoiceEditorSaveFlow)
// work on that state and the parts, and ask the editor itself only for
// what InvoiceEditorHost offers. It lays itself out by the window's width
// (toolbar and browse panel beside the lines from 900 pixels, line cards
// below), answers F3 (search), F4 and Ctrl+Enter (save), F5 and Ctrl+N
// (new draft) and, in sale mode, F8, and asks before a page holding work
// is left.
class InvoiceEditorScreen : public QWidget, private InvoiceEditorHost {
    Q_OBJECT
public:
    // The row height of the lines table, on normal and dense layouts.
    static constexpr int kRowHeight = InvoiceLinesPanel::kRowHeight;
    static constexpr int kDenseRowHeight = InvoiceLinesPanel::kDenseRowHeight;
    static constexpr int kHighlightMs = InvoiceEditorLinesArea::kHighlightMs;
    static constexpr int kBrowseDebounceMs = InvoiceEditorProductPicker::kBrowseDebounceMs;
    static constexpr int kMinTableWidth = InvoiceLinesPanel::kMinTableWidth;
    // The narrowest products panel worth showing beside the lines.
    static constexpr int kMinBrowseWidth = 200;

    InvoiceEditorScreen(AccountingService& service, InvoiceEditorMode mode, QWidget* parent = nullptr);
    InvoiceEditorScreen(AccountingService& service, InvoiceEditorConfig config, QWidget* parent = nullptr);
    ~InvoiceEditorScreen() override;

    // ---- Modes and state ----
    const InvoiceEditorConfig& config() const { return _state.config; }
    DocumentSide side() const { return _state.side(); }
    bool canUsePriceQuotes() const { return _state.canUsePriceQuotes(); }
    bool isPriceQuoteFlow() const { return _state.isPriceQuoteFlow(); }
    void setPriceQuoteMode(bool on) override;
    QString screenTitle() const override;
    bool isLoading() const { return _state.loading; }
    int loadRuns() const { return _loader->loadRuns(); }
    const InvoiceLineBook& lineBook() const { return _state.book; }
    const EditorProductRowStore& rowStore() const { return _state.rows; }
    std::optional<QString> selectedWarehouseId() const { return _state.selectedWarehouseId; }
    std::optional<QString> selectedPriceListId() const { return _state.selectedPriceListId; }
    const std::vector<WarehouseRow>& warehouses() const { return _state.warehouses; }
    const std::vector<PriceListRow>& priceLists() const { return _state.priceLists; }
    const std::vector<TaxRow>& taxes() const { return _parts.totals->taxes(); }
    const QSet<QString>& selectedTaxIds() const { return _parts.totals->selectedTaxIds(); }
    void setTaxSelected(const QString& taxId, bool selected) override;
    std::optional<QString> editingInvoiceId() const { return _state.editingInvoiceId; }
    std::optional<QString> selectedPartnerId() const { return _parts.partner->selectedId(); }
    const PartnerPickerState& partnerPicker() const { return _parts.partner->picker(); }
    // The chosen customer's standing against the credit limit (sales only).
    const std::optional<CustomerCreditStatus>& customerCreditSnapshot() const { return _parts.partner->creditSnapshot(); }
    // The day the invoice is dated (today when the editor opens).
    QDate invoiceDate() const { return _state.invoiceDate; }
    void setInvoiceDate(const QDate& date);
    // The result dialog of the last save, while it is open.
    InvoiceSavedResultDialog* lastResultDialog() const { return _saveFlow->lastResultDialog(); }
    bool showRecentInvoicesRibbon() const { return _parts.commands->ribbonShown(); }
    bool isCompactLayout() const { return _compact; }
    bool isDenseLayout() const { return _dense; }
    bool showInlineProductBrowse() const { return _parts.picker->inlineShown(); }
    void setShowInlineProductBrowse(bool on);
    bool showZeroStockProducts() const { return _parts.picker->showZeroStock(); }
    void setShowZeroStockProducts(bool on);
    // The open drafts: storing, switching, closing, the leave guard.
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
    int highlightedLineIndex() const { return _parts.lines->highlightedLine(); }
    double combinedTaxPercent() const { return _parts.totals->combinedTaxPercent(); }
    double grandTotal() const { return _parts.totals->grandTotal(); }
    // The last notice shown (message), for whoever needs to read it back.
    QString lastNotice() const { return _lastNotice; }
    int saveRuns() const { return _saveFlow->saveRuns(); }
    // The money side of the active invoice (discount, paid, payment type or
    // split rows, notes), as the confirmation dialog edits it.
    InvoicePaymentState& payment() { return _state.payment; }
    const InvoicePaymentState& payment() const { return _state.payment; }
    // Set from the confirmation until the save has ended.
    bool isSaving() const { return _saveFlow->isSaving(); }

    // ---- Product search ----
    // The suggestions the field offers for a text: the loaded rows ranked,
    // at most 18 (none while the browse panel filters by the same text).
    QStringList productSuggestionIds(const QString& text) const { return _parts.picker->suggestionIds(text); }
    bool browseFiltersInPanel() const { return _parts.picker->filtersInPanel(); }
    // The add-product form; the new product is not put on the invoice.
    void showAddProductDialog();

    // ---- Partner ----
    void selectWalkInPartner() { _parts.partner->selectWalkIn(); }
    void applySelectedPartner(const PartnerRow& row) { _parts.partner->applySelected(row); }
    void showPartnersDialog() { _parts.partner->showPartnersDialog(); }
    void showAddPartnerDialog() { _parts.partner->showAddPartnerDialog(); }

    // ---- Toolbar and menu ----
    std::vector<InvoiceEditorToolbarModel::Control> shownToolbarControls() const;
    void setOpeners(InvoiceEditorOpeners openers) { _openers = std::move(openers); }
    void pickInvoiceDate();
    void showWarehousePicker();
    void showPriceListPicker();
    // The open-drafts picker: switch, rename, close, or a new invoice.
    void showOpenDraftsMenu() { _openDrafts->showOpenDraftsMenu(); }
    void setShowRecentInvoicesRibbon(bool on);
    // The strip of recent documents under the toolbar (shown outside the
    // compact layout while the ribbon flag is on).
    RecentInvoicesRibbon* recentInvoicesRibbon() const { return _parts.commands->ribbon(); }
    // Reads the strip's rows again for the current mode; failures are
    // logged and leave the rows as they were.
    void refreshRecentInvoices() { _parts.commands->refreshRecentInvoices(); }
    // The sheet of one recent document (nothing for a row without an id).
    void showRibbonInvoiceSheet(const InvoiceListRow& row, DocumentSide side) {
        _parts.commands->showInvoiceSheet(row, side);
    }
    // Runs the "more" menu entry of that value; any other value does nothing.
    void runOverflowAction(const QString& value) { _parts.commands->runMenuEntry(value); }

    // ---- Operations ----
    // Reads the lists again (after a product or partner was added); the
    // start-up actions ran with the first load and do not run again.
    void reload() { _loader->reload(); }
    // A scan (exact matches only) or typed text (also the first partial
    // match, then the catalogue search) becomes a line.
    void quickAddBySearch(const QString& text, bool fromScanner);
    void applyLineEntryQuantityText(int index, const QString& text) { _parts.lines->applyQuantityText(index, text); }
    void stepLine(int index, bool price, int direction, const QString& typedText = {}) {
        _parts.lines->step(index, price, direction, typedText);
    }
    void removeLine(int index) { _parts.lines->remove(index); }
    void selectWarehouse(const QString& warehouseId);
    void addNewOpenDraft() { _openDrafts->addNewOpenDraft(); }
    void switchToDraft(int index) { _openDrafts->switchToDraft(index); }
    // Puts a whole invoice state into the editor: into a new draft made
    // active, or in place of the active draft (which keeps its id and name).
    // Opening a saved invoice for editing goes through here.
    void openDraftWith(const OpenDraftState& state, bool inNewDraft) {
        _openDrafts->openDraftWith(state, inNewDraft);
    }
    // Asks first when the draft holds work; `closed` runs once it was closed,
    // not when refused. Closing the only draft leaves one fresh draft.
    void closeOpenDraft(int index, std::function<void()> closed = {}) {
        _openDrafts->closeOpenDraft(index, nullptr, std::move(closed));
    }
    // The name dialog; `renamed` runs once named, not when cancelled.
    void renameOpenDraft(int index, std::function<void()> renamed = {}) {
        _openDrafts->renameOpenDraft(index, nullptr, std::move(renamed));
    }
    // The questions the drafts ask, answered by their dialogs unless given
    // here.
    using DraftPrompts = InvoiceEditorDrafts::DraftPrompts;
    void setDraftPrompts(DraftPrompts prompts) { _openDrafts->setDraftPrompts(std::move(prompts)); }
    // F4 / Ctrl+Enter: runs the save hook once at a time.
    void saveInvoice() override { _saveFlow->saveInvoice(); }
    // The leave guard: true when the page may close now (nothing open holds
    // work). Otherwise it asks and gives false; "exit without saving" then
    // emits closeRequested, "save" saves.
    bool requestLeave() { return _openDrafts->requestLeave(); }
    // Replaces the built-in save (which creates the invoice paid in cash);
    // returns true when the invoice was saved.
    void setSaveHook(std::function<bool(InvoiceEditorScreen&)> hook);
    // The questions a save asks, each answered by its dialog unless given
    // here (tests answer them without modal dialogs).
    using SavePrompts = InvoiceEditorSaveFlow::SavePrompts;
    void setSavePrompts(SavePrompts prompts);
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

    // ---- Parts, for the window and for tests ----
    // The parts the page is made of, each with its widgets.
    InvoiceEditorCommandBar& commandBar() { return *_parts.commands; }
    InvoiceEditorLinesArea& linesArea() { return *_parts.lines; }
    InvoiceEditorTotals& totals() { return *_parts.totals; }
    QLineEdit* searchField() const { return _parts.picker->field(); }
    QTableView* linesTable() const { return _parts.lines->panel()->table(); }
    InvoiceLinesTableModel* linesModel() const { return _parts.lines->panel()->model(); }
    ProductBrowsePanel* browsePanel() const { return _parts.picker->browsePanel(); }
    InvoiceFooterSummary* footer() const;
    QWidget* toolbar() const;
    EditorSuggestionList* suggestionList() const { return _parts.picker->suggestions(); }
    PartnerPickerBlock* partnerBlock() const { return _parts.partner->block(); }
    QMenu* moreMenu() const;
    QWidget* compactTopActions() const;
    QWidget* linesCardsArea() const;
    HardwareBarcodeScanHost* scanHost() const { return _parts.picker->scanHost(); }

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

private:
    void buildUi();
    QWidget* buildBody(QWidget* parent);
    void connectParts();
    void connectCommands();
    void installShortcuts();
    // Reads the chosen customer's credit standing again, or clears it.
    void refreshCustomerCreditSnapshot() {
        _parts.partner->refreshCreditSnapshot(_state.payment, _state.editingInvoiceId);
    }
    // The kind of invoice being edited: sale, purchase or price quote.
    QString newInvoiceLabel() const override;
    InvoiceEditorToolbarModel::Inputs toolbarInputs() const;
    // The customer or supplier settlement (F8 in sale mode).
    void settlePartnerBalance();
    // One entry unit of the product; false when a rule refused it.
    bool addProductQuick(const ProductRow& row);
    // The add-line dialog: the unit, the quantity and the price; the line
    // goes in once the dialog was accepted.
    void addProductWithDialog(const ProductRow& row);
    // A picked or matched product goes in at once, or through the add-line
    // dialog, as the store chose.
    void addProductAsChosen(const ProductRow& row);
    void selectPriceList(const std::optional<QString>& priceListId);
    void focusSearch() { _parts.picker->focusSearch(); }
    void toggleFavoritesBrowseFilter();
    void applyLayoutForWidth();
    void refreshAll() override;
    void refreshLines();
    void refreshBrowse() { _parts.picker->refreshBrowse(); }
    void refreshFooter() override;
    void refreshTaxChips() { _parts.totals->refreshTaxChips(); }
    void refreshToolbar() override;
    InvoiceEditorToolbar::Content toolbarContent() const;
    void rebuildToolbarControls();
    void refreshMoreMenu();
    void runOpener(const std::function<void(InvoiceEditorScreen&)>& opener);
    void openDestination(InvoiceEditorCommandBar::Destination destination);
    RecentInvoicesKind ribbonKind() const;
    void syncRecentInvoicesRibbon();
    void afterPartnerSelectionChanged();
    void pickSuggestion(const QString& productId);
    void refreshEditingChip();
    void refreshDraftsIndicators() override;
    void refreshSqlBrowseProducts() { _loader->refreshSqlBrowseProducts(); }
    void reloadProductsWithWarehouseStock() { _loader->reloadProductsWithWarehouseStock(); }
    // False (nothing changed) when the prices could not be read.
    bool loadPriceListPrices(const std::optional<QString>& priceListId) {
        return _loader->loadPriceListPrices(priceListId);
    }
    void ensureProductSaleUnits(ProductRow& row) { _loader->ensureProductSaleUnits(row); }
    // The row as an add takes it: the selected warehouse's stock, its sale
    // units, the scanned unit kept.
    ProductRow rowForAdding(const ProductRow& source);
    void afterLinesChanged(bool shownInPlace);
    bool handleRefusal(const LineChangeResult& result, bool quickAdd);
    // What the reading, drafts and save ask of the editor.
    void showNotice(const QString& message, bool isError = false) override;
    void showSnack(const QString& message) override;
    QWidget& page() override { return *this; }
    InvoiceEditorHost& host() { return *this; }
    void showLoadedPage() override;
    void openInvoiceArchive() override { runOpener(_openers.openInvoiceArchive); }
    void announceSaved(const QString& invoiceId) override { Q_EMIT invoiceSaved(invoiceId); }
    void leavePage() override { Q_EMIT closeRequested(); }
    void showBelowCostDialog(const LineChangeResult& result);
    void clearSearchAndRefocus() { _parts.picker->clearSearchAndRefocus(); }
    void flushActiveDraft() override { _openDrafts->flushActiveDraft(); }
    void updateRules() override;
    void refreshSaveButton() override;
    bool selectedIsNonDefaultWarehouse() const;
    QColor accent() const override;

    AccountingService& _service;
    InvoiceEditorState _state;

    bool _compact = false;
    bool _dense = false;
    QString _lastNotice;
    InvoiceEditorOpeners _openers;

    QStackedWidget* _pageStack = nullptr;
    QStackedWidget* _bodyStack = nullptr;
    QFrame* _divider = nullptr;

    // The parts, each driving its own widgets (which the page's layout
    // holds). They go before the state they work on.
    InvoiceEditorParts _parts;

    // Declared last: they go first, while the editor they work on still stands.
    std::unique_ptr<InvoiceEditorLoader> _loader;
    std::unique_ptr<InvoiceEditorDrafts> _openDrafts;
    std::unique_ptr<InvoiceEditorSaveFlow> _saveFlow;
};
