#pragma once

#include "catalog/product_row.h"
#include "inventory/warehouse_row.h"
#include "inventory/warehouse_transfer_draft.h"
#include "inventory/warehouse_transfer_line_row.h"
#include "inventory/warehouse_transfer_row.h"
#include "printing/warehouse_transfer_note_input.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class AccountingService;
class HardwareBarcodeScanHost;
class InventoryEmbeddedChrome;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// Moves stock of one or more products from one active warehouse to another
// in one posted transfer, and lists the latest transfers with their notes.
// The draft takes only what the source warehouse holds; while a transfer is
// being saved the draft and its controls are locked. Arabic and right to
// left in both interface languages.
class WarehouseTransferScreen : public QWidget {
    Q_OBJECT
public:
    enum class Section { transfer, history };
    enum class View { workspace, history };

    WarehouseTransferScreen(AccountingService& service, bool scannerOn, std::function<void()> onClose,
                            Section initialSection = Section::transfer, QWidget* parent = nullptr);

    void load();
    View view() const { return _view; }
    void toggleView();
    const WarehouseTransferDraft& draft() const { return _draft; }
    QString sourceId() const { return _sourceId; }
    QString destinationId() const { return _destinationId; }
    // What the warehouse sheet answers for that side.
    void chooseSource(const QString& warehouseId);
    void chooseDestination(const QString& warehouseId);
    // The product cards shown: in-source products narrowed by the search.
    std::vector<ProductRow> shownProducts() const;
    void setSearchText(const QString& text);
    // A tap (1) or long press (5) on a product card.
    void addProductToDraft(const QString& productId, double quantity = 1);
    // Enter, the add button or a scan: the product the search text names.
    void quickAddBySearch();
    void incrementLine(const QString& productId);
    void decrementLine(const QString& productId);
    void removeLine(const QString& productId);
    void clearDraft();
    void submitTransfer();
    bool isSaving() const { return _saving; }
    const std::vector<WarehouseTransferRow>& history() const { return _history; }
    void showTransferDetail(const WarehouseTransferRow& transfer);

    QLineEdit* searchField() const { return _search; }
    QLineEdit* notesField() const { return _notes; }
    QPushButton* submitButton() const { return _submit; }
    QToolButton* viewButton() const { return _viewButton; }
    QWidget* productPanel() const { return _productPanel; }
    QWidget* linesPanel() const { return _linesPanel; }
    InventoryEmbeddedChrome* chrome() const { return _chrome; }
    // The centred text shown instead of the body (loading, failure, fewer
    // than two warehouses, no transfers yet); empty when none is shown.
    QString statusText() const;
    QString warehouseName(const QString& id) const;

    // "from ← to" in a right-to-left line ("-" for a missing name).
    static QString routeText(const std::optional<QString>& from, const std::optional<QString>& to);
    static WarehouseTransferNoteInput noteInput(const WarehouseTransferRow& transfer,
                                                const std::vector<WarehouseTransferLineRow>& lines);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _buildWorkspace();
    QWidget* _buildHistory();
    void _setView(View view);
    void _refreshSourceStock();
    void _loadHistory();
    void _pickWarehouse(bool source);
    void _addProduct(const ProductRow& product, double quantity);
    std::vector<ProductRow> _inSource() const;
    void _msg(const QString& text, bool failure = false);
    void _showAll();
    void _showToolbar();
    void _showProducts();
    void _showLines();
    void _showHistory();
    void _applySaving();
    void _applyLayout();
    void _showTransferSavedDialog(const WarehouseTransferNoteInput& note, qint64 lineCount);

    AccountingService& _service;
    bool _scannerOn = false;
    std::function<void()> _onClose;
    View _view = View::workspace;
    bool _loading = true;
    bool _historyLoading = false;
    bool _saving = false;
    QString _failure;
    std::vector<ProductRow> _products;
    std::vector<WarehouseRow> _warehouses;
    std::vector<WarehouseTransferRow> _history;
    WarehouseTransferDraft _draft;
    QString _sourceId;
    QString _destinationId;
    QString _searchText;

    InventoryEmbeddedChrome* _chrome = nullptr;
    QToolButton* _viewButton = nullptr;
    QStackedWidget* _pages = nullptr;
    QLabel* _status = nullptr;
    QPushButton* _retry = nullptr;
    QWidget* _workspace = nullptr;
    QWidget* _toolbar = nullptr;
    QLineEdit* _search = nullptr;
    QToolButton* _addButton = nullptr;
    QBoxLayout* _panels = nullptr;
    QWidget* _productPanel = nullptr;
    QLabel* _productsHeading = nullptr;
    QListWidget* _productList = nullptr;
    QLabel* _productsEmpty = nullptr;
    QWidget* _linesPanel = nullptr;
    QLabel* _linesHeading = nullptr;
    QPushButton* _clearButton = nullptr;
    QWidget* _linesBox = nullptr;
    QVBoxLayout* _linesLayout = nullptr;
    QLabel* _linesEmpty = nullptr;
    QLineEdit* _notes = nullptr;
    QPushButton* _submit = nullptr;
    QListWidget* _historyList = nullptr;
    QTimer* _longPress = nullptr;
    QString _pressedId;
    bool _longPressFired = false;
    HardwareBarcodeScanHost* _scanHost = nullptr;
};
