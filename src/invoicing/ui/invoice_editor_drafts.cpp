// The invoices open in the editor: the draft on screen stored and brought
// back, the titles and totals the picker lists, and adding, switching,
// closing, renaming, the clean-up after a save and the leave guard.
#include "invoicing/ui/invoice_editor_drafts.h"

#include "foundation/uuid_text.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/open_draft_figures.h"
#include "invoicing/ui/invoice_editor_command_bar.h"
#include "invoicing/ui/invoice_editor_host.h"
#include "invoicing/ui/invoice_editor_lines_area.h"
#include "invoicing/ui/invoice_editor_loader.h"
#include "invoicing/ui/invoice_editor_partner_bar.h"
#include "invoicing/ui/invoice_editor_product_picker.h"
#include "invoicing/ui/invoice_editor_state.h"
#include "invoicing/ui/invoice_editor_totals.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_leave_dialog.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/open_draft_close_question.h"
#include "invoicing/ui/open_draft_rename_dialog.h"
#include "l10n/app_localizations.h"

#include <QLineEdit>
#include <QPointer>

using L = AppLocalizations;

InvoiceEditorDrafts::InvoiceEditorDrafts(InvoiceEditorState& state, InvoiceEditorParts& parts,
                                         InvoiceEditorHost& host, InvoiceEditorLoader& loader)
    : _state(state), _parts(parts), _host(host), _loader(loader) {}

// The starting state of an empty invoice, taken from the editor's present catalogue and warehouse.
// Only a sale gets a default price list; a purchase has none.
OpenDraftState InvoiceEditorDrafts::freshDraftState() const {
    OpenDraftState d;
    d.id = UuidText::v4();
    d.priceListId = _state.side() == DocumentSide::Sale
                        ? InvoiceEditorLoadRules::defaultPriceListId(_state.priceLists)
                        : std::nullopt;
    d.taxIds = _parts.totals->defaultTaxIds();
    // A new invoice starts in the warehouse the editor shows.
    d.warehouseId = _state.selectedWarehouseId;
    d.invoiceDate = QDate::currentDate();
    d.payment = InvoicePaymentState::Entry{};
    // Set after the payment entry was replaced, as the new entry would otherwise wipe the text.
    d.payment.paidText = _state.payment.moneyFieldText(0);
    return d;
}

// Collects the live editor into a draft state. The id is not filled in here, so a caller that
// needs it must read it from the stored draft.
OpenDraftState InvoiceEditorDrafts::editorDraftState() const {
    OpenDraftState d;
    d.lines = _state.book.lines();
    d.partnerId = _parts.partner->selectedId();
    d.editingInvoiceId = _state.editingInvoiceId;
    d.priceListId = _state.selectedPriceListId;
    d.warehouseId = _state.selectedWarehouseId;
    d.taxIds = _parts.totals->selectedTaxIds();
    d.isPriceQuote = _state.priceQuoteMode;
    d.payment = _state.payment.entry();
    d.invoiceDate = _state.invoiceDate;
    d.storedInvoiceDate = _state.editingInvoiceDate;
    return d;
}

// Has to run before another draft becomes active or the stored drafts are read: edits live in the
// editor's parts until then, and applyActiveDraft() would overwrite them.
void InvoiceEditorDrafts::flushActiveDraft() {
    _drafts.storeActive(editorDraftState());
}

// The reverse of editorDraftState(): spreads the active draft over the editor's parts. Warehouse
// and price list are settled before the lines go in, and the totals, credit figures and refreshes
// follow once the lines are there. The draft is copied first, so the final flush cannot change it
// midway.
void InvoiceEditorDrafts::applyActiveDraft() {
    const OpenDraftState d = _drafts.active();
    _parts.partner->setSelectedId(d.partnerId);
    _state.editingInvoiceId = d.editingInvoiceId;
    // A quote draft opens as an ordinary invoice when quotes may not be used, and the flush at the
    // end stores it that way.
    _state.priceQuoteMode = d.isPriceQuote && _state.canUsePriceQuotes();
    _state.payment.setEntry(d.payment);
    _state.invoiceDate = d.invoiceDate.isValid() ? d.invoiceDate : QDate::currentDate();
    _state.editingInvoiceDate = d.storedInvoiceDate;
    // The draft's own taxes, as far as the catalogue still has them.
    _parts.totals->setSelectedTaxIds(InvoiceTaxSelection::stillOffered(_parts.totals->taxes(), d.taxIds));
    bool warehouseKnown = false;
    for (const WarehouseRow& w : _state.warehouses) {
        warehouseKnown = warehouseKnown || (d.warehouseId && w.id == *d.warehouseId);
    }
    // The draft's warehouse is taken if it is still listed, or if no list is there to check
    // against. With W1 and W3 listed, a draft of W2 leaves the editor on its current warehouse,
    // and that one is then stored in the draft. An equal warehouse skips the reload of products.
    if (d.warehouseId && (warehouseKnown || _state.warehouses.empty()) &&
        d.warehouseId != _state.selectedWarehouseId) {
        _state.selectedWarehouseId = d.warehouseId;
        _parts.picker->setShowZeroStock(false);
        _host.updateRules();
        _loader.reloadProductsWithWarehouseStock();
    }
    if (d.priceListId != _state.selectedPriceListId) {
        _state.selectedPriceListId = d.priceListId;
        _loader.loadPriceListPrices(_state.selectedPriceListId);
    }
    _host.updateRules();
    _state.book.setLines(d.lines);
    _parts.totals->syncPaymentTax();
    _parts.picker->field()->clear();
    _parts.partner->refreshCreditSnapshot(_state.payment, _state.editingInvoiceId);
    // Only a blank text is replaced by the grand total; an amount the draft carries, even a zero,
    // is kept.
    if (_state.payment.paidText().trimmed().isEmpty()) {
        _state.payment.syncPaidToGrand();
    }
    _state.payment.markFollowed();
    _parts.lines->clearHighlight();
    _parts.commands->setTitle(_host.screenTitle());
    _host.refreshSaveButton();
    _host.refreshAll();
    // What the editor made of the draft (taxes or warehouse the catalogue
    // no longer has) is what the draft holds from here on.
    flushActiveDraft();
}

// Gives an empty string when the partner is no longer in the picker's list.
QString InvoiceEditorDrafts::partnerNameOf(const QString& partnerId) const {
    for (const PartnerRow& p : _parts.partner->picker().partners()) {
        if (p.id == partnerId) {
            return p.name.trimmed();
        }
    }
    return {};
}

QString InvoiceEditorDrafts::openDraftTitle(int index) const {
    if (index == _drafts.activeIndex()) {
        // A copy with the partner now selected in the bar, so the title is right even if the
        // choice has not been flushed yet.
        OpenDraftState live = _drafts.active();
        live.partnerId = _parts.partner->selectedId();
        return OpenInvoiceDrafts::displayTitle(live, index,
                                               [this](const QString& id) { return partnerNameOf(id); });
    }
    return OpenInvoiceDrafts::displayTitle(_drafts.at(index), index,
                                           [this](const QString& id) { return partnerNameOf(id); });
}

// The active draft's total is read from the live totals, so it includes edits that were not
// flushed.
double InvoiceEditorDrafts::openDraftGrandTotal(int index) const {
    if (index == _drafts.activeIndex()) {
        return _parts.totals->grandTotal();
    }
    // A parked draft is totalled with its own taxes.
    return OpenDraftFigures::parkedGrandTotal(_drafts.at(index), _parts.totals->taxes(),
                                              _state.config.defaultTaxPercent, _state.side(),
                                              _state.config.currencyDigits);
}

std::vector<OpenDraftsPickerDialog::Row> InvoiceEditorDrafts::openDraftRows() const {
    std::vector<OpenDraftsPickerDialog::Row> rows;
    for (int i = 0; i < _drafts.count(); ++i) {
        OpenDraftsPickerDialog::Row r;
        r.title = openDraftTitle(i);
        const OpenDraftState& d = _drafts.at(i);
        r.subtitle = OpenInvoiceDrafts::subtitle(d);
        r.active = i == _drafts.activeIndex();
        // A draft without lines shows no total at all instead of a formatted zero.
        if (!d.lines.empty()) {
            r.total = _state.money.format(openDraftGrandTotal(i));
        }
        rows.push_back(r);
    }
    return rows;
}

// Follows applyActiveDraft() in each path that changes the active draft, and also runs alone when
// a parked draft was closed, since the number of drafts has changed then too.
void InvoiceEditorDrafts::afterDraftChange() {
    _parts.partner->syncField();
    if (_state.payment.paidText().trimmed().isEmpty()) {
        _state.payment.syncPaidToGrand();
    }
    _host.refreshFooter();
    _host.refreshDraftsIndicators();
}

// The order matters: the flush saves the draft being left, the store then adds the new one, and
// only after that is the editor loaded from the active draft.
void InvoiceEditorDrafts::addNewOpenDraft() {
    flushActiveDraft();
    _drafts.addFresh();
    applyActiveDraft();
    afterDraftChange();
    _parts.picker->clearSearchAndRefocus();
    _host.showNotice(L::newInvoiceOpened(_host.newInvoiceLabel()));
}

// With inNewDraft false the given state takes the place of the active draft, whose previous
// content is gone from the store.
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
    // Choosing the draft already on screen does nothing, so its search text and highlight survive.
    if (index < 0 || index >= _drafts.count() || index == _drafts.activeIndex()) {
        return;
    }
    flushActiveDraft();
    _drafts.switchTo(index);
    applyActiveDraft();
    afterDraftChange();
}

int InvoiceEditorDrafts::indexOfDraft(const QString& draftId) const {
    for (int i = 0; i < _drafts.count(); ++i) {
        if (_drafts.at(i).id == draftId) {
            return i;
        }
    }
    return -1;
}

// Closes a draft, asking first if it has content. The callback runs only after the draft was
// really closed, not when the index is out of range or the user declines.
void InvoiceEditorDrafts::closeOpenDraft(int index, QWidget* context, std::function<void()> closed) {
    if (index < 0 || index >= _drafts.count()) {
        return;
    }
    flushActiveDraft();
    const QString title = openDraftTitle(index);
    const QString draftId = _drafts.at(index).id;
    // Tested before the answer touches any member, since the page may be gone by the time the user
    // replies.
    QPointer<QWidget> page(&_host.page());
    // Found again by its id: the answer comes after the question closed.
    auto close = [this, page, draftId, title, closed = std::move(closed)] {
        // An index could be stale by now: if draft 0 was closed while the question for draft 2 was
        // open, that draft sits at 1. An id that is no longer found ends the call quietly.
        const int at = page ? indexOfDraft(draftId) : -1;
        if (at < 0) {
            return;
        }
        applyDraftEffect(_drafts.close(at));
        _host.showNotice(L::txOpenDraftClosed(title));
        if (closed) {
            closed();
        }
    };
    if (!_drafts.hasContentAt(index, activeDraftHasContent())) {
        // A confirmClose hook, when set, replaces the dialog and answers within this call, whereas
        // the dialog answers later through the callback.
        close();
    } else if (_draftPrompts.confirmClose) {
        if (_draftPrompts.confirmClose(title)) {
            close();
        }
    } else {
        OpenDraftCloseQuestion::ask(context ? context : page.data(), title, std::move(close));
    }
}

// Same pattern as closeOpenDraft(): flush, remember the id, and look the draft up again when the
// new name arrives. The callback runs only after a rename.
void InvoiceEditorDrafts::renameOpenDraft(int index, QWidget* context, std::function<void()> renamed) {
    if (index < 0 || index >= _drafts.count()) {
        return;
    }
    flushActiveDraft();
    const QString title = openDraftTitle(index);
    const QString draftId = _drafts.at(index).id;
    const QString start = OpenInvoiceDrafts::renameStartText(
        _drafts.at(index), [this](const QString& id) { return partnerNameOf(id); });
    QPointer<QWidget> page(&_host.page());
    auto named = [this, page, draftId, renamed = std::move(renamed)](const QString& text) {
        const int at = page ? indexOfDraft(draftId) : -1;
        if (at < 0) {
            return;
        }
        _drafts.rename(at, text);
        _host.refreshDraftsIndicators();
        if (renamed) {
            renamed();
        }
    };
    if (_draftPrompts.rename) {
        // No value from the hook means cancelled, and the title stays as it is.
        if (const std::optional<QString> text = _draftPrompts.rename(title, start)) {
            named(*text);
        }
        return;
    }
    OpenDraftRenameDialog::ask(context ? context : page.data(), title, start, std::move(named));
}

// Brings the editor in line with what the store reports after a draft was removed. With the effect
// none the draft on screen is still the active one, so its fields are left alone.
void InvoiceEditorDrafts::applyDraftEffect(OpenInvoiceDrafts::EditorEffect effect) {
    switch (effect) {
    case OpenInvoiceDrafts::EditorEffect::none:
        break;
    case OpenInvoiceDrafts::EditorEffect::loadActive:
    case OpenInvoiceDrafts::EditorEffect::resetActive:
        // The credit figures belong to the partner of the draft that has gone; they are dropped
        // before applyActiveDraft() asks for those of the next one.
        _parts.partner->clearCreditSnapshot();
        applyActiveDraft();
        break;
    }
    afterDraftChange();
}

// Call it while the saved invoice is still the active draft, because that is the one removed.
void InvoiceEditorDrafts::afterInvoiceSavedCleanup() {
    flushActiveDraft();
    applyDraftEffect(_drafts.removeSavedActive());
}

void InvoiceEditorDrafts::resetActiveDraft() {
    OpenDraftState fresh = freshDraftState();
    // Keeping the id lets a close or rename question that is still open find this draft again.
    fresh.id = _drafts.active().id;
    _drafts.replaceActive(fresh);
    applyActiveDraft();
    afterDraftChange();
}

// Judged from the live editor, not from the store. Date, warehouse, price list and taxes do not
// count, so a draft where only those were changed is closed or left without a question.
bool InvoiceEditorDrafts::activeDraftHasContent() const {
    return !_state.book.isEmpty() || _state.editingInvoiceId.has_value() ||
           _parts.partner->hasNamedPartner();
}

bool InvoiceEditorDrafts::anyOpenDraftHasContent() const {
    return _drafts.anyHasContent(activeDraftHasContent());
}

void InvoiceEditorDrafts::showOpenDraftsMenu() {
    // One picker at a time: a second request while it is open is ignored.
    if (_picker) {
        return;
    }
    flushActiveDraft();
    OpenDraftsPickerDialog::Hooks hooks;
    // The rows are a function, not a fixed list, so the picker can ask for fresh ones after a
    // close or rename.
    hooks.rows = [this] { return openDraftRows(); };
    hooks.closeDraft = [this](QWidget* context, int index, std::function<void()> done) {
        closeOpenDraft(index, context, std::move(done));
    };
    hooks.renameDraft = [this](QWidget* context, int index, std::function<void()> done) {
        renameOpenDraft(index, context, std::move(done));
    };
    QPointer<QWidget> page(&_host.page());
    _picker = OpenDraftsPickerDialog::pick(&_host.page(), _host.accent(), std::move(hooks),
                                           [this, page](const OpenDraftsPickerDialog::Choice& choice) {
                                               if (!page) {
                                                   return;
                                               }
                                               if (choice.newDraft) {
                                                   addNewOpenDraft();
                                               } else if (choice.draftIndex) {
                                                   switchToDraft(*choice.draftIndex);
                                               }
                                           });
}

// True means the page may close now. False means it must stay because the question is open; if the
// user then discards, leavePage() is called from the answer.
bool InvoiceEditorDrafts::requestLeave() {
    // While loading, the editor is not flushed, so a half-filled state does not reach the drafts.
    if (_state.loading) {
        return true;
    }
    flushActiveDraft();
    if (!anyOpenDraftHasContent()) {
        return true;
    }
    if (_leaveQuestion) {
        return false;
    }
    QPointer<QWidget> page(&_host.page());
    _leaveQuestion = InvoiceLeaveDialog::ask(&_host.page(), [this, page](InvoiceLeaveDialog::Answer answer) {
        if (!page) {
            return;
        }
        switch (answer) {
        case InvoiceLeaveDialog::Answer::discard:
            // Store and live editor are both emptied: a later requestLeave() flushes the editor
            // first, so lines or a partner left there would raise the question again.
            _drafts.clearAll();
            _state.book.setLines({});
            _state.editingInvoiceId.reset();
            _parts.partner->setSelectedId(std::nullopt);
            _parts.partner->syncField();
            _parts.partner->clearCreditSnapshot();
            _host.leavePage();
            break;
        case InvoiceLeaveDialog::Answer::save:
            // Only starts the save; this branch does not leave the page itself.
            _host.saveInvoice();
            break;
        default:
            break;
        }
    });
    return false;
}
