#pragma once

#include "inventory/browse/product_browse_session.h"
#include "inventory/browse/product_browse_sort.h"
#include "invoicing/editor_money_format.h"
#include "settings/store_ui_preferences.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class AccountingService;
struct AddProductDialogResult;
class HardwareBarcodeScanHost;
class ProductBrowseItemDelegate;
class ProductBrowseTableModel;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;

// The body of the inventory module: the branch's products with the
// quantities of the chosen warehouse, a search by name or barcode (and by
// the keyboard-wedge scanner), a sortable table on a wide window and cards
// on a compact one, and the actions on one product.
class InventoryProductsBrowsePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDebounceMs = 250;
    static constexpr int kNextPageDistance = 320;

    struct Inputs {
        StoreUiPreferences uiPreferences;
        std::function<void(const StoreUiPreferences&)> onUiPreferencesChanged;
        std::function<void()> onChanged;
        QString currencyCode;
        int currencyDecimals = 2;
    };

    InventoryProductsBrowsePage(AccountingService& service, Inputs inputs, QWidget* parent = nullptr);
    ~InventoryProductsBrowsePage() override;

    // ---- What the module screen calls ----
    // A full load; a failure stops the spinner and shows its text with a
    // retry button.
    void load();
    void toggleShowImagesInTable();
    void toggleShowBarcodeInTable();
    void toggleShowFrozenProducts();
    void promptWarehouseSelection();
    void focusProductSearch();
    bool hasMultipleWarehouses() const { return _session.hasMultipleWarehouses(); }
    QString selectedWarehouseLabel() const { return _session.selectedWarehouseLabel(); }
    QString selectedWarehouseId() const { return _session.selectedWarehouseId(); }
    bool showImagesInTable() const { return _showImages; }
    bool showBarcodeInTable() const { return _showBarcode; }
    bool showFrozenProducts() const { return _session.showFrozenProducts(); }

    // ---- State, for the screen and tests ----
    const ProductBrowseSession& session() const { return _session; }
    ProductBrowseSession& session() { return _session; }
    bool isLoading() const { return _loading; }
    QString loadFailure() const { return _loadFailure; }
    QString pagingCaption() const;
    QString warehouseCaption() const;
    QString emptyText() const;
    // The rows shown, in their order.
    const ProductBrowseTableModel& model() const { return *_model; }
    ProductBrowseSort& sort() { return _sort; }
    QLineEdit* searchField() const { return _search; }
    QTableView* table() const { return _table; }
    QListView* cards() const { return _cards; }
    bool showsCards() const;
    void onWarehouseSelected(const QString& warehouseId);
    // Typing (the debounce included) and Enter / a scan.
    void onQueryChanged(const QString& text);
    void applyInventorySearch(const QString& text);
    // The paged-mode search the debounce runs.
    void refreshSqlBrowseProducts();
    // A scroll near the end asks for the next page.
    void requestNextPage();
    void chooseSortColumn(int column);
    void setShowAllInWarehouse(bool on);

    // ---- Product row actions ----
    void openProductActionsDialog(const ProductRow& row);
    void runRowAction(const QString& actionId, const ProductRow& row);
    void confirmMoveToTrash(const ProductRow& row);
    void openImage(const QString& storedPath, const QString& title);
    // The action ids the signed-in role gets for a product, in order
    // (the delete actions last).
    QStringList rowActionIds(const ProductRow& row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _rebuild();
    void _updateCaptions();
    void _layoutColumns();
    void _persistToggle(bool images, bool value);
    void _onScroll();
    void _onViewClicked(const QModelIndex& index, bool cards);
    void _notify();
    void _editProductFull(const ProductRow& row);
    void _printBarcode(const ProductRow& row);
    void _printLabels(const ProductRow& row, const QString& barcode);
    void _moveToTrash(const QString& productId);
    void _saveEdited(const QString& productId, const AddProductDialogResult& saved);
    std::optional<ProductRow> _shownRow(const QString& productId) const;
    void _toggleFavorite(const ProductRow& row);
    void _toggleFrozen(const ProductRow& row);
    void _msg(const QString& text, bool failure = false);

    AccountingService& _service;
    Inputs _inputs;
    ProductBrowseSession _session;
    ProductBrowseSort _sort;
    EditorMoneyFormat _money;
    QString _query;
    bool _loading = true;
    bool _loadingMore = false;
    bool _actionsDialogOpen = false;
    bool _showImages = true;
    bool _showBarcode = false;
    QString _loadFailure;
    // What the column widths were last laid out for.
    QList<int> _columnsKey;

    QWidget* _loadingView = nullptr;
    QLabel* _loadingLabel = nullptr;
    QPushButton* _retry = nullptr;
    QWidget* _content = nullptr;
    QLabel* _warehouseCaption = nullptr;
    QPushButton* _showAllButton = nullptr;
    QWidget* _warehouseRow = nullptr;
    QLabel* _pagingCaption = nullptr;
    QProgressBar* _moreProgress = nullptr;
    QLineEdit* _search = nullptr;
    QToolButton* _scanButton = nullptr;
    QToolButton* _clearButton = nullptr;
    QStackedWidget* _stack = nullptr;
    QTableView* _table = nullptr;
    QListView* _cards = nullptr;
    QLabel* _empty = nullptr;
    ProductBrowseTableModel* _model = nullptr;
    ProductBrowseItemDelegate* _tableDelegate = nullptr;
    ProductBrowseItemDelegate* _cardDelegate = nullptr;
    QTimer* _debounce = nullptr;
    HardwareBarcodeScanHost* _scanHost = nullptr;
};
