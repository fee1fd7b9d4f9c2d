// The invoices open in the editor: the draft on screen stored and brought
// back, the titles and totals the picker lists, and adding, switching,
// closing, renaming, the clean-up after a save and the leave guard.
#include "invoicing/ui/invoice_editor_drafts.h"

#include "foundation/uuid_text.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/open_draft_figures.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_leave_dialog.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/open_draft_close_question.h"
#include "invoicing/ui/open_draft_rename_dialog.h"
#include "l10n/app_localizations.h"

#include <QLineEdit>

using L = AppLocalizations;

InvoiceEditorDrafts::InvoiceEditorDrafts(InvoiceEditorScreen& screen) : _screen(screen) {}

OpenDraftState InvoiceEditorDrafts::freshDraftState() const {
    OpenDraftState d;
    d.id = UuidText::v4();
    d.priceListId =
        _screen.isSale() ? InvoiceEditorLoadRules::defaultPriceListId(_screen._priceLists) : std::nullopt;
    d.taxIds = _screen.defaultTaxIds();
    // A new invoice starts in the warehouse the editor shows.
    d.warehouseId = _screen._selectedWarehouseId;
    d.invoiceDate = QDate::currentDate();
    d.payment = InvoicePaymentState::Entry{};
    d.payment.paidText = _screen._payment.moneyFieldText(0);
    return d;
}

OpenDraftState InvoiceEditorDrafts::editorDraftState() const {
    OpenDraftState d;
    d.lines = _screen._book.lines();
    d.partnerId = _screen._partner->selectedId();
    d.editingInvoiceId = _screen._editingInvoiceId;
    d.priceListId = _screen._selectedPriceListId;
    d.warehouseId = _screen._selectedWarehouseId;
    d.taxIds = _screen._totals->selectedTaxIds();
    d.isPriceQuote = _screen._isPriceQuoteMode;
    d.payment = _screen._payment.entry();
    d.invoiceDate = _screen._invoiceDate;
    d.storedInvoiceDate = _screen._editingInvoiceDate;
    return d;
}

void InvoiceEditorDrafts::flushActiveDraft() {
    _drafts.storeActive(editorDraftState());
}

void InvoiceEditorDrafts::applyActiveDraft() {
    const OpenDraftState d = _drafts.active();
    _screen._partner->setSelectedId(d.partnerId);
    _screen._editingInvoiceId = d.editingInvoiceId;
    _screen._isPriceQuoteMode = d.isPriceQuote && _screen.canUsePriceQuotes();
    _screen._payment.setEntry(d.payment);
    _screen._invoiceDate = d.invoiceDate.isValid() ? d.invoiceDate : QDate::currentDate();
    _screen._editingInvoiceDate = d.storedInvoiceDate;
    // The draft's own taxes, as far as the catalogue still has them.
    _screen._totals->setSelectedTaxIds(InvoiceTaxSelection::stillOffered(_screen._totals->taxes(), d.taxIds));
    bool warehouseKnown = false;
    for (const WarehouseRow& w : _screen._warehouses) {
        warehouseKnown = warehouseKnown || (d.warehouseId && w.id == *d.warehouseId);
    }
    if (d.warehouseId && (warehouseKnown || _screen._warehouses.empty()) &&
        d.warehouseId != _screen._selectedWarehouseId) {
        _screen._selectedWarehouseId = d.warehouseId;
        _screen._picker->setShowZeroStock(false);
        _screen.updateRules();
        _screen.reloadProductsWithWarehouseStock();
    }
    if (d.priceListId != _screen._selectedPriceListId) {
        _screen._selectedPriceListId = d.priceListId;
        _screen.loadPriceListPrices(_screen._selectedPriceListId);
    }
    _screen.updateRules();
    _screen._book.setLines(d.lines);
    _screen.syncPaymentTax();
    _screen._picker->field()->clear();
    _screen.refreshCustomerCreditSnapshot();
    if (_screen._payment.paidText().trimmed().isEmpty()) {
        _screen._payment.syncPaidToGrand();
    }
    _screen._payment.markFollowed();
    _screen._lines->clearHighlight();
    _screen._commands->setTitle(_screen.screenTitle());
    _screen.refreshSaveButton();
    _screen.refreshAll();
    // What the editor made of the draft (taxes or warehouse the catalogue
    // no longer has) is what the draft holds from here on.
    flushActiveDraft();
}

QString InvoiceEditorDrafts::partnerNameOf(const QString& partnerId) const {
    for (const PartnerRow& p : _screen._partner->picker().partners()) {
        if (p.id == partnerId) {
            return p.name.trimmed();
        }
    }
    return {};
}

QString InvoiceEditorDrafts::openDraftTitle(int index) const {
    if (index == _drafts.activeIndex()) {
        OpenDraftState live = _drafts.active();
        live.partnerId = _screen._partner->selectedId();
        return OpenInvoiceDrafts::displayTitle(live, index,
                                               [this](const QString& id) { return partnerNameOf(id); });
    }
    return OpenInvoiceDrafts::displayTitle(_drafts.at(index), index,
                                           [this](const QString& id) { return partnerNameOf(id); });
}

double InvoiceEditorDrafts::openDraftGrandTotal(int index) const {
    if (index == _drafts.activeIndex()) {
        return _screen.grandTotal();
    }
    // A parked draft is totalled with its own taxes.
    return OpenDraftFigures::parkedGrandTotal(_drafts.at(index), _screen._totals->taxes(),
                                              _screen._config.defaultTaxPercent, _screen.isSale(),
                                              _screen._config.currencyDigits);
}

std::vector<OpenDraftsPickerDialog::Row> InvoiceEditorDrafts::openDraftRows() const {
    std::vector<OpenDraftsPickerDialog::Row> rows;
    for (int i = 0; i < _screen.openDraftCount(); ++i) {
        OpenDraftsPickerDialog::Row r;
        r.title = openDraftTitle(i);
        const OpenDraftState& d = _drafts.at(i);
        r.subtitle = OpenInvoiceDrafts::subtitle(d);
        r.active = i == _drafts.activeIndex();
        if (!d.lines.empty()) {
            r.total = _screen._money.format(openDraftGrandTotal(i));
        }
        rows.push_back(r);
    }
    return rows;
}

void InvoiceEditorDrafts::afterDraftChange() {
    _screen.syncPartnerFieldFromSelection();
    if (_screen._payment.paidText().trimmed().isEmpty()) {
        _screen._payment.syncPaidToGrand();
    }
    _screen.refreshFooter();
    _screen.refreshDraftsIndicators();
}

void InvoiceEditorDrafts::addNewOpenDraft() {
    flushActiveDraft();
    _drafts.addFresh();
    applyActiveDraft();
    afterDraftChange();
    _screen.clearSearchAndRefocus();
    _screen.showNotice(L::newInvoiceOpened(_screen.newInvoiceLabel()));
}

void InvoiceEditorDrafts::openDraftWith(const OpenDraftState& state, bool inNewDraft) {
    flushActiveDraft();
    if (inNewDraft) {
        _drafts.addState(state);
    } else {
        _drafts.replaceActive(state);
    }
    applyActiveDraft();
    afterDraftChange();
}

void InvoiceEditorDrafts::switchToDraft(int index) {
    if (index < 0 || index >= _screen.openDraftCount() || index == _drafts.activeIndex()) {
        return;
    }
    flushActiveDraft();
    _drafts.switchTo(index);
    applyActiveDraft();
    afterDraftChange();
}

bool InvoiceEditorDrafts::closeOpenDraft(int index) {
    if (index < 0 || index >= _screen.openDraftCount()) {
        return false;
    }
    flushActiveDraft();
    const QString title = openDraftTitle(index);
    if (_drafts.hasContentAt(index, activeDraftHasContent())) {
        QPointer<InvoiceEditorScreen> self(&_screen);
        const bool yes = _draftPrompts.confirmClose ? _draftPrompts.confirmClose(title)
                                                    : OpenDraftCloseQuestion::ask(&_screen, title);
        if (!self || !yes) {
            return false;
        }
    }
    applyDraftEffect(_drafts.close(index));
    _screen.showNotice(L::txOpenDraftClosed(title));
    return true;
}

bool InvoiceEditorDrafts::renameOpenDraft(int index) {
    if (index < 0 || index >= _screen.openDraftCount()) {
        return false;
    }
    flushActiveDraft();
    const QString title = openDraftTitle(index);
    const QString start = OpenInvoiceDrafts::renameStartText(
        _drafts.at(index), [this](const QString& id) { return partnerNameOf(id); });
    QPointer<InvoiceEditorScreen> self(&_screen);
    const std::optional<QString> text = _draftPrompts.rename
                                            ? _draftPrompts.rename(title, start)
                                            : OpenDraftRenameDialog::ask(&_screen, title, start);
    if (!self || !text) {
        return false;
    }
    _drafts.rename(index, *text);
    _screen.refreshDraftsIndicators();
    return true;
}

void InvoiceEditorDrafts::applyDraftEffect(OpenInvoiceDrafts::EditorEffect effect) {
    switch (effect) {
    case OpenInvoiceDrafts::EditorEffect::none:
        break;
    case OpenInvoiceDrafts::EditorEffect::loadActive:
    case OpenInvoiceDrafts::EditorEffect::resetActive:
        _screen._partner->clearCreditSnapshot();
        applyActiveDraft();
        break;
    }
    afterDraftChange();
}

void InvoiceEditorDrafts::afterInvoiceSavedCleanup() {
    flushActiveDraft();
    applyDraftEffect(_drafts.removeSavedActive());
}

void InvoiceEditorDrafts::resetActiveDraft() {
    OpenDraftState fresh = freshDraftState();
    fresh.id = _drafts.active().id;
    _drafts.replaceActive(fresh);
    applyActiveDraft();
    afterDraftChange();
}

bool InvoiceEditorDrafts::activeDraftHasContent() const {
    return !_screen._book.isEmpty() || _screen._editingInvoiceId.has_value() ||
           _screen._partner->hasNamedPartner();
}

bool InvoiceEditorDrafts::anyOpenDraftHasContent() const {
    return _drafts.anyHasContent(activeDraftHasContent());
}

void InvoiceEditorDrafts::showOpenDraftsMenu() {
    flushActiveDraft();
    OpenDraftsPickerDialog::Hooks hooks;
    hooks.rows = [this] { return openDraftRows(); };
    hooks.closeDraft = [this](int index) { return closeOpenDraft(index); };
    hooks.renameDraft = [this](int index) { return renameOpenDraft(index); };
    QPointer<InvoiceEditorScreen> self(&_screen);
    const OpenDraftsPickerDialog::Choice choice =
        OpenDraftsPickerDialog::pick(&_screen, _screen.accent(), std::move(hooks));
    if (!self) {
        return;
    }
    if (choice.newDraft) {
        addNewOpenDraft();
    } else if (choice.draftIndex) {
        switchToDraft(*choice.draftIndex);
    }
}

bool InvoiceEditorDrafts::requestLeave() {
    if (_screen._loading) {
        return true;
    }
    flushActiveDraft();
    if (!anyOpenDraftHasContent()) {
        return true;
    }
    QPointer<InvoiceEditorScreen> self(&_screen);
    const InvoiceLeaveDialog::Answer answer = InvoiceLeaveDialog::ask(&_screen);
    if (!self) {
        return false;
    }
    switch (answer) {
    case InvoiceLeaveDialog::Answer::discard:
        _drafts.clearAll();
        _screen._book.setLines({});
        _screen._editingInvoiceId.reset();
        _screen._partner->setSelectedId(std::nullopt);
        _screen.syncPartnerFieldFromSelection();
        _screen._partner->clearCreditSnapshot();
        return true;
    case InvoiceLeaveDialog::Answer::save:
        _screen.saveInvoice();
        return false;
    default:
        return false;
    }
}
