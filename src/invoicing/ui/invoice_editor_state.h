#pragma once

#include "catalog/price_list_row.h"
#include "foundation/document_side.h"
#include "inventory/warehouse_row.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/editor_product_row_store.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/ui/invoice_editor_config.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class InvoiceEditorCommandBar;
class InvoiceEditorLinesArea;
class InvoiceEditorPartnerBar;
class InvoiceEditorProductPicker;
class InvoiceEditorTotals;

// The invoice being edited in the invoice editor: its mode and settings,
// the products it draws on, its lines and money side, the date, the
// warehouse and price list chosen and what they offer, and the saved
// invoice it rewrites. The editor owns it; its reading, drafts and save
// work on it.
struct InvoiceEditorState {
    explicit InvoiceEditorState(InvoiceEditorConfig editorConfig);
    InvoiceEditorState(const InvoiceEditorState&) = delete;
    InvoiceEditorState& operator=(const InvoiceEditorState&) = delete;

    DocumentSide side() const {
        return mode == TransactionMode::sale ? DocumentSide::Sale : DocumentSide::Purchase;
    }
    bool canUsePriceQuotes() const {
        return side() == DocumentSide::Sale && config.uiPrefs.allowPriceQuotes();
    }
    bool isPriceQuoteFlow() const { return canUsePriceQuotes() && priceQuoteMode; }

    InvoiceEditorConfig config;
    TransactionMode mode = TransactionMode::sale;
    EditorMoneyFormat money;
    EditorProductRowStore rows;
    InvoiceLineBook book;
    InvoicePaymentState payment;

    bool loading = true;
    bool loadedOnce = false;
    bool priceQuoteMode = false;
    // The saved invoice a save rewrites, and the moment it was dated.
    std::optional<QString> editingInvoiceId;
    std::optional<QDateTime> editingInvoiceDate;
    QDate invoiceDate;

    std::vector<WarehouseRow> warehouses;
    std::vector<PriceListRow> priceLists;
    std::optional<QString> selectedWarehouseId;
    std::optional<QString> selectedPriceListId;
    // The selected warehouse's quantities by product id.
    QHash<QString, double> warehouseQty;
};

// The parts of the invoice editor's page, each driving its own widgets.
// The editor makes them; the reading, drafts and save reach them here.
struct InvoiceEditorParts {
    std::unique_ptr<InvoiceEditorTotals> totals;
    std::unique_ptr<InvoiceEditorPartnerBar> partner;
    std::unique_ptr<InvoiceEditorCommandBar> commands;
    std::unique_ptr<InvoiceEditorProductPicker> picker;
    std::unique_ptr<InvoiceEditorLinesArea> lines;
};
