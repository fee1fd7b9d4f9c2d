/*
 * Shows the products in a searchable table and leads from there to the product editor and the
 * catalogue tools. Typing, Enter and a finished tool all end in refresh(), which queries the
 * catalogue service, replaces _rows and lets _showRows() refill the table. Table row i shows
 * _rows[i]; opening a product for editing and selecting one by id both rely on that match. Adding
 * and editing follow one path: check the permission, run the editor, save its result, refresh,
 * then select the product by its id.
 */
#include "catalog/ui/product_catalog_screen.h"

#include "l10n/app_localizations.h"
#include "catalog/ui/add_product_dialog.h"
#include "catalog/ui/inventory_price_edit_page.h"
#include "catalog/ui/manage_price_lists_dialog.h"
#include "catalog/ui/manage_product_categories_dialog.h"
#include "catalog/ui/manage_product_units_dialog.h"
#include "catalog/ui/manage_taxes_dialog.h"
#include "catalog/ui/master_data_dialog.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/ui_style_tokens.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "catalog/product_editor_save.h"
#include "catalog/unit_tree.h"
#include "ui_kit/snack_bar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
constexpr int kSearchDebounceMs = 220;
// Caps the plain listing and the name search alike; the exact barcode lookup takes no limit.
constexpr int kListLimit = 200;

// A missing value and one made of blanks both give an empty cell.
QString cellText(const std::optional<QString>& value) { return value.value_or(QString()).trimmed(); }
}  // namespace

// Creates the widgets first, then connects them, and fills in texts and rows last, because
// _retranslate() and refresh() use the widgets without null checks. The size asked for is 90 % of
// the host window but at least 1100 × 680: a 1600 × 900 window gives 1440 × 810, a 1000 × 700 one
// gives 1100 × 680, which is then handed to DialogFit.
ProductCatalogScreen::ProductCatalogScreen(AccountingService& service, bool hardwareScannerEnabled, QWidget* parent)
    : QDialog(parent), _service(service), _scannerEnabled(hardwareScannerEnabled) {
    setObjectName(QStringLiteral("productCatalogScreen"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    // Most of the window it is opened from, so the product editor inside it
    // gets room for its desktop arrangement.
    const QWidget* host = parent ? parent->window() : nullptr;
    // Never more than the window and the screen allow.
    DialogFit::fit(this, host && host->width() > 0 ? QSize(std::max(1100, int(host->width() * 0.9)),
                                                           std::max(680, int(host->height() * 0.9)))
                                                   : QSize(1100, 680));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(10);

    auto* bar = new QHBoxLayout;
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("catalogSearch"));
    _search->setClearButtonEnabled(true);
    _search->setMinimumHeight(36);
    bar->addWidget(_search, 1);

    _addButton = new QPushButton(this);
    _addButton->setObjectName(QStringLiteral("catalogAddProduct"));
    UiStyleTokens::applyPrimaryButtonStyle(_addButton);
    // Enter in the search field searches; it never presses a button.
    _addButton->setAutoDefault(false);
    bar->addWidget(_addButton);

    _editButton = new QPushButton(this);
    _editButton->setObjectName(QStringLiteral("catalogEditProduct"));
    _editButton->setEnabled(false);
    UiStyleTokens::applyOutlinedButtonStyle(_editButton);
    _editButton->setAutoDefault(false);
    bar->addWidget(_editButton);

    _tools = new QToolButton(this);
    _tools->setObjectName(QStringLiteral("catalogTools"));
    _tools->setPopupMode(QToolButton::InstantPopup);
    _tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    _tools->setMinimumHeight(36);
    bar->addWidget(_tools);
    root->addLayout(bar);

    // Sorting stays off, as is the default: a table that reorders itself would no longer match
    // _rows, and a double click would open another product.
    _table = new QTableWidget(this);
    _table->setObjectName(QStringLiteral("catalogTable"));
    _table->setColumnCount(6);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->verticalHeader()->setVisible(false);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    root->addWidget(_table, 1);

    _empty = new QLabel(this);
    _empty->setObjectName(QStringLiteral("catalogEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color:%1;font-size:15px;padding:24px;")
                              .arg(AppDesign::css(AppTheme::instance().colors().catalogEmptyText)));
    root->addWidget(_empty);

    _debounce = new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(kSearchDebounceMs);
    connect(_debounce, &QTimer::timeout, this, &ProductCatalogScreen::refresh);
    // start() on a running timer begins the wait anew, so a word typed at 100 ms per key causes
    // one query, 220 ms after its last key.
    connect(_search, &QLineEdit::textChanged, this, [this] { _debounce->start(); });
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        // Drops the waiting search, which would otherwise repeat the same query shortly after this
        // one.
        _debounce->stop();
        refresh();
    });
    connect(_addButton, &QPushButton::clicked, this, &ProductCatalogScreen::addProduct);
    connect(_editButton, &QPushButton::clicked, this, &ProductCatalogScreen::editSelected);
    connect(_table, &QTableWidget::itemSelectionChanged, this,
            [this] { _editButton->setEnabled(!_table->selectedItems().isEmpty()); });
    connect(_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The table's row number is used directly as an index into _rows, so it is checked against
        // the vector first.
        if (row >= 0 && row < static_cast<int>(_rows.size())) {
            editProduct(_rows[static_cast<size_t>(row)]);
        }
    });

    auto* menu = new QMenu(_tools);
    menu->setObjectName(QStringLiteral("catalogToolsMenu"));
    menu->setMinimumWidth(280);
    // Wraps a tool so that the list is read again once open() returns, since names, units or
    // prices may have changed in it. The QPointer becomes null if the screen is destroyed while
    // the tool runs; the refresh is then skipped, because `this` no longer exists.
    auto guardedOpen = [this](auto open) {
        return [this, open] {
            QPointer<ProductCatalogScreen> self(this);
            open();
            if (self) {
                refresh();
            }
        };
    };
    menu->addAction(L::invManageCategoriesOption(), this,
                    guardedOpen([this] { showManageProductCategoriesDialog(_service, this); }))
        ->setObjectName(QStringLiteral("catalogToolCategories"));
    menu->addAction(L::invManageUnitsOption(), this,
                    guardedOpen([this] { showManageProductUnitsDialog(_service, this); }))
        ->setObjectName(QStringLiteral("catalogToolUnits"));
    menu->addAction(L::invManageTaxesOption(), this, guardedOpen([this] { showManageTaxesDialog(_service, this); }))
        ->setObjectName(QStringLiteral("catalogToolTaxes"));
    menu->addAction(L::invManagePriceListsOption(), this,
                    guardedOpen([this] { showManagePriceListsDialog(_service, this); }))
        ->setObjectName(QStringLiteral("catalogToolPriceLists"));
    menu->addSeparator();
    menu->addAction(L::invBulkPricesTitle(), this,
                    guardedOpen([this] { showInventoryPriceEditDialog(_service, this, _scannerEnabled); }))
        ->setObjectName(QStringLiteral("catalogToolBulkPrices"));
    _tools->setMenu(menu);

    _retranslate();
    refresh();
    // Runs when the event loop next turns, after the constructor has returned, so the cursor goes
    // to the search field once the dialog is up.
    QTimer::singleShot(0, this, [this] { _search->setFocus(); });
}

void ProductCatalogScreen::_retranslate() {
    setWindowTitle(L::navInventory());
    _search->setPlaceholderText(L::invSearchHint());
    _addButton->setText(QStringLiteral("＋ ") + L::invAddProductTitle());
    _editButton->setText(L::invEditProductFullTitle());
    _tools->setText(L::invToolbarProductManagement() + QStringLiteral("  ▾"));
    // The headings stand in the order in which _showRows() fills its cells, and their number
    // equals the column count set in the constructor; a new column has to be added in all three
    // places.
    _table->setHorizontalHeaderLabels({L::invColName(), L::invBarcodeField(), L::invBrowseColUnit(),
                                       L::invSalePrice(), L::invCostPrice(), L::txQty()});
    _empty->setText(L::invNoProductsMsg());
}

void ProductCatalogScreen::refresh() {
    // A field holding only blanks counts as empty and brings the plain listing.
    const QString query = _search->text().trimmed();
    // Results go into a local vector first. If a query throws, the method reports it and returns
    // before _rows is touched, so the table and _rows still agree on the earlier list.
    std::vector<ProductRow> rows;
    try {
        if (query.isEmpty()) {
            rows = _service.catalog().listProductsPage(false, kListLimit);
        } else {
            // A scanned or typed barcode finds its product first; otherwise
            // the name and barcode search.
            rows = _service.catalog().findProductsByExactBarcode(query, false);
            // An exact barcode hit ends the search here, so a scanned code lists its own product
            // and not others that merely contain the same digits.
            if (rows.empty()) {
                rows = _service.catalog().searchProducts(query, kListLimit, false, false);
            }
        }
    } catch (const std::exception& e) {
        SnackBar::show(this, MasterDataDialog::failureText(e), SnackBar::Kind::Error);
        return;
    }
    _rows = std::move(rows);
    _showRows();
}

void ProductCatalogScreen::_showRows() {
    _table->setRowCount(static_cast<int>(_rows.size()));
    int r = 0;
    for (const ProductRow& row : _rows) {
        // One text per column, in heading order. A service shows a dash where goods show their
        // stock quantity.
        const QStringList cells = {
            row.name.trimmed(),
            cellText(row.barcode),
            cellText(row.unitName),
            formatPlainUnitPrice(row.salePrice),
            formatPlainUnitPrice(row.costPrice),
            row.isService ? QStringLiteral("—") : formatPlainUnitPrice(row.stockQty),
        };
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 3 to 5 hold the two prices and the quantity, which are centred; the texts
            // before them keep the default alignment.
            if (c >= 3) {
                item->setTextAlignment(Qt::AlignCenter);
            }
            // The table takes ownership of the item and deletes the one the cell held before, so a
            // refill needs no clearing first.
            _table->setItem(r, c, item);
        }
        ++r;
    }
    // Either the table or the empty text is visible, never both. The text also appears when a
    // search finds nothing.
    _table->setVisible(!_rows.empty());
    _empty->setVisible(_rows.empty());
    // Sets the button by the selection left after the refill, since a shorter list may have
    // dropped the selected row.
    _editButton->setEnabled(!_table->selectedItems().isEmpty());
}

// Selects nothing new if the id is not among the rows, which can happen after a save when the
// current search text or the row limit leaves the product out.
void ProductCatalogScreen::_selectProduct(const QString& productId) {
    for (size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].id == productId) {
            _table->selectRow(static_cast<int>(i));
            return;
        }
    }
}

void ProductCatalogScreen::addProduct() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(this, L::invNoAddPerm(), SnackBar::Kind::Error);
        return;
    }
    QPointer<ProductCatalogScreen> self(this);
    // Read once before the editor opens, so that the editor and the later save work with the same
    // warehouse.
    const QString warehouse = _service.inventory().getDefaultWarehouseId();
    const auto result =
        showAddProductDialog(this, _service, AddProductDialogVariant::inventory, std::nullopt, warehouse);
    // The screen may be gone by the time the editor returns, so `self` is tested before any member
    // is used. Without a result there is nothing to save.
    if (!self || !result) {
        return;
    }
    try {
        const QString id = ProductEditorSave::createProduct(_service.catalog(), _service.context().requireSession(), *result, warehouse);
        // The reload has to come before the selection: _selectProduct() looks through _rows, which
        // does not hold the new product until then.
        refresh();
        _selectProduct(id);
        SnackBar::show(this, L::invProductAdded(), SnackBar::Kind::Success);
    } catch (const std::exception& e) {
        SnackBar::show(this, MasterDataDialog::failureText(e), SnackBar::Kind::Error);
    }
}

void ProductCatalogScreen::editSelected() {
    const auto selected = _table->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    // The table allows a single selected row, so the first entry is the only one.
    const int row = selected.first().row();
    if (row >= 0 && row < static_cast<int>(_rows.size())) {
        editProduct(_rows[static_cast<size_t>(row)]);
    }
}

void ProductCatalogScreen::editProduct(const ProductRow& row) {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(this, L::invNoCategoryPerm(), SnackBar::Kind::Error);
        return;
    }
    // `row` may refer to an element of _rows, and refresh() replaces that vector. The id is copied
    // now because it is still needed after the reload, when the reference would dangle.
    const QString id = row.id;
    // Edit what is stored now, not what the list showed earlier.
    std::optional<ProductRow> stored;
    try {
        stored = _service.catalog().getProductById(id);
    } catch (const std::exception& e) {
        SnackBar::show(this, MasterDataDialog::failureText(e), SnackBar::Kind::Error);
        return;
    }
    // The product no longer exists in the catalogue although the list still showed it, so the list
    // is brought up to date and no editor opens.
    if (!stored) {
        refresh();
        return;
    }
    QPointer<ProductCatalogScreen> self(this);
    const auto result = showAddProductDialog(this, _service, AddProductDialogVariant::inventory, *stored);
    if (!self || !result) {
        return;
    }
    try {
        ProductEditorSave::updateProduct(_service.catalog(), id, *result);
        // Reloads the row with its saved values. If the new name or barcode no longer fits the
        // search text, the product leaves the list and the selection step finds nothing.
        refresh();
        _selectProduct(id);
        SnackBar::show(this, L::invProductUpdated(), SnackBar::Kind::Success);
    } catch (const std::exception& e) {
        SnackBar::show(this, MasterDataDialog::failureText(e), SnackBar::Kind::Error);
    }
}

// Returns only when the dialog is closed. The screen keeps a reference to the service, which
// therefore has to outlive this call.
void showProductCatalogScreen(AccountingService& service, QWidget* parent, bool hardwareScannerEnabled) {
    ProductCatalogScreen screen(service, hardwareScannerEnabled, parent);
    screen.exec();
}
