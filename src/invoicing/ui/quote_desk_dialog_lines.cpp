/*
 * Carries products from a barcode, a search or a click into the quote and edits the lines that
 * result. Each change goes to the line book _lines first, and refreshLines then redraws from it.
 * The edit dialogs answer later through callbacks, so these hold a line's key and look up its
 * index again when the answer comes.
 */
#include "invoicing/ui/quote_desk_dialog.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "invoicing/quote_desk_product_filter.h"
#include "invoicing/ui/quote_desk_lines_table.h"
#include "invoicing/ui/quote_desk_number_dialog.h"
#include "invoicing/ui/quote_desk_unit_dialog.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/product_pick_sound.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

using L = AppLocalizations;

// ---- Products and lines ----------------------------------------------

void QuoteDeskDialog::applyBarcodeOrSearch(const std::optional<QString>& text) {
    // Without an argument the filter field's text is used. An argument that is present but empty
    // doesn't fall back to the field; it ends the call below.
    const QString code = text.value_or(_filterField->text()).trimmed();
    if (code.isEmpty()) {
        return;
    }
    std::vector<ProductRow> exact;
    try {
        exact = _service.catalog().findProductsByExactBarcode(code, true);
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
        return;
    }
    // The product is added before the field is cleared, since clearing refreshes the product list.
    // The explicit refresh covers a field that was already empty, where clear() emits no signal.
    const auto addAndReset = [this](const ProductRow& row) {
        addOrBumpProduct(row);
        _filterField->clear();
        refreshProducts();
        _filterField->setFocus();
    };
    if (exact.size() == 1) {
        ProductRow row = exact.front();
        row.matchedSaleUnit.reset(); // always in the stock unit
        addAndReset(row);
        return;
    }
    // Several products share the code, so none is picked for the cashier; the code goes into the
    // filter field and a message tells of it.
    if (exact.size() > 1) {
        _filterField->setText(code);
        showMessage(L::qdBarcodeMany());
        return;
    }
    // Without an exact barcode the loaded products are searched. The results point into _products,
    // so they hold just as long as that vector stays unchanged.
    const std::vector<const ProductRow*> matches = QuoteDeskProductFilter::matches(_products, code);
    if (matches.size() == 1) {
        addAndReset(*matches.front());
        return;
    }
    // With two or more matches the text stays as the filter and the cashier chooses, without a
    // message.
    _filterField->setText(code);
    if (matches.empty()) {
        showMessage(L::qdBarcodeNone());
    }
}

void QuoteDeskDialog::addOrBumpProduct(const ProductRow& row) {
    afterAdd(_lines.addOrBumpProduct(row));
}

void QuoteDeskDialog::afterAdd(const QuoteDeskLineBook::AddResult& result) {
    // A negative index means there is no line to show, so neither the sound nor the redraw
    // follows.
    if (result.index < 0) {
        return;
    }
    ProductPickSound::playIfEnabled(_soundsEnabled);
    refreshLines();
    QPointer<QuoteDeskLinesTable> table(_table);
    const bool added = result.added;
    const int index = result.index;
    // Scrolling waits for the next turn of the event loop, when the redrawn table can be laid out.
    // Flag and index are copied because the result is a reference that may be gone by then.
    QTimer::singleShot(0, this, [table, added, index] {
        if (!table) {
            return;
        }
        if (added) {
            table->scrollToLatest();
        } else {
            table->scrollToLine(index);
        }
    });
}

void QuoteDeskDialog::editLineQuantity(int index) {
    if (index < 0 || index >= _lines.count()) {
        return;
    }
    const QuoteDeskLine line = _lines.lines()[static_cast<size_t>(index)];
    const QString key = line.key();
    // The dialog goes with the desk, so its answer finds the desk standing;
    // the line is found again by its key.
    QuoteDeskNumberDialog::ask(this, L::qdEditQtyTitle(line.productName), L::qdQtyLabel(), line.entryQty,
                               [this, key](double value) {
                                   const int at = _lines.indexOfKey(key);
                                   if (at < 0) {
                                       return;
                                   }
                                   _lines.setQty(at, value);
                                   refreshLines();
                               });
}

void QuoteDeskDialog::editLinePrice(int index) {
    if (index < 0 || index >= _lines.count()) {
        return;
    }
    const QuoteDeskLine line = _lines.lines()[static_cast<size_t>(index)];
    const QString key = line.key();
    QuoteDeskNumberDialog::ask(this, L::qdEditPriceTitle(line.productName), L::qdPriceLabel(), line.entryPrice,
                               [this, key](double value) {
                                   // Found by key as for the quantity, so the price can't land on
                                   // a line that moved into the old index.
                                   const int at = _lines.indexOfKey(key);
                                   if (at < 0) {
                                       return;
                                   }
                                   _lines.setPrice(at, value);
                                   refreshLines();
                               });
}

void QuoteDeskDialog::editLineSaleUnit(int index) {
    if (index < 0 || index >= _lines.count()) {
        return;
    }
    const QuoteDeskLine line = _lines.lines()[static_cast<size_t>(index)];
    const ProductRow* product = productById(line.productId);
    if (!product || !QuoteDeskLineBook::productHasAltSaleUnits(*product)) {
        return;
    }
    const QStringList choices = QuoteDeskLineBook::saleUnitChoices(*product);
    // A unit the product doesn't list among its choices falls back to the base unit, so the dialog
    // opens with a valid selection.
    const QString current = choices.contains(line.unitKey) ? line.unitKey : QuoteDeskLine::kBaseUnit;
    QuoteDeskUnitDialog::ask(this, line.productName, choices, QuoteDeskLineBook::baseUnitLabel(*product), current,
                             [this, key = line.key()](const QString& choice) {
                                 const int at = _lines.indexOfKey(key);
                                 if (at < 0) {
                                     return;
                                 }
                                 _lines.changeSaleUnit(at, choice);
                                 refreshLines();
                             });
}
