#pragma once

#include "catalog/product_row.h"
#include "foundation/document_side.h"
#include "foundation/latest_request_gate.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/search_field_burst.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AccountingService;
class EditorProductRowStore;
class EditorSuggestionList;
class HardwareBarcodeScanHost;
class InvoiceEditorSearchBar;
class InvoiceLineBook;
class PartnerPickerState;
class ProductBrowsePanel;
class QLineEdit;
class QTimer;
class QWidget;
struct AddProductDialogResult;
struct AppUserSession;
struct InvoiceEditorConfig;

// Finding the products to put on the invoice: the search band (its field,
// scanner icon and add-product button), the keyboard-wedge scanner's host
// on the page, the suggestions under the field,
// the browse panel beside the lines with its filters (favourites, zero
// stock, grid or list) and favourite stars, the pause before a typed text
// reads a browse page, and the add-product form. What the user picks,
// scans or enters is reported; the editor puts it on the invoice.
class InvoiceEditorProductPicker : public QObject {
    Q_OBJECT
public:
    static constexpr int kBrowseDebounceMs = 250;

    // The search band also holds the partner field, built on the partners'
    // state. The warehouse lookup tells whether a warehouse other than the
    // default one is selected (the zero-stock filter is offered then).
    InvoiceEditorProductPicker(AccountingService& service, EditorProductRowStore& rows, const InvoiceLineBook& book,
                               const InvoiceEditorConfig& config, EditorMoneyFormat money,
                               PartnerPickerState& partners, std::function<bool()> otherWarehouseSelected,
                               QWidget* page);

    InvoiceEditorSearchBar* searchBar() const { return _searchBar; }
    QLineEdit* field() const { return _field; }
    EditorSuggestionList* suggestions() const { return _suggestions; }
    ProductBrowsePanel* browsePanel() const { return _browse; }
    // The page takes the scanner's codes from here on (once; none before).
    void hostScanner();
    HardwareBarcodeScanHost* scanHost() const;

    // The layout: a compact window, the panel folded for want of room, and
    // the first load done (a hidden panel is then refreshed when shown).
    void setCompact(bool compact) { _compact = compact; }
    void setFolded(bool folded) { _folded = folded; }
    bool isFolded() const { return _folded; }
    void markLoaded() { _loadedOnce = true; }
    // The panel beside the lines is wanted (it shows unless compact or folded).
    bool inlineShown() const { return _inlineShown; }
    void setInlineShown(bool on) { _inlineShown = on; }
    // The panel is on screen and filters by the field's text (no
    // suggestions are offered then).
    bool filtersInPanel() const;
    bool gridView() const { return _gridView; }
    void setGridView(bool on);
    bool showZeroStock() const { return _showZeroStock; }
    void setShowZeroStock(bool on) { _showZeroStock = on; }

    // The suggestions the field offers for a text: the loaded rows ranked,
    // at most 18 (none while the panel filters by the same text).
    QStringList suggestionIds(const QString& text) const;
    void refreshSuggestions();
    void refreshBrowse();
    void refreshBrowseIfStale();
    void refreshBrowseToggle();
    void clearSearchAndRefocus();
    void focusSearch();
    void toggleFavorite(const ProductRow& row);
    // The add-product form, returning with it open; the new product (stocked
    // in the warehouse given) is made once the form was submitted, and is not
    // put on the invoice.
    void showAddProductDialog(const std::optional<QString>& warehouseId);

    // A browse page read for the field's text: started (the loading mark
    // shows), then ended when its rows arrived or the read failed. A read
    // overtaken by a newer one is not the latest.
    qint64 startBrowseRead();
    QString browseQuery() const { return _lastBrowseQuery; }
    bool isLatestBrowseRead(qint64 ticket) const { return _browseGate.isLatest(ticket); }
    void endBrowseRead() { _browseLoading = false; }

Q_SIGNALS:
    // Enter or the scanner icon on the field's text; a scan is exact only.
    void quickAddRequested(const QString& text, bool scanned);
    void suggestionPicked(const QString& productId);
    void productTapped(const ProductRow& row);
    void inlineBrowseToggleRequested(bool on);
    void favoritesFilterToggleRequested();
    void zeroStockToggleRequested();
    // The typed text has rested: the browse page is to be read for it.
    void browsePageDue();
    void productCreated();
    void noticeRequested(const QString& message, bool isError);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createAddedProduct(const AppUserSession& session, const AddProductDialogResult& result,
                            const std::optional<QString>& warehouseId);
    void connectParts();
    void onSearchTextChanged();
    // Opens the suggestions, as set, under the field.
    void placeSuggestions();
    QString productPriceLine(const ProductRow& row) const;
    QString productSubtitle(const ProductRow& row) const;
    DocumentSide side() const;

    AccountingService& _service;
    EditorProductRowStore& _rows;
    const InvoiceLineBook& _book;
    const InvoiceEditorConfig& _config;
    EditorMoneyFormat _money;
    std::function<bool()> _otherWarehouseSelected;
    QWidget* _page = nullptr;
    LatestRequestGate _browseGate;
    SearchFieldBurst _searchBurst;

    bool _compact = false;
    bool _folded = false;
    bool _loadedOnce = false;
    bool _inlineShown = true;
    bool _gridView = false;
    bool _showZeroStock = false;
    bool _browseLoading = false;
    bool _browseStale = false;
    QString _lastBrowseQuery;

    EditorSuggestionList* _suggestions = nullptr;
    InvoiceEditorSearchBar* _searchBar = nullptr;
    QLineEdit* _field = nullptr;
    ProductBrowsePanel* _browse = nullptr;
    QTimer* _browseDebounce = nullptr;
    QPointer<HardwareBarcodeScanHost> _scanHost;
};
