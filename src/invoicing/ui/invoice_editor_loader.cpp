// The invoice editor's reading: the catalogue, taxes, warehouses, price
// lists and partners at the first load and on reload, the start-up actions,
// a saved invoice brought in for editing, and the products and prices
// read again when the warehouse, the price list or the browse text change.
#include "invoicing/ui/invoice_editor_loader.h"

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
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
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

InvoiceEditorLoader::InvoiceEditorLoader(AccountingService& service, InvoiceEditorScreen& screen)
    : _service(service), _screen(screen) {}

void InvoiceEditorLoader::loadData() {
    ++_loadRuns;
    const bool first = !_screen._loadedOnce;
    QString loadError;
    qint64 count = 0;
    std::vector<ProductRow> products;
    std::vector<TaxRow> taxes;
    std::vector<WarehouseRow> warehouses;
    std::vector<PriceListRow> priceLists;
    std::optional<QString> warehouse = _screen._selectedWarehouseId;
    std::optional<QString> priceList = _screen._selectedPriceListId;
    bool core = false;
    try {
        CatalogService& catalog = _service.catalog();
        count = catalog.countProducts(true);
        taxes = catalog.listTaxes();
        warehouses = _service.inventory().listWarehouses(true);
        std::stable_sort(
            warehouses.begin(), warehouses.end(),
            [](const WarehouseRow& a, const WarehouseRow& b) { return a.isDefault && !b.isDefault; });
        if (_screen.isSale()) {
            priceLists = catalog.listPriceLists();
        }
        if (!EditorProductRowStore::browseModeFor(count)) {
            products = catalog.listProducts(true, false);
        }
        warehouse = InvoiceEditorLoadRules::chooseWarehouse(warehouses, _screen._selectedWarehouseId);
        if (_screen.isSale() && !priceList && !_screen._editingInvoiceId) {
            priceList = InvoiceEditorLoadRules::defaultPriceListId(priceLists);
        }
        core = true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen load core:" << UserErrorText::of(e);
        loadError = UserErrorText::of(e);
        products.clear();
    }
    if (core && warehouse) {
        try {
            _screen._warehouseQty = _service.catalog().warehouseStockQtyByProductId(*warehouse);
            EditorProductRowStore::overlayWarehouseStock(products, _screen._warehouseQty);
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen load warehouse stock:" << UserErrorText::of(e);
            if (loadError.isEmpty()) {
                loadError = UserErrorText::of(e);
            }
        }
    }
    _screen._rows.applyLoad(count, std::move(products));
    _screen.loadPartners();
    if (core) {
        _screen._totals->setTaxes(std::move(taxes));
        _screen._warehouses = std::move(warehouses);
        _screen._priceLists = std::move(priceLists);
        _screen._selectedWarehouseId = warehouse;
        _screen._selectedPriceListId = priceList;
    }
    // The catalogue's default taxes are ticked for a new document only: a
    // reload keeps what the user ticked.
    if (first && !_screen._editingInvoiceId) {
        _screen.applyDefaultTaxSelection();
    }
    _screen._loading = false;
    _screen._loadedOnce = true;
    _screen._picker->markLoaded();
    _screen.updateRules();
    _screen._pageStack->setCurrentIndex(1);
    _screen.applyLayoutForWidth();
    loadPriceListPrices(_screen._selectedPriceListId);
    if (_screen._rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
    }
    _screen.refreshAll();
    if (!loadError.isEmpty()) {
        _screen.showNotice((_screen.isSale() ? L::txEditorLoadErrorSale(loadError)
                                             : L::txEditorLoadErrorPurchase(loadError)),
                           true);
    }
    _screen._commands->loadRecentInvoicesDeferred();
    if (first) {
        if (_screen._config.uiPrefs.hardwareBarcodeScannerEnabled() && !_screen.scanHost()) {
            HardwareBarcodeScanner::instance().setEnabled(true);
            _screen._picker->hostScanner();
        }
        runStartupActions();
    }
}

void InvoiceEditorLoader::reload() {
    if (_screen._loading) {
        return;
    }
    loadData();
}

void InvoiceEditorLoader::runStartupActions() {
    try {
        const std::optional<QString> editId =
            _screen.isSale() ? _screen._config.editSaleInvoiceId : _screen._config.editPurchaseInvoiceId;
        if (editId && !editId->trimmed().isEmpty()) {
            if (!_service.context().permissions().canModifyInvoices()) {
                _screen.showNotice(L::txEditorNoModifyPermission());
                return;
            }
            const auto header = _service.invoicing().invoiceHeaderById(*editId, _screen.isSale());
            if (!header) {
                _screen.showNotice(L::txEditorInvoiceNotFound());
                return;
            }
            loadSavedInvoice(*editId);
        }
        if (_screen._config.uiPrefs.hardwareBarcodeScannerEnabled()) {
            _screen.clearSearchAndRefocus();
        }
        // Opened for its archive (the home screen's shortcut): once, over
        // the loaded editor.
        if (_screen._config.openArchiveOnStart) {
            QTimer::singleShot(0, this, [this] { _screen.runOpener(_screen._openers.openInvoiceArchive); });
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen load post-load:" << UserErrorText::of(e);
    }
}

bool InvoiceEditorLoader::loadSavedInvoice(const QString& invoiceId) {
    if (!_service.context().permissions().canModifyInvoices()) {
        _screen.showNotice(L::txEditorNoModifyPermission(), true);
        return false;
    }
    SavedInvoiceLoad load;
    try {
        InvoicingService& invoicing = _service.invoicing();
        SavedInvoiceLoad::Source source;
        source.isSale = _screen.isSale();
        source.allowCreditSales = _screen._config.uiPrefs.allowCreditSales();
        source.taxCatalogue = InvoiceTaxSelection::catalogue(_screen._totals->taxes());
        source.defaultTaxPercent = _screen._config.defaultTaxPercent;
        source.invoiceId = invoiceId;
        source.items = _screen.isSale() ? invoicing.salesInvoiceItemsForEdit(invoiceId)
                                        : invoicing.purchaseInvoiceItemsForEdit(invoiceId);
        const std::optional<QVariantMap> header = invoicing.invoiceHeaderById(invoiceId, _screen.isSale());
        // Removed meanwhile (another device, a deletion): nothing to update,
        // so nothing is loaded.
        if (!header) {
            _screen.showNotice(L::txEditorInvoiceNotFound(), true);
            return false;
        }
        source.header = *header;
        source.overpayToAccount = _screen.isSale() && invoicing.saleInvoiceHasOverpayCredit(invoiceId);
        source.splits = invoicing.listInvoicePaymentSplits(
            invoiceId, _screen.isSale() ? QStringLiteral("sale") : QStringLiteral("purchase"));
        source.baseUnitOf = [this](const QString& productId) {
            const ProductRow* r = _screen._rows.row(productId);
            return r ? r->unitName.value_or(QString()) : QString();
        };
        load = SavedInvoiceLoad::build(source);
        // Each line's product with its sale units, so the line reads in its unit.
        for (const InvoiceLineDraft& line : load.lines) {
            std::optional<ProductRow> product;
            if (const ProductRow* cached = _screen._rows.row(line.productId)) {
                product = *cached;
            } else {
                product = _service.catalog().getProductById(line.productId);
            }
            if (product) {
                ensureProductSaleUnits(*product);
                _screen._rows.rememberRow(*product);
            }
        }
    } catch (const std::exception& e) {
        _screen.showNotice(UserErrorText::of(e), true);
        return false;
    }
    // The invoice's own warehouse and price list: a re-save moves its stock
    // where it came from and keeps its prices.
    std::optional<QString> priceList = load.priceListId;
    if (_screen.isSale() && !loadPriceListPrices(priceList)) {
        priceList = _screen._selectedPriceListId;
    }
    _screen._selectedPriceListId = _screen.isSale() ? priceList : std::nullopt;
    bool warehouseChanged = false;
    for (const WarehouseRow& w : _screen._warehouses) {
        if (load.warehouseId && w.id == *load.warehouseId && _screen._selectedWarehouseId != w.id) {
            _screen._selectedWarehouseId = w.id;
            warehouseChanged = true;
        }
    }
    _screen._editingInvoiceId = load.invoiceId;
    _screen._isPriceQuoteMode = load.priceQuote && _screen.canUsePriceQuotes();
    _screen._partner->setSelectedId(load.partnerId);
    _screen._editingInvoiceDate = load.invoiceDate;
    _screen._invoiceDate = load.invoiceDate.date();
    _screen._totals->setSelectedTaxIds(load.taxIds);
    _screen.updateRules();
    std::vector<InvoiceLineDraft> lines;
    for (const InvoiceLineDraft& l : load.lines) {
        lines.push_back(_screen._book.normalize(l));
    }
    _screen._book.setLines(std::move(lines));
    _screen._payment.load(load.paymentType, load.discount, load.paidAmount.value_or(0), load.splits,
                          load.overpayToAccount, load.notes);
    _screen.syncPaymentTax();
    // Nothing stored as paid: a cash-type invoice reads as paid in full; a
    // deferred one stays at 0, so a re-save leaves it on account.
    if (!load.paidAmount && !_screen._payment.splitOn() &&
        !ZorvPaymentTypes::isDeferred(_screen._payment.paymentType())) {
        _screen._payment.syncPaidToGrand();
    }
    _screen._payment.markFollowed();
    _screen.syncPartnerFieldFromSelection();
    if (warehouseChanged) {
        reloadProductsWithWarehouseStock();
    }
    _screen.flushActiveDraft();
    _screen._commands->setTitle(_screen.screenTitle());
    _screen.refreshToolbar();
    _screen.refreshSaveButton();
    _screen.refreshAll();
    _screen.refreshCustomerCreditSnapshot();
    _screen._lastNotice = L::txLoadedForEdit();
    SnackBar::show(&_screen, _screen._lastNotice, SnackBar::Kind::Info);
    return true;
}

void InvoiceEditorLoader::savedInvoiceChanged(const QString& invoiceId, bool removed) {
    if (removed && _screen._editingInvoiceId && *_screen._editingInvoiceId == invoiceId) {
        _screen._editingInvoiceId.reset();
        if (_screen._editingInvoiceDate) {
            _screen._invoiceDate = QDate::currentDate();
        }
        _screen._editingInvoiceDate.reset();
        _screen._book.setLines({});
        _screen._partner->setSelectedId(std::nullopt);
        _screen.syncPartnerFieldFromSelection();
        _screen.refreshCustomerCreditSnapshot();
        _screen.updateRules();
        _screen.flushActiveDraft();
    }
    reloadProductsWithWarehouseStock();
    _screen.refreshAll();
    // A voided, deleted or restored invoice leaves or rejoins the strip.
    _screen.refreshRecentInvoices();
    if (_screen._config.onAfterMutation) {
        try {
            _screen._config.onAfterMutation();
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen after a change elsewhere:" << UserErrorText::of(e);
        }
    }
}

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
    _screen._book.setPriceListPrices(prices);
    return true;
}

void InvoiceEditorLoader::refreshSqlBrowseProducts() {
    if (!_screen._rows.sqlBrowseMode()) {
        return;
    }
    const qint64 ticket = _screen._picker->startBrowseRead();
    const QString q = _screen._picker->browseQuery();
    std::vector<ProductRow> rows;
    try {
        if (!q.isEmpty()) {
            rows = _service.catalog().searchProducts(q, EditorProductRowStore::kBrowsePageSize, true, false);
            if (_screen._rows.favoritesOnly()) {
                rows.erase(std::remove_if(rows.begin(), rows.end(),
                                          [](const ProductRow& r) { return !r.isFavorite; }),
                           rows.end());
            }
        } else {
            rows = _service.catalog().listProductsPage(true, EditorProductRowStore::kBrowsePageSize,
                                                       _screen._rows.favoritesOnly());
        }
        if (_screen._selectedWarehouseId && !_screen._selectedWarehouseId->trimmed().isEmpty()) {
            EditorProductRowStore::overlayWarehouseStock(rows, _screen._warehouseQty);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen browse:" << UserErrorText::of(e);
        _screen._picker->endBrowseRead();
        _screen.refreshBrowse();
        return;
    }
    // An older query that ends after a newer one is dropped.
    if (!_screen._picker->isLatestBrowseRead(ticket)) {
        return;
    }
    _screen._picker->endBrowseRead();
    _screen._rows.setSqlBrowseRows(std::move(rows));
    _screen.refreshBrowse();
    _screen._picker->refreshSuggestions();
}

void InvoiceEditorLoader::readWarehouseQuantities() {
    _screen._warehouseQty.clear();
    if (!_screen._selectedWarehouseId) {
        return;
    }
    try {
        _screen._warehouseQty =
            _service.catalog().warehouseStockQtyByProductId(*_screen._selectedWarehouseId);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen warehouse stock:" << UserErrorText::of(e);
    }
}

void InvoiceEditorLoader::reloadProductsWithWarehouseStock() {
    readWarehouseQuantities();
    if (_screen._rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
        return;
    }
    try {
        std::vector<ProductRow> rows = _service.catalog().listProducts(true, false);
        if (_screen._selectedWarehouseId) {
            EditorProductRowStore::overlayWarehouseStock(rows, _screen._warehouseQty);
        }
        _screen._rows.setProducts(std::move(rows));
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen reload products:" << UserErrorText::of(e);
        return;
    }
    _screen.refreshBrowse();
}

void InvoiceEditorLoader::followStockNotices() {
    connect(&_service.context().changes(), &ChangeNotices::changed, this, [this](const QString& area) {
        if (area != ChangeNotices::returns() && area != ChangeNotices::allData()) {
            return;
        }
        if (_productsReloadDue) {
            return;
        }
        _productsReloadDue = true;
        QTimer::singleShot(0, this, [this] {
            _productsReloadDue = false;
            if (!_screen._loading) {
                reloadProductsWithWarehouseStock();
            }
        });
    });
}

void InvoiceEditorLoader::ensureProductSaleUnits(ProductRow& row) {
    if (row.saleUnits) {
        _screen._rows.rememberRow(row);
        return;
    }
    if (row.id.isEmpty()) {
        return;
    }
    if (const ProductRow* cached = _screen._rows.row(row.id); cached && cached->saleUnits) {
        row.saleUnits = cached->saleUnits;
        return;
    }
    try {
        row.saleUnits = _service.catalog().listProductSaleUnits(row.id);
        _screen._rows.rememberRow(row);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen sale units:" << UserErrorText::of(e);
    }
}
