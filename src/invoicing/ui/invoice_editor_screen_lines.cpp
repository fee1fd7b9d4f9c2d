// The invoice editor's lines: what a scan, typed text, a suggestion or a
// tap adds, the refusals the line rules give, the edits of a line's
// quantity, price and sale unit in the table or on its card, and the
// table, cards, tax chips and figures brought up to date.
#include "invoicing/ui/invoice_editor_screen.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "invoicing/line_entry_step.h"
#include "invoicing/line_field_text.h"
#include "invoicing/quick_add_resolver.h"
#include "invoicing/sale_unit_rules.h"
#include "invoicing/ui/add_line_dialog.h"
#include "invoicing/ui/editor_suggestion_list.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_footer_summary.h"
#include "invoicing/ui/invoice_line_cards_area.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/line_sale_unit_dialog.h"
#include "invoicing/ui/sell_below_cost_dialog.h"
#include "l10n/app_localizations.h"
#include "ui_kit/product_pick_sound.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cmath>

using L = AppLocalizations;

// ---------------------------------------------------------------- adding

void InvoiceEditorScreen::quickAddBySearch(const QString& text, bool fromScanner) {
    // Blank text and anything arriving during a load are dropped, and the search field keeps what
    // it holds.
    if (text.trimmed().isEmpty() || _loading) {
        return;
    }
    _suggestions->hide();
    CatalogService& catalog = _service.catalog();
    QuickAddResolver::Sources sources;
    sources.exactBarcode = [&catalog](const QString& code) { return catalog.findProductsByExactBarcode(code, true); };
    // Rows from both lists are copied into one, the loaded products first. Duplicates are not
    // removed, so a product present in both appears twice.
    sources.loadedRows = [this] {
        std::vector<ProductRow> known = _rows.products();
        known.insert(known.end(), _rows.sqlBrowseRows().begin(), _rows.sqlBrowseRows().end());
        return known;
    };
    sources.search = [&catalog](const QString& q, int limit) { return catalog.searchProducts(q, limit, true, false); };
    const QuickAddResolver::Decision decision = QuickAddResolver::resolve(text, fromScanner, sources);
    // Only the outcome "nothing" leaves the search field untouched. The others go on to clear it,
    // so the next scan starts in an empty field.
    switch (decision.outcome) {
    case QuickAddResolver::Outcome::nothing:
        return;
    case QuickAddResolver::Outcome::add:
    case QuickAddResolver::Outcome::quickAdd: {
        // A refusal shows its own message; the field is cleared either way.
        QPointer<InvoiceEditorScreen> self(this);
        // The outcome "add" respects the preference for adding without questions and may open the
        // dialog, while "quickAdd" never opens it.
        if (decision.outcome == QuickAddResolver::Outcome::add) {
            addProductAsChosen(*decision.row);
        } else {
            addProductQuick(*decision.row);
        }
        // An add can run a modal dialog with its own event loop, during which this screen may be
        // destroyed. No member may be touched after that, and clearing the field would do so.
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

// Returns a copy of the row prepared for the book, with its sale units filled in and its stock set
// for the selected warehouse. Both ways of adding pass through here, so they judge stock by the
// same figure.
ProductRow InvoiceEditorScreen::rowForAdding(const ProductRow& source) {
    ProductRow row = source;
    // What the selected warehouse holds counts, not the product's total.
    if (_selectedWarehouseId) {
        // A product without an entry for the warehouse counts as 0. With 12 in total but none
        // listed here, the row goes to the book with a stock of 0.
        row.stockQty = _warehouseQty.value(row.id, 0.0);
    }
    // The scanned unit belongs to this add only; the cache keeps the row
    // without it.
    const std::optional<QString> matched = row.matchedSaleUnit;
    ensureProductSaleUnits(row);
    row.matchedSaleUnit = matched;
    return row;
}

// Adds without asking anything. The book decides whether the product gets a new line, joins an
// existing one or is refused. False means that no line changed.
bool InvoiceEditorScreen::addProductQuick(const ProductRow& source) {
    const ProductRow row = rowForAdding(source);
    const LineChangeResult result = _book.quickAdd(row);
    if (!result.accepted()) {
        handleRefusal(result, true);
        return false;
    }
    afterLineAdded(result, row.id);
    return true;
}

bool InvoiceEditorScreen::addProductAsChosen(const ProductRow& row) {
    return _config.uiPrefs.barcodeQuickAddInTransaction() ? addProductQuick(row) : addProductWithDialog(row);
}

// Asks for unit, quantity and price before adding. It returns false on a cancelled dialog, an
// unusable number or a refusal by the book, and the cancelled dialog alone passes without a
// message.
bool InvoiceEditorScreen::addProductWithDialog(const ProductRow& source) {
    const ProductRow row = rowForAdding(source);
    AddLineDialog::Setup setup;
    setup.productName = row.name;
    // The base unit is first and present even when the product has no other units. Names are
    // trimmed, and blanks and repeats are skipped, so "Box", " Box " and "" add just one choice,
    // "Box".
    setup.choices = QStringList{InvoiceLineDraft::kBaseUnit};
    if (row.saleUnits) {
        for (const ProductSaleUnitRow& u : *row.saleUnits) {
            const QString n = u.unitName.trimmed();
            if (!n.isEmpty() && !setup.choices.contains(n)) {
                setup.choices.push_back(n);
            }
        }
    }
    setup.baseUnitName = row.unitName.value_or(QString()).trimmed();
    setup.baseChoiceLabel = setup.baseUnitName.isEmpty() ? L::txSaleUnitBaseFallback() : setup.baseUnitName;
    setup.current = SaleUnitRules::preferredChoice(row);
    setup.priceLabel = isSale() ? L::colPrice() : L::txPurchaseUnitPrice();
    // Purchase prices can be typed freely, while sale prices depend on the preference.
    setup.priceEditable = !isSale() || _config.uiPrefs.editPriceInSales();
    // The row is captured by value, so the price lookup works on this prepared copy and not on the
    // caller's row.
    setup.basePriceOf = [this, row](const QString& choice) { return _book.saleUnitBasePrice(row, choice); };
    QPointer<InvoiceEditorScreen> self(this);
    AddLineDialog dialog(std::move(setup), this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!self || !accepted) {
        return false;
    }
    bool okQuantity = false;
    const double quantity = dialog.quantityText().toDouble(&okQuantity);
    if (!okQuantity || !std::isfinite(quantity) || quantity <= 0) {
        showNotice(L::txEnterQuantityAboveZero());
        return false;
    }
    bool okPrice = false;
    const double price = dialog.priceText().toDouble(&okPrice);
    // Unlike the quantity, a price of 0 is let through; only negative or unreadable prices stop
    // here.
    if (!okPrice || !std::isfinite(price) || price < 0) {
        showNotice(L::txEnterValidPrice());
        return false;
    }
    const LineChangeResult result = _book.addWithQuantity(row, dialog.choice(), quantity, price);
    if (!result.accepted()) {
        handleRefusal(result, false);
        return false;
    }
    afterLineAdded(result, row.id);
    return true;
}

// Follows every successful add: it notes the product as recent, plays the sound, updates the view,
// marks the line and flushes the draft.
void InvoiceEditorScreen::afterLineAdded(const LineChangeResult& result, const QString& productId) {
    _highlightedLine = result.index;
    _rows.bumpProductRecent(productId);
    ProductPickSound::playIfEnabled(_config.uiPrefs.enableSounds());
    if (result.outcome == LineChangeOutcome::added && !_compact) {
        // One more row: only the table's new row and the footer change.
        _linesPanel->model()->lineAppended();
        // This path skips refreshLines, so the hint has to be taken away here when the first line
        // arrives. A merge needs no such step, as a line was already there.
        _linesPanel->setEmptyHintVisible(false);
        refreshFooter();
    } else if (result.outcome == LineChangeOutcome::merged && !_compact) {
        _linesPanel->model()->lineChanged(result.index);
        refreshFooter();
    } else {
        // In the compact layout the lines are cards, which are rebuilt as a whole, so the
        // single-row updates above are of no use there.
        refreshLines();
    }
    // The model has to know the new row before it can be highlighted and scrolled to.
    markLineAdded(result.index);
    flushActiveDraft();
}

// Shows the message that belongs to a refusal and tells whether there was one. The quickAdd flag
// changes only the wording of a stock shortage.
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
    const QString name = result.productName.trimmed().isEmpty() ? QStringLiteral("-") : result.productName;
    // The text is kept as the last notice even though the user sees a dialog instead.
    _lastNotice = L::txBelowCost(name);
    // A prompt set on the save flow takes the dialog's place; without one, the dialog is shown.
    if (_saveFlow->prompts().belowCost) {
        _saveFlow->prompts().belowCost(InvoiceSaveValidation::BelowCost{result.cost, name, result.price});
        return;
    }
    SellBelowCostDialog::showSellBelowCostBlockedDialog(this, name, result.cost, result.price);
}

void InvoiceEditorScreen::clearSearchAndRefocus() {
    _search->clear();
    _search->setFocus(Qt::OtherFocusReason);
}

// Selects the text instead of clearing it, so typing replaces it but the last search can still be
// read or reused.
void InvoiceEditorScreen::focusSearch() {
    _search->setFocus(Qt::ShortcutFocusReason);
    _search->selectAll();
}

void InvoiceEditorScreen::markLineAdded(int index) {
    // Cards have no table row to highlight, so nothing is marked in the compact layout.
    if (index < 0 || _compact) {
        return;
    }
    // Another add while the timer runs starts it afresh, so its time counts from the latest line.
    _highlightTimer->stop();
    _highlightedLine = index;
    _linesPanel->model()->setHighlightedRow(index);
    _highlightTimer->start();
    // After the next frame, and once more after the one after it.
    QTimer::singleShot(0, this, &InvoiceEditorScreen::scrollToHighlightedLine);
    QTimer::singleShot(16, this, &InvoiceEditorScreen::scrollToHighlightedLine);
}

void InvoiceEditorScreen::scrollToHighlightedLine() {
    // The line may have been removed between the add and the delayed call, which resets the mark
    // to -1.
    if (_highlightedLine < 0) {
        return;
    }
    _linesPanel->scrollToRow(_highlightedLine);
}

// ---------------------------------------------------------------- line edits

void InvoiceEditorScreen::applyLineEntryQuantityText(int index, const QString& text) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    const double value = LineFieldText::quantityOrCurrent(text, _book.entryQuantity(line));
    // The book applies its rules to the new quantity and may refuse it, in which case the line
    // keeps what the book holds.
    const LineChangeResult r = _book.applyLineEntryQuantity(index, value);
    if (!r.accepted()) {
        handleRefusal(r, false);
    }
    // Runs after a refusal too, so the cell goes back to the book's value instead of keeping the
    // refused text.
    refreshLines();
    flushActiveDraft();
}

void InvoiceEditorScreen::applyLineEntryPriceText(int index, const QString& text) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    // Without a value there is nothing to commit, but the refresh below still runs and puts the
    // line's own price back in the cell.
    if (const std::optional<double> value =
            LineEntryStep::typedPrice(text, _book.entryPrice(line), _config.currencyDigits)) {
        const LineChangeResult r = _book.commitLineEntryPrice(index, *value);
        if (!r.accepted()) {
            handleRefusal(r, false);
        }
    }
    refreshLines();
    flushActiveDraft();
}

// Moves a line's price or quantity by one step in the given direction. The text still in the field
// is passed along with the book's value, so an entry not yet committed can be taken into account.
void InvoiceEditorScreen::stepLine(int index, bool price, int direction, const QString& typedText) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    if (price) {
        const std::optional<double> next =
            LineEntryStep::steppedPrice(_book.entryPrice(line), typedText, direction, _config.currencyDigits);
        // No next price means no change, so neither the lines nor the draft are touched.
        if (!next) {
            return;
        }
        const LineChangeResult r = _book.commitLineEntryPrice(index, *next);
        if (!r.accepted()) {
            handleRefusal(r, false);
        }
    } else {
        const double next = LineEntryStep::steppedQuantity(_book.entryQuantity(line), typedText, direction,
                                                           _config.uiPrefs.transactionLineQtyStep());
        const LineChangeResult r = _book.applyLineEntryQuantity(index, next);
        if (!r.accepted()) {
            handleRefusal(r, false);
        }
    }
    refreshLines();
    flushActiveDraft();
}

void InvoiceEditorScreen::removeLine(int index) {
    // The book reports whether a line was removed. On false, nothing is redrawn and the draft is
    // not flushed.
    if (_book.removeLine(index)) {
        if (_highlightedLine == index) {
            // The following lines move up by one, so without this the line taking over the index
            // would inherit the highlight.
            _highlightedLine = -1;
        }
        refreshLines();
        flushActiveDraft();
    }
}

void InvoiceEditorScreen::editLineSaleUnit(int index) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    const ProductRow* known = _rows.row(line.productId);
    // The units come from the loaded product rows, not from the line. If the product is not among
    // them, there is nothing to offer and the line stays as it is.
    if (!known) {
        showNotice(L::txProductDataLoadFailed());
        return;
    }
    ProductRow row = *known;
    ensureProductSaleUnits(row);
    // The loop below dereferences saleUnits, so it relies on this test having turned away rows
    // without any.
    if (!SaleUnitRules::hasAltSaleUnits(row)) {
        refreshLines();
        return;
    }
    QStringList choices{InvoiceLineDraft::kBaseUnit};
    for (const ProductSaleUnitRow& u : *row.saleUnits) {
        if (!u.unitName.trimmed().isEmpty()) {
            choices.push_back(u.unitName.trimmed());
        }
    }
    const QString baseLabel = row.unitName.value_or(QString()).trimmed().isEmpty()
                                  ? L::txSaleUnitBaseFallback()
                                  : row.unitName->trimmed();
    // The line's unit may no longer be among the product's units, for example after it was
    // renamed. The dialog then starts on the base unit.
    const QString current = choices.contains(line.entryUnitChoice) ? line.entryUnitChoice : InvoiceLineDraft::kBaseUnit;
    QPointer<InvoiceEditorScreen> self(this);
    LineSaleUnitDialog dialog(line.productName, choices, baseLabel, current, this);
    if (dialog.exec() != QDialog::Accepted || !self) {
        return;
    }
    const LineChangeResult r = _book.changeLineSaleUnit(index, dialog.choice());
    if (!r.accepted()) {
        handleRefusal(r, false);
    }
    refreshLines();
    flushActiveDraft();
}

// ---------------------------------------------------------------- lines, cards and figures

void InvoiceEditorScreen::refreshAll() {
    // The cards and the footer have no call of their own here, because refreshLines brings both up
    // to date.
    refreshTaxChips();
    refreshToolbar();
    refreshLines();
    refreshBrowse();
}

// Redraws table, cards and footer from the book. The edits end here whether accepted or refused,
// while adds to the wide table use narrower updates.
void InvoiceEditorScreen::refreshLines() {
    InvoiceLinesTableModel* model = _linesPanel->model();
    model->setPriceEditable(!isSale() || _config.uiPrefs.editPriceInSales());
    // A mark beyond the last line is dropped: with 3 lines, index 2 stays highlighted and index 3
    // becomes -1.
    model->setHighlightedRow(_highlightedLine < _book.count() ? _highlightedLine : -1);
    model->refresh();
    // The units column shows whenever lines do: the empty hint covers the
    // table while there are none.
    _linesPanel->setEmptyText(browseFiltersInPanel() ? L::txLinesEmptyPickFromPanel() : L::txLinesEmptySearchOrScan());
    _linesPanel->setEmptyHintVisible(_book.isEmpty());
    refreshCards();
    refreshFooter();
}

// Rebuilds the cards from nothing. They are cleared even in the wide layout, so no outdated cards
// wait behind the table.
void InvoiceEditorScreen::refreshCards() {
    _cardsArea->clear();
    if (!_compact) {
        return;
    }
    if (_book.isEmpty()) {
        _cardsArea->showEmptyHint(L::txLinesEmptySearchOrScan());
        return;
    }
    const bool priceEditable = !isSale() || _config.uiPrefs.editPriceInSales();
    std::vector<InvoiceLineCard::Values> cards;
    for (int i = 0; i < _book.count(); ++i) {
        const InvoiceLineDraft& line = _book.lines()[static_cast<size_t>(i)];
        InvoiceLineCard::Values v;
        // This is the line's position in the book, the same number the edit methods take, so the
        // cards must be rebuilt once lines are added or removed.
        v.index = i;
        v.productName = line.productName;
        v.unit = _book.displayUnit(line);
        v.canChangeUnit = _book.canChangeUnit(line);
        // Quantity and price are shown in the unit the line was entered in, with up to 2 digits
        // for the quantity and the currency's digits for the price.
        v.quantityText = LineFieldText::format(_book.entryQuantity(line), 2);
        v.priceText = LineFieldText::format(_book.entryPrice(line), _config.currencyDigits);
        v.priceEditable = priceEditable;
        v.totalText = _money.number(line.lineTotal());
        cards.push_back(v);
    }
    _cardsArea->setCards(cards);
}

// The order matters: the tax is synced first, then the paid amount follows the total, and only
// then are the figures shown. Otherwise the payment could follow a total with outdated tax.
void InvoiceEditorScreen::refreshFooter() {
    syncPaymentTax();
    // The paid amount follows the total unless the payment is on account
    // or split.
    _payment.followGrandTotal();
    _footerBar->summary()->setFigures(_book.totalQuantity(), _book.count(), _money.format(grandTotal()));
    refreshDraftsIndicators();
}

// Called from refreshAll and not from refreshLines, so editing a line leaves the chips alone.
void InvoiceEditorScreen::refreshTaxChips() { _footerBar->setTaxes(_taxes, _selectedTaxIds); }
