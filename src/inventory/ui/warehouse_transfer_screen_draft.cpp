/*
 * Edits a stock transfer and submits it. The handlers that add, change or remove lines pass the
 * change to _draft, which holds the stock limits, and then redraw the product list and the line
 * list from it. When the draft refuses for lack of stock it returns a message, which is shown
 * instead. Submitting sets _saving and locks the draft before the service call, and undoes both
 * whether the call succeeds or throws. After the service calls here a QPointer tells whether the
 * screen still exists before its members are touched again.
 */
#include "inventory/ui/warehouse_transfer_screen.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/warehouse_picker_chip.h"
#include "invoicing/barcode_scan_match.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>

using L = AppLocalizations;

// ---- Draft ----

void WarehouseTransferScreen::chooseSource(const QString& warehouseId) {
    if (warehouseId.isEmpty() || _saving) {
        return;
    }
    _sourceId = warehouseId;
    // The draft's limits are measured against the source's stock, so a new source needs that stock
    // refreshed, while a new destination only needs a redraw.
    _refreshSourceStock();
}

void WarehouseTransferScreen::chooseDestination(const QString& warehouseId) {
    if (warehouseId.isEmpty() || _saving) {
        return;
    }
    _destinationId = warehouseId;
    _showAll();
}

void WarehouseTransferScreen::_pickWarehouse(bool source) {
    if (_warehouses.size() <= 1 || _saving) {
        return;
    }
    QPointer<WarehouseTransferScreen> self(this);
    WarehousePickerChip::showWarehouseSelectionSheet(
        this, source ? _sourceId : _destinationId, _warehouses,
        [self, source](const QString& chosen) {
            // The choice can arrive after the screen is gone, which the QPointer then reports as
            // null. An empty choice leaves the current end as it was.
            if (!self || chosen.isEmpty()) {
                return;
            }
            if (source) {
                self->chooseSource(chosen);
            } else {
                self->chooseDestination(chosen);
            }
        },
        source ? L::whTransferFromTooltip() : L::whTransferToTooltip());
}

void WarehouseTransferScreen::setSearchText(const QString& text) {
    _search->setText(text);
    // setText emits textChanged, whose handler does these same two steps, but only when the text
    // really differs. Doing them here covers the unchanged case too.
    _searchText = text;
    _showProducts();
}

void WarehouseTransferScreen::_addProduct(const ProductRow& product, double quantity) {
    if (_draft.isLocked()) {
        return;
    }
    const QString refusal = _draft.add(product.id, product.name, product.barcode, quantity, warehouseName(_sourceId));
    if (!refusal.isEmpty()) {
        _msg(refusal, true);
        return;
    }
    // The draft ignores an empty id and returns no refusal, so an empty answer alone does not
    // prove that a line was added. Stopping here keeps the search text.
    if (product.id.isEmpty()) {
        return;
    }
    _search->clear();
    _searchText.clear();
    _showProducts();
    _showLines();
}

// The id is looked up in the loaded products, and an unknown one does nothing. The product list
// passes 1 for a click and 5 for a long press.
void WarehouseTransferScreen::addProductToDraft(const QString& productId, double quantity) {
    for (const ProductRow& p : _products) {
        if (p.id == productId) {
            _addProduct(p, quantity);
            return;
        }
    }
}

void WarehouseTransferScreen::quickAddBySearch() {
    const QString text = _search->text().trimmed();
    if (text.isEmpty() || _saving) {
        return;
    }
    QPointer<WarehouseTransferScreen> self(this);
    std::vector<ProductRow> found;
    try {
        found = _service.catalog().findProductsByExactBarcode(text, true);
    } catch (const std::exception&) {
        found.clear(); // the local match below still runs
    }
    if (!self) {
        return;
    }
    // Several products share this barcode, so none is picked for the user and the search text
    // stays.
    if (found.size() > 1) {
        _msg(L::whTransferDuplicateBarcode(), true);
        return;
    }
    if (found.size() == 1) {
        _addProduct(found.front(), 1);
        _search->setFocus();
        return;
    }
    // This fallback searches only the products in stock at the source.
    const BarcodeScanMatch m = BarcodeScanMatch::matchProducts(_inSource(), text);
    if (m.exact.size() == 1) {
        _addProduct(m.exact.front(), 1);
    } else if (!m.partial.empty()) {
        _addProduct(m.partial.front(), 1);
    } else {
        _msg(L::whTransferNoMatch(), true);
        return;
    }
    _search->setFocus();
}

void WarehouseTransferScreen::incrementLine(const QString& productId) {
    const QString refusal = _draft.increment(productId);
    if (!refusal.isEmpty()) {
        _msg(refusal, true);
        return;
    }
    _showProducts();
    _showLines();
}

void WarehouseTransferScreen::decrementLine(const QString& productId) {
    _draft.decrement(productId);
    _showProducts();
    _showLines();
}

void WarehouseTransferScreen::removeLine(const QString& productId) {
    _draft.remove(productId);
    _showProducts();
    _showLines();
}

void WarehouseTransferScreen::clearDraft() {
    _draft.clear();
    _showProducts();
    _showLines();
}

// ---- Submit ----

void WarehouseTransferScreen::submitTransfer() {
    if (_saving) {
        return;
    }
    if (_warehouses.size() <= 1) {
        _msg(L::whTransferNeedSecondWarehouse(), true);
        return;
    }
    if (_sourceId.isEmpty() || _destinationId.isEmpty()) {
        _msg(L::whTransferChooseEnds(), true);
        return;
    }
    if (_sourceId == _destinationId) {
        _msg(L::whTransferEndsDiffer(), true);
        return;
    }
    if (_draft.isEmpty()) {
        _msg(L::whTransferAddItems(), true);
        return;
    }
    _saving = true;
    // The lock keeps the lines as they were sent: while it holds, the draft ignores edits, and new
    // source stock does not drop lines.
    _draft.setLocked(true);
    _applySaving();
    const std::vector<WarehouseTransferLineInput> lines = _draft.toInput();
    // Copied because the field is cleared after the save, while the text is still needed below for
    // the saved dialog.
    const QString notes = _notes->text();
    QPointer<WarehouseTransferScreen> self(this);
    QString id;
    try {
        id = _service.inventory().createWarehouseTransfer(_sourceId, lines, notes, _destinationId);
    } catch (const std::exception& e) {
        if (!self) {
            return;
        }
        _saving = false;
        // The lines and notes are kept after a failure, so the user can submit again without
        // entering them anew.
        _draft.setLocked(false);
        _applySaving();
        _msg(UserErrorText::printable(e), true);
        return;
    }
    if (!self) {
        return;
    }
    _saving = false;
    // Unlocking has to come before clear(), which does nothing on a locked draft.
    _draft.setLocked(false);
    _draft.clear();
    _notes->clear();
    _applySaving();
    _refreshSourceStock();
    _loadHistory();
    _setView(View::history);
    std::vector<WarehouseTransferLineRow> saved;
    try {
        saved = _service.inventory().listWarehouseTransferLines(id);
    } catch (const std::exception& e) {
        // The transfer itself went through by now. A failure here is shown, and the dialog below
        // still opens, with no lines.
        if (self) {
            _msg(UserErrorText::of(e), true);
        }
    }
    if (!self) {
        return;
    }
    // A stand-by row made from the screen's own values and the current time. The row of the
    // reloaded history replaces it when one with this id is found.
    WarehouseTransferRow transfer;
    transfer.id = id;
    transfer.fromWarehouseName = warehouseName(_sourceId);
    transfer.toWarehouseName = warehouseName(_destinationId);
    transfer.transferDate = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    transfer.notes = notes;
    transfer.lineCount = static_cast<qint64>(saved.size());
    for (const WarehouseTransferRow& row : _history) {
        if (row.id == id) {
            transfer = row;
            break;
        }
    }
    _showTransferSavedDialog(noteInput(transfer, saved), static_cast<qint64>(saved.size()));
}
