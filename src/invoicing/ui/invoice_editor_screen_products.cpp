// The products side of the invoice editor: the search field's suggestions
// and keys, the browse panel's content and its filters, favourites, and
// the add-product form.
#include "invoicing/ui/invoice_editor_screen.h"

#include "catalog/catalog_service.h"
#include "catalog/product_editor_save.h"
#include "catalog/ui/add_product_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/product_suggestion_ranking.h"
#include "invoicing/ui/editor_suggestion_list.h"
#include "invoicing/ui/invoice_editor_search_bar.h"
#include "invoicing/ui/product_browse_panel.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <exception>

using L = AppLocalizations;

namespace {
// The suggestion list: 480 wide (the window less 32 when compact), at
// least 260 (200), at most 260 high.
constexpr int kEditorSuggestionWidth = 480;
constexpr int kEditorSuggestionMaxHeight = 260;
}  // namespace

// ---------------------------------------------------------------- suggestions

bool InvoiceEditorScreen::browseFiltersInPanel() const {
    // True when the window is wide and the panel is switched on and not folded. The panel then
    // filters by the same search text, so the suggestion list stays away; refreshBrowse uses the
    // same test to see whether the panel is on view.
    return !_compact && _showInlineProductBrowse && !_browseFolded;
}

QStringList InvoiceEditorScreen::productSuggestionIds(const QString& text) const {
    if (browseFiltersInPanel()) {
        return {};
    }
    // In browse mode only the fetched page is held in memory, so suggestions come from that page
    // and not from the whole catalogue.
    const std::vector<ProductRow>& source = _rows.sqlBrowseMode() ? _rows.sqlBrowseRows() : _rows.products();
    return ProductSuggestionRanking::suggestionIds(
        source, text, ProductSuggestionRanking::lineUsage(_book.lines()), _rows.recentProductIds(),
        [this](const QString& id) { return _rows.row(id); });
}

void InvoiceEditorScreen::refreshSuggestions() {
    if (!_suggestions) {
        return;
    }
    // The list opens for typed text in the focused field; Down opens it on
    // an empty field.
    if (browseFiltersInPanel() || !_search->hasFocus() || _search->text().trimmed().isEmpty()) {
        _suggestions->hide();
        return;
    }
    QList<EditorSuggestionList::Entry> entries;
    for (const QString& id : productSuggestionIds(_search->text())) {
        const ProductRow* row = _rows.row(id);
        // The ranking returns ids only; one without a row has nothing to display and is passed
        // over.
        if (!row) {
            continue;
        }
        QStringList meta;
        // Purchases show sale price and cost beside the name; a sale entry carries the barcode
        // alone, if there is one.
        if (!isSale()) {
            meta << productPriceLine(*row);
        }
        const QString barcode = row->barcode.value_or(QString()).trimmed();
        if (!barcode.isEmpty()) {
            meta << L::txEditorSuggestionBarcode(barcode);
        }
        entries.push_back({id, row->name.isEmpty() ? QStringLiteral("-") : row->name, meta.join(QStringLiteral(" · "))});
    }
    _suggestions->setEntries(entries);
    const int windowWidth = static_cast<int>(LayoutBreakpoints::windowSizeOf(this).width());
    // A compact window 400 wide gives at most 368; any wider layout uses the fixed width.
    const int maxWidth = _compact ? windowWidth - 32 : kEditorSuggestionWidth;
    _suggestions->showUnder(_search, _compact ? 200 : 260, maxWidth, kEditorSuggestionMaxHeight);
}

void InvoiceEditorScreen::pickSuggestion(const QString& productId) {
    const ProductRow* row = _rows.row(productId);
    if (!row) {
        return;
    }
    // Copied because adding the product may change the row store, which would leave the pointer
    // dangling.
    const ProductRow copy = *row;
    QPointer<InvoiceEditorScreen> self(this);
    addProductAsChosen(copy);
    // The screen may be gone once the product has been added, so the field is touched only if it
    // still exists.
    if (self) {
        clearSearchAndRefocus();
    }
}

// Returning true keeps a key from the search field, which happens only when the suggestion list
// has used it. All other events go on to the base class.
bool InvoiceEditorScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _search && _suggestions) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Only single printable characters are timed: arrows and modifiers carry no text, and
            // a held key repeats without being typed. The key is not consumed, so the field still
            // receives it.
            if (key->text().size() == 1 && key->text().at(0).isPrint() && !key->isAutoRepeat()) {
                _searchBurst.keyTyped(HardwareBarcodeScanner::instance().nowUs());
            }
            // Down opens the list only while it is hidden. Once it is visible, the same key falls
            // through to handleFieldKey below.
            if (key->key() == Qt::Key_Down && !_suggestions->isVisible() && !browseFiltersInPanel()) {
                // The whole ranked list, best first.
                QList<EditorSuggestionList::Entry> entries;
                for (const QString& id : productSuggestionIds(_search->text())) {
                    if (const ProductRow* row = _rows.row(id)) {
                        entries.push_back({id, row->name, QString()});
                    }
                }
                _suggestions->setEntries(entries);
                _suggestions->showUnder(_search, _compact ? 200 : 260,
                                        _compact ? int(LayoutBreakpoints::windowSizeOf(this).width()) - 32
                                                 : kEditorSuggestionWidth,
                                        kEditorSuggestionMaxHeight);
                return true;
            }
            if (_suggestions->handleFieldKey(key)) {
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            _suggestions->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InvoiceEditorScreen::onSearchTextChanged() {
    if (_search->text().isEmpty()) {
        // An emptied field starts a new burst, so old key times are not counted with the next
        // text.
        _searchBurst.reset();
    }
    // In browse mode the rows follow the text after the pause; the list is
    // ranked again when they arrive.
    if (!_rows.sqlBrowseMode() || _search->text().trimmed().isEmpty()) {
        refreshSuggestions();
    }
    if (_rows.sqlBrowseMode()) {
        // A scan writes its code and clears the field again at once: no
        // query when the text is back to what the rows show.
        if (_search->text().trimmed() == _lastBrowseQuery) {
            _browseDebounce->stop();
        } else {
            // Starting a running timer begins its wait anew, so quick typing leads to one query
            // after the last key.
            _browseDebounce->start();
        }
    } else {
        refreshBrowse();
    }
}

// ---------------------------------------------------------------- browse panel

QString InvoiceEditorScreen::productPriceLine(const ProductRow& row) const {
    // A sale shows the one price that _book gives for the product. A purchase needs both figures,
    // the sale price and the cost.
    if (isSale()) {
        return _money.format(_book.productPrice(row));
    }
    return L::colPrice() + QStringLiteral(" ") + _money.format(_book.salePriceOf(row)) + QStringLiteral(" · ") +
           L::colCost() + QStringLiteral(" ") + _money.format(row.costPrice);
}

QString InvoiceEditorScreen::productSubtitle(const ProductRow& row) const {
    QStringList parts;
    // The cost is listed here for sales only, as a purchase already has it in the price line. With
    // no quantity shown either, a purchase gets an empty subtitle.
    if (isSale()) {
        parts << L::colCost() + QStringLiteral(" ") + _money.format(row.costPrice);
    }
    if (_config.uiPrefs.showQtyInProductPicker()) {
        parts << L::availableQty(row.stockQty);
    }
    return parts.join(QStringLiteral(" · "));
}

void InvoiceEditorScreen::refreshBrowse() {
    if (!_browse) {
        return;
    }
    // A hidden panel is brought up to date when it is shown again.
    if (_loadedOnce && !browseFiltersInPanel()) {
        _browseStale = true;
        return;
    }
    _browseStale = false;
    const std::vector<ProductRow> source = _rows.effectiveBrowseSource();
    std::vector<ProductRow> shown = _rows.filterBrowseRows(source, _search->text());
    ProductBrowsePanel::Content c;
    // Worked out from the source before the search text narrows it, so it does not shrink as the
    // user types.
    c.total = _rows.browseTotal(source);
    if (shown.empty()) {
        // The order of the tests matters: the favourites message fits only while no text is typed,
        // since with text the search is the nearer reason for an empty panel.
        if (_rows.favoritesOnly() && _search->text().trimmed().isEmpty()) {
            c.emptyText = L::txNoFavoriteProductsYet();
        } else if (!_search->text().trimmed().isEmpty()) {
            c.emptyText = L::txNoProductMatch();
        } else {
            c.emptyText = L::txBrowseNoProducts();
        }
    }
    // Moves the rows away, so the test for an empty list has to come before this.
    c.rows = std::move(shown);
    // Both functions hold this, so the panel may call them only while the screen exists.
    c.priceLabelFor = [this](const ProductRow& r) { return productPriceLine(r); };
    c.subtitleFor = [this](const ProductRow& r) { return productSubtitle(r); };
    c.loading = _sqlBrowseLoading;
    c.favoritesOnly = _rows.favoritesOnly();
    c.gridView = _browseGridView;
    // The switch is offered only for a sale from a warehouse other than the default one. Its
    // caption names what a press will do: while products without stock are shown, it offers to
    // hide them.
    if (isSale() && selectedIsNonDefaultWarehouse()) {
        c.zeroStockToggleText = _showZeroStockProducts ? L::txBrowseHideZeroStock() : L::txBrowseShowAll();
    }
    _browse->setContent(std::move(c));
}

void InvoiceEditorScreen::setShowInlineProductBrowse(bool on) {
    _showInlineProductBrowse = on;
    applyLayoutForWidth();
    refreshLines();
}

void InvoiceEditorScreen::setBrowseGridView(bool on) {
    _browseGridView = on;
    refreshBrowse();
}

void InvoiceEditorScreen::toggleFavoritesBrowseFilter() {
    _rows.setFavoritesOnly(!_rows.favoritesOnly());
    // Turning the filter on opens the panel, as its effect would otherwise be out of sight.
    // Turning it off leaves the panel open.
    if (_rows.favoritesOnly() && !_showInlineProductBrowse) {
        setShowInlineProductBrowse(true);
    }
    // In browse mode the rows held are one page picked with the old filter, so they must be
    // queried again.
    if (_rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
    }
    refreshBrowse();
}

void InvoiceEditorScreen::setShowZeroStockProducts(bool on) {
    _showZeroStockProducts = on;
    updateRules();
    refreshBrowse();
}

void InvoiceEditorScreen::toggleProductFavorite(const ProductRow& row) {
    const bool next = !row.isFavorite;
    try {
        _service.catalog().setProductFavorite(row.id, next);
    } catch (const std::exception& e) {
        showNotice(UserErrorText::of(e), true);
        return;
    }
    // The row in memory follows only after the catalogue accepted the change, so a failed save
    // leaves the old mark on screen.
    _rows.setFavorite(row.id, next);
    refreshBrowse();
}

void InvoiceEditorScreen::refreshBrowseToggle() {
    if (!_searchBar) {
        return;
    }
    // The first value says whether the toggle applies, which it does not in a compact or folded
    // layout; the second is its current state.
    _searchBar->setBrowseToggle(!_compact && !_browseFolded, _showInlineProductBrowse);
}

void InvoiceEditorScreen::showAddProductDialog() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(this, L::invNoAddPerm(), SnackBar::Kind::Error);
        return;
    }
    const std::optional<AppUserSession> session = _service.context().session();
    // Saving needs a session to pass on, so without one the form is not opened at all.
    if (!session) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    // The leading colons pick the free function; a plain call would find this member of the same
    // name, which takes no arguments.
    const std::optional<AddProductDialogResult> result = ::showAddProductDialog(
        this, _service, isSale() ? AddProductDialogVariant::saleInvoice : AddProductDialogVariant::purchaseInvoice,
        std::nullopt, _selectedWarehouseId);
    if (!result || !self) {
        return;
    }
    try {
        // With no warehouse selected, an empty id is passed on.
        ProductEditorSave::createProduct(_service.catalog(), *session, *result, _selectedWarehouseId.value_or(QString()));
        // Reads the catalogue again so that the new product appears in the rows. It runs only
        // after createProduct has returned, since a failed save jumps to the handler below.
        reload();
    } catch (const std::exception& e) {
        if (self) {
            showNotice(UserErrorText::of(e), true);
        }
        return;
    }
    if (self) {
        showNotice(L::invProductAdded());
    }
}
