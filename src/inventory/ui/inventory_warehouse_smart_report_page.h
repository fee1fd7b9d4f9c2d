#pragma once

#include "foundation/latest_request_gate.h"
#include "reports/warehouse_stock_pages.h"

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class InventoryEmbeddedChrome;
class InventoryFigureStrip;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class WarehouseStockTableModel;
class WarehouseStockTableView;

// The full inventory report: every product that is not frozen with its
// quantity, its distribution over the active warehouses and its value at
// cost, under the module's header bar. The figures of every listed row, the
// warehouse chips (while there is more than one active warehouse), five
// kind chips, a search, the sortable table with its totals row, and print,
// export and share of the whole listed report as a PDF. The table reads one
// page of rows at a time as it scrolls; a kind, a search or a sort reads the
// first page again; the PDF is built on a worker behind a progress window
// that can cancel. A failed load says why with a retry. It reads data only.
class InventoryWarehouseSmartReportPage : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // Asks where to save an exported PDF and returns; `chosen` runs with
        // the path once answered, with none when the user cancelled.
        std::function<void(QWidget* parent, const QString& fileName,
                           std::function<void(const std::optional<QString>&)> chosen)>
            chooseSavePath;
        // The print preview of the PDF.
        std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title)> preview;
        // Hands a saved file to the system's share.
        std::function<void(QWidget* parent, const QString& path, const QString& text)> share;
    };
    static Handlers& handlers();

    InventoryWarehouseSmartReportPage(AccountingService& service, QString currencyCode, int currencyDecimals,
                                      std::function<void()> onClose, QWidget* parent = nullptr);

    // Reads the first page and the figures again for the selected
    // warehouse, kind, search and sort.
    void load();
    bool isLoading() const { return _loading; }
    QString errorText() const { return _error; }
    // The rows read so far, in the listed order.
    const WarehouseStockReport& report() const { return _report; }
    std::vector<int> sortedFiltered() const;
    // The figures of every listed row, read or not.
    WarehouseStockStats shownStats() const { return _figures; }
    bool hasMoreRows() const { return _next.has_value(); }
    // Reads the page after the last row read.
    void fetchNextPage();
    QString moneyText(double value) const;
    QString selectedWarehouseId() const { return _selected; }
    WarehouseStockFilter filter() const { return _filter; }
    int sortColumn() const { return _sortColumn; }
    bool sortAscending() const { return _sortAscending; }
    QString caption() const;
    QString searchHint() const;

    void setFilter(WarehouseStockFilter filter);
    // A warehouse chip, or WarehouseStockReport::allWarehousesId().
    void selectWarehouse(const QString& warehouseId);
    void onSort(int column, bool ascending);
    void printPdf();
    void exportPdf();
    void sharePdf();
    // The PDF of every listed row, built behind the progress window and
    // handed to done once ready; done is not called when it was cancelled
    // or failed (told in a snack bar).
    void buildPdf(const std::function<void(const QByteArray&)>& done);

    QLineEdit* searchField() const { return _search; }
    InventoryFigureStrip* figureStrip() const { return _strip; }
    WarehouseStockTableView* table() const { return _table; }
    WarehouseStockTableModel* tableModel() const { return _model; }
    QWidget* warehouseChips() const { return _warehouseChips; }
    QList<QToolButton*> warehouseChipButtons() const { return _warehouseButtons; }
    QList<QToolButton*> filterChipButtons() const { return _filterButtons; }
    QLabel* stateLabel() const { return _state; }
    QPushButton* retryButton() const { return _retry; }
    QToolButton* refreshButton() const { return _refresh; }
    QList<QToolButton*> documentButtons() const { return {_exportPdf, _sharePdf, _print}; }

private:
    void _runLoad(qint64 ticket);
    WarehouseStockQuery _query() const;
    void _show();
    // The strip's figures, the caption and the search hint of the rows read.
    void _showFigures();
    // Every text and the direction in the interface language.
    void _retell();
    void _buildWarehouseChips();
    void _savePdf(const std::function<void(const QString& path)>& saved);
    void _writePdf(const std::optional<QString>& chosen, const QString& name,
                   const std::function<void(const QString& path)>& saved);

    AccountingService& _service;
    QString _currencyCode;
    int _decimals = 2;
    std::function<void()> _onClose;
    WarehouseStockReport _report;
    WarehouseStockQuery _loadedQuery;
    std::optional<WarehouseStockCursor> _next;
    WarehouseStockStats _figures;
    qint64 _total = 0;
    QTimer* _searchPause = nullptr;
    bool _loading = true;
    bool _loadedOnce = false;
    LatestRequestGate _loads;
    QString _failure; // why the last load failed, in the user's words
    QString _error;
    QString _selected;
    WarehouseStockFilter _filter = WarehouseStockFilter::all;
    int _sortColumn = 6;
    bool _sortAscending = false;

    InventoryEmbeddedChrome* _chrome = nullptr;
    QToolButton* _exportPdf = nullptr;
    QToolButton* _sharePdf = nullptr;
    QToolButton* _print = nullptr;
    QToolButton* _refresh = nullptr;
    InventoryFigureStrip* _strip = nullptr;
    QWidget* _warehouseChips = nullptr;
    QList<QToolButton*> _warehouseButtons;
    QLabel* _caption = nullptr;
    QWidget* _filterRow = nullptr;
    QList<QToolButton*> _filterButtons;
    QLineEdit* _search = nullptr;
    QStackedWidget* _stack = nullptr;
    WarehouseStockTableView* _table = nullptr;
    WarehouseStockTableModel* _model = nullptr;
    QLabel* _state = nullptr;
    QPushButton* _retry = nullptr;
    QWidget* _busy = nullptr;
};
