// What the product editor reads from the catalogue as it opens: categories,
// units, warehouses and, when editing, the product's stored sale units; the
// drop-downs they fill, and the category and unit managers that read them
// again once closed. A failed read leaves its list empty.
#include "catalog/ui/add_product_dialog.h"

#include "catalog/catalog_service.h"
#include "catalog/product_editor_rules.h"
#include "catalog/ui/manage_product_categories_dialog.h"
#include "catalog/ui/manage_product_units_dialog.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "l10n/app_localizations.h"
#include "ui_kit/select_all_numeric_text_field.h"
#include "ui_kit/snack_bar.h"

#include <QComboBox>
#include <QLineEdit>

using L = AppLocalizations;
using R = ProductEditorRules;

// Runs the four reads one after the other on the calling thread. Each of them tests _closed again
// after its service call, so an editor that was closed in the meantime is left untouched.
void AddProductDialog::_startLoads() {
    if (_closed) {
        return;
    }
    _loadCategories();
    _loadUnits();
    _loadWarehouses();
    _loadSaleUnitsIfEditing();
}

// Reads into a local vector first, so _categories changes only once the outcome is known.
// _manageCategories calls this again, which is why the chosen category has to be checked against
// the new rows.
void AddProductDialog::_loadCategories() {
    std::vector<ProductCategoryRow> rows;
    try {
        rows = _service.catalog().listProductCategories();
    } catch (...) {
        if (_closed) {
            return;
        }
        _categories.clear();
        _loadingCategories = false;
        _fillCategoryCombo();
        _refresh();
        return;
    }
    if (_closed) {
        return;
    }
    _categories = std::move(rows);
    _loadingCategories = false;
    // A category that is no longer listed (deleted meanwhile) reads as "No
    // category": saving its id would be refused.
    if (_categoryId && !R::rowsHaveId(_categories, *_categoryId)) {
        _categoryId.reset();
    }
    // The flag is already down here: _refreshOnce shows either the loading bar or the combo by
    // _loadingCategories.
    _fillCategoryCombo();
    _refresh();
}

void AddProductDialog::_loadUnits() {
    std::vector<ProductUnitRow> rows;
    try {
        rows = _service.catalog().listProductUnits();
    } catch (...) {
        if (_closed) {
            return;
        }
        _units.clear();
        _loadingUnits = false;
        _refresh();
        return;
    }
    if (_closed) {
        return;
    }
    _units = std::move(rows);
    _loadingUnits = false;
    // The focus waits for the next turn of the event loop. With this as the timer's context the
    // call is dropped if the editor is destroyed first; the _closed test covers one that is closed
    // but still alive.
    if (_editing) {
        QTimer::singleShot(0, this, [this] {
            if (!_closed) {
                _name->setFocus();
            }
        });
    }
    _refresh();
}

// Raises its own loading flag and refreshes before reading, so the combo is disabled until the
// rows are in.
void AddProductDialog::_loadWarehouses() {
    _loadingWarehouses = true;
    _refresh();
    std::vector<WarehouseRow> rows;
    try {
        rows = _service.inventory().listWarehouses();
    } catch (...) {
        if (_closed) {
            return;
        }
        _loadingWarehouses = false;
        _refresh();
        return;
    }
    if (_closed) {
        return;
    }
    // The choice is made from rows before they are moved into _warehouses; after the move the
    // vector could no longer be relied on.
    _warehouseId = R::preferredWarehouseId(rows, _initialWarehouseId);
    _warehouses = std::move(rows);
    _loadingWarehouses = false;
    _fillWarehouseCombo();
    _refresh();
}

// A new product, or one whose id is blank, returns before the loading flag is raised and keeps its
// present unit tree. A failed read keeps the tree too and only lowers the flag.
void AddProductDialog::_loadSaleUnitsIfEditing() {
    if (!_existingProduct) {
        return;
    }
    const QString id = _existingProduct->id.trimmed();
    if (id.isEmpty()) {
        return;
    }
    _loadingSaleUnits = true;
    _refresh();
    std::vector<ProductSaleUnitRow> rows;
    try {
        rows = _service.catalog().listProductSaleUnits(id);
    } catch (...) {
        if (_closed) {
            return;
        }
        _loadingSaleUnits = false;
        _refresh();
        return;
    }
    if (_closed) {
        return;
    }
    // A product without a unit and without sale units keeps no unit: the
    // stand-in name of an empty stock unit would otherwise be saved as its
    // unit on the next save.
    if (rows.empty() && _unitText.trimmed().isEmpty()) {
        _unitTree.clear();
    } else {
        // The stored rows are joined with what the fields hold now (barcode, unit text, cost and
        // sale price), so those fields must be filled before this runs.
        _unitTree = unitTreeFromProductStored(_barcode->text().trimmed(), _unitText, rows,
                                              R::readNumberOrZero(_cost->text()), stockSalePrice());
    }
    _loadingSaleUnits = false;
    _refresh();
}

// Signals are blocked because clear() and the refill move the current index, which would otherwise
// look like a choice by the user. Entry 0 is "no category" with an empty id; an id that findData
// can't find gives -1 and falls back to entry 0.
void AddProductDialog::_fillCategoryCombo() {
    const QSignalBlocker block(_categoryCombo);
    _categoryCombo->clear();
    _categoryCombo->addItem(L::invCategoryNone(), QString());
    for (const ProductCategoryRow& row : _categories) {
        _categoryCombo->addItem(row.name, row.id);
    }
    const int index = _categoryId ? _categoryCombo->findData(*_categoryId) : 0;
    _categoryCombo->setCurrentIndex(index < 0 ? 0 : index);
}

// There is no "none" entry here, so a missing or unlisted warehouse gives index -1 and the combo
// shows no selection.
void AddProductDialog::_fillWarehouseCombo() {
    const QSignalBlocker block(_warehouseCombo);
    _warehouseCombo->clear();
    for (const WarehouseRow& row : _warehouses) {
        _warehouseCombo->addItem(row.name.isEmpty() ? QStringLiteral("-") : row.name, row.id);
    }
    _warehouseCombo->setCurrentIndex(_warehouseId ? _warehouseCombo->findData(*_warehouseId) : -1);
}

// The callback holds a QPointer because the editor may be gone by the time the manager closes; a
// null or closed editor skips the reload.
void AddProductDialog::_manageCategories() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(this, L::invNoCategoryPerm(), SnackBar::Kind::Error);
        return;
    }
    showManageProductCategoriesDialog(_service, this, [self = QPointer<AddProductDialog>(this)] {
        if (self && !self->_closed) {
            self->_loadCategories();
        }
    });
}

// Same guard as for the categories. The reload ends in _refresh, which hands the new unit names to
// the summary and the sub-units panel.
void AddProductDialog::_manageUnits() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(this, L::invNoCategoryPerm(), SnackBar::Kind::Error);
        return;
    }
    showManageProductUnitsDialog(_service, this, [self = QPointer<AddProductDialog>(this)] {
        if (self && !self->_closed) {
            self->_loadUnits();
        }
    });
}

