/*
 * Fills the price edit list from two sources, a product search and a category pick, and ties the
 * stock figures to the selected warehouse. Typing only schedules a query, while Enter can search
 * at once; a single exact barcode match skips the result list and becomes a line directly. Both
 * sources pass over products already in _lines. Several service calls are followed by a QPointer
 * check because the page may be gone when they return, and the busy flags have to be reset before
 * _refreshBusy() on the ways out that leave the page alive. The filter widgets must be built
 * before _loadFilters() fills them.
 */
#include "catalog/ui/inventory_price_edit_page.h"

#include "catalog/catalog_service.h"
#include "catalog/ui/master_data_dialog.h"
#include "catalog/ui/price_edit_labels.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "inventory/warehouse_defaults.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// Must differ from the empty string, which is the data of the "pick a category" entry and loads
// nothing. This value is passed on to listProductsByCategory() in place of a category id.
const QString kPriceEditNoCategory = QStringLiteral("__none__");

// Only a null name becomes a dash; a name that is empty but not null stays blank.
QString priceEditNameOrDash(const QString& name) { return name.isNull() ? QStringLiteral("-") : name; }
} // namespace

// ------------------------------------------------------------- filters --

void InventoryPriceEditPage::_buildFilterBar() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _filterGrid = new QGridLayout;
    _filterGrid->setContentsMargins(0, 0, 0, 0);
    _filterGrid->setHorizontalSpacing(10);
    _filterGrid->setVerticalSpacing(8);

    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("priceEditSearch"));
    _search->setPlaceholderText(L::invSearchHint());
    _search->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), colors.catalogIcon, 20), QLineEdit::LeadingPosition);
    _search->setMinimumHeight(40);
    // The first arg() call fills %1 to %3 in one pass, and the second then takes the lowest marker
    // left, %4, for the radius. Adding a colour means renumbering with that order in mind.
    _search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: %4px; padding: 0 6px; "
                                          "background: %2; } QLineEdit:focus { border: 1.4px solid %3; }")
                               .arg(AppDesign::css(colors.fieldLine), AppDesign::css(colors.fieldBackground),
                                    AppDesign::css(colors.catalogAccent))
                               .arg(AppDesign::borderRadiusControl));
    _clearSearch =
        _search->addAction(KitIcons::icon(QStringLiteral("close"), colors.catalogIcon, 18), QLineEdit::TrailingPosition);
    _clearSearch->setObjectName(QStringLiteral("priceEditClearSearch"));
    _clearSearch->setToolTip(L::priceEditClearTooltip());
    _clearSearch->setVisible(false);
    // clear() emits textChanged but not textEdited, so _onQueryChanged() does not run and the old
    // results have to be emptied here.
    connect(_clearSearch, &QAction::triggered, this, [this]() {
        _search->clear();
        _showResults({});
    });
    // Uses textChanged so that the clear button also follows changes made by code, such as
    // _clearSearchField().
    connect(_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { _clearSearch->setVisible(!text.trimmed().isEmpty()); });
    // Uses textEdited, which only user input emits; clearing the field from code therefore starts
    // no new search.
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) { _onQueryChanged(text); });
    connect(_search, &QLineEdit::returnPressed, this, [this]() { _submitSearch(); });

    auto makeBox = [this](const QString& caption, QComboBox* combo, const QString& name) {
        auto* box = new QWidget(this);
        box->setObjectName(name);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(PriceEditLabels::smallGrey(caption, box));
        v->addWidget(combo);
        return box;
    };
    _category = new QComboBox(this);
    _category->setObjectName(QStringLiteral("priceEditCategory"));
    _category->setMinimumContentsLength(8);
    _category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated fires on a user's choice only, so the refilling and index changes in
    // _loadFilters() do not add products or reload stock.
    connect(_category, &QComboBox::activated, this, [this](int index) { _onCategorySelected(index); });
    _categoryBox = makeBox(L::priceEditCategoryLabel(), _category, QStringLiteral("priceEditCategoryBox"));

    _warehouse = new QComboBox(this);
    _warehouse->setObjectName(QStringLiteral("priceEditWarehouse"));
    _warehouse->setPlaceholderText(L::invPriceEditWarehouse());
    _warehouse->setMinimumContentsLength(8);
    _warehouse->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(_warehouse, &QComboBox::activated, this, [this](int index) { _onWarehouseSelected(index); });
    _warehouseBox = makeBox(L::invPriceEditWarehouse(), _warehouse, QStringLiteral("priceEditWarehouseBox"));

    _layoutFilterBar();
}

// Places the same three widgets for the current _compact value and can be run again whenever that
// changes. Compact mode gives the search field the full first row with the two boxes side by side
// below it; otherwise all three share one row in a 3:2:2 ratio.
void InventoryPriceEditPage::_layoutFilterBar() {
    // Takes the widgets out of their old cells first, as adding a widget that still sits in the
    // grid would leave it with two entries.
    for (QWidget* w : {static_cast<QWidget*>(_search), _categoryBox, _warehouseBox}) {
        _filterGrid->removeWidget(w);
    }
    // Stretch factors outlive the widgets. Without this reset, column 2 would keep its stretch of
    // 2 after a switch to compact mode and hold an empty strip open.
    for (int c = 0; c < 3; ++c) {
        _filterGrid->setColumnStretch(c, 0);
    }
    if (_compact) {
        _filterGrid->addWidget(_search, 0, 0, 1, 2);
        _filterGrid->addWidget(_categoryBox, 1, 0);
        _filterGrid->addWidget(_warehouseBox, 1, 1);
        _filterGrid->setColumnStretch(0, 1);
        _filterGrid->setColumnStretch(1, 1);
    } else {
        _filterGrid->addWidget(_search, 0, 0, Qt::AlignBottom);
        _filterGrid->addWidget(_categoryBox, 0, 1);
        _filterGrid->addWidget(_warehouseBox, 0, 2);
        _filterGrid->setColumnStretch(0, 3);
        _filterGrid->setColumnStretch(1, 2);
        _filterGrid->setColumnStretch(2, 2);
    }
}

// Reads warehouses and categories separately, so a failure in one leaves only that box without
// service entries. The members are replaced after both reads, and then both boxes are rebuilt from
// them.
void InventoryPriceEditPage::_loadFilters() {
    std::vector<WarehouseRow> warehouses;
    try {
        warehouses = _service.inventory().listWarehouses(true);
    } catch (const std::exception&) {
        warehouses.clear();
    }
    const QString selected = WarehouseDefaults::preferredId(warehouses);
    std::vector<ProductCategoryRow> categories;
    try {
        categories = _service.catalog().listProductCategories();
    } catch (const std::exception&) {
        categories.clear();
    }
    _warehouses = std::move(warehouses);
    _selectedWarehouseId = selected;
    _categories = std::move(categories);

    _category->clear();
    _category->addItem(L::invPriceEditPickCategory(), QString());
    _category->addItem(L::invCategoryNone(), kPriceEditNoCategory);
    for (const ProductCategoryRow& c : _categories) {
        const QString id = c.id;
        // An entry with an empty id would look the same as the "pick a category" prompt to
        // _onCategorySelected(), so it is left out.
        if (!id.isEmpty()) {
            const QString name = priceEditNameOrDash(c.name);
            _category->addItem(name, id);
            _category->setItemData(_category->count() - 1, name, Qt::ToolTipRole);
        }
    }
    // Restores the earlier choice after a reload. findData() gives -1 when that category no longer
    // exists, and the box then falls back to the prompt at index 0.
    const int shownCategory = _category->findData(_selectedCategory);
    _category->setCurrentIndex(shownCategory >= 0 ? shownCategory : 0);

    _warehouse->clear();
    for (const WarehouseRow& w : _warehouses) {
        const QString id = w.id;
        if (!id.isEmpty()) {
            _warehouse->addItem(priceEditNameOrDash(w.name), id);
        }
    }
    // Index -1 selects nothing and lets the placeholder text show.
    _warehouse->setCurrentIndex(_selectedWarehouseId.isEmpty() ? -1 : _warehouse->findData(_selectedWarehouseId));
    _warehouse->setEnabled(!_warehouses.empty());
}

// --------------------------------------------------------------- search --

void InventoryPriceEditPage::_onQueryChanged(const QString& text) {
    // Stopping first means that blanking the field also cancels a search still waiting. Each
    // further edit restarts the wait, so typing "a", "ab", "abc" quickly leaves only "abc" in
    // _pendingQuery.
    _debounce.stop();
    const QString q = text.trimmed();
    if (q.isEmpty()) {
        _showResults({});
        return;
    }
    _pendingQuery = q;
    _debounce.start();
}

// Expects a trimmed query, since it is compared with the trimmed field text and with trimmed
// barcodes. The outcome is a new line for one exact barcode match, otherwise a fresh result list;
// a failed search leaves the previous results in place.
void InventoryPriceEditPage::_runSearch(const QString& query) {
    _searching = true;
    _refreshBusy();
    // Turns null if the page is destroyed during the service call. Members may be touched after
    // the call only once this has been checked.
    QPointer<InventoryPriceEditPage> self(this);
    std::vector<ProductRow> rows;
    try {
        rows = _service.catalog().searchProducts(query, kSearchLimit, false, false);
    } catch (const std::exception&) {
        if (self) {
            _searching = false;
            _refreshBusy();
        }
        return;
    }
    if (!self) {
        return;
    }
    // An answer to a text the field no longer holds is dropped.
    if (_search->text().trimmed() != query) {
        _searching = false;
        _refreshBusy();
        return;
    }
    // Barcodes are compared without regard to case. One match is taken as the intended product
    // even if the search also returned others by name; two products sharing the barcode are
    // ambiguous, so the list is shown and the user chooses.
    std::vector<ProductRow> exact;
    for (const ProductRow& row : rows) {
        const QString barcode = row.barcode.value_or(QString()).trimmed();
        if (!barcode.isEmpty() && barcode.compare(query, Qt::CaseInsensitive) == 0) {
            exact.push_back(row);
        }
    }
    if (exact.size() == 1) {
        // No flag reset is needed here: _addProduct() clears _searching itself, whether it adds
        // the product, finds it listed or rejects an empty id.
        _addProduct(exact.front());
        return;
    }
    _showResults(std::move(rows));
    _searching = false;
    _refreshBusy();
}

// Handles Enter. A single shown result is added straight away; otherwise the search runs now,
// without waiting for the timer, and its result is added if it comes down to one row.
void InventoryPriceEditPage::_submitSearch() {
    const QString text = _search->text().trimmed();
    if (text.isEmpty()) {
        return;
    }
    if (_resultRows.size() != 1) {
        QPointer<InventoryPriceEditPage> self(this);
        _runSearch(text);
        // When _runSearch() has already added an exact barcode match, the results are empty by
        // now, so this check also stops the product from being handled twice.
        if (!self || _resultRows.size() != 1) {
            return;
        }
    }
    // Has to be a copy: _addProduct() ends up in _showResults({}), which replaces _resultRows and
    // would leave a reference into it dangling.
    const ProductRow row = _resultRows.front();
    _addProduct(row);
}

// Replaces both _resultRows and the visible list, keeping them in the same order. An empty vector
// is the way to clear and hide the results.
void InventoryPriceEditPage::_showResults(std::vector<ProductRow> rows) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _resultRows = std::move(rows);
    _results->clear();
    for (const ProductRow& row : _resultRows) {
        const QString name = priceEditNameOrDash(row.name);
        const QString barcode = row.barcode.value_or(QString()).trimmed();
        auto* item = new QListWidgetItem(_results);
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("priceEditResult"));
        auto* h = new QHBoxLayout(view);
        h->setContentsMargins(10, 4, 10, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new QLabel(name, view);
        title->setObjectName(QStringLiteral("resultName"));
        PriceEditLabels::alignStart(title);
        texts->addWidget(title);
        if (!barcode.isEmpty()) {
            auto* sub = PriceEditLabels::smallGrey(barcode, view);
            sub->setObjectName(QStringLiteral("resultBarcode"));
            texts->addWidget(sub);
        }
        h->addLayout(texts, 1);
        auto* mark = new QLabel(view);
        mark->setPixmap(KitIcons::pixmap(QStringLiteral("add_circle"), colors.catalogAccent, 22,
                                         devicePixelRatioF()));
        h->addWidget(mark);
        // The list does not measure item widgets by itself, so without this hint the rows would
        // not get the height their content needs, and the sum below would be wrong.
        item->setSizeHint(view->sizeHint());
        _results->setItemWidget(item, view);
    }
    // Fits the list to its rows within 40 to 220 pixels. With a frame of 1 and rows of 44, three
    // rows give 2 + 132 = 134, while ten give 442, are cut to 220 and scroll.
    int contentHeight = 2 * _results->frameWidth();
    for (int i = 0; i < _results->count(); ++i) {
        contentHeight += _results->item(i)->sizeHint().height();
    }
    _results->setFixedHeight(std::min(220, std::max(contentHeight, 40)));
    _results->setVisible(!_resultRows.empty());
}

// Returns the search area to its starting state and takes the focus back, so the next product can
// be typed without a click.
void InventoryPriceEditPage::_clearSearchField() {
    _search->clear();
    _showResults({});
    _searching = false;
    _refreshBusy();
    _search->setFocus(Qt::OtherFocusReason);
}

// Adds one found product unless its id is empty or already listed. Each of these outcomes also
// ends the busy state that _runSearch() may have set.
void InventoryPriceEditPage::_addProduct(const ProductRow& row) {
    const QString id = row.id;
    if (id.isEmpty()) {
        _searching = false;
        _refreshBusy();
        return;
    }
    const bool listed = std::any_of(_lines.begin(), _lines.end(),
                                    [&](const LinePtr& l) { return l->data.productId == id; });
    if (listed) {
        _clearSearchField();
        _toast(L::invPriceEditAlreadyInList(), false);
        return;
    }
    // A first line is built without stock just to learn whether the product is a service and which
    // baseline its row yields. Services skip the warehouse lookup; other products use that
    // baseline as the fallback.
    PriceEditLine probe = PriceEditLine::fromProductRow(row, std::nullopt);
    std::optional<double> stock;
    if (!probe.isService) {
        stock = _stockForProduct(id, probe.stockBaseline);
    }
    _appendLine(PriceEditLine::fromProductRow(row, stock));
    _clearSearchField();
}

// Gives the quantity in the selected warehouse. The fallback covers no selected warehouse and a
// failed read, whereas a successful read without rows means 0, not the fallback.
double InventoryPriceEditPage::_stockForProduct(const QString& productId, double fallback) {
    if (_selectedWarehouseId.isEmpty()) {
        return fallback;
    }
    try {
        const std::vector<ProductStockRow> rows =
            _service.inventory().listProductStock(productId, _selectedWarehouseId);
        return rows.empty() ? 0.0 : rows.front().qty;
    } catch (const std::exception&) {
        return fallback;
    }
}

// ---------------------------------------------------- category, warehouse --

void InventoryPriceEditPage::_onCategorySelected(int index) {
    // The prompt entry has empty data: it is remembered as the selection but adds nothing.
    // Choosing the same category again runs the load again, which brings back products no longer
    // listed.
    const QString value = _category->itemData(index).toString();
    _selectedCategory = value;
    if (!value.isEmpty()) {
        _addProductsFromCategory(value);
    }
}

// Appends the category's products that are not listed yet. A failure partway is reported as an
// error, but lines appended before it stay.
void InventoryPriceEditPage::_addProductsFromCategory(const QString& categoryValue) {
    _loadingCategory = true;
    _refreshBusy();
    QPointer<InventoryPriceEditPage> self(this);
    try {
        const std::vector<ProductRow> rows = _service.catalog().listProductsByCategory(categoryValue);
        if (!self) {
            return;
        }
        if (rows.empty()) {
            _loadingCategory = false;
            _refreshBusy();
            _toast(L::invPriceEditNoProductsInCategory(), false);
            return;
        }
        // Fetches the quantities in one call instead of one per product. If that fails, the map
        // stays empty and the products are still added, just without a warehouse figure.
        QHash<QString, double> quantities;
        if (!_selectedWarehouseId.isEmpty()) {
            try {
                quantities = _service.catalog().warehouseStockQtyByProductId(_selectedWarehouseId);
            } catch (const std::exception&) {
                quantities.clear();
            }
        }
        if (!self) {
            return;
        }
        // Grows along with the loop, so a product repeated in the rows is added once. With A
        // listed and rows A, B, B, C, only B and C are appended and the message counts 2.
        QSet<QString> listed;
        for (const LinePtr& l : _lines) {
            listed.insert(l->data.productId);
        }
        int added = 0;
        for (const ProductRow& row : rows) {
            const QString id = row.id;
            if (id.isEmpty() || listed.contains(id)) {
                continue;
            }
            listed.insert(id);
            // A product without an entry is passed on with no stock value rather than 0, which
            // leaves its baseline to fromProductRow().
            const auto known = quantities.constFind(id);
            _appendLine(PriceEditLine::fromProductRow(
                row, known != quantities.constEnd() ? std::optional<double>(*known) : std::nullopt));
            ++added;
        }
        _loadingCategory = false;
        _showResults({});
        _refreshBusy();
        // Nothing is announced when all the category's products were in the list already.
        if (added > 0) {
            _toast(L::invPriceEditAddedFromCategory(added), false);
        }
    } catch (const std::exception& e) {
        if (self) {
            _loadingCategory = false;
            _refreshBusy();
            _toast(MasterDataDialog::failureText(e), true);
        }
    }
}

// Switches the warehouse and re-reads the stock of the lines, one lookup each. Services are left
// out, and a failed lookup gives 0 because that is the fallback passed here.
void InventoryPriceEditPage::_onWarehouseSelected(int index) {
    const QString id = _warehouse->itemData(index).toString();
    if (id.isEmpty() || id == _selectedWarehouseId) {
        return;
    }
    _selectedWarehouseId = id;
    // Walks a copy: a line removed meanwhile is skipped, not reloaded.
    const std::vector<LinePtr> lines = _lines;
    QPointer<InventoryPriceEditPage> self(this);
    for (const LinePtr& line : lines) {
        if (line->removed || line->data.isService) {
            continue;
        }
        const double qty = _stockForProduct(line->data.productId, 0);
        // Checked before the writes below, since the input fields may have gone together with the
        // page.
        if (!self) {
            return;
        }
        // The number, its text and the field on screen are updated together so they cannot
        // disagree. A line without a field still keeps the text.
        line->data.stockBaseline = qty;
        line->quantityText = PriceEditLine::numberText(qty);
        if (line->quantityField) {
            line->quantityField->setText(line->quantityText);
        }
    }
}
