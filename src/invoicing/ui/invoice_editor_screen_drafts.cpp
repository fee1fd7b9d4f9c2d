// The invoices open in the editor: the draft on screen stored and brought
// back, the titles and totals the picker lists, and adding, switching,
// closing, renaming and the clean-up after a save.
#include "invoicing/ui/invoice_editor_screen.h"

#include "foundation/uuid_text.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/open_draft_figures.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/open_draft_close_question.h"
#include "invoicing/ui/open_draft_rename_dialog.h"
#include "l10n/app_localizations.h"

#include <QLineEdit>

using L = AppLocalizations;

// Gives the blank state an id of its own, so a caller that keeps an existing draft has to put the
// old id back, as resetActiveDraft does.
OpenDraftState InvoiceEditorScreen::freshDraftState() const {
    OpenDraftState d;
    d.id = UuidText::v4();
    // Only sales start on a default price list; a purchase draft has none.
    d.priceListId = isSale() ? InvoiceEditorLoadRules::defaultPriceListId(_priceLists) : std::nullopt;
    d.taxIds = defaultTaxIds();
    // A new invoice starts in the warehouse the editor shows.
    d.warehouseId = _selectedWarehouseId;
    d.invoiceDate = QDate::currentDate();
    d.payment = InvoicePaymentState::Entry{};
    // The payment's own formatter writes the zero. Should the text be blank, applyActiveDraft
    // fills it from the grand total instead.
    d.payment.paidText = _payment.moneyFieldText(0);
    return d;
}

// Collects the contents of the editor only. The id stays unset here, so the result does not say
// which draft it belongs to.
OpenDraftState InvoiceEditorScreen::editorDraftState() const {
    OpenDraftState d;
    d.lines = _book.lines();
    d.partnerId = _selectedPartnerId;
    d.editingInvoiceId = _editingInvoiceId;
    d.priceListId = _selectedPriceListId;
    d.warehouseId = _selectedWarehouseId;
    d.taxIds = _selectedTaxIds;
    d.isPriceQuote = _isPriceQuoteMode;
    d.payment = _payment.entry();
    d.invoiceDate = _invoiceDate;
    d.storedInvoiceDate = _editingInvoiceDate;
    return d;
}

void InvoiceEditorScreen::flushActiveDraft() { _drafts.storeActive(editorDraftState()); }

void InvoiceEditorScreen::applyActiveDraft() {
    // A copy, so nothing stored into the drafts during the steps below can alter the values still
    // being applied.
    const OpenDraftState d = _drafts.active();
    _selectedPartnerId = d.partnerId;
    syncPartnerFieldFromSelection();
    _editingInvoiceId = d.editingInvoiceId;
    // A draft marked as a quote opens as an ordinary invoice where quotes cannot be used, and the
    // closing flush stores it that way.
    _isPriceQuoteMode = d.isPriceQuote && canUsePriceQuotes();
    _payment.setEntry(d.payment);
    _invoiceDate = d.invoiceDate.isValid() ? d.invoiceDate : QDate::currentDate();
    _editingInvoiceDate = d.storedInvoiceDate;
    // The draft's own taxes, as far as the catalogue still has them.
    _selectedTaxIds = InvoiceTaxSelection::stillOffered(_taxes, d.taxIds);
    bool warehouseKnown = false;
    for (const WarehouseRow& w : _warehouses) {
        warehouseKnown = warehouseKnown || (d.warehouseId && w.id == *d.warehouseId);
    }
    // With no warehouses loaded there is nothing to check against, so the draft's id is taken as
    // it is. Otherwise an unknown id is ignored: with A and B loaded and A selected, a draft
    // naming C stays on A, and the closing flush writes A into it.
    if (d.warehouseId && (warehouseKnown || _warehouses.empty()) && d.warehouseId != _selectedWarehouseId) {
        _selectedWarehouseId = d.warehouseId;
        _showZeroStockProducts = false;
        updateRules();
        reloadProductsWithWarehouseStock();
    }
    // Prices are read only when the list differs, and having no list counts as a value too: going
    // from a list to none also loads.
    if (d.priceListId != _selectedPriceListId) {
        _selectedPriceListId = d.priceListId;
        loadPriceListPrices(_selectedPriceListId);
    }
    // Needed outside the warehouse branch as well, since the mode may have changed while the
    // warehouse stayed the same.
    updateRules();
    _book.setLines(d.lines);
    syncPaymentTax();
    _search->clear();
    refreshCustomerCreditSnapshot();
    // Has to come after the lines and taxes are in place, because the total depends on both. With
    // a total of 115, a blank paid field becomes 115, while a stored 50 is kept.
    if (_payment.paidText().trimmed().isEmpty()) {
        _payment.syncPaidToGrand();
    }
    _payment.markFollowed();
    // The old index pointed into the previous draft's lines and would mark an unrelated row here.
    _highlightedLine = -1;
    _linesPanel->model()->setHighlightedRow(-1);
    _topBar->setTitle(screenTitle());
    refreshSaveButton();
    refreshAll();
    // What the editor made of the draft (taxes or warehouse the catalogue
    // no longer has) is what the draft holds from here on.
    flushActiveDraft();
}

QString InvoiceEditorScreen::newInvoiceLabel() const {
    if (isPriceQuoteFlow()) {
        return L::txPriceQuoteMode();
    }
    return isSale() ? L::txSaleInvoice() : L::txPurchaseInvoice();
}

// Gives an empty name for a partner that is not among the picker's loaded ones.
QString InvoiceEditorScreen::partnerNameOf(const QString& partnerId) const {
    for (const PartnerRow& p : _partnerPicker.partners()) {
        if (p.id == partnerId) {
            return p.name.trimmed();
        }
    }
    return {};
}

QString InvoiceEditorScreen::openDraftTitle(int index) const {
    // The stored copy of the active draft can lag behind the partner field, so the title uses the
    // partner selected now.
    if (index == _drafts.activeIndex()) {
        OpenDraftState live = _drafts.active();
        live.partnerId = _selectedPartnerId;
        return OpenInvoiceDrafts::displayTitle(live, index, [this](const QString& id) { return partnerNameOf(id); });
    }
    return OpenInvoiceDrafts::displayTitle(_drafts.at(index), index,
                                           [this](const QString& id) { return partnerNameOf(id); });
}

double InvoiceEditorScreen::openDraftGrandTotal(int index) const {
    if (index == _drafts.activeIndex()) {
        return grandTotal();
    }
    // A parked draft is totalled with its own taxes.
    return OpenDraftFigures::parkedGrandTotal(_drafts.at(index), _taxes, _config.defaultTaxPercent, isSale(),
                                              _config.currencyDigits);
}

// Titles and the active total are live, but subtitles and the check for lines read the stored
// drafts, so flush the active draft before calling this for current rows. A draft without lines
// gets no total.
std::vector<OpenDraftsPickerDialog::Row> InvoiceEditorScreen::openDraftRows() const {
    std::vector<OpenDraftsPickerDialog::Row> rows;
    for (int i = 0; i < openDraftCount(); ++i) {
        OpenDraftsPickerDialog::Row r;
        r.title = openDraftTitle(i);
        const OpenDraftState& d = _drafts.at(i);
        r.subtitle = OpenInvoiceDrafts::subtitle(d);
        r.active = i == _drafts.activeIndex();
        if (!d.lines.empty()) {
            r.total = _money.format(openDraftGrandTotal(i));
        }
        rows.push_back(r);
    }
    return rows;
}

void InvoiceEditorScreen::afterDraftChange() {
    syncPartnerFieldFromSelection();
    if (_payment.paidText().trimmed().isEmpty()) {
        _payment.syncPaidToGrand();
    }
    refreshFooter();
    refreshDraftsIndicators();
}

void InvoiceEditorScreen::addNewOpenDraft() {
    // Must precede the change of active draft: applyActiveDraft overwrites the editor's fields,
    // and unstored edits would be lost.
    flushActiveDraft();
    _drafts.addFresh();
    applyActiveDraft();
    afterDraftChange();
    clearSearchAndRefocus();
    showNotice(L::newInvoiceOpened(newInvoiceLabel()));
}

void InvoiceEditorScreen::openDraftWith(const OpenDraftState& state, bool inNewDraft) {
    flushActiveDraft();
    if (inNewDraft) {
        _drafts.addState(state);
    } else {
        _drafts.replaceActive(state);
    }
    applyActiveDraft();
    afterDraftChange();
}

void InvoiceEditorScreen::switchToDraft(int index) {
    if (index < 0 || index >= openDraftCount() || index == _drafts.activeIndex()) {
        return;
    }
    flushActiveDraft();
    _drafts.switchTo(index);
    applyActiveDraft();
    afterDraftChange();
}

bool InvoiceEditorScreen::closeOpenDraft(int index) {
    if (index < 0 || index >= openDraftCount()) {
        return false;
    }
    flushActiveDraft();
    // Taken before closing, because afterwards the index may name another draft or none.
    const QString title = openDraftTitle(index);
    if (_drafts.hasContentAt(index, activeDraftHasContent())) {
        QPointer<InvoiceEditorScreen> self(this);
        const bool yes = _draftPrompts.confirmClose ? _draftPrompts.confirmClose(title)
                                                    : OpenDraftCloseQuestion::ask(this, title);
        // The question can run its own event loop, during which the editor may be destroyed. The
        // pointer is tested before any member is touched again.
        if (!self || !yes) {
            return false;
        }
    }
    applyDraftEffect(_drafts.close(index));
    showNotice(L::txOpenDraftClosed(title));
    return true;
}

// Changes the name alone, so the editor's contents are not applied again. False means a bad index,
// a cancelled dialog or an editor that is gone.
bool InvoiceEditorScreen::renameOpenDraft(int index) {
    if (index < 0 || index >= openDraftCount()) {
        return false;
    }
    flushActiveDraft();
    const QString title = openDraftTitle(index);
    const QString start = OpenInvoiceDrafts::renameStartText(_drafts.at(index),
                                                             [this](const QString& id) { return partnerNameOf(id); });
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QString> text = _draftPrompts.rename ? _draftPrompts.rename(title, start)
                                                             : OpenDraftRenameDialog::ask(this, title, start);
    if (!self || !text) {
        return false;
    }
    _drafts.rename(index, *text);
    refreshDraftsIndicators();
    return true;
}

void InvoiceEditorScreen::applyDraftEffect(OpenInvoiceDrafts::EditorEffect effect) {
    switch (effect) {
    case OpenInvoiceDrafts::EditorEffect::none:
        break;
    case OpenInvoiceDrafts::EditorEffect::loadActive:
    case OpenInvoiceDrafts::EditorEffect::resetActive:
        // Drops the previous customer's standing first; applyActiveDraft then reads it for the
        // draft's own partner.
        _customerCreditSnapshot.reset();
        applyActiveDraft();
        break;
    }
    // Runs even when the editor keeps its contents, since the number of drafts may have changed.
    afterDraftChange();
}

void InvoiceEditorScreen::afterInvoiceSavedCleanup() {
    flushActiveDraft();
    applyDraftEffect(_drafts.removeSavedActive());
}

void InvoiceEditorScreen::resetActiveDraft() {
    // No flush comes first, as the current contents are being discarded. The fresh state carries
    // the warehouse already selected, so applying it does not read the stock again.
    OpenDraftState fresh = freshDraftState();
    fresh.id = _drafts.active().id;
    _drafts.replaceActive(fresh);
    applyActiveDraft();
    afterDraftChange();
}

// Lines, a saved invoice being edited or a chosen partner count as content; a partner id of spaces
// does not, nor do payment entries, date or taxes on their own.
bool InvoiceEditorScreen::activeDraftHasContent() const {
    return !_book.isEmpty() || _editingInvoiceId.has_value() ||
           (_selectedPartnerId && !_selectedPartnerId->trimmed().isEmpty());
}

bool InvoiceEditorScreen::anyOpenDraftHasContent() const { return _drafts.anyHasContent(activeDraftHasContent()); }

void InvoiceEditorScreen::showOpenDraftsMenu() {
    flushActiveDraft();
    OpenDraftsPickerDialog::Hooks hooks;
    // Asked again through the hook, the rows reflect drafts closed or renamed while the picker is
    // open.
    hooks.rows = [this] { return openDraftRows(); };
    hooks.closeDraft = [this](int index) { return closeOpenDraft(index); };
    hooks.renameDraft = [this](int index) { return renameOpenDraft(index); };
    QPointer<InvoiceEditorScreen> self(this);
    const OpenDraftsPickerDialog::Choice choice = OpenDraftsPickerDialog::pick(this, accent(), std::move(hooks));
    if (!self) {
        return;
    }
    if (choice.newDraft) {
        addNewOpenDraft();
    } else if (choice.draftIndex) {
        switchToDraft(*choice.draftIndex);
    }
}
