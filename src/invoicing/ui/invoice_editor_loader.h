#pragma once

#include "catalog/product_row.h"

#include <QObject>
#include <QString>
#include <optional>

class AccountingService;
class InvoiceEditorHost;
struct InvoiceEditorParts;
struct InvoiceEditorState;

// The invoice editor's reading: the catalogue, taxes, warehouses, price
// lists and partners at the first load and on reload, the start-up actions,
// a saved invoice brought in for editing, and the products and prices read
// again when the warehouse, the price list, the browse text or the stock
// (a saved change elsewhere) change. It fills the edited invoice's state
// and lives as long as the editor.
class InvoiceEditorLoader : public QObject {
    Q_OBJECT
public:
    InvoiceEditorLoader(AccountingService& service, InvoiceEditorState& state, InvoiceEditorParts& parts,
                        InvoiceEditorHost& host);

    int loadRuns() const { return _loadRuns; }
    void loadData();
    // Reads the lists again; the start-up actions do not run again.
    void reload();
    bool loadSavedInvoice(const QString& invoiceId);
    void savedInvoiceChanged(const QString& invoiceId, bool removed);
    // False (nothing changed) when the prices could not be read.
    bool loadPriceListPrices(const std::optional<QString>& priceListId);
    void refreshSqlBrowseProducts();
    // The selected warehouse's quantities, read once per load, warehouse
    // change or save, and laid over every browse page.
    void readWarehouseQuantities();
    void reloadProductsWithWarehouseStock();
    // A saved change elsewhere that moves stock (a return): the products are
    // read again once, after the work that saved it has returned.
    void followStockNotices();
    void ensureProductSaleUnits(ProductRow& row);

private:
    void runStartupActions();

    AccountingService& _service;
    InvoiceEditorState& _state;
    InvoiceEditorParts& _parts;
    InvoiceEditorHost& _host;
    bool _productsReloadDue = false;
    int _loadRuns = 0;
};
