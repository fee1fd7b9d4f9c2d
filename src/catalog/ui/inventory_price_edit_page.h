#pragma once

#include "catalog/price_edit_line.h"
#include "catalog/product_category_row.h"
#include "catalog/product_row.h"
#include "inventory/warehouse_row.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class AccountingService;
class HardwareBarcodeScanHost;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The bulk price and stock editor: products gathered by search, scan or a
// whole category into a working list, their sale price, cost price and
// quantity in one warehouse edited side by side, and every change saved
// with one button. A wide table, or one card per product when the window
// is narrower than 900 pixels.
class InventoryPriceEditPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDebounceMs = 220;
    static constexpr int kSearchLimit = 24;
    static constexpr int kFocusDelayMs = 250;

    // onClose runs from the close control of the surrounding chrome and
    // after a save that changed something. With hardwareScannerEnabled a
    // scanned code goes into the search field and is searched at once.
    InventoryPriceEditPage(AccountingService& service, std::function<void()> onClose, bool hardwareScannerEnabled,
                           QWidget* parent = nullptr);
    ~InventoryPriceEditPage() override;

    // The working list, in order of addition (for the surrounding screen
    // and tests).
    int lineCount() const { return static_cast<int>(_lines.size()); }
    const PriceEditLine& lineAt(int index) const { return _lines.at(static_cast<size_t>(index))->data; }
    QString selectedWarehouseId() const { return _selectedWarehouseId; }
    bool isCompact() const { return _compact; }

    // Runs the close callback.
    void closePage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // One product of the list with the texts of its three fields; the
    // widgets showing it are rebuilt when the layout changes.
    struct Line {
        PriceEditLine data;
        QString saleText;
        QString costText;
        QString quantityText;
        bool removed = false;
        QPointer<QWidget> view;
        QPointer<QLabel> position;
        QPointer<QLineEdit> quantityField;
    };
    using LinePtr = std::shared_ptr<Line>;

    void _buildFilterBar();
    void _layoutFilterBar();
    void _loadFilters();
    void _onQueryChanged(const QString& text);
    void _runSearch(const QString& query);
    void _submitSearch();
    void _showResults(std::vector<ProductRow> rows);
    void _clearSearchField();
    void _addProduct(const ProductRow& row);
    void _onCategorySelected(int index);
    void _addProductsFromCategory(const QString& categoryValue);
    void _onWarehouseSelected(int index);
    double _stockForProduct(const QString& productId, double fallback);
    void _appendLine(const PriceEditLine& data);
    void _rebuildLines();
    QWidget* _buildTableHeader();
    QWidget* _buildTableRow(const LinePtr& line, int position);
    QWidget* _buildLineCard(const LinePtr& line, int position);
    QLineEdit* _numField(const QString& text, const QString& objectName, std::function<void(const QString&)> onEdit);
    QWidget* _labelledField(const QString& label, QLineEdit* field);
    QPushButton* _removeButton(const LinePtr& line);
    void _removeLine(const LinePtr& line);
    void _renumber();
    void _saveAll();
    void _refreshBusy();
    void _refreshLinesState();
    void _toast(const QString& text, bool error, bool outlivePage = false);
    void _applyLayoutMode();
    bool _showQuantity() const;

    AccountingService& _service;
    std::function<void()> _onClose;
    bool _hardwareScannerEnabled = false;

    QLineEdit* _search = nullptr;
    QAction* _clearSearch = nullptr;
    QComboBox* _category = nullptr;
    QComboBox* _warehouse = nullptr;
    QWidget* _categoryBox = nullptr;
    QWidget* _warehouseBox = nullptr;
    QGridLayout* _filterGrid = nullptr;
    QProgressBar* _progress = nullptr;
    QListWidget* _results = nullptr;
    QLabel* _empty = nullptr;
    QWidget* _linesScroll = nullptr;
    QWidget* _linesHost = nullptr;
    QVBoxLayout* _linesLayout = nullptr;
    QWidget* _header = nullptr;
    QPushButton* _saveButton = nullptr;
    HardwareBarcodeScanHost* _scanHost = nullptr;

    QTimer _debounce;
    QString _pendingQuery;
    QTimer _focusTimer;

    bool _searching = false;
    bool _saving = false;
    bool _loadingCategory = false;
    bool _compact = false;
    bool _layoutKnown = false;
    bool _focusScheduled = false;

    std::vector<WarehouseRow> _warehouses;
    QString _selectedWarehouseId;
    std::vector<ProductCategoryRow> _categories;
    QString _selectedCategory;
    std::vector<ProductRow> _resultRows;
    std::vector<LinePtr> _lines;
};

// Opens the editor in a sized dialog over the parent's window, with a title
// bar and a close button, after checking the edit-prices permission (else a
// snack bar says so). Returns at once; the dialog deletes itself once closed.
void showInventoryPriceEditDialog(AccountingService& service, QWidget* parent, bool hardwareScannerEnabled);
