#include "catalog/ui/inventory_price_edit_page.h"

#include "l10n/app_localizations.h"
#include "catalog/ui/master_data_dialog.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {

const QString kNoCategory = QStringLiteral("__none__");
const AppStyleColors& colors() { return AppTheme::instance().colors(); }
QString css(const QColor& color) { return AppDesign::css(color); }
constexpr int kRemoveColumnWidth = 44;
constexpr int kPositionColumnWidth = 36;

QString nameOrDash(const QString& name) { return name.isNull() ? QStringLiteral("-") : name; }

// A label reads from the start side of the interface language, whatever
// its content (a barcode or an Arabic name in the English interface).
void alignStart(QLabel* label) {
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (L::isEnglish() ? Qt::AlignLeft : Qt::AlignRight));
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    alignStart(label);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* smallGrey(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    alignStart(label);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().catalogIcon)));
    return label;
}

// Digits and the point only: no sign, no comma.
QValidator* numericFilter(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), parent);
}

} // namespace

InventoryPriceEditPage::InventoryPriceEditPage(AccountingService& service, std::function<void()> onClose,
                                               bool hardwareScannerEnabled, QWidget* parent)
    : QWidget(parent), _service(service), _onClose(std::move(onClose)), _hardwareScannerEnabled(hardwareScannerEnabled) {
    setObjectName(QStringLiteral("inventoryPriceEditPage"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);

    auto* hint = new QLabel(L::invPriceEditHint(), this);
    hint->setObjectName(QStringLiteral("priceEditHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().catalogIcon)));
    outer->addWidget(hint);

    _buildFilterBar();
    outer->addLayout(_filterGrid);

    _progress = new QProgressBar(this);
    _progress->setObjectName(QStringLiteral("priceEditProgress"));
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setMaximumHeight(4);
    _progress->setVisible(false);
    outer->addWidget(_progress);

    _results = new QListWidget(this);
    _results->setObjectName(QStringLiteral("priceEditResults"));
    _results->setVisible(false);
    connect(_results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int at = _results->row(item);
        if (at >= 0 && at < static_cast<int>(_resultRows.size())) {
            const ProductRow row = _resultRows[static_cast<size_t>(at)];
            _addProduct(row);
        }
    });
    outer->addWidget(_results);

    _empty = new QLabel(L::invPriceEditEmpty(), this);
    _empty->setObjectName(QStringLiteral("priceEditEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().catalogIcon)));
    outer->addWidget(_empty, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("priceEditLinesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _linesHost = new QWidget(scroll);
    _linesHost->setObjectName(QStringLiteral("priceEditLines"));
    _linesLayout = new QVBoxLayout(_linesHost);
    _linesLayout->setContentsMargins(0, 0, 0, 0);
    _linesLayout->setSpacing(0);
    _linesLayout->addStretch(1);
    scroll->setWidget(_linesHost);
    scroll->setVisible(false);
    _linesScroll = scroll;
    outer->addWidget(scroll, 1);

    _saveButton = new QPushButton(L::invPriceEditSaveAll(), this);
    _saveButton->setObjectName(QStringLiteral("priceEditSaveAll"));
    _saveButton->setIcon(KitIcons::icon(QStringLiteral("save"), colors().onAccent, 20));
    _saveButton->setMinimumHeight(44);
    _saveButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %4px; font-weight: 600;"
                       " padding: 0 20px; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(css(colors().catalogAccent), css(colors().onAccent), css(colors().catalogButtonDisabled))
            .arg(AppDesign::borderRadiusControl));
    connect(_saveButton, &QPushButton::clicked, this, [this]() { _saveAll(); });
    outer->addWidget(_saveButton);

    _debounce.setSingleShot(true);
    _debounce.setInterval(kSearchDebounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this]() { _runSearch(_pendingQuery); });
    _focusTimer.setSingleShot(true);
    _focusTimer.setInterval(kFocusDelayMs);
    connect(&_focusTimer, &QTimer::timeout, this, [this]() {
        if (isVisible()) {
            _search->setFocus(Qt::OtherFocusReason);
        }
    });

    if (_hardwareScannerEnabled) {
        // The host writes the code into the search field before the call.
        _scanHost = new HardwareBarcodeScanHost(this, _search, [this](const QString& code) { _runSearch(code); });
    }

    _loadFilters();
    _refreshLinesState();
    _refreshBusy();
}

InventoryPriceEditPage::~InventoryPriceEditPage() {
    _debounce.stop();
    _focusTimer.stop();
    delete _scanHost;
    _scanHost = nullptr;
}

void InventoryPriceEditPage::closePage() {
    if (_onClose) {
        _onClose();
    }
}

// ------------------------------------------------------------- filters --

void InventoryPriceEditPage::_buildFilterBar() {
    _filterGrid = new QGridLayout;
    _filterGrid->setContentsMargins(0, 0, 0, 0);
    _filterGrid->setHorizontalSpacing(10);
    _filterGrid->setVerticalSpacing(8);

    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("priceEditSearch"));
    _search->setPlaceholderText(L::invSearchHint());
    _search->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), colors().catalogIcon, 20), QLineEdit::LeadingPosition);
    _search->setMinimumHeight(40);
    _search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: %4px; padding: 0 6px; "
                                          "background: %2; } QLineEdit:focus { border: 1.4px solid %3; }")
                               .arg(css(colors().fieldLine), css(colors().fieldBackground), css(colors().catalogAccent))
                               .arg(AppDesign::borderRadiusControl));
    _clearSearch =
        _search->addAction(KitIcons::icon(QStringLiteral("close"), colors().catalogIcon, 18), QLineEdit::TrailingPosition);
    _clearSearch->setObjectName(QStringLiteral("priceEditClearSearch"));
    _clearSearch->setToolTip(L::priceEditClearTooltip());
    _clearSearch->setVisible(false);
    connect(_clearSearch, &QAction::triggered, this, [this]() {
        _search->clear();
        _showResults({});
    });
    connect(_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { _clearSearch->setVisible(!text.trimmed().isEmpty()); });
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) { _onQueryChanged(text); });
    connect(_search, &QLineEdit::returnPressed, this, [this]() { _submitSearch(); });

    auto makeBox = [this](const QString& caption, QComboBox* combo, const QString& name) {
        auto* box = new QWidget(this);
        box->setObjectName(name);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(smallGrey(caption, box));
        v->addWidget(combo);
        return box;
    };
    _category = new QComboBox(this);
    _category->setObjectName(QStringLiteral("priceEditCategory"));
    _category->setMinimumContentsLength(8);
    _category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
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

void InventoryPriceEditPage::_layoutFilterBar() {
    for (QWidget* w : {static_cast<QWidget*>(_search), _categoryBox, _warehouseBox}) {
        _filterGrid->removeWidget(w);
    }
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

void InventoryPriceEditPage::_loadFilters() {
    std::vector<WarehouseRow> warehouses;
    try {
        warehouses = _service.inventory().listWarehouses(true);
    } catch (const std::exception&) {
        warehouses.clear();
    }
    QString selected;
    const auto def =
        std::find_if(warehouses.begin(), warehouses.end(), [](const WarehouseRow& w) { return w.isDefault; });
    if (def != warehouses.end()) {
        selected = def->id;
    } else if (!warehouses.empty()) {
        selected = warehouses.front().id;
    }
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
    _category->addItem(L::invCategoryNone(), kNoCategory);
    for (const ProductCategoryRow& c : _categories) {
        const QString id = c.id;
        if (!id.isEmpty()) {
            const QString name = nameOrDash(c.name);
            _category->addItem(name, id);
            _category->setItemData(_category->count() - 1, name, Qt::ToolTipRole);
        }
    }
    const int shownCategory = _category->findData(_selectedCategory);
    _category->setCurrentIndex(shownCategory >= 0 ? shownCategory : 0);

    _warehouse->clear();
    for (const WarehouseRow& w : _warehouses) {
        const QString id = w.id;
        if (!id.isEmpty()) {
            _warehouse->addItem(nameOrDash(w.name), id);
        }
    }
    _warehouse->setCurrentIndex(_selectedWarehouseId.isEmpty() ? -1 : _warehouse->findData(_selectedWarehouseId));
    _warehouse->setEnabled(!_warehouses.empty());
}

// --------------------------------------------------------------- search --

void InventoryPriceEditPage::_onQueryChanged(const QString& text) {
    _debounce.stop();
    const QString q = text.trimmed();
    if (q.isEmpty()) {
        _showResults({});
        return;
    }
    _pendingQuery = q;
    _debounce.start();
}

void InventoryPriceEditPage::_runSearch(const QString& query) {
    _searching = true;
    _refreshBusy();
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
    std::vector<ProductRow> exact;
    for (const ProductRow& row : rows) {
        const QString barcode = row.barcode.value_or(QString()).trimmed();
        if (!barcode.isEmpty() && barcode.compare(query, Qt::CaseInsensitive) == 0) {
            exact.push_back(row);
        }
    }
    if (exact.size() == 1) {
        _addProduct(exact.front());
        return;
    }
    _showResults(std::move(rows));
    _searching = false;
    _refreshBusy();
}

void InventoryPriceEditPage::_submitSearch() {
    const QString text = _search->text().trimmed();
    if (text.isEmpty()) {
        return;
    }
    if (_resultRows.size() != 1) {
        QPointer<InventoryPriceEditPage> self(this);
        _runSearch(text);
        if (!self || _resultRows.size() != 1) {
            return;
        }
    }
    const ProductRow row = _resultRows.front();
    _addProduct(row);
}

void InventoryPriceEditPage::_showResults(std::vector<ProductRow> rows) {
    _resultRows = std::move(rows);
    _results->clear();
    for (const ProductRow& row : _resultRows) {
        const QString name = nameOrDash(row.name);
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
        alignStart(title);
        texts->addWidget(title);
        if (!barcode.isEmpty()) {
            auto* sub = smallGrey(barcode, view);
            sub->setObjectName(QStringLiteral("resultBarcode"));
            texts->addWidget(sub);
        }
        h->addLayout(texts, 1);
        auto* mark = new QLabel(view);
        mark->setPixmap(KitIcons::pixmap(QStringLiteral("add_circle"), colors().catalogAccent, 22,
                                         devicePixelRatioF()));
        h->addWidget(mark);
        item->setSizeHint(view->sizeHint());
        _results->setItemWidget(item, view);
    }
    int contentHeight = 2 * _results->frameWidth();
    for (int i = 0; i < _results->count(); ++i) {
        contentHeight += _results->item(i)->sizeHint().height();
    }
    _results->setFixedHeight(std::min(220, std::max(contentHeight, 40)));
    _results->setVisible(!_resultRows.empty());
}

void InventoryPriceEditPage::_clearSearchField() {
    _search->clear();
    _showResults({});
    _searching = false;
    _refreshBusy();
    _search->setFocus(Qt::OtherFocusReason);
}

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
    PriceEditLine probe = PriceEditLine::fromProductRow(row, std::nullopt);
    std::optional<double> stock;
    if (!probe.isService) {
        stock = _stockForProduct(id, probe.stockBaseline);
    }
    _appendLine(PriceEditLine::fromProductRow(row, stock));
    _clearSearchField();
}

double InventoryPriceEditPage::_stockForProduct(const QString& productId, double fallback) {
    if (_selectedWarehouseId.isEmpty()) {
        return fallback;
    }
    try {
        const std::vector<QVariantMap> rows = _service.inventory().listProductStock(productId, _selectedWarehouseId);
        if (rows.empty()) {
            return 0;
        }
        const QVariant q = rows.front().value(QStringLiteral("qty"));
        return (!q.isValid() || q.isNull()) ? 0.0 : q.toDouble();
    } catch (const std::exception&) {
        return fallback;
    }
}

// ---------------------------------------------------- category, warehouse --

void InventoryPriceEditPage::_onCategorySelected(int index) {
    const QString value = _category->itemData(index).toString();
    _selectedCategory = value;
    if (!value.isEmpty()) {
        _addProductsFromCategory(value);
    }
}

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
            const auto known = quantities.constFind(id);
            _appendLine(PriceEditLine::fromProductRow(
                row, known != quantities.constEnd() ? std::optional<double>(*known) : std::nullopt));
            ++added;
        }
        _loadingCategory = false;
        _showResults({});
        _refreshBusy();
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
        if (!self) {
            return;
        }
        line->data.stockBaseline = qty;
        line->quantityText = PriceEditLine::numberText(qty);
        if (line->quantityField) {
            line->quantityField->setText(line->quantityText);
        }
    }
}

// ---------------------------------------------------------------- lines --

bool InventoryPriceEditPage::_showQuantity() const { return _service.context().permissions().canManageProductsBasic(); }

void InventoryPriceEditPage::_appendLine(const PriceEditLine& data) {
    auto line = std::make_shared<Line>();
    line->data = data;
    line->saleText = PriceEditLine::numberText(data.salePriceWhenAdded);
    line->costText = PriceEditLine::numberText(data.costPriceWhenAdded);
    line->quantityText = PriceEditLine::numberText(data.stockBaseline);
    _lines.push_back(line);
    if (!_compact && !_header) {
        _header = _buildTableHeader();
        _linesLayout->insertWidget(0, _header);
        _header->show();
    }
    const int position = static_cast<int>(_lines.size());
    line->view = _compact ? _buildLineCard(line, position) : _buildTableRow(line, position);
    _linesLayout->insertWidget(_linesLayout->count() - 1, line->view);
    line->view->show();
    _refreshLinesState();
}

void InventoryPriceEditPage::_rebuildLines() {
    for (const LinePtr& line : _lines) {
        delete line->view;
    }
    delete _header;
    _header = nullptr;
    if (!_compact && !_lines.empty()) {
        _header = _buildTableHeader();
        _linesLayout->insertWidget(0, _header);
        _header->show();
    }
    int position = 0;
    for (const LinePtr& line : _lines) {
        ++position;
        line->view = _compact ? _buildLineCard(line, position) : _buildTableRow(line, position);
        _linesLayout->insertWidget(_linesLayout->count() - 1, line->view);
        line->view->show();
    }
    _refreshLinesState();
}

QWidget* InventoryPriceEditPage::_buildTableHeader() {
    auto* header = new QFrame(_linesHost);
    header->setObjectName(QStringLiteral("priceEditTableHeader"));
    header->setStyleSheet(QStringLiteral("#priceEditTableHeader { background: %1; border-radius: 8px; }")
                              .arg(css(colors().catalogTableHeader)));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(8);
    auto* number = boldLabel(L::priceEditColNumber(), header);
    number->setFixedWidth(kPositionColumnWidth);
    h->addWidget(number);
    h->addWidget(boldLabel(L::priceEditColProduct(), header), 3);
    h->addWidget(boldLabel(L::invSalePrice(), header), 2);
    h->addWidget(boldLabel(L::invCostPrice(), header), 2);
    if (_showQuantity()) {
        auto* qty = boldLabel(L::priceEditQuantityLabel(), header);
        qty->setObjectName(QStringLiteral("priceEditQuantityHeader"));
        h->addWidget(qty, 2);
    }
    auto* spacer = new QWidget(header);
    spacer->setFixedWidth(kRemoveColumnWidth);
    h->addWidget(spacer);
    return header;
}

QLineEdit* InventoryPriceEditPage::_numField(const QString& text, const QString& objectName,
                                             std::function<void(const QString&)> onEdit) {
    auto* field = new QLineEdit(text);
    field->setObjectName(objectName);
    field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    field->setValidator(numericFilter(field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(34);
    field->setMinimumWidth(70);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 0 6px; "
                                        "background: %2; } QLineEdit:focus { border: 1.4px solid %3; }")
                             .arg(css(colors().fieldLine), css(colors().fieldBackground), css(colors().catalogAccent)));
    connect(field, &QLineEdit::textChanged, field, [onEdit](const QString& t) { onEdit(t); });
    return field;
}

QPushButton* InventoryPriceEditPage::_removeButton(const LinePtr& line) {
    auto* remove = new QPushButton;
    remove->setObjectName(QStringLiteral("lineRemove"));
    remove->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), colors().errorText, 20));
    remove->setToolTip(L::priceEditRemoveTooltip());
    remove->setFlat(true);
    remove->setFixedSize(kRemoveColumnWidth - 4, 34);
    std::weak_ptr<Line> weak = line;
    connect(remove, &QPushButton::clicked, this, [this, weak]() {
        if (LinePtr l = weak.lock()) {
            _removeLine(l);
        }
    });
    return remove;
}

QWidget* InventoryPriceEditPage::_buildTableRow(const LinePtr& line, int position) {
    auto* row = new QFrame(_linesHost);
    row->setObjectName(QStringLiteral("priceEditRow"));
    row->setStyleSheet(QStringLiteral("#priceEditRow { border-bottom: 1px solid %1; }").arg(css(colors().lineSoft)));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    h->setSpacing(8);
    line->position = new QLabel(QString::number(position), row);
    line->position->setObjectName(QStringLiteral("linePosition"));
    alignStart(line->position);
    line->position->setFixedWidth(kPositionColumnWidth);
    h->addWidget(line->position);

    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* name = boldLabel(line->data.name, row);
    name->setObjectName(QStringLiteral("lineName"));
    name->setToolTip(line->data.name);
    name->setMinimumWidth(40);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name);
    if (!line->data.barcode.isEmpty()) {
        auto* barcode = smallGrey(line->data.barcode, row);
        barcode->setObjectName(QStringLiteral("lineBarcode"));
        barcode->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        names->addWidget(barcode);
    }
    h->addLayout(names, 3);

    std::weak_ptr<Line> weak = line;
    auto* sale = _numField(line->saleText, QStringLiteral("lineSale"), [weak](const QString& t) {
        if (auto l = weak.lock()) l->saleText = t;
    });
    auto* cost = _numField(line->costText, QStringLiteral("lineCost"), [weak](const QString& t) {
        if (auto l = weak.lock()) l->costText = t;
    });
    sale->setParent(row);
    cost->setParent(row);
    h->addWidget(sale, 2);
    h->addWidget(cost, 2);
    if (_showQuantity()) {
        if (line->data.isService) {
            auto* note = smallGrey(L::invQtyDisabledService(), row);
            note->setObjectName(QStringLiteral("lineServiceNoQty"));
            note->setWordWrap(true);
            note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            h->addWidget(note, 2);
        } else {
            line->quantityField = _numField(line->quantityText, QStringLiteral("lineQty"), [weak](const QString& t) {
                if (auto l = weak.lock()) l->quantityText = t;
            });
            line->quantityField->setParent(row);
            h->addWidget(line->quantityField, 2);
        }
    }
    QPushButton* remove = _removeButton(line);
    remove->setParent(row);
    h->addWidget(remove);
    return row;
}

QWidget* InventoryPriceEditPage::_labelledField(const QString& label, QLineEdit* field) {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(smallGrey(label, box));
    field->setParent(box);
    v->addWidget(field);
    return box;
}

QWidget* InventoryPriceEditPage::_buildLineCard(const LinePtr& line, int position) {
    auto* card = new QFrame(_linesHost);
    card->setObjectName(QStringLiteral("priceEditCard"));
    card->setStyleSheet(QStringLiteral("#priceEditCard { border: 1px solid %1; border-radius: 12px; "
                                       "background: %2; }")
                            .arg(css(colors().lineCard), css(colors().surfaceCard)));
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(10, 8, 10, 10);
    outer->setSpacing(6);

    auto* top = new QHBoxLayout;
    QPushButton* remove = _removeButton(line);
    remove->setParent(card);
    top->addWidget(remove, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* name = boldLabel(line->data.name, card);
    name->setObjectName(QStringLiteral("lineName"));
    name->setWordWrap(true);
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name);
    if (!line->data.barcode.isEmpty()) {
        auto* barcode = smallGrey(line->data.barcode, card);
        barcode->setObjectName(QStringLiteral("lineBarcode"));
        names->addWidget(barcode);
    }
    top->addLayout(names, 1);
    line->position = new QLabel(QString::number(position), card);
    line->position->setObjectName(QStringLiteral("linePosition"));
    line->position->setAlignment(Qt::AlignCenter);
    line->position->setFixedSize(28, 28);
    line->position->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 14px; font-weight: 600;")
            .arg(css(colors().catalogAccent), css(colors().onAccent)));
    top->addWidget(line->position, 0, Qt::AlignTop);
    outer->addLayout(top);

    std::weak_ptr<Line> weak = line;
    auto* prices = new QHBoxLayout;
    prices->setSpacing(8);
    prices->addWidget(_labelledField(L::invSalePrice(), _numField(line->saleText, QStringLiteral("lineSale"),
                                                                   [weak](const QString& t) {
                                                                       if (auto l = weak.lock()) l->saleText = t;
                                                                   })),
                      1);
    prices->addWidget(_labelledField(L::invCostPrice(), _numField(line->costText, QStringLiteral("lineCost"),
                                                                   [weak](const QString& t) {
                                                                       if (auto l = weak.lock()) l->costText = t;
                                                                   })),
                      1);
    outer->addLayout(prices);
    if (_showQuantity() && !line->data.isService) {
        line->quantityField = _numField(line->quantityText, QStringLiteral("lineQty"), [weak](const QString& t) {
            if (auto l = weak.lock()) l->quantityText = t;
        });
        outer->addWidget(_labelledField(L::priceEditQuantityLabel(), line->quantityField));
    }
    // Cards stand apart from each other.
    auto* holder = new QWidget(_linesHost);
    holder->setObjectName(QStringLiteral("priceEditCardHolder"));
    auto* hv = new QVBoxLayout(holder);
    hv->setContentsMargins(0, 0, 0, 8);
    card->setParent(holder);
    hv->addWidget(card);
    return holder;
}

void InventoryPriceEditPage::_removeLine(const LinePtr& line) {
    const auto it = std::find(_lines.begin(), _lines.end(), line);
    if (it == _lines.end()) {
        return;
    }
    line->removed = true;
    _lines.erase(it);
    if (line->view) {
        line->view->hide();
        line->view->deleteLater();
    }
    line->view = nullptr;
    line->quantityField = nullptr;
    if (_lines.empty() && _header) {
        _header->hide();
        _header->deleteLater();
        _header = nullptr;
    }
    _renumber();
    _refreshLinesState();
}

void InventoryPriceEditPage::_renumber() {
    int position = 0;
    for (const LinePtr& line : _lines) {
        ++position;
        if (line->position) {
            line->position->setText(QString::number(position));
        }
    }
}

void InventoryPriceEditPage::_refreshLinesState() {
    const bool any = !_lines.empty();
    _empty->setVisible(!any);
    _linesScroll->setVisible(any);
    _refreshBusy();
}

void InventoryPriceEditPage::_refreshBusy() {
    _progress->setVisible(_searching || _loadingCategory);
    _saveButton->setEnabled(!_lines.empty() && !_saving);
    _saveButton->setText(_saving ? QStringLiteral("…") : L::invPriceEditSaveAll());
}

// ----------------------------------------------------------------- save --

void InventoryPriceEditPage::_saveAll() {
    if (_lines.empty() || _saving) {
        return;
    }
    _saving = true;
    _refreshBusy();
    QPointer<InventoryPriceEditPage> self(this);
    const bool readQuantity = _showQuantity();
    const std::optional<QString> warehouse =
        _selectedWarehouseId.isEmpty() ? std::nullopt : std::optional<QString>(_selectedWarehouseId);
    // Walks a copy: a line removed meanwhile is skipped, not saved.
    const std::vector<LinePtr> lines = _lines;
    int saved = 0;
    for (const LinePtr& line : lines) {
        if (line->removed) {
            continue;
        }
        const PriceEditLine::Reading r =
            line->data.read(line->saleText, line->costText, line->quantityText, readQuantity);
        if (!r.valid) {
            _saving = false;
            _refreshBusy();
            _toast(L::invValidationNumberNonNegative(), true);
            return;
        }
        if (!r.changed()) {
            continue;
        }
        try {
            if (r.pricesChanged) {
                _service.catalog().updateProductPrices(line->data.productId, r.costPrice, r.salePrice);
            }
            if (r.quantityChanged) {
                _service.catalog().setProductStockQuantity(line->data.productId, warehouse, *r.quantity);
            }
        } catch (const std::exception& e) {
            if (self) {
                _saving = false;
                _refreshBusy();
                _toast(MasterDataDialog::failureText(e), true);
            }
            return;
        }
        if (!self) {
            return;
        }
        if (r.quantity) {
            line->data.stockBaseline = *r.quantity;
        }
        ++saved;
    }
    _saving = false;
    _refreshBusy();
    if (saved > 0) {
        _toast(L::invPriceEditSavedCount(saved), false, true);
        closePage();
    } else {
        _toast(L::invPriceEditNoChanges(), false);
    }
}

void InventoryPriceEditPage::_toast(const QString& text, bool error, bool outlivePage) {
    QWidget* context = this;
    if (outlivePage && window() && window()->parentWidget()) {
        context = window()->parentWidget();
    }
    SnackBar::show(context, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// --------------------------------------------------------------- layout --

void InventoryPriceEditPage::_applyLayoutMode() {
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    if (_layoutKnown && compact == _compact) {
        return;
    }
    _layoutKnown = true;
    _compact = compact;
    _layoutFilterBar();
    _rebuildLines();
}

void InventoryPriceEditPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyLayoutMode();
}

void InventoryPriceEditPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _applyLayoutMode();
    if (!_focusScheduled) {
        _focusScheduled = true;
        _focusTimer.start();
    }
}

// --------------------------------------------------------------- opener --

void showInventoryPriceEditDialog(AccountingService& service, QWidget* parent, bool hardwareScannerEnabled) {
    if (!service.context().permissions().canEditProductPrices()) {
        SnackBar::show(parent, L::invNoPricePerm(), SnackBar::Kind::Error);
        return;
    }
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("inventoryPriceEditDialog"));
    dialog.setModal(true);
    dialog.setWindowTitle(L::invBulkPricesTitle());
    dialog.setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    QSize area(1280, 800);
    if (parent && parent->window()) {
        area = parent->window()->size();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableSize();
    }
    dialog.resize(std::min(1180, std::max(360, area.width() * 94 / 100)),
                  std::min(820, std::max(480, area.height() * 92 / 100)));

    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QFrame(&dialog);
    header->setObjectName(QStringLiteral("priceEditDialogHeader"));
    header->setStyleSheet(QStringLiteral("#priceEditDialogHeader { background: %1; } QLabel { color: %2; }")
                              .arg(css(colors().catalogAccent), css(colors().onAccent)));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 8, 8);
    auto* title = boldLabel(L::invBulkPricesTitle(), header);
    title->setObjectName(QStringLiteral("priceEditDialogTitle"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.15);
    title->setFont(tf);
    headerRow->addWidget(title, 1);
    auto* close = new QPushButton(header);
    close->setObjectName(QStringLiteral("priceEditDialogClose"));
    close->setIcon(KitIcons::icon(QStringLiteral("close"), colors().onAccent, 20));
    close->setToolTip(L::close());
    close->setFlat(true);
    headerRow->addWidget(close);
    outer->addWidget(header);

    auto* page = new InventoryPriceEditPage(service, [&dialog]() { dialog.accept(); }, hardwareScannerEnabled, &dialog);
    QObject::connect(close, &QPushButton::clicked, page, [page]() { page->closePage(); });
    outer->addWidget(page, 1);
    dialog.exec();
}
