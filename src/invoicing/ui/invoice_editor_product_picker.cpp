/*
 * Joins the editor's search field, suggestion list, browse panel and barcode input, and turns what
 * the user does in them into signals for the editor. Text already covered by loaded rows is ranked
 * or filtered at once; in the row store's browse mode it first waits on a timer, which then asks
 * the owner to read a page. The owner marks that read with startBrowseRead and endBrowseRead, and
 * calls the refresh methods to show the result. While the panel is on screen it filters by the
 * text and the suggestions stay shut. Lists carry product ids, and the shared store supplies the
 * row for each.
 */
#include "invoicing/ui/invoice_editor_product_picker.h"

#include "catalog/catalog_service.h"
#include "catalog/product_editor_save.h"
#include "catalog/ui/add_product_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/editor_product_row_store.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/product_suggestion_ranking.h"
#include "invoicing/ui/editor_suggestion_list.h"
#include "invoicing/ui/invoice_editor_config.h"
#include "invoicing/ui/invoice_editor_search_bar.h"
#include "invoicing/ui/product_browse_panel.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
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

// The service, row store, line book and config are kept as references and must outlive this
// object. The warehouse lookup is called without a null test, so a callable one has to be passed.
InvoiceEditorProductPicker::InvoiceEditorProductPicker(AccountingService& service, EditorProductRowStore& rows,
                                                       const InvoiceLineBook& book, const InvoiceEditorConfig& config,
                                                       EditorMoneyFormat money, PartnerPickerState& partners,
                                                       std::function<bool()> otherWarehouseSelected, QWidget* page)
    : _service(service), _rows(rows), _book(book), _config(config), _money(std::move(money)),
      _otherWarehouseSelected(std::move(otherWarehouseSelected)), _page(page) {
    // The suggestions lie over the page, under the partner field's own list.
    _suggestions = new EditorSuggestionList(page);
    // True only for a sale with credit sales switched off; a purchase gives false whatever the
    // preference says.
    const bool readOnlyPartner = side() == DocumentSide::Sale && !_config.uiPrefs.allowCreditSales();
    _searchBar = new InvoiceEditorSearchBar(partners, side(), readOnlyPartner, page, page);
    _field = _searchBar->field();
    // The filter sees a key press before the line edit does, which the Down key, the list's own
    // keys and the scan timing all rely on.
    _field->installEventFilter(this);
    _browse = new ProductBrowsePanel(page);
    _browseDebounce = new QTimer(this);
    _browseDebounce->setObjectName(QStringLiteral("editorBrowseDebounce"));
    // Each start() begins the 250 ms again, so keys at 0, 100 and 200 ms give one timeout at about
    // 450 ms.
    _browseDebounce->setSingleShot(true);
    _browseDebounce->setInterval(kBrowseDebounceMs);
    connect(_browseDebounce, &QTimer::timeout, this, &InvoiceEditorProductPicker::browsePageDue);
    connectParts();
}

// Every mode other than purchase counts as a sale, so a mode added later gets the sale's prices
// and labels until this line is changed.
DocumentSide InvoiceEditorProductPicker::side() const {
    return _config.mode == InvoiceEditorMode::purchase ? DocumentSide::Purchase : DocumentSide::Sale;
}

void InvoiceEditorProductPicker::connectParts() {
    connect(_field, &QLineEdit::textChanged, this, &InvoiceEditorProductPicker::onSearchTextChanged);
    // Enter runs the quick add on the typed text; a suggestion is taken by
    // a press on it, or by Enter once the arrows moved the highlight (the
    // list then takes the key before the field sees it).
    // A scan typed into the focused field is still a scan: exact matches only.
    connect(_field, &QLineEdit::returnPressed, this, [this] {
        const QString text = _field->text();
        // The clock must be the one eventFilter passes to keyTyped, or the times of the keys and
        // of Enter could not be compared.
        const bool scanned = _searchBurst.isScan(HardwareBarcodeScanner::instance().nowUs(), int(text.size()));
        Q_EMIT quickAddRequested(text, scanned);
    });
    // Pressing the icon is a deliberate search, so the text is reported as typed even if a scanner
    // wrote it.
    connect(_searchBar, &InvoiceEditorSearchBar::scanActionTriggered, this,
            [this] { Q_EMIT quickAddRequested(_field->text(), false); });
    connect(_suggestions, &EditorSuggestionList::picked, this, &InvoiceEditorProductPicker::suggestionPicked);
    // The flag is not flipped here: the signal asks for the opposite state, and _inlineShown
    // changes once setInlineShown is called.
    connect(_searchBar, &InvoiceEditorSearchBar::browseToggleRequested, this,
            [this] { Q_EMIT inlineBrowseToggleRequested(!_inlineShown); });

    connect(_browse, &ProductBrowsePanel::productTapped, this, &InvoiceEditorProductPicker::productTapped);
    connect(_browse, &ProductBrowsePanel::favoriteToggleRequested, this, &InvoiceEditorProductPicker::toggleFavorite);
    // The view is kept and applied here, while the favourites and zero-stock filters below are
    // only passed on to the owner.
    connect(_browse, &ProductBrowsePanel::gridViewToggleRequested, this, [this] { setGridView(!_gridView); });
    connect(_browse, &ProductBrowsePanel::favoritesFilterToggleRequested, this,
            &InvoiceEditorProductPicker::favoritesFilterToggleRequested);
    connect(_browse, &ProductBrowsePanel::zeroStockToggleRequested, this,
            &InvoiceEditorProductPicker::zeroStockToggleRequested);
    connect(_browse, &ProductBrowsePanel::closeRequested, this, [this] { Q_EMIT inlineBrowseToggleRequested(false); });
}

// ---------------------------------------------------------------- suggestions

bool InvoiceEditorProductPicker::filtersInPanel() const { return !_compact && _inlineShown && !_folded; }

// Ranks the browse rows in browse mode and the product list otherwise, also handing over the
// products on the invoice's lines and the recently used ones. The result is ids only, so callers
// look each row up again.
QStringList InvoiceEditorProductPicker::suggestionIds(const QString& text) const {
    if (filtersInPanel()) {
        return {};
    }
    const std::vector<ProductRow>& source = _rows.sqlBrowseMode() ? _rows.sqlBrowseRows() : _rows.products();
    return ProductSuggestionRanking::suggestionIds(
        source, text, ProductSuggestionRanking::lineUsage(_book.lines()), _rows.recentProductIds(),
        [this](const QString& id) { return _rows.row(id); });
}

void InvoiceEditorProductPicker::placeSuggestions() {
    // A compact window 400 wide allows 368; a wider layout stays at 480 whatever the window's
    // size.
    const int maxWidth = _compact ? int(LayoutBreakpoints::windowSizeOf(_page).width()) - 32 : kEditorSuggestionWidth;
    _suggestions->showUnder(_field, _compact ? 200 : 260, maxWidth, kEditorSuggestionMaxHeight);
}

void InvoiceEditorProductPicker::refreshSuggestions() {
    // The list opens for typed text in the focused field; Down opens it on
    // an empty field.
    if (filtersInPanel() || !_field->hasFocus() || _field->text().trimmed().isEmpty()) {
        // A refresh may follow arriving rows and not a key press, so the focus test keeps the list
        // from opening after the user has left the field.
        _suggestions->hide();
        return;
    }
    QList<EditorSuggestionList::Entry> entries;
    for (const QString& id : suggestionIds(_field->text())) {
        const ProductRow* row = _rows.row(id);
        // An id without a row in the store is left out, not shown as an empty entry.
        if (!row) {
            continue;
        }
        QStringList meta;
        if (side() == DocumentSide::Purchase) {
            // Only a purchase shows the price line here; on a sale the entry has the name and, if
            // there is one, the barcode.
            meta << productPriceLine(*row);
        }
        const QString barcode = row->barcode.value_or(QString()).trimmed();
        if (!barcode.isEmpty()) {
            meta << L::txEditorSuggestionBarcode(barcode);
        }
        entries.push_back({id, row->name.isEmpty() ? QStringLiteral("-") : row->name, meta.join(QStringLiteral(" · "))});
    }
    // The entries are set before the list is placed, since placeSuggestions shows whatever the
    // list holds.
    _suggestions->setEntries(entries);
    placeSuggestions();
}

bool InvoiceEditorProductPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _field) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat is left out because a held key sends characters at a quick, even pace
            // that could pass for a scan. Keys without a single printable character do not count
            // either.
            if (key->text().size() == 1 && key->text().at(0).isPrint() && !key->isAutoRepeat()) {
                _searchBurst.keyTyped(HardwareBarcodeScanner::instance().nowUs());
            }
            // Down opens the list only while it is hidden; once visible, the same key goes to
            // handleFieldKey below.
            if (key->key() == Qt::Key_Down && !_suggestions->isVisible() && !filtersInPanel()) {
                // The whole ranked list, best first.
                QList<EditorSuggestionList::Entry> entries;
                for (const QString& id : suggestionIds(_field->text())) {
                    if (const ProductRow* row = _rows.row(id)) {
                        entries.push_back({id, row->name, QString()});
                    }
                }
                _suggestions->setEntries(entries);
                placeSuggestions();
                return true;
            }
            // Returning true keeps the key from the field, so an Enter the list has taken does not
            // also fire returnPressed and a quick add.
            if (_suggestions->handleFieldKey(key)) {
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            _suggestions->hide();
        }
    }
    return QObject::eventFilter(watched, event);
}

void InvoiceEditorProductPicker::onSearchTextChanged() {
    if (_field->text().isEmpty()) {
        // Key times of the old text must not count towards the next one typed into the emptied
        // field.
        _searchBurst.reset();
    }
    // In browse mode the rows follow the text after the pause; the list is
    // ranked again when they arrive.
    if (!_rows.sqlBrowseMode() || _field->text().trimmed().isEmpty()) {
        // With blank text in browse mode this hides the list at once, without waiting for the
        // pause.
        refreshSuggestions();
    }
    if (_rows.sqlBrowseMode()) {
        // A scan writes its code and clears the field again at once: no
        // query when the text is back to what the rows show.
        if (_field->text().trimmed() == _lastBrowseQuery) {
            // An earlier character may have started the timer, so it has to be stopped, or
            // browsePageDue would fire for a text whose rows were already asked for.
            _browseDebounce->stop();
        } else {
            _browseDebounce->start();
        }
    } else {
        // Here the rows are filtered in memory, so no pause is needed.
        refreshBrowse();
    }
}

void InvoiceEditorProductPicker::hostScanner() {
    if (_scanHost) {
        return;
    }
    // Codes from the host are reported as scans directly, without the key timing test used for
    // text in the field.
    _scanHost = new HardwareBarcodeScanHost(_page, _field,
                                            [this](const QString& code) { Q_EMIT quickAddRequested(code, true); });
}

HardwareBarcodeScanHost* InvoiceEditorProductPicker::scanHost() const { return _scanHost; }

void InvoiceEditorProductPicker::clearSearchAndRefocus() {
    // Clearing a filled field runs onSearchTextChanged, so the burst is reset and the suggestions
    // are hidden before the focus returns.
    _field->clear();
    _field->setFocus(Qt::OtherFocusReason);
}

void InvoiceEditorProductPicker::focusSearch() {
    _field->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next typing replaces it.
    _field->selectAll();
}

// ---------------------------------------------------------------- browse panel

qint64 InvoiceEditorProductPicker::startBrowseRead() {
    // A new ticket makes the earlier ones outdated, so a slow older read can be told apart by
    // isLatestBrowseRead. The query is stored trimmed because onSearchTextChanged compares trimmed
    // text. The panel shows the loading mark only after a following refreshBrowse.
    const qint64 ticket = _browseGate.begin();
    _lastBrowseQuery = _field->text().trimmed();
    _browseLoading = true;
    return ticket;
}

QString InvoiceEditorProductPicker::productPriceLine(const ProductRow& row) const {
    if (side() == DocumentSide::Sale) {
        return _money.format(_book.productPrice(row));
    }
    return L::colPrice() + QStringLiteral(" ") + _money.format(_book.salePriceOf(row)) + QStringLiteral(" · ") +
           L::colCost() + QStringLiteral(" ") + _money.format(row.costPrice);
}

// Cost appears here for a sale only, since a purchase already has it in productPriceLine. With
// quantities switched off, a purchase row's subtitle is empty.
QString InvoiceEditorProductPicker::productSubtitle(const ProductRow& row) const {
    QStringList parts;
    if (side() == DocumentSide::Sale) {
        parts << L::colCost() + QStringLiteral(" ") + _money.format(row.costPrice);
    }
    if (_config.uiPrefs.showQtyInProductPicker()) {
        parts << L::availableQty(row.stockQty);
    }
    return parts.join(QStringLiteral(" · "));
}

void InvoiceEditorProductPicker::refreshBrowse() {
    // A hidden panel is brought up to date when it is shown again.
    if (_loadedOnce && !filtersInPanel()) {
        // Before the first load even a hidden panel is filled; after it, the work is put off until
        // refreshBrowseIfStale.
        _browseStale = true;
        return;
    }
    _browseStale = false;
    const QString text = _field->text();
    const std::vector<ProductRow> source = _rows.effectiveBrowseSource();
    std::vector<ProductRow> shown = _rows.filterBrowseRows(source, text);
    ProductBrowsePanel::Content c;
    // The total is worked out from the source before the text filter, so it does not shrink as the
    // user types.
    c.total = _rows.browseTotal(source);
    if (shown.empty()) {
        // Typed text decides first: the favourites message needs a blank field, otherwise the
        // no-match message is shown.
        if (_rows.favoritesOnly() && text.trimmed().isEmpty()) {
            c.emptyText = L::txNoFavoriteProductsYet();
        } else if (!text.trimmed().isEmpty()) {
            c.emptyText = L::txNoProductMatch();
        } else {
            c.emptyText = L::invNoProductsMsg();
        }
    }
    c.rows = std::move(shown);
    // Both callbacks capture this and read the book and preferences when called, so they must not
    // run after the picker is gone.
    c.priceLabelFor = [this](const ProductRow& r) { return productPriceLine(r); };
    c.subtitleFor = [this](const ProductRow& r) { return productSubtitle(r); };
    c.loading = _browseLoading;
    c.favoritesOnly = _rows.favoritesOnly();
    c.gridView = _gridView;
    if (side() == DocumentSide::Sale && _otherWarehouseSelected()) {
        // The label names what the next press does: it offers to hide zero stock while that is
        // shown. Left empty for purchases and for the default warehouse.
        c.zeroStockToggleText = _showZeroStock ? L::txBrowseHideZeroStock() : L::txBrowseShowAll();
    }
    _browse->setContent(std::move(c));
}

void InvoiceEditorProductPicker::refreshBrowseIfStale() {
    if (_browseStale) {
        // If the panel is still hidden, refreshBrowse only sets the mark again, so calling this
        // early loses nothing.
        refreshBrowse();
    }
}

void InvoiceEditorProductPicker::setGridView(bool on) {
    _gridView = on;
    refreshBrowse();
}

void InvoiceEditorProductPicker::refreshBrowseToggle() { _searchBar->setBrowseToggle(!_compact && !_folded, _inlineShown); }

void InvoiceEditorProductPicker::toggleFavorite(const ProductRow& row) {
    const bool next = !row.isFavorite;
    try {
        // The catalogue is written first; if it throws, the store and the star keep their old
        // state.
        _service.catalog().setProductFavorite(row.id, next);
    } catch (const std::exception& e) {
        Q_EMIT noticeRequested(UserErrorText::of(e), true);
        return;
    }
    _rows.setFavorite(row.id, next);
    refreshBrowse();
}

void InvoiceEditorProductPicker::showAddProductDialog(const std::optional<QString>& warehouseId) {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(_page, L::invNoAddPerm(), SnackBar::Kind::Error);
        return;
    }
    const std::optional<AppUserSession> session = _service.context().session();
    if (!session) {
        return;
    }
    const AddProductDialogVariant variant =
        side() == DocumentSide::Sale ? AddProductDialogVariant::saleInvoice : AddProductDialogVariant::purchaseInvoice;
    // The form answers after this method has returned, so the session and warehouse are captured
    // by value: the product is created for the session that opened the form. The guarded pointer
    // drops the answer if the picker is gone by then.
    openAddProductDialog(_page, _service, variant, std::nullopt, warehouseId,
                         [self = QPointer<InvoiceEditorProductPicker>(this), session = *session,
                          warehouseId](const AddProductDialogResult& result) {
                             if (self) {
                                 self->createAddedProduct(session, result, warehouseId);
                             }
                         });
}

void InvoiceEditorProductPicker::createAddedProduct(const AppUserSession& session, const AddProductDialogResult& result,
                                                    const std::optional<QString>& warehouseId) {
    try {
        // No warehouse is passed on as an empty string.
        ProductEditorSave::createProduct(_service.catalog(), session, result, warehouseId.value_or(QString()));
        Q_EMIT productCreated();
    } catch (const std::exception& e) {
        Q_EMIT noticeRequested(UserErrorText::of(e), true);
        return;
    }
    Q_EMIT noticeRequested(L::invProductAdded(), false);
}
