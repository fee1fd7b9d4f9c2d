// The invoice editor's reading: the catalogue, taxes, warehouses, price
// lists and partners at the first load and on reload, the start-up actions,
// a saved invoice brought in for editing, and the products and prices
// read again when the warehouse, the price list or the browse text change.
#include "invoicing/ui/invoice_editor_loader.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/payment_kind.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/saved_invoice_load.h"
#include "invoicing/ui/invoice_editor_command_bar.h"
#include "invoicing/ui/invoice_editor_host.h"
#include "invoicing/ui/invoice_editor_partner_bar.h"
#include "invoicing/ui/invoice_editor_product_picker.h"
#include "invoicing/ui/invoice_editor_state.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_editor_totals.h"
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <exception>

using L = AppLocalizations;

// Only stores the references, which must outlive the loader; nothing is read until loadData is
// called.
InvoiceEditorLoader::InvoiceEditorLoader(AccountingService& service, InvoiceEditorState& state,
                                         InvoiceEditorParts& parts, InvoiceEditorHost& host)
    : _service(service), _state(state), _parts(parts), _host(host) {}

// Reads into local variables first and moves them into the state only when the whole core read
// succeeded. After a failure the taxes, warehouses, price lists and selections therefore stay as
// they were, while the row store receives an empty product list. The page is shown in either case,
// with the error as a notice on top.
void InvoiceEditorLoader::loadData() {
    ++_loadRuns;
    // Taken before loadedOnce is set below; it decides whether default taxes are ticked and
    // start-up actions run.
    const bool first = !_state.loadedOnce;
    QString loadError;
    qint64 count = 0;
    std::vector<ProductRow> products;
    std::vector<TaxRow> taxes;
    std::vector<WarehouseRow> warehouses;
    std::vector<PriceListRow> priceLists;
    std::optional<QString> warehouse = _state.selectedWarehouseId;
    std::optional<QString> priceList = _state.selectedPriceListId;
    bool core = false;
    try {
        CatalogService& catalog = _service.catalog();
        count = catalog.countProducts(true);
        taxes = catalog.listTaxes();
        warehouses = _service.inventory().listWarehouses(true);
        // Puts the default warehouse first and leaves the others in their order: B, A (default), C
        // becomes A, B, C.
        std::stable_sort(
            warehouses.begin(), warehouses.end(),
            [](const WarehouseRow& a, const WarehouseRow& b) { return a.isDefault && !b.isDefault; });
        if (_state.side() == DocumentSide::Sale) {
            priceLists = catalog.listPriceLists();
        }
        // A catalogue large enough for browse mode is not read as a whole; products stays empty,
        // and refreshSqlBrowseProducts below reads a page instead.
        if (!EditorProductRowStore::browseModeFor(count)) {
            products = catalog.listProducts(true, false);
        }
        warehouse = InvoiceEditorLoadRules::chooseWarehouse(warehouses, _state.selectedWarehouseId);
        // A saved invoice being edited may have no price list on purpose, so the default is chosen
        // only for a new sale without a selection.
        if (_state.side() == DocumentSide::Sale && !priceList && !_state.editingInvoiceId) {
            priceList = InvoiceEditorLoadRules::defaultPriceListId(priceLists);
        }
        core = true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen load core:" << UserErrorText::of(e);
        loadError = UserErrorText::of(e);
        products.clear();
    }
    // Read in its own try block, so a failure here costs only the warehouse quantities; the
    // catalogue just read is still used. The stock is laid over the products before they are moved
    // into the row store.
    if (core && warehouse) {
        try {
            _state.warehouseQty = _service.catalog().warehouseStockQtyByProductId(*warehouse);
            EditorProductRowStore::overlayWarehouseStock(products, _state.warehouseQty);
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen load warehouse stock:" << UserErrorText::of(e);
            if (loadError.isEmpty()) {
                loadError = UserErrorText::of(e);
            }
        }
    }
    _state.rows.applyLoad(count, std::move(products));
    _parts.partner->loadPartners();
    if (core) {
        _parts.totals->setTaxes(std::move(taxes));
        _state.warehouses = std::move(warehouses);
        _state.priceLists = std::move(priceLists);
        _state.selectedWarehouseId = warehouse;
        _state.selectedPriceListId = priceList;
    }
    // The catalogue's default taxes are ticked for a new document only: a
    // reload keeps what the user ticked.
    if (first && !_state.editingInvoiceId) {
        // Runs after setTaxes, since the defaults are picked from the taxes the totals hold.
        _parts.totals->applyDefaultTaxSelection();
    }
    // Cleared before the page is shown and the start-up actions run, because reload and the stock
    // notices do nothing while it is set.
    _state.loading = false;
    _state.loadedOnce = true;
    _parts.picker->markLoaded();
    _host.updateRules();
    _host.showLoadedPage();
    // Needs the price list chosen above. A failure is only logged, and the book then keeps the
    // prices it had.
    loadPriceListPrices(_state.selectedPriceListId);
    if (_state.rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
    }
    _host.refreshAll();
    if (!loadError.isEmpty()) {
        _host.showNotice((_state.side() == DocumentSide::Sale ? L::txEditorLoadErrorSale(loadError)
                                                              : L::txEditorLoadErrorPurchase(loadError)),
                         true);
    }
    _parts.commands->loadRecentInvoicesDeferred();
    if (first) {
        // The picker's scan host is checked so that a scanner already set up is not hosted a
        // second time.
        if (_state.config.uiPrefs.hardwareBarcodeScannerEnabled() && !_parts.picker->scanHost()) {
            HardwareBarcodeScanner::instance().setEnabled(true);
            _parts.picker->hostScanner();
        }
        // Comes last, because bringing in a saved invoice uses the taxes, warehouses, price list
        // and product rows put in place above.
        runStartupActions();
    }
}

void InvoiceEditorLoader::reload() {
    if (_state.loading) {
        return;
    }
    loadData();
}

// Opens the invoice named in the configuration, if there is one. A missing permission or invoice
// ends the method at once, so the search focus and the archive are skipped as well. An exception
// is only logged, and the editor stays usable with what was loaded.
void InvoiceEditorLoader::runStartupActions() {
    try {
        const std::optional<QString> editId = _state.side() == DocumentSide::Sale
                                                  ? _state.config.editSaleInvoiceId
                                                  : _state.config.editPurchaseInvoiceId;
        if (editId && !editId->trimmed().isEmpty()) {
            if (!_service.context().permissions().canModifyInvoices()) {
                _host.showNotice(L::txEditorNoModifyPermission());
                return;
            }
            const auto header = _service.invoicing().invoiceHeaderById(*editId, _state.side());
            if (!header) {
                _host.showNotice(L::txEditorInvoiceNotFound());
                return;
            }
            // The result is not looked at: loadSavedInvoice tells the user about a failure itself,
            // and the steps below run either way.
            loadSavedInvoice(*editId);
        }
        if (_state.config.uiPrefs.hardwareBarcodeScannerEnabled()) {
            _parts.picker->clearSearchAndRefocus();
        }
        // Opened for its archive (the home screen's shortcut): once, over
        // the loaded editor.
        if (_state.config.openArchiveOnStart) {
            // Queued, so the archive opens only after the running load has returned to the event
            // loop.
            QTimer::singleShot(0, this, [this] { _host.openInvoiceArchive(); });
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen load post-load:" << UserErrorText::of(e);
    }
}

// Works in two halves: everything about the invoice is read and built first, then the editor's
// state is overwritten. A return of false comes from the first half only, so the invoice on screen
// is still complete; at most some product rows have been remembered. It checks the permission
// itself, since it does not rely on the caller having done so.
bool InvoiceEditorLoader::loadSavedInvoice(const QString& invoiceId) {
    if (!_service.context().permissions().canModifyInvoices()) {
        _host.showNotice(L::txEditorNoModifyPermission(), true);
        return false;
    }
    SavedInvoiceLoad load;
    try {
        InvoicingService& invoicing = _service.invoicing();
        SavedInvoiceLoad::Source source;
        source.side = _state.side();
        source.allowCreditSales = _state.config.uiPrefs.allowCreditSales();
        // Built from the taxes the totals already hold, so loadData must have filled them before.
        source.taxCatalogue = InvoiceTaxSelection::catalogue(_parts.totals->taxes());
        source.defaultTaxPercent = _state.config.defaultTaxPercent;
        source.invoiceId = invoiceId;
        source.items = _state.side() == DocumentSide::Sale ? invoicing.salesInvoiceItemsForEdit(invoiceId)
                                                           : invoicing.purchaseInvoiceItemsForEdit(invoiceId);
        const std::optional<InvoiceHeaderRow> header = invoicing.invoiceHeaderById(invoiceId, _state.side());
        // Removed meanwhile (another device, a deletion): nothing to update,
        // so nothing is loaded.
        if (!header) {
            _host.showNotice(L::txEditorInvoiceNotFound(), true);
            return false;
        }
        source.header = *header;
        source.overpayToAccount =
            _state.side() == DocumentSide::Sale && invoicing.saleInvoiceHasOverpayCredit(invoiceId);
        source.splits = invoicing.listInvoicePaymentSplits(invoiceId, _state.side() == DocumentSide::Sale
                                                                          ? QStringLiteral("sale")
                                                                          : QStringLiteral("purchase"));
        // A product that is not in the row store gives an empty base unit name instead of stopping
        // the load.
        source.baseUnitOf = [this](const QString& productId) {
            const ProductRow* r = _state.rows.row(productId);
            return r ? r->unitName.value_or(QString()) : QString();
        };
        load = SavedInvoiceLoad::build(source);
        // Each line's product with its sale units, so the line reads in its unit.
        for (const InvoiceLineDraft& line : load.lines) {
            std::optional<ProductRow> product;
            // The store is asked first; a product it does not hold is read alone by its id. If
            // that finds nothing either, the line is still loaded, only without a remembered
            // product row.
            if (const ProductRow* cached = _state.rows.row(line.productId)) {
                product = *cached;
            } else {
                product = _service.catalog().getProductById(line.productId);
            }
            if (product) {
                ensureProductSaleUnits(*product);
                // Remembered here even if the sale units could not be read, so the later lookups
                // by product id find the row.
                _state.rows.rememberRow(*product);
            }
        }
    } catch (const std::exception& e) {
        _host.showNotice(UserErrorText::of(e), true);
        return false;
    }
    // The invoice's own warehouse and price list: a re-save moves its stock
    // where it came from and keeps its prices.
    std::optional<QString> priceList = load.priceListId;
    // If the prices cannot be read, the book still has those of the list selected so far, so that
    // selection stays and the list and its prices keep matching. A purchase does not read them and
    // ends with no price list.
    if (_state.side() == DocumentSide::Sale && !loadPriceListPrices(priceList)) {
        priceList = _state.selectedPriceListId;
    }
    _state.selectedPriceListId = _state.side() == DocumentSide::Sale ? priceList : std::nullopt;
    bool warehouseChanged = false;
    // Only a warehouse in the loaded list can be selected; an unknown or missing one leaves the
    // present selection. The flag is set only on a real change, which spares the product reload
    // further down when the invoice uses the warehouse already shown.
    for (const WarehouseRow& w : _state.warehouses) {
        if (load.warehouseId && w.id == *load.warehouseId && _state.selectedWarehouseId != w.id) {
            _state.selectedWarehouseId = w.id;
            warehouseChanged = true;
        }
    }
    _state.editingInvoiceId = load.invoiceId;
    _state.priceQuoteMode = load.priceQuote && _state.canUsePriceQuotes();
    _parts.partner->setSelectedId(load.partnerId);
    _state.editingInvoiceDate = load.invoiceDate;
    _state.invoiceDate = load.invoiceDate.date();
    _parts.totals->setSelectedTaxIds(load.taxIds);
    // The rules follow the mode, the warehouse and the edited invoice, all set above, and are
    // updated before the lines are normalized and placed in the book.
    _host.updateRules();
    std::vector<InvoiceLineDraft> lines;
    for (const InvoiceLineDraft& l : load.lines) {
        lines.push_back(_state.book.normalize(l));
    }
    _state.book.setLines(std::move(lines));
    // A missing paid amount goes in as 0 for now; the check below uses the original value to tell
    // it from a stored zero.
    _state.payment.load(load.paymentKind, load.discount, load.paidAmount.value_or(0), load.splits,
                        load.overpayToAccount, load.notes);
    // Done after the lines and the ticked taxes are in place and before the paid amount may be set
    // to the grand total, so that total rests on this invoice's figures.
    _parts.totals->syncPaymentTax();
    // Nothing stored as paid: a cash-type invoice reads as paid in full; a
    // deferred one stays at 0, so a re-save leaves it on account.
    if (!load.paidAmount && !_state.payment.splitOn() &&
        _state.payment.paymentKind() != PaymentKind::Deferred) {
        _state.payment.syncPaidToGrand();
    }
    _state.payment.markFollowed();
    _parts.partner->syncField();
    if (warehouseChanged) {
        reloadProductsWithWarehouseStock();
    }
    // Stored only once the lines, payment, partner and selections are all set; an earlier call
    // would leave the draft with a mix of the old and the loaded invoice.
    _host.flushActiveDraft();
    _parts.commands->setTitle(_host.screenTitle());
    _host.refreshToolbar();
    _host.refreshSaveButton();
    _host.refreshAll();
    _parts.partner->refreshCreditSnapshot(_state.payment, _state.editingInvoiceId);
    _host.showSnack(L::txLoadedForEdit());
    return true;
}

// Reacts to a saved invoice having been changed outside this editor's own save. If the removed one
// is being edited here, the editor lets go of it: its id, lines and partner are dropped, so a
// later save cannot aim at an invoice that is gone. Products, recent invoices and the owner's
// callback are refreshed for any invoice, since its stock may have moved.
void InvoiceEditorLoader::savedInvoiceChanged(const QString& invoiceId, bool removed) {
    if (removed && _state.editingInvoiceId && *_state.editingInvoiceId == invoiceId) {
        _state.editingInvoiceId.reset();
        // Must look at the stored date before it is reset below. A document that came with a saved
        // date returns to today; otherwise the date on screen is kept.
        if (_state.editingInvoiceDate) {
            _state.invoiceDate = QDate::currentDate();
        }
        _state.editingInvoiceDate.reset();
        _state.book.setLines({});
        _parts.partner->setSelectedId(std::nullopt);
        _parts.partner->syncField();
        _parts.partner->refreshCreditSnapshot(_state.payment, _state.editingInvoiceId);
        _host.updateRules();
        // The emptied state replaces what the active draft held, so switching drafts does not
        // bring the removed invoice back.
        _host.flushActiveDraft();
    }
    reloadProductsWithWarehouseStock();
    _host.refreshAll();
    // A voided, deleted or restored invoice leaves or rejoins the strip.
    _parts.commands->refreshRecentInvoices();
    if (_state.config.onAfterMutation) {
        // The callback belongs to the owner; an exception from it is logged and goes no further,
        // as the editor has already been updated.
        try {
            _state.config.onAfterMutation();
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen after a change elsewhere:" << UserErrorText::of(e);
        }
    }
}

// Gives false only when reading failed, and the book then keeps its former prices. No list, or an
// empty id, counts as success and clears the prices. The prices are collected completely before
// the book gets them, so a failure halfway leaves no partial set.
bool InvoiceEditorLoader::loadPriceListPrices(const std::optional<QString>& priceListId) {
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
    _state.book.setPriceListPrices(prices);
    return true;
}

// Reads one page of products for the present browse text and puts it in the row store; it does
// nothing when the whole catalogue is held in memory. The quantities laid over the rows come from
// the state, so after a warehouse change they must be read first, as
// reloadProductsWithWarehouseStock does.
void InvoiceEditorLoader::refreshSqlBrowseProducts() {
    if (!_state.rows.sqlBrowseMode()) {
        return;
    }
    const qint64 ticket = _parts.picker->startBrowseRead();
    const QString q = _parts.picker->browseQuery();
    std::vector<ProductRow> rows;
    try {
        if (!q.isEmpty()) {
            rows = _service.catalog().searchProducts(q, EditorProductRowStore::kBrowsePageSize, true, false);
            // The search call takes no favourites flag, so its result is filtered here; the page
            // listing below gets the flag and filters by itself.
            if (_state.rows.favoritesOnly()) {
                rows.erase(std::remove_if(rows.begin(), rows.end(),
                                          [](const ProductRow& r) { return !r.isFavorite; }),
                           rows.end());
            }
        } else {
            rows = _service.catalog().listProductsPage(true, EditorProductRowStore::kBrowsePageSize,
                                                       _state.rows.favoritesOnly());
        }
        if (_state.selectedWarehouseId && !_state.selectedWarehouseId->trimmed().isEmpty()) {
            EditorProductRowStore::overlayWarehouseStock(rows, _state.warehouseQty);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen browse:" << UserErrorText::of(e);
        // The read must be ended on failure too. The store keeps its former rows, and the panel is
        // drawn again from them.
        _parts.picker->endBrowseRead();
        _parts.picker->refreshBrowse();
        return;
    }
    // An older query that ends after a newer one is dropped.
    if (!_parts.picker->isLatestBrowseRead(ticket)) {
        return;
    }
    _parts.picker->endBrowseRead();
    _state.rows.setSqlBrowseRows(std::move(rows));
    _parts.picker->refreshBrowse();
    _parts.picker->refreshSuggestions();
}

void InvoiceEditorLoader::readWarehouseQuantities() {
    // Cleared before reading, so after a failure, or without a warehouse, no quantities of the
    // former warehouse remain.
    _state.warehouseQty.clear();
    if (!_state.selectedWarehouseId) {
        return;
    }
    try {
        _state.warehouseQty =
            _service.catalog().warehouseStockQtyByProductId(*_state.selectedWarehouseId);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen warehouse stock:" << UserErrorText::of(e);
    }
}

// The quantities are read first because both branches lay them over the product rows. If the
// products cannot be read, the former rows stay in the store and the panel is not redrawn.
void InvoiceEditorLoader::reloadProductsWithWarehouseStock() {
    readWarehouseQuantities();
    if (_state.rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
        return;
    }
    try {
        std::vector<ProductRow> rows = _service.catalog().listProducts(true, false);
        if (_state.selectedWarehouseId) {
            EditorProductRowStore::overlayWarehouseStock(rows, _state.warehouseQty);
        }
        _state.rows.setProducts(std::move(rows));
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen reload products:" << UserErrorText::of(e);
        return;
    }
    _parts.picker->refreshBrowse();
}

// Connects to the change notices, so it is meant to be called once; a second call would add a
// second connection.
void InvoiceEditorLoader::followStockNotices() {
    connect(&_service.context().changes(), &ChangeNotices::changed, this, [this](ChangeArea area) {
        if (area != ChangeNotices::returns() && area != ChangeNotices::allData()) {
            return;
        }
        // Several notices in a row lead to one reload: the first queues it, and those that follow
        // before it runs find the flag set and return.
        if (_productsReloadDue) {
            return;
        }
        _productsReloadDue = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the reload, so a notice that arrives during it queues another one and
            // is not lost. While a load is still due, the reload is skipped, as loadData reads the
            // products and stock itself.
            _productsReloadDue = false;
            if (!_state.loading) {
                reloadProductsWithWarehouseStock();
            }
        });
    });
}

// Fills in the sale units from the cheapest source: the row itself, the remembered row, then the
// catalogue. Unset means not read yet, whereas an empty list means read and none found, so a
// product without extra units is not asked for again.
void InvoiceEditorLoader::ensureProductSaleUnits(ProductRow& row) {
    if (row.saleUnits) {
        _state.rows.rememberRow(row);
        return;
    }
    if (row.id.isEmpty()) {
        return;
    }
    if (const ProductRow* cached = _state.rows.row(row.id); cached && cached->saleUnits) {
        row.saleUnits = cached->saleUnits;
        return;
    }
    try {
        row.saleUnits = _service.catalog().listProductSaleUnits(row.id);
        _state.rows.rememberRow(row);
    } catch (const std::exception& e) {
        // The units stay unset after a failure, so the next call for this product tries again;
        // callers must be ready for a row without them.
        qWarning().noquote() << "InvoiceEditorScreen sale units:" << UserErrorText::of(e);
    }
}
