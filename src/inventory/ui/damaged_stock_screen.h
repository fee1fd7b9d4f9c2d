#pragma once

#include "catalog/product_row.h"
#include "inventory/damaged_stock_history_row.h"
#include "inventory/warehouse_row.h"
#include "printing/report_row.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class AdaptiveDataTable;
class HardwareBarcodeScanHost;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QVBoxLayout;

// Writes off a quantity of one product from one warehouse because it is
// damaged, with the reason kept beside it, and lists the write-offs with a
// PDF export. Quantities are those of the chosen warehouse for every
// product, frozen ones included. The write-off button is busy while its
// call runs, so one press records one write-off.
class DamagedStockScreen : public QWidget {
    Q_OBJECT
public:
    enum class Section { dispose, history };
    static constexpr int kResultLimit = 40;

    // The question before a write-off and the place the export is saved;
    // replaceable (tests).
    struct Handlers {
        // Each asks and returns; the answer comes later: whether the user
        // confirmed, and the chosen path (none when cancelled) for the
        // suggested file name.
        std::function<void(QWidget* parent, const QString& title, const QString& body,
                           std::function<void(bool confirmed)> answered)>
            confirm;
        std::function<void(QWidget* parent, const QString& fileName,
                           std::function<void(const std::optional<QString>& path)> chosen)>
            chooseSavePath;
    };

    DamagedStockScreen(AccountingService& service, bool soundsOn, bool scannerOn, std::function<void()> onClose,
                       Section initialSection = Section::dispose, QWidget* parent = nullptr);
    void setHandlers(Handlers handlers) { _handlers = std::move(handlers); }

    void load();
    int currentTab() const;
    const std::vector<ProductRow>& products() const { return _products; }
    std::vector<ProductRow> searchResults() const;
    const std::optional<ProductRow>& selectedProduct() const { return _selected; }
    void selectProduct(const QString& productId);
    void clearSelection();
    QString chosenWarehouseId() const { return _warehouseId; }
    void onWarehouseSelected(const QString& warehouseId);
    void setSearchText(const QString& text);
    void submit();
    bool isBusy() const { return _busy; }
    const std::vector<DamagedStockHistoryRow>& history() const { return _history; }
    QList<ReportRow> exportRows() const;
    // Asks where the PDF goes and writes it there; `done` gets the saved
    // path, or none when cancelled or failed.
    void exportHistory(std::function<void(const std::optional<QString>& path)> done = {});

    QLineEdit* searchField() const { return _search; }
    QLineEdit* quantityField() const { return _quantity; }
    QTextEdit* reasonField() const { return _reason; }
    QPushButton* submitButton() const { return _submit; }
    QPushButton* exportButton() const { return _export; }
    QString warehouseCaption() const;

    // "—" for nothing; "yyyy-MM-dd HH:mm" (English) or "yyyy/MM/dd HH:mm";
    // a text that is no date and time as stored.
    static QString formatDate(const QString& stored, bool english);
    // 12 as "12.0", 2.5 as "2.5".
    static QString plainNumber(double value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _writeOff(bool confirmed, const ProductRow& product, const QString& reason, double quantity);
    std::optional<QString> _writeExport(const QByteArray& pdf, const QString& chosen, const QString& fileName);
    QWidget* _buildDisposeTab();
    QWidget* _buildHistoryTab();
    void _loadHistory();
    void _showAll();
    void _showResults();
    void _showSelection();
    void _showHistory();
    void _applyFormLayout();
    void _onSearchTyped(const QString& text);
    void _onScan(const QString& code);
    void _setBusy(bool busy);
    void _msg(const QString& text, bool failure = false);

    AccountingService& _service;
    bool _soundsOn = false;
    bool _scannerOn = false;
    std::function<void()> _onClose;
    Handlers _handlers;
    bool _loading = true;
    bool _historyLoading = false;
    bool _busy = false;
    QString _failure;
    std::vector<ProductRow> _products;
    std::vector<WarehouseRow> _warehouses;
    std::vector<DamagedStockHistoryRow> _history;
    std::optional<ProductRow> _selected;
    QString _searchText;
    QString _warehouseId;

    QStackedWidget* _pages = nullptr;
    QLabel* _status = nullptr;
    QPushButton* _retry = nullptr;
    QTabWidget* _tabs = nullptr;
    QVBoxLayout* _chipSlot = nullptr;
    QLabel* _caption = nullptr;
    QLineEdit* _search = nullptr;
    QWidget* _selectedCard = nullptr;
    QLabel* _selectedName = nullptr;
    QLabel* _selectedQty = nullptr;
    QWidget* _form = nullptr;
    QLineEdit* _quantity = nullptr;
    QTextEdit* _reason = nullptr;
    QPushButton* _submit = nullptr;
    QListWidget* _results = nullptr;
    QLabel* _noResults = nullptr;
    QLabel* _historyStatus = nullptr;
    QPushButton* _export = nullptr;
    QVBoxLayout* _tableSlot = nullptr;
    AdaptiveDataTable* _table = nullptr;
    HardwareBarcodeScanHost* _scanHost = nullptr;
};
