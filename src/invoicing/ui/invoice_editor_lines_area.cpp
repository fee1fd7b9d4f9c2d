/*
 * Turns what the user does in the lines table and the line cards into changes of the line book,
 * and shows the result. The views' signals are queued and end in a book call, whose result is
 * reported through refused and linesChanged. The book holds the lines; the table and the cards
 * only present them, so an edit that was not shown in place needs a later call of show. The table
 * is updated in either layout, the cards are filled only when compact. Row numbers may be stale by
 * the time a queued call or a dialog answer arrives, so they are checked again before use.
 */
#include "invoicing/ui/invoice_editor_lines_area.h"

#include "foundation/book_limits.h"
#include "invoicing/editor_product_row_store.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/line_entry_step.h"
#include "invoicing/line_field_text.h"
#include "invoicing/sale_unit_rules.h"
#include "invoicing/ui/add_line_dialog.h"
#include "invoicing/ui/invoice_editor_config.h"
#include "invoicing/ui/invoice_line_cards_area.h"
#include "invoicing/ui/invoice_lines_panel.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/line_sale_unit_dialog.h"
#include "l10n/app_localizations.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/window_modal.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

using L = AppLocalizations;

// The book, the row store and the configuration are kept by reference and must outlive this
// object. The table and the cards are children of the page, not of this object.
InvoiceEditorLinesArea::InvoiceEditorLinesArea(InvoiceLineBook& book, EditorProductRowStore& rows,
                                               const InvoiceEditorConfig& config, EditorMoneyFormat money,
                                               std::function<void(ProductRow&)> readSaleUnits, QWidget* page)
    : _book(book), _rows(rows), _config(config), _money(std::move(money)), _readSaleUnits(std::move(readSaleUnits)),
      _page(page) {
    InvoiceLinesPanel::Look look;
    look.side = side();
    look.priceEditable = priceEditable();
    look.priceDigits = _config.currencyDigits;
    look.money = _money;
    _panel = new InvoiceLinesPanel(_book, look, page);
    _cards = new InvoiceLineCardsArea(page);
    _highlightTimer = new QTimer(this);
    _highlightTimer->setSingleShot(true);
    _highlightTimer->setInterval(kHighlightMs);
    // The index and the model's lit row are cleared together; with the index left set, the next
    // show would light the line again.
    connect(_highlightTimer, &QTimer::timeout, this, [this] {
        _highlightedLine = -1;
        _panel->model()->setHighlightedRow(-1);
    });
    connectViews();
}

DocumentSide InvoiceEditorLinesArea::side() const {
    return _config.mode == InvoiceEditorMode::purchase ? DocumentSide::Purchase : DocumentSide::Sale;
}

// Purchase prices can be edited in any case; sale prices only when the preference allows it. The
// preference is read at each call, so show picks up a change of it.
bool InvoiceEditorLinesArea::priceEditable() const {
    return side() == DocumentSide::Purchase || _config.uiPrefs.editPriceInSales();
}

void InvoiceEditorLinesArea::connectViews() {
    // Each edit runs once the cell's or card's editor has closed, so the
    // lines may be rebuilt.
    connect(_panel, &InvoiceLinesPanel::showBrowseRequested, this, &InvoiceEditorLinesArea::showBrowseRequested);
    // A column other than the quantity is taken as the price, so a further editable column would
    // need its own branch here. The text is captured by value because the queued call runs after
    // the signal's arguments are gone.
    connect(_panel, &InvoiceLinesPanel::commitRequested, this, [this](int row, int col, const QString& t) {
        QTimer::singleShot(0, this, [this, row, col, t] {
            if (col == InvoiceLinesTableModel::ColQty) {
                applyQuantityText(row, t);
            } else {
                applyPriceText(row, t);
            }
        });
    });
    connect(_panel, &InvoiceLinesPanel::stepRequested, this,
            [this](int row, int col, int dir, const QString& typed) {
                // Here the price column is the one tested for, and anything else steps the
                // quantity.
                QTimer::singleShot(0, this, [this, row, col, dir, typed] {
                    step(row, col == InvoiceLinesTableModel::ColPrice, dir, typed);
                });
            });
    connect(_panel, &InvoiceLinesPanel::deleteRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { remove(row); }); });
    connect(_panel, &InvoiceLinesPanel::unitRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { editSaleUnit(row); }); });

    connect(_cards, &InvoiceLineCardsArea::deleteRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { remove(row); }); });
    connect(_cards, &InvoiceLineCardsArea::unitRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { editSaleUnit(row); }); });
    connect(_cards, &InvoiceLineCardsArea::quantityCommitted, this, [this](int row, const QString& t) {
        QTimer::singleShot(0, this, [this, row, t] { applyQuantityText(row, t); });
    });
    connect(_cards, &InvoiceLineCardsArea::priceCommitted, this, [this](int row, const QString& t) {
        QTimer::singleShot(0, this, [this, row, t] { applyPriceText(row, t); });
    });
}

void InvoiceEditorLinesArea::applyDense(bool dense) { _panel->applyDense(dense); }

// ---------------------------------------------------------------- adding

bool InvoiceEditorLinesArea::addQuick(const ProductRow& row) {
    // The row is passed on as it is, so its stock and sale units must be filled in before this
    // call. The flag in refused tells the owner that a quick add was turned down, not an edit or a
    // dialog.
    const LineChangeResult result = _book.quickAdd(row);
    if (!result.accepted()) {
        Q_EMIT refused(result, true);
        return false;
    }
    afterLineAdded(result, row.id);
    return true;
}

void InvoiceEditorLinesArea::addWithDialog(const ProductRow& row) {
    AddLineDialog::Setup setup;
    setup.productName = row.name;
    // The base unit comes first, then the product's named units, trimmed and without blanks or
    // repeats. Units "Box", " Box " and "" therefore give two choices: the base unit and "Box".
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
    setup.priceLabel = side() == DocumentSide::Sale ? L::colPrice() : L::txPurchaseUnitPrice();
    setup.priceEditable = priceEditable();
    // The row is captured by value, since the dialog may ask for a price after this method has
    // returned.
    setup.basePriceOf = [this, row](const QString& choice) { return _book.saleUnitBasePrice(row, choice); };
    QPointer<InvoiceEditorLinesArea> self(this);
    auto* dialog = new AddLineDialog(std::move(setup), _page);
    // The dialog's fields are read while it still lives.
    WindowModal::ask(dialog, [self, dialog, row] {
        if (self) {
            self->addFromDialog(row, dialog->choice(), dialog->quantityText(), dialog->priceText());
        }
    });
}

void InvoiceEditorLinesArea::addFromDialog(const ProductRow& row, const QString& choice, const QString& quantityText,
                                           const QString& priceText) {
    // The dialog has already been accepted here, so unreadable input ends in a notice and the book
    // stays untouched; the user has to start the add again.
    const std::optional<double> quantity = BookLimits::readQuantity(quantityText);
    if (!quantity) {
        Q_EMIT noticeRequested(L::txEnterQuantityAboveZero());
        return;
    }
    const std::optional<double> price = BookLimits::readNumber(priceText);
    // Zero is a valid price, and so is kMaxAmount itself; negative, larger or unreadable values
    // are turned down.
    if (!price || *price < 0 || *price > BookLimits::kMaxAmount) {
        Q_EMIT noticeRequested(L::txEnterValidPrice());
        return;
    }
    const LineChangeResult result = _book.addWithQuantity(row, choice, *quantity, *price);
    if (!result.accepted()) {
        Q_EMIT refused(result, false);
        return;
    }
    afterLineAdded(result, row.id);
}

void InvoiceEditorLinesArea::afterLineAdded(const LineChangeResult& result, const QString& productId) {
    // Set before linesChanged is emitted, so a handler that answers with show already lights the
    // new line.
    _highlightedLine = result.index;
    _rows.bumpProductRecent(productId);
    ProductPickSound::playIfEnabled(_config.uiPrefs.enableSounds());
    bool inPlace = false;
    // The model must be told of the new or changed row before the signal goes out with inPlace
    // true, because the owner may then skip the full refresh. In a compact window inPlace stays
    // false, as the cards are rebuilt as a whole.
    if (result.outcome == LineChangeOutcome::added && !_compact) {
        // One more row: only the table's new row and the figures change.
        _panel->model()->lineAppended();
        _panel->setEmptyHintVisible(false);
        inPlace = true;
    } else if (result.outcome == LineChangeOutcome::merged && !_compact) {
        _panel->model()->lineChanged(result.index);
        inPlace = true;
    }
    // A handler of linesChanged may destroy this object, so it is checked before its members are
    // touched again.
    QPointer<InvoiceEditorLinesArea> self(this);
    Q_EMIT linesChanged(inPlace);
    if (self) {
        markLineAdded(result.index);
    }
}

void InvoiceEditorLinesArea::markLineAdded(int index) {
    if (index < 0 || _compact) {
        return;
    }
    // Restarting gives the newest line its full time: a second add 1000 ms after the first stays
    // lit until 2600 ms, not 1600 ms.
    _highlightTimer->stop();
    _highlightedLine = index;
    _panel->model()->setHighlightedRow(index);
    _highlightTimer->start();
    // After the next frame, and once more after the one after it.
    QTimer::singleShot(0, this, &InvoiceEditorLinesArea::scrollToHighlightedLine);
    QTimer::singleShot(16, this, &InvoiceEditorLinesArea::scrollToHighlightedLine);
}

void InvoiceEditorLinesArea::scrollToHighlightedLine() {
    // The scroll calls are queued, and the line may have been removed or the highlight cleared
    // before they run.
    if (_highlightedLine < 0) {
        return;
    }
    _panel->scrollToRow(_highlightedLine);
}

// The timer may still be running; its timeout then only sets the same -1 again, and a new add
// stops it first.
void InvoiceEditorLinesArea::clearHighlight() {
    _highlightedLine = -1;
    _panel->model()->setHighlightedRow(-1);
}

// ---------------------------------------------------------------- line edits

void InvoiceEditorLinesArea::afterEdit(const LineChangeResult& result) {
    // A refused edit is reported first and still ends in linesChanged, because the cell or card
    // may show the typed text and has to return to the book's value.
    if (!result.accepted()) {
        Q_EMIT refused(result, false);
    }
    Q_EMIT linesChanged(false);
}

void InvoiceEditorLinesArea::applyQuantityText(int index, const QString& text) {
    // The call may have waited in the event queue while lines were removed, so the row is checked
    // against the present count.
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    // The line's present quantity goes along with the text, and the outcome is a plain number, so
    // the book is called in any case. A price text, in contrast, may give no value at all.
    const double value = LineFieldText::quantityOrCurrent(text, _book.entryQuantity(line));
    afterEdit(_book.applyLineEntryQuantity(index, value));
}

void InvoiceEditorLinesArea::applyPriceText(int index, const QString& text) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    if (const std::optional<double> value =
            LineEntryStep::typedPrice(text, _book.entryPrice(line), _config.currencyDigits)) {
        afterEdit(_book.commitLineEntryPrice(index, *value));
        return;
    }
    // The text gave no price to commit, so the book is unchanged; showing the lines again puts the
    // stored price back in place of the text.
    Q_EMIT linesChanged(false);
}

void InvoiceEditorLinesArea::step(int index, bool price, int direction, const QString& typedText) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    if (price) {
        const std::optional<double> next =
            LineEntryStep::steppedPrice(_book.entryPrice(line), typedText, direction, _config.currencyDigits);
        // Without a next price the step ends silently: the book is not called and no signal goes
        // out.
        if (!next) {
            return;
        }
        afterEdit(_book.commitLineEntryPrice(index, *next));
    } else {
        // The typed text is passed too, as the user may press a step key before the typed quantity
        // has been committed. The step size comes from the preferences at the time of the step.
        const double next = LineEntryStep::steppedQuantity(_book.entryQuantity(line), typedText, direction,
                                                           _config.uiPrefs.transactionLineQtyStep());
        afterEdit(_book.applyLineEntryQuantity(index, next));
    }
}

void InvoiceEditorLinesArea::remove(int index) {
    // An index the book does not accept changes nothing and sends no signal.
    if (_book.removeLine(index)) {
        // The following line moves up to this index, so a highlight left in place would light a
        // line that was not just added.
        if (_highlightedLine == index) {
            _highlightedLine = -1;
        }
        Q_EMIT linesChanged(false);
    }
}

void InvoiceEditorLinesArea::editSaleUnit(int index) {
    // Asked through a queued call: a second tap while the dialog is open
    // opens no second one.
    if (_unitDialog || index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    const ProductRow* known = _rows.row(line.productId);
    if (!known) {
        Q_EMIT noticeRequested(L::txProductDataLoadFailed());
        return;
    }
    // Works on a copy, because reading the sale units fills in the row while the store hands out a
    // const one.
    ProductRow row = *known;
    _readSaleUnits(row);
    // The line offered a unit change that the product does not have, so the lines are shown again
    // instead of opening a dialog. The loop below relies on this check when it dereferences the
    // sale units.
    if (!SaleUnitRules::hasAltSaleUnits(row)) {
        Q_EMIT linesStale();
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
    // A unit that has since been removed from the product cannot be preselected, so the dialog
    // starts at the base unit.
    const QString current = choices.contains(line.entryUnitChoice) ? line.entryUnitChoice : InvoiceLineDraft::kBaseUnit;
    QPointer<InvoiceEditorLinesArea> self(this);
    auto* dialog = new LineSaleUnitDialog(line.productName, choices, baseLabel, current, _page);
    _unitDialog = dialog;
    WindowModal::ask(dialog, [self, dialog, index, productId = line.productId] {
        if (!self) {
            return;
        }
        // The line is the one asked about only while it is still there.
        if (index >= self->_book.count() || self->_book.lines()[static_cast<size_t>(index)].productId != productId) {
            Q_EMIT self->linesStale();
            return;
        }
        self->afterEdit(self->_book.changeLineSaleUnit(index, dialog->choice()));
    });
}

// ---------------------------------------------------------------- shown lines

void InvoiceEditorLinesArea::show(const QString& emptyText) {
    InvoiceLinesTableModel* model = _panel->model();
    model->setPriceEditable(priceEditable());
    // The lit index can lie past the end after the lines were replaced by fewer ones: with index 4
    // and 3 lines, the model gets -1. Price editing and the lit row are set before refresh, so the
    // redrawn table already follows them.
    model->setHighlightedRow(_highlightedLine < _book.count() ? _highlightedLine : -1);
    model->refresh();
    // The units column shows whenever lines do: the empty hint covers the
    // table while there are none.
    _panel->setEmptyText(emptyText);
    _panel->setEmptyHintVisible(_book.isEmpty());
    refreshCards();
}

// The cards are cleared first in either layout, so a window that has grown wide keeps no outdated
// cards behind the table.
void InvoiceEditorLinesArea::refreshCards() {
    _cards->clear();
    if (!_compact) {
        return;
    }
    if (_book.isEmpty()) {
        _cards->showEmptyHint(L::txLinesEmptySearchOrScan());
        return;
    }
    const bool editable = priceEditable();
    std::vector<InvoiceLineCard::Values> cards;
    for (int i = 0; i < _book.count(); ++i) {
        const InvoiceLineDraft& line = _book.lines()[static_cast<size_t>(i)];
        InvoiceLineCard::Values v;
        v.index = i;
        v.productName = line.productName;
        v.unit = _book.displayUnit(line);
        v.canChangeUnit = _book.canChangeUnit(line);
        // Quantities are shown with 2 as the digits argument, prices with the currency's own
        // digits. Both are in the line's entry unit, the same one that typed edits are taken in.
        v.quantityText = LineFieldText::format(_book.entryQuantity(line), 2);
        v.priceText = LineFieldText::format(_book.entryPrice(line), _config.currencyDigits);
        v.priceEditable = editable;
        v.totalText = _money.number(line.lineTotal());
        cards.push_back(v);
    }
    _cards->setCards(cards);
}
