/*
 * Shows a product list in one widget and keeps it in step with search, sorting, paging, warehouse
 * and layout changes. The constructor builds a loading view and a content view, connects the
 * signals and ends with load(), which shows one of the two. Changes are first recorded in _query,
 * _sort, the display flags or _session, and _rebuild then filters, sorts and hands the rows to the
 * one model that both the table and the cards draw from. While _loading is true _rebuild does
 * nothing, so it has to be cleared before the first rows can appear.
 */
#include "inventory/ui/inventory_products_browse_page.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/browse/product_bulk_deletion.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/product_browse_item_delegate.h"
#include "inventory/ui/product_browse_table_model.h"
#include "inventory/ui/product_thumbnail_cache.h"
#include "inventory/ui/warehouse_picker_chip.h"
#include "invoicing/barcode_scan_match.h"
#include "l10n/app_localizations.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// Column widths (narrow, wide) after the name column.
struct Widths {
    int description, category, unit, price, cost, quantity;
};
// With the cost column the narrow set adds up to 522 pixels and the wide set to 646; without it
// they come to 430 and 538.
constexpr Widths kNarrow{110, 88, 72, 92, 92, 68};
constexpr Widths kWide{148, 112, 90, 108, 108, 80};
} // namespace

// The initializers after _inputs read the member and not the parameter, which has been moved from
// by then; this relies on _inputs being declared before _session and _money. The decimals are kept
// within 0 to 5, so 7 becomes 5 and -1 becomes 0.
InventoryProductsBrowsePage::InventoryProductsBrowsePage(AccountingService& service, Inputs inputs, QWidget* parent)
    : QWidget(parent), _service(service), _inputs(std::move(inputs)),
      _session(service.catalog(), service.inventory()),
      _money(_inputs.currencyCode, std::clamp(_inputs.currencyDecimals, 0, 5)) {
    setObjectName(QStringLiteral("inventoryProductsBrowsePage"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    // The preference is stored in the negative, as hiding, and is turned round here.
    _showImages = !_inputs.uiPreferences.inventoryHideImagesInBrowseTable();
    _showBarcode = _inputs.uiPreferences.inventoryShowBarcodeInBrowseTable();
    const AppStyleColors& c = AppTheme::instance().colors();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->setSpacing(6);

    // The loading view and the content view share the root layout, and load() hides one when it
    // shows the other.
    _loadingView = new QWidget(this);
    auto* lv = new QVBoxLayout(_loadingView);
    lv->addStretch();
    _loadingLabel = new QLabel(_loadingView);
    _loadingLabel->setObjectName(QStringLiteral("browseLoadingLabel"));
    _loadingLabel->setAlignment(Qt::AlignCenter);
    _loadingLabel->setWordWrap(true);
    _loadingLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(AppDesign::css(c.textMuted)));
    lv->addWidget(_loadingLabel);
    auto* spinner = new QProgressBar(_loadingView);
    // load() finds the bar by this name and uses the result directly, so the name must change in
    // both places together.
    spinner->setObjectName(QStringLiteral("browseSpinner"));
    // An empty range makes Qt draw a busy bar without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(180, 4);
    lv->addWidget(spinner, 0, Qt::AlignHCenter);
    _retry = new QPushButton(L::invLoadRetry(), _loadingView);
    _retry->setObjectName(QStringLiteral("browseRetry"));
    UiStyleTokens::applyPrimaryButtonStyle(_retry);
    lv->addWidget(_retry, 0, Qt::AlignHCenter);
    lv->addStretch();
    connect(_retry, &QPushButton::clicked, this, &InventoryProductsBrowsePage::load);
    root->addWidget(_loadingView, 1);

    _content = new QWidget(this);
    auto* col = new QVBoxLayout(_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    _warehouseRow = new QWidget(_content);
    auto* wr = new QHBoxLayout(_warehouseRow);
    wr->setContentsMargins(4, 0, 4, 0);
    _warehouseCaption = new QLabel(_warehouseRow);
    _warehouseCaption->setObjectName(QStringLiteral("browseWarehouseCaption"));
    _warehouseCaption->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppDesign::css(c.textSecondary)));
    wr->addWidget(_warehouseCaption);
    _showAllButton = new QPushButton(_warehouseRow);
    _showAllButton->setObjectName(QStringLiteral("browseShowAll"));
    _showAllButton->setFlat(true);
    _showAllButton->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(AppDesign::css(AppTheme::instance().seedColor())));
    connect(_showAllButton, &QPushButton::clicked, this, [this] { setShowAllInWarehouse(!_session.showAllInWarehouse()); });
    wr->addWidget(_showAllButton);
    wr->addStretch();
    col->addWidget(_warehouseRow);
    _pagingCaption = new QLabel(_content);
    _pagingCaption->setObjectName(QStringLiteral("browsePagingCaption"));
    _pagingCaption->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(c.textMuted)));
    _pagingCaption->setContentsMargins(4, 0, 4, 0);
    col->addWidget(_pagingCaption);
    _moreProgress = new QProgressBar(_content);
    _moreProgress->setRange(0, 0);
    _moreProgress->setTextVisible(false);
    _moreProgress->setFixedHeight(2);
    _moreProgress->setVisible(false);
    col->addWidget(_moreProgress);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(4);
    _scanButton = new QToolButton(_content);
    _scanButton->setObjectName(QStringLiteral("browseScanButton"));
    _scanButton->setIcon(KitIcons::icon(QStringLiteral("qr_scanner"), AppTheme::instance().seedColor(), 22));
    _scanButton->setIconSize(QSize(22, 22));
    _scanButton->setAutoRaise(true);
    _scanButton->setToolTip(QStringLiteral("F3 — ") + L::invBrowseSearchLabel());
    searchRow->addWidget(_scanButton);
    _search = new QLineEdit(_content);
    _search->setObjectName(QStringLiteral("browseSearch"));
    _search->setPlaceholderText(L::invSearchHint());
    _search->setToolTip(L::invBrowseSearchLabel());
    _search->setMinimumHeight(40);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), c.textSecondary, 18), QLineEdit::TrailingPosition);
    searchRow->addWidget(_search, 1);
    _clearButton = new QToolButton(_content);
    _clearButton->setObjectName(QStringLiteral("browseClear"));
    _clearButton->setIcon(KitIcons::icon(QStringLiteral("close"), c.textSecondary, 16));
    _clearButton->setAutoRaise(true);
    _clearButton->setToolTip(L::priceEditClearTooltip());
    _clearButton->setVisible(false);
    searchRow->addWidget(_clearButton);
    col->addLayout(searchRow);

    // Both views share this model, so changing between table and cards needs no second copy of the
    // rows.
    _model = new ProductBrowseTableModel(this);
    _stack = new QStackedWidget(_content);
    _table = new QTableView(_stack);
    _table->setObjectName(QStringLiteral("browseTable"));
    _table->setModel(_model);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setAlternatingRowColors(true);
    _table->setWordWrap(true);
    _table->setMouseTracking(true);
    _table->verticalHeader()->setVisible(false);
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->horizontalHeader()->setFixedHeight(40);
    // Qt's own sorting is not switched on. A header click goes to chooseSortColumn, and the rows
    // reach the model already sorted; the indicator just displays the state of _sort.
    _table->horizontalHeader()->setSectionsClickable(true);
    _table->horizontalHeader()->setSortIndicatorShown(true);
    _table->horizontalHeader()->setHighlightSections(false);
    // With the bar permanently present the viewport width does not depend on the number of rows,
    // so the column widths stay put while a search shortens the list.
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling by pixel matters to _onScroll as well: it compares bar values with
    // kNextPageDistance, which would count rows instead of pixels in the per-item mode. The cards
    // below need the same setting.
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; font-weight: 700; padding: 4px; border: none;"
                                         " border-bottom: 1px solid %2; }")
                              .arg(AppDesign::css(c.catalogTableHeader), AppDesign::css(c.lineSoft)));
    _tableDelegate = new ProductBrowseItemDelegate(ProductBrowseItemDelegate::Mode::Table, _model, this);
    _table->setItemDelegate(_tableDelegate);
    _stack->addWidget(_table);
    _cards = new QListView(_stack);
    _cards->setObjectName(QStringLiteral("browseCards"));
    _cards->setModel(_model);
    _cards->setModelColumn(0);
    _cards->setSelectionMode(QAbstractItemView::NoSelection);
    _cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _cards->setUniformItemSizes(false);
    _cards->setFrameShape(QFrame::NoFrame);
    _cardDelegate = new ProductBrowseItemDelegate(ProductBrowseItemDelegate::Mode::Card, _model, this);
    _cards->setItemDelegate(_cardDelegate);
    _stack->addWidget(_cards);
    // The third page of the stack, used in place of both views when no row is left to show.
    _empty = new QLabel(_stack);
    _empty->setObjectName(QStringLiteral("browseEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; padding: 24px;").arg(AppDesign::css(c.catalogEmptyText)));
    _stack->addWidget(_empty);
    col->addWidget(_stack, 1);
    root->addWidget(_content, 1);

    _debounce = new QTimer(this);
    // start() on a running timer restarts it, so the paged search runs once, 250 ms after the last
    // change of the text.
    _debounce->setSingleShot(true);
    _debounce->setInterval(kSearchDebounceMs);
    connect(_debounce, &QTimer::timeout, this, &InventoryProductsBrowsePage::refreshSqlBrowseProducts);
    // textChanged also fires when code sets the text, which is why applyInventorySearch blocks the
    // signals of the field.
    connect(_search, &QLineEdit::textChanged, this, &InventoryProductsBrowsePage::onQueryChanged);
    connect(_search, &QLineEdit::returnPressed, this, [this] { applyInventorySearch(_search->text()); });
    // Puts the cursor in the field, ready for a scanner that types like a keyboard. Text already
    // there is searched at once, as Enter would do.
    connect(_scanButton, &QToolButton::clicked, this, [this] {
        _search->setFocus();
        if (!_search->text().trimmed().isEmpty()) {
            applyInventorySearch(_search->text());
        }
    });
    connect(_clearButton, &QToolButton::clicked, this, [this] {
        // Clearing fires textChanged, so onQueryChanged resets the query and the rows; nothing
        // more is needed here.
        _search->clear();
        _search->setFocus();
    });
    connect(_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The actions column holds no value to sort by, so a click on its header leaves _sort
        // alone.
        if (section != _model->actionsColumn()) {
            chooseSortColumn(section);
        }
    });
    // The flag tells _onViewClicked which view and which delegate to measure the click against.
    connect(_table, &QTableView::clicked, this, [this](const QModelIndex& i) { _onViewClicked(i, false); });
    connect(_cards, &QListView::clicked, this, [this](const QModelIndex& i) { _onViewClicked(i, true); });
    connect(_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &InventoryProductsBrowsePage::_onScroll);
    connect(_cards->verticalScrollBar(), &QScrollBar::valueChanged, this, &InventoryProductsBrowsePage::_onScroll);

    if (_inputs.uiPreferences.hardwareBarcodeScannerEnabled()) {
        HardwareBarcodeScanner::instance().setEnabled(true);
        // A scan takes the same path as Enter. The guarded pointer turns one that arrives after
        // the page is gone into a no-op.
        _scanHost = new HardwareBarcodeScanHost(this, _search, [self = QPointer(this)](const QString& code) {
            if (self) {
                self->applyInventorySearch(code);
            }
        }, true);
    }
    // This comes last because load() uses the widgets created above. It also calls onChanged, so
    // the owner's callback runs before the constructor has returned and must not count on having
    // the page pointer yet.
    load();
}

InventoryProductsBrowsePage::~InventoryProductsBrowsePage() = default;

// Messages are dropped while the page is hidden, so a late result does not pop up over another
// screen.
void InventoryProductsBrowsePage::_msg(const QString& text, bool failure) {
    if (isVisible()) {
        SnackBar::show(this, text, failure ? SnackBar::Kind::Error : SnackBar::Kind::Info);
    }
}

void InventoryProductsBrowsePage::_notify() {
    if (_inputs.onChanged) {
        _inputs.onChanged();
    }
}

void InventoryProductsBrowsePage::load() {
    // The flag stays true after a failure. Until a retry succeeds, rebuilding, scrolling, resizing
    // and searching by Enter or scan all return early and the content stays hidden.
    _loading = true;
    _loadFailure.clear();
    _loadingLabel->setText(QString());
    _loadingView->findChild<QProgressBar*>(QStringLiteral("browseSpinner"))->setVisible(true);
    _retry->setVisible(false);
    _loadingView->setVisible(true);
    _content->setVisible(false);
    try {
        _session.fullLoad();
    } catch (const std::exception& e) {
        // The spinner stops and the failure is shown with a retry.
        _loadFailure = ProductBulkDeletion::actionErrorMessage(e);
        _loadingLabel->setText(_loadFailure);
        _loadingView->findChild<QProgressBar*>(QStringLiteral("browseSpinner"))->setVisible(false);
        _retry->setVisible(true);
        // The owner is told of a failure too, so that it can read isLoading() and loadFailure().
        _notify();
        return;
    }
    // This has to precede _rebuild, which returns at once while the flag is set.
    _loading = false;
    _loadingMore = false;
    _loadingView->setVisible(false);
    _content->setVisible(true);
    // Cached thumbnails are dropped before the rows are rebuilt, so a reload does not keep showing
    // pictures cached before it.
    ProductThumbnailCache::clear();
    _rebuild();
    _notify();
    if (_inputs.uiPreferences.hardwareBarcodeScannerEnabled()) {
        // The focus waits for the next turn of the event loop. When load() runs from the
        // constructor the page is not visible yet, and the visibility check would fail if it were
        // made right away.
        QTimer::singleShot(0, this, [self = QPointer(this)] {
            if (self && self->isVisible()) {
                self->_search->setFocus();
            }
        });
    }
}

// The answer is worked out anew on each call and not stored, so callers see the layout that fits
// the present size.
bool InventoryProductsBrowsePage::showsCards() const { return LayoutBreakpoints::isCompactLayout(this); }

QString InventoryProductsBrowsePage::pagingCaption() const {
    // An empty result hides the caption. The loaded and total counts describe plain paging, so
    // they are left out as soon as the query holds more than blanks.
    if (!_session.pagedMode() || !_query.trimmed().isEmpty()) {
        return {};
    }
    return L::invBrowsePagingCaption(_session.loadedProductCount(), _session.totalProductCount());
}

QString InventoryProductsBrowsePage::warehouseCaption() const {
    const QString label = _session.selectedWarehouseLabel();
    // An empty result hides the whole warehouse row, which is the case with a single warehouse or
    // when the chosen one has no label.
    if (!_session.hasMultipleWarehouses() || label.isEmpty()) {
        return {};
    }
    return L::invBrowseWarehouseCaption(label);
}

QString InventoryProductsBrowsePage::emptyText() const {
    // For a warehouse other than the default the text speaks of missing stock there, with a
    // general phrase standing in for an empty label.
    if (_session.selectedIsNonDefaultWarehouse()) {
        const QString label = _session.selectedWarehouseLabel();
        return L::invBrowseNoStockIn(label.isEmpty() ? L::invBrowseThisWarehouse() : label);
    }
    return L::invBrowseNoProducts();
}

void InventoryProductsBrowsePage::_updateCaptions() {
    const QString wh = warehouseCaption();
    _warehouseRow->setVisible(!wh.isEmpty());
    _warehouseCaption->setText(BidiText::paragraphs(wh));
    // The button lies inside the warehouse row, so it can be seen only when the caption above is
    // not empty as well.
    _showAllButton->setVisible(_session.selectedIsNonDefaultWarehouse());
    _showAllButton->setText(_session.showAllInWarehouse() ? L::invBrowseHideNoStock() : L::invBrowseShowAll());
    const QString paging = pagingCaption();
    _pagingCaption->setVisible(!paging.isEmpty());
    _pagingCaption->setText(BidiText::paragraphs(paging));
    _moreProgress->setVisible(_loadingMore);
    // The untrimmed query is used on purpose of clearing: a field with nothing but spaces still
    // offers the button, although the paging caption treats it as empty.
    _clearButton->setVisible(!_query.isEmpty());
}

// The step that the other methods end in after a change. It reads the whole state afresh, so
// callers just change the state and call it, without updating the views themselves.
void InventoryProductsBrowsePage::_rebuild() {
    if (_loading) {
        return;
    }
    QHash<QString, QString> categoryNames;
    for (const ProductCategoryRow& cat : _session.categories()) {
        categoryNames.insert(cat.id, cat.name);
    }
    ProductBrowseTableModel::Display display;
    display.showCost = _inputs.uiPreferences.showCostInInventory();
    // These two come from the page's own flags and not from the preferences, because
    // _persistToggle redraws with the new value before it has been saved.
    display.showImages = _showImages;
    display.showBarcode = _showBarcode;
    display.canTrash = _service.context().permissions().canAccessProductTrash();
    display.money = _money;
    // The scroll position is read before the model gets new rows, which can move the bar, and is
    // put back at the end. It belongs to the view about to be shown, which after a layout change
    // is not the one just left.
    const QScrollBar* bar = showsCards() ? _cards->verticalScrollBar() : _table->verticalScrollBar();
    const int keep = bar->value();
    std::vector<ProductRow> rows = _sort.sorted(_session.filteredRows(_query), categoryNames, display.showCost);
    // Emptiness is noted now, since the next line moves the rows and the category names into the
    // model.
    const bool empty = rows.empty();
    _model->setRows(std::move(rows), std::move(categoryNames), display);
    const int rowHeight = ProductBrowseItemDelegate::tableRowHeight(_showImages, _showBarcode);
    if (_table->verticalHeader()->defaultSectionSize() != rowHeight) {
        _table->verticalHeader()->setDefaultSectionSize(rowHeight);
    }
    const Qt::SortOrder order = _sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    QHeaderView* header = _table->horizontalHeader();
    // Qt moves the indicator by itself on a header click, so it is compared with _sort and set
    // again where the two differ. Setting it does not fire sectionClicked, so there is no loop.
    if (header->sortIndicatorSection() != _sort.column || header->sortIndicatorOrder() != order) {
        header->setSortIndicator(_sort.column, order);
    }
    // The columns come after setRows because their widths depend on the model's display settings
    // and column count.
    _layoutColumns();
    _updateCaptions();
    _empty->setText(emptyText());
    _stack->setCurrentWidget(empty ? static_cast<QWidget*>(_empty)
                                   : (showsCards() ? static_cast<QWidget*>(_cards) : static_cast<QWidget*>(_table)));
    // Qt limits the value to the new range: 900 kept from a long list becomes 400 if the bar now
    // ends there. A changed value fires _onScroll, which may in turn ask for the next page.
    if (!empty) {
        (showsCards() ? _cards->verticalScrollBar() : _table->verticalScrollBar())->setValue(keep);
    }
}

void InventoryProductsBrowsePage::_layoutColumns() {
    // The table is exactly as wide as its viewport: the other columns take
    // their fixed widths (narrow below 720), the actions column at least
    // kActionsWidth, the name column what is left within its limits, and
    // the actions column whatever the name column cannot use.
    constexpr int kActionsWidth = 84;
    // The viewport can have no width before it has been laid out; the width of the page less 40
    // then stands in for it, and 280 is the least that is reckoned with.
    const int viewport = _table->viewport()->width() > 0 ? _table->viewport()->width() : width() - 40;
    const int W = std::max(280, viewport);
    const bool showCost = _model->display().showCost;
    const auto othersOf = [showCost](const Widths& w) {
        return w.description + w.category + w.unit + w.price + w.quantity + (showCost ? w.cost : 0);
    };
    // Narrow below 720, and also when the wide columns would leave the name
    // less than its least.
    const bool narrow = W < 720 || W - othersOf(kWide) - kActionsWidth < 160 + (_showImages ? 54 : 0);
    const Widths& w = narrow ? kNarrow : kWide;
    const int others = othersOf(w);
    const int minName = (narrow ? 120 : 160) + (_showImages ? 54 : 0);
    const int maxName = (narrow ? 420 : 520) + (_showImages ? 54 : 0);
    // At 1400 with cost and images 670 would be left, the name stops at 574, and the stretched
    // last column grows from 84 to 180. At 600 the remainder is -6, the name still gets 174, and
    // the table scrolls sideways.
    const int name = std::clamp(W - others - kActionsWidth, minName, maxName);
    // The key holds what the widths are derived from, so a rebuild with the same layout leaves the
    // header alone. Anything new that affects a width must be added here, or the change will not
    // show.
    const QList<int> key{W, int(narrow), int(showCost), int(_showImages), _model->columnCount()};
    if (key == _columnsKey) {
        return;
    }
    _columnsKey = key;
    QHeaderView* h = _table->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setStretchLastSection(true);
    h->setMinimumSectionSize(40);
    // The counter follows the column order of the model. Without the cost column quantity moves
    // from 6 to 5 and the actions from 7 to 6.
    int c = 0;
    _table->setColumnWidth(c++, name);
    _table->setColumnWidth(c++, w.description);
    _table->setColumnWidth(c++, w.category);
    _table->setColumnWidth(c++, w.unit);
    _table->setColumnWidth(c++, w.price);
    if (showCost) {
        _table->setColumnWidth(c++, w.cost);
    }
    _table->setColumnWidth(c++, w.quantity);
    _table->setColumnWidth(c, kActionsWidth);
}

void InventoryProductsBrowsePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!_loading) {
        const bool cards = showsCards();
        const bool wasCards = _stack->currentWidget() == _cards;
        // Crossing the compact limit needs a rebuild to change the stack page. The empty label
        // serves both layouts, so while it is shown the widths alone are laid out.
        if (cards != wasCards && _stack->currentWidget() != _empty) {
            _rebuild();
        } else {
            _layoutColumns();
        }
    }
}

void InventoryProductsBrowsePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // What was built while hidden used the size of that moment, so the choice of view and the
    // widths are made again on showing.
    if (!_loading) {
        _rebuild();
    }
}

// ------------------------------------------------------------- search --

void InventoryProductsBrowsePage::onQueryChanged(const QString& text) {
    // The rows in memory are filtered at once for a quick answer. In paged mode more matches may
    // not be loaded yet, so the debounced search follows.
    _query = text;
    _session.queryChanged(text);
    _rebuild();
    if (_session.pagedMode()) {
        _debounce->start();
    }
}

void InventoryProductsBrowsePage::refreshSqlBrowseProducts() {
    // The timer may fire after the mode has changed or while a load has failed, so both are
    // checked again here.
    if (!_session.pagedMode() || _loading) {
        return;
    }
    _loadingMore = true;
    try {
        _session.refreshSearch(_query);
    } catch (const std::exception&) {
        // The rows stay as they were; no message.
    }
    // The flag is cleared after a failure as well; left set, it would make requestNextPage refuse
    // from then on.
    _loadingMore = false;
    _rebuild();
}

// Tries the text as an exact barcode first and falls back to the ordinary search when that finds
// nothing. Blank text is ignored, so an accidental Enter leaves the list as it is.
void InventoryProductsBrowsePage::applyInventorySearch(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || _loading) {
        return;
    }
    // A search still waiting from typing is cancelled, as this one takes its place.
    _debounce->stop();
    if (_search->text() != t) {
        // With signals on, setText would run onQueryChanged, which rebuilds the list and restarts
        // the timer just stopped. That is why _query is set by hand below.
        _search->blockSignals(true);
        _search->setText(t);
        _search->blockSignals(false);
    }
    _query = t;
    QPointer<InventoryProductsBrowsePage> self(this);
    const int hits = _session.applyExactBarcode(t);
    if (!self) {
        return;
    }
    if (hits > 0) {
        _rebuild();
        // One hit is confirmed with a sound and a message. Several hits are listed without either,
        // as the user still has to pick.
        if (hits == 1) {
            ProductPickSound::playIfEnabled(_inputs.uiPreferences.enableSounds());
            _msg(L::invBarcodeFoundByScan());
        }
        _search->setFocus();
        return;
    }
    // refreshSqlBrowseProducts ends in a rebuild of its own, so one is needed here in the other
    // mode alone.
    if (_session.pagedMode()) {
        refreshSqlBrowseProducts();
    } else {
        _rebuild();
    }
    // The outcome is judged on the visible rows: a single exact match is confirmed like a direct
    // hit, no match at all is reported, and several exact or merely partial matches pass without a
    // message.
    const BarcodeScanMatch match = BarcodeScanMatch::matchProducts(_session.visibleRows(), t);
    if (match.exact.size() == 1) {
        ProductPickSound::playIfEnabled(_inputs.uiPreferences.enableSounds());
        _msg(L::invBarcodeFoundByScan());
    } else if (match.exact.empty() && match.partial.empty()) {
        _msg(L::invBarcodeNotFound());
    }
    // The focus returns to the field so that the next scan or typed text lands there.
    _search->setFocus();
}

void InventoryProductsBrowsePage::focusProductSearch() {
    if (isVisible()) {
        _search->setFocus();
        // Selecting the old text lets the next input replace it.
        _search->selectAll();
    }
}

// ------------------------------------------------------------- paging --

void InventoryProductsBrowsePage::_onScroll() {
    // Scrolling fetches pages for the unfiltered list alone; a query that is more than blanks gets
    // its rows from refreshSqlBrowseProducts.
    if (!_session.pagedMode() || !_query.trimmed().isEmpty() || _loading) {
        return;
    }
    const QScrollBar* bar = showsCards() ? _cards->verticalScrollBar() : _table->verticalScrollBar();
    // A maximum of 0 means that the rows fit without scrolling. With a maximum of 2000 the next
    // page is asked for from 1680 on; with one below 320 any movement is enough.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - kNextPageDistance) {
        requestNextPage();
    }
}

void InventoryProductsBrowsePage::requestNextPage() {
    if (_loadingMore || !_session.canLoadNextPage(_query)) {
        return;
    }
    _loadingMore = true;
    try {
        _session.loadNextPage(_query);
    } catch (const std::exception&) {
        // The next scroll near the end tries again.
    }
    // Cleared before the rebuild, because restoring the scroll position there can lead back here
    // through _onScroll.
    _loadingMore = false;
    _rebuild();
}

// --------------------------------------------------- toggles and sort --

void InventoryProductsBrowsePage::chooseSortColumn(int column) {
    _sort.choose(column);
    _rebuild();
}

void InventoryProductsBrowsePage::setShowAllInWarehouse(bool on) {
    _session.setShowAllInWarehouse(on);
    _rebuild();
}

void InventoryProductsBrowsePage::toggleShowFrozenProducts() {
    _session.setShowFrozenProducts(!_session.showFrozenProducts());
    _rebuild();
    _notify();
}

void InventoryProductsBrowsePage::toggleShowImagesInTable() { _persistToggle(true, !_showImages); }

void InventoryProductsBrowsePage::toggleShowBarcodeInTable() { _persistToggle(false, !_showBarcode); }

// Shows the new state first and saves it afterwards, so the table reacts at once; a failed save
// undoes the change.
void InventoryProductsBrowsePage::_persistToggle(bool images, bool value) {
    (images ? _showImages : _showBarcode) = value;
    _rebuild();
    StoreUiPreferences::Changes changes;
    if (images) {
        // Two preferences describe the image setting and are written as opposites to keep them in
        // agreement. The constructor reads the hiding one.
        changes.inventoryShowImagesInBrowseTable = value;
        changes.inventoryHideImagesInBrowseTable = !value;
    } else {
        changes.inventoryShowBarcodeInBrowseTable = value;
    }
    const StoreUiPreferences prepared = _inputs.uiPreferences.copyWith(changes);
    QPointer<InventoryProductsBrowsePage> self(this);
    try {
        _service.context().storeSettings().patchPreferences(
            [&prepared](const StoreUiPreferences&) { return prepared; });
    } catch (const std::exception& e) {
        // The value was obtained by negating the old state, so negating it again restores what was
        // shown before. The page may be gone by now, hence the check.
        if (self) {
            (images ? _showImages : _showBarcode) = !value;
            _rebuild();
            _msg(UserErrorText::printable(e), true);
        }
        return;
    }
    // The page's copy takes the change once the save has succeeded, and the next toggle builds on
    // that copy.
    _inputs.uiPreferences = prepared;
    if (_inputs.onUiPreferencesChanged) {
        _inputs.onUiPreferencesChanged(prepared);
    }
    _notify();
}

// ---------------------------------------------------------- warehouse --

void InventoryProductsBrowsePage::promptWarehouseSelection() {
    if (!_session.hasMultipleWarehouses()) {
        return;
    }
    QPointer<InventoryProductsBrowsePage> self(this);
    WarehousePickerChip::showWarehouseSelectionSheet(this, _session.selectedWarehouseId(), _session.warehouses(),
                                                     [self](const QString& chosen) {
                                                         // The answer may arrive after the page has closed.
                                                         // An empty id counts as no choice.
                                                         if (self && !chosen.isEmpty()) {
                                                             self->onWarehouseSelected(chosen);
                                                         }
                                                     });
}

void InventoryProductsBrowsePage::onWarehouseSelected(const QString& warehouseId) {
    // When the session turns the choice down, the list stays as it is without a reload. Otherwise
    // a full load fetches the rows for the new warehouse.
    if (!_session.selectWarehouse(warehouseId)) {
        return;
    }
    load();
    _notify();
}
