// The invoice editor's reading: the catalogue, taxes, warehouses, price
// lists and partners at the first load and on reload, the start-up actions,
// a saved invoice brought in for editing, and the products and prices
// read again when the warehouse, the price list or the browse text change.
#include "invoicing/ui/invoice_editor_screen.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/zorv_payment_types.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/saved_invoice_load.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <exception>

using L = AppLocalizations;

// Everything is read into locals first, and the taxes, warehouses, price lists and selections
// reach the members only when the whole core read succeeded. A failed reload therefore keeps those
// of the previous run, while the product rows are replaced in either case, by an empty list after
// a failure. The screen is then brought up to date from the members, so a new read belongs above
// that point.
void InvoiceEditorScreen::loadData() {
    ++_loadRuns;
    // Taken before _loadedOnce is set further down; the default taxes, the scan host and the
    // start-up actions all depend on it.
    const bool first = !_loadedOnce;
    QString loadError;
    qint64 count = 0;
    std::vector<ProductRow> products;
    std::vector<TaxRow> taxes;
    std::vector<WarehouseRow> warehouses;
    std::vector<PriceListRow> priceLists;
    std::optional<QString> warehouse = _selectedWarehouseId;
    std::optional<QString> priceList = _selectedPriceListId;
    bool core = false;
    try {
        CatalogService& catalog = _service.catalog();
        count = catalog.countProducts(true);
        taxes = catalog.listTaxes();
        warehouses = _service.inventory().listWarehouses(true);
        // Puts the default warehouse in front and, being stable, leaves the others in the order
        // the service gave: A, B (default), C becomes B, A, C.
        std::stable_sort(warehouses.begin(), warehouses.end(),
                         [](const WarehouseRow& a, const WarehouseRow& b) { return a.isDefault && !b.isDefault; });
        if (isSale()) {
            priceLists = catalog.listPriceLists();
        }
        // In browse mode the full list is not read here and products stays empty;
        // refreshSqlBrowseProducts fetches a page of rows near the end of the load instead.
        if (!EditorProductRowStore::browseModeFor(count)) {
            products = catalog.listProducts(true, false);
        }
        warehouse = InvoiceEditorLoadRules::chooseWarehouse(warehouses, _selectedWarehouseId);
        // A list already chosen survives a reload. An invoice being edited that has no price list
        // must keep none, otherwise a reload would put it on the default one.
        if (isSale() && !priceList && !_editingInvoiceId) {
            priceList = InvoiceEditorLoadRules::defaultPriceListId(priceLists);
        }
        // Has to stay the last statement of the block: it is true only if every read above went
        // through, and the members are overwritten on its strength.
        core = true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen load core:" << UserErrorText::of(e);
        loadError = UserErrorText::of(e);
        // The products may already have been read when a later call threw, so the partial result
        // is dropped here.
        products.clear();
    }
    // Stock has its own try block, so a failure costs only the warehouse quantities; the catalogue
    // read above is still applied and the error is shown at the end. The overlay must happen
    // before the rows are moved into the store.
    if (core && warehouse) {
        try {
            _warehouseQty = _service.catalog().warehouseStockQtyByProductId(*warehouse);
            EditorProductRowStore::overlayWarehouseStock(products, _warehouseQty);
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen load warehouse stock:" << UserErrorText::of(e);
            if (loadError.isEmpty()) {
                loadError = UserErrorText::of(e);
            }
        }
    }
    _rows.applyLoad(count, std::move(products));
    // Catches its own errors, so a failed partner read does not stop the rest of the load.
    loadPartners();
    if (core) {
        _taxes = std::move(taxes);
        _warehouses = std::move(warehouses);
        _priceLists = std::move(priceLists);
        _selectedWarehouseId = warehouse;
        _selectedPriceListId = priceList;
    }
    // The catalogue's default taxes are ticked for a new document only: a
    // reload keeps what the user ticked.
    if (first && !_editingInvoiceId) {
        applyDefaultTaxSelection();
    }
    // Cleared after a failed read as well, which lets reload() try again; it returns at once while
    // this is set.
    _loading = false;
    // From here on refreshBrowse leaves a hidden panel alone and only marks it stale, so the flag
    // is set before any of the refreshes below.
    _loadedOnce = true;
    updateRules();
    _pageStack->setCurrentIndex(1);
    applyLayoutForWidth();
    // Needs the selection stored above and comes before refreshAll, so the refresh works with the
    // new prices. The result is not needed here: on failure the prices already in _book stay in
    // use.
    loadPriceListPrices(_selectedPriceListId);
    if (_rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
    }
    refreshAll();
    // Reported last, over a screen that is already usable with whatever could be read.
    if (!loadError.isEmpty()) {
        showNotice((isSale() ? L::txEditorLoadErrorSale(loadError) : L::txEditorLoadErrorPurchase(loadError)), true);
    }
    _ribbon->loadDeferred();
    if (first) {
        // The host is made once, on the first load, and passes each scanned code to
        // quickAddBySearch.
        if (_config.uiPrefs.hardwareBarcodeScannerEnabled() && !_scanHost) {
            HardwareBarcodeScanner::instance().setEnabled(true);
            _scanHost = new HardwareBarcodeScanHost(this, _search, [this](const QString& code) {
                quickAddBySearch(code, true);
            });
        }
        // Goes last because opening a saved invoice relies on the taxes, warehouses and product
        // rows put in place above.
        runStartupActions();
    }
}

// The load runs to its end before this returns, and the partner dialogs count on that when they
// read the new partners straight afterwards. While a load is pending the call does nothing.
void InvoiceEditorScreen::reload() {
    if (_loading) {
        return;
    }
    loadData();
}

// Called from the first load only. A missing permission or an unknown invoice ends it early, which
// also skips the search focus and the archive.
void InvoiceEditorScreen::runStartupActions() {
    try {
        const std::optional<QString> editId = isSale() ? _config.editSaleInvoiceId : _config.editPurchaseInvoiceId;
        if (editId && !editId->trimmed().isEmpty()) {
            if (!_service.context().permissions().canModifyInvoices()) {
                showNotice(L::txEditorNoModifyPermission());
                return;
            }
            const auto header = _service.invoicing().invoiceHeaderById(*editId, isSale());
            if (!header) {
                showNotice(L::txEditorInvoiceNotFound());
                return;
            }
            // The result is not looked at: loadSavedInvoice shows its own notice on failure, and
            // the focus and archive steps below still follow.
            loadSavedInvoice(*editId);
        }
        if (_config.uiPrefs.hardwareBarcodeScannerEnabled()) {
            clearSearchAndRefocus();
        }
        // Opened for its archive (the home screen's shortcut): once, over
        // the loaded editor.
        if (_config.openArchiveOnStart) {
            // The zero timer lets the running load finish and control return to the event loop
            // before the archive opens. With this as context, the call is dropped if the screen is
            // destroyed first.
            QTimer::singleShot(0, this, [this] { runOpener(_openers.openInvoiceArchive); });
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen load post-load:" << UserErrorText::of(e);
    }
}

// Works in two halves. Everything that can fail early is read and built inside the try block,
// where a failure returns false and leaves the document in the editor as it was. Only then are the
// selections, lines and payment replaced, in an order in which later steps use what earlier ones
// set.
bool InvoiceEditorScreen::loadSavedInvoice(const QString& invoiceId) {
    if (!_service.context().permissions().canModifyInvoices()) {
        showNotice(L::txEditorNoModifyPermission(), true);
        return false;
    }
    SavedInvoiceLoad load;
    try {
        InvoicingService& invoicing = _service.invoicing();
        SavedInvoiceLoad::Source source;
        source.isSale = isSale();
        source.allowCreditSales = _config.uiPrefs.allowCreditSales();
        // Uses the taxes held since the last load, so loadData must have run before.
        source.taxCatalogue = InvoiceTaxSelection::catalogue(_taxes);
        source.defaultTaxPercent = _config.defaultTaxPercent;
        source.invoiceId = invoiceId;
        source.items = isSale() ? invoicing.salesInvoiceItemsForEdit(invoiceId)
                                : invoicing.purchaseInvoiceItemsForEdit(invoiceId);
        const std::optional<QVariantMap> header = invoicing.invoiceHeaderById(invoiceId, isSale());
        // Removed meanwhile (another device, a deletion): nothing to update,
        // so nothing is loaded.
        if (!header) {
            showNotice(L::txEditorInvoiceNotFound(), true);
            return false;
        }
        source.header = *header;
        source.overpayToAccount = isSale() && invoicing.saleInvoiceHasOverpayCredit(invoiceId);
        source.splits = invoicing.listInvoicePaymentSplits(invoiceId, isSale() ? QStringLiteral("sale")
                                                                               : QStringLiteral("purchase"));
        // Looks only at rows already held in memory; a product not found there yields an empty
        // unit name.
        source.baseUnitOf = [this](const QString& productId) {
            const ProductRow* r = _rows.row(productId);
            return r ? r->unitName.value_or(QString()) : QString();
        };
        load = SavedInvoiceLoad::build(source);
        // Each line's product with its sale units, so the line reads in its unit.
        for (const InvoiceLineDraft& line : load.lines) {
            std::optional<ProductRow> product;
            // A copy is taken because the two calls below write to the store this pointer leads
            // into.
            if (const ProductRow* cached = _rows.row(line.productId)) {
                product = *cached;
            } else {
                product = _service.catalog().getProductById(line.productId);
            }
            // A product the catalogue no longer returns is skipped here, but its line stays in
            // load.lines.
            if (product) {
                ensureProductSaleUnits(*product);
                _rows.rememberRow(*product);
            }
        }
    } catch (const std::exception& e) {
        showNotice(UserErrorText::of(e), true);
        return false;
    }
    // The invoice's own warehouse and price list: a re-save moves its stock
    // where it came from and keeps its prices.
    std::optional<QString> priceList = load.priceListId;
    // No price list is a valid answer: it clears the list prices and returns true. On failure
    // _book still holds the earlier prices, so the selection stays on the list they belong to.
    if (isSale() && !loadPriceListPrices(priceList)) {
        priceList = _selectedPriceListId;
    }
    _selectedPriceListId = isSale() ? priceList : std::nullopt;
    bool warehouseChanged = false;
    // The selection moves only to a warehouse in the loaded list; with no match the current one
    // stays. The flag records a real change, so the products are read again below only when their
    // quantities are out of date.
    for (const WarehouseRow& w : _warehouses) {
        if (load.warehouseId && w.id == *load.warehouseId && _selectedWarehouseId != w.id) {
            _selectedWarehouseId = w.id;
            warehouseChanged = true;
        }
    }
    _editingInvoiceId = load.invoiceId;
    // The saved flag alone is not enough: where price quotes cannot be used, the invoice opens in
    // normal mode.
    _isPriceQuoteMode = load.priceQuote && canUsePriceQuotes();
    _selectedPartnerId = load.partnerId;
    // The stored date and time is kept whole next to the plain date of the next line.
    // savedInvoiceChanged later takes its presence as the sign that the date came from a saved
    // invoice.
    _editingInvoiceDate = load.invoiceDate;
    _invoiceDate = load.invoiceDate.date();
    _selectedTaxIds = load.taxIds;
    updateRules();
    // The warehouse, price list prices, edit id and rules are all in place before the lines are
    // normalised.
    std::vector<InvoiceLineDraft> lines;
    for (const InvoiceLineDraft& l : load.lines) {
        lines.push_back(_book.normalize(l));
    }
    _book.setLines(std::move(lines));
    // Passing 0 for a missing paid amount hides the difference between nothing stored and a stored
    // 0, which is why the check below goes back to load.paidAmount.
    _payment.load(load.paymentType, load.discount, load.paidAmount.value_or(0), load.splits, load.overpayToAccount,
                  load.notes);
    syncPaymentTax();
    // Nothing stored as paid: a cash-type invoice reads as paid in full; a
    // deferred one stays at 0, so a re-save leaves it on account.
    if (!load.paidAmount && !_payment.splitOn() && !ZorvPaymentTypes::isDeferred(_payment.paymentType())) {
        _payment.syncPaidToGrand();
    }
    _payment.markFollowed();
    // The picker has to follow _selectedPartnerId before the credit snapshot is taken, since the
    // snapshot asks the picker and not the member.
    syncPartnerFieldFromSelection();
    if (warehouseChanged) {
        reloadProductsWithWarehouseStock();
    }
    flushActiveDraft();
    _topBar->setTitle(screenTitle());
    refreshToolbar();
    refreshSaveButton();
    refreshAll();
    // Needs both the partner and the payment loaded above, because the amount left on account is
    // taken from _payment.
    refreshCustomerCreditSnapshot();
    _lastNotice = L::txLoadedForEdit();
    SnackBar::show(this, _lastNotice, SnackBar::Kind::Info);
    return true;
}

// Takes in a change made to a saved invoice outside the editing fields. If the invoice open here
// was removed, its id, date, lines and partner are let go, so the editor no longer refers to it.
// Any change, removal or not, then rereads products and stock.
void InvoiceEditorScreen::savedInvoiceChanged(const QString& invoiceId, bool removed) {
    if (removed && _editingInvoiceId && *_editingInvoiceId == invoiceId) {
        _editingInvoiceId.reset();
        // Only a date that came from the saved invoice goes back to today. The check must come
        // before the reset below, which wipes that trace.
        if (_editingInvoiceDate) {
            _invoiceDate = QDate::currentDate();
        }
        _editingInvoiceDate.reset();
        _book.setLines({});
        _selectedPartnerId.reset();
        syncPartnerFieldFromSelection();
        refreshCustomerCreditSnapshot();
        updateRules();
        flushActiveDraft();
    }
    reloadProductsWithWarehouseStock();
    refreshAll();
    // A voided, deleted or restored invoice leaves or rejoins the strip.
    refreshRecentInvoices();
    if (_config.onAfterMutation) {
        // An exception from the callback is logged and ends here, as the refreshes above are
        // already done.
        try {
            _config.onAfterMutation();
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen after a change elsewhere:" << UserErrorText::of(e);
        }
    }
}

// Prices are gathered in a local table and handed over only when the whole list was read, so a
// failure returns false with the previous prices untouched. A missing or empty id succeeds and
// clears them. If a product occurs twice, the later item wins, because insert replaces the earlier
// value.
bool InvoiceEditorScreen::loadPriceListPrices(const std::optional<QString>& priceListId) {
    QHash<QString, double> prices;
    if (priceListId && !priceListId->isEmpty()) {
        try {
            for (const PriceListItemRow& item : _service.catalog().listPriceListItems(*priceListId)) {
                if (!item.productId.isEmpty()) {
                    prices.insert(item.productId, item.salePrice);
                }
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen price list items:" << UserErrorText::of(e);
            return false;
        }
    }
    _book.setPriceListPrices(prices);
    return true;
}

void InvoiceEditorScreen::refreshSqlBrowseProducts() {
    if (!_rows.sqlBrowseMode()) {
        return;
    }
    // Each run draws a ticket; only the holder of the latest may publish its rows.
    const qint64 ticket = _browseGate.begin();
    const QString q = _search->text().trimmed();
    // Remembered so that onSearchTextChanged can tell when the field is back to the text the rows
    // were read for.
    _lastBrowseQuery = q;
    _sqlBrowseLoading = true;
    std::vector<ProductRow> rows;
    try {
        if (!q.isEmpty()) {
            rows = _service.catalog().searchProducts(q, EditorProductRowStore::kBrowsePageSize, true, false);
            // The search call is given no favourites filter, so it is applied to the page that
            // came back. A full page with 3 favourites in it therefore shows 3 rows.
            if (_rows.favoritesOnly()) {
                rows.erase(std::remove_if(rows.begin(), rows.end(), [](const ProductRow& r) { return !r.isFavorite; }),
                           rows.end());
            }
        } else {
            rows = _service.catalog().listProductsPage(true, EditorProductRowStore::kBrowsePageSize,
                                                       _rows.favoritesOnly());
        }
        // Uses the quantities already in _warehouseQty, so a caller that changes the warehouse
        // must refresh them first, as reloadProductsWithWarehouseStock does.
        if (_selectedWarehouseId && !_selectedWarehouseId->trimmed().isEmpty()) {
            EditorProductRowStore::overlayWarehouseStock(rows, _warehouseQty);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen browse:" << UserErrorText::of(e);
        // The rows of the previous query stay in place; only the loading state is taken back.
        _sqlBrowseLoading = false;
        refreshBrowse();
        return;
    }
    // An older query that ends after a newer one is dropped.
    if (!_browseGate.isLatest(ticket)) {
        return;
    }
    _sqlBrowseLoading = false;
    // Stored before the two refreshes, as both the panel and the suggestions read their rows from
    // the store.
    _rows.setSqlBrowseRows(std::move(rows));
    refreshBrowse();
    refreshSuggestions();
}

void InvoiceEditorScreen::readWarehouseQuantities() {
    // Emptied before the read, so that after a failure no quantities of another warehouse are left
    // to be laid over the products.
    _warehouseQty.clear();
    if (!_selectedWarehouseId) {
        return;
    }
    try {
        _warehouseQty = _service.catalog().warehouseStockQtyByProductId(*_selectedWarehouseId);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen warehouse stock:" << UserErrorText::of(e);
    }
}

// The quantities come first because both ways of reading products lay them over the new rows. If
// the product read fails in full-list mode, the old rows remain and the panel is not refreshed.
void InvoiceEditorScreen::reloadProductsWithWarehouseStock() {
    readWarehouseQuantities();
    if (_rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
        return;
    }
    try {
        std::vector<ProductRow> rows = _service.catalog().listProducts(true, false);
        if (_selectedWarehouseId) {
            EditorProductRowStore::overlayWarehouseStock(rows, _warehouseQty);
        }
        _rows.setProducts(std::move(rows));
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen reload products:" << UserErrorText::of(e);
        return;
    }
    refreshBrowse();
}

void InvoiceEditorScreen::followStockNotices() {
    connect(&_service.context().changes(), &ChangeNotices::changed, this, [this](const QString& area) {
        if (area != ChangeNotices::returns() && area != ChangeNotices::allData()) {
            return;
        }
        // Several notices in one pass of the event loop lead to a single reload: five in a row set
        // one timer.
        if (_productsReloadDue) {
            return;
        }
        _productsReloadDue = true;
        QTimer::singleShot(0, this, [this] {
            // Reset before the reload starts, so a notice that arrives during it schedules another
            // one.
            _productsReloadDue = false;
            // A load still pending reads the products itself, so the extra read is skipped.
            if (!_loading) {
                reloadProductsWithWarehouseStock();
            }
        });
    });
}

// Fills in the sale units from the cheapest source: those already on the row, then the remembered
// row, then the catalogue. A row without an id is left as it is. If the catalogue read fails,
// nothing is remembered, so a later call can ask again.
void InvoiceEditorScreen::ensureProductSaleUnits(ProductRow& row) {
    if (row.saleUnits) {
        _rows.rememberRow(row);
        return;
    }
    if (row.id.isEmpty()) {
        return;
    }
    if (const ProductRow* cached = _rows.row(row.id); cached && cached->saleUnits) {
        row.saleUnits = cached->saleUnits;
        return;
    }
    try {
        row.saleUnits = _service.catalog().listProductSaleUnits(row.id);
        _rows.rememberRow(row);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen sale units:" << UserErrorText::of(e);
    }
}
