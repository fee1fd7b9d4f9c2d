#pragma once

#include "foundation/latest_request_gate.h"
#include "inventory/ui/inventory_figure_strip.h"
#include "inventory/warehouse_row.h"
#include "reports/inventory_report_opening.h"
#include "reports/inventory_report_table.h"
#include "reports/inventory_stock_pages.h"
#include "ui_kit/figure_columns.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;

class InventoryReportTableModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

// One inventory report of one of the six kinds as a live page: a header
// with the period, the warehouse and (for the product-based kinds) the
// products, the figures of the shown rows, a search, and the table with its
// totals row. A change of warehouse, period or products reads the kind's
// query again; searching and sorting work on the rows in memory. A reload
// that fails says so with a retry and keeps the parameters of the rows still
// shown. It reads data only. Laid out right to left in both languages.
class QueryInventoryReportScreen : public QWidget {
    Q_OBJECT
public:
    // What the screen first shows of its rows: in their first order
    // (unsearched, unsorted), their figures (the stock report's of every
    // row) and the table's columns measured in its font (measured again
    // here when they no longer stand for them).
    struct Opening {
        QList<ReportRow> shown;
        InventoryReportStats stats;
        FigureColumns::Measured measured;
    };
    struct Options {
        QString currencyCode;
        // A back button in the title bar, when given.
        std::function<void()> onEmbeddedClose;
        // No title bar of its own (a host draws one).
        bool embeddedHideAppBar = false;
        // Made with the first rows on a worker (what the screen would
        // otherwise work out from them here).
        std::optional<Opening> opening;
        // The title and the description in the interface's language of the
        // moment, made again when it changes (none: the given ones stay).
        std::function<QString()> title;
        std::function<QString()> description;
    };
    using PdfOutput = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title)>;
    // Asks for a day and returns; `picked` gets it once answered, none when
    // cancelled.
    using DatePicker = std::function<void(QWidget* parent, const QDate& initial,
                                          std::function<void(const std::optional<QDate>& picked)> picked)>;
    // Asks for the products and returns; `picked` gets them once chosen
    // (nothing when cancelled).
    using ProductPicker = std::function<void(
        QWidget* parent, AccountingService& service, const QStringList& initiallySelected,
        std::function<void(const std::vector<InventoryReportOpening::Picked>& picked)> picked)>;

    static QString allWarehousesValue(); // "__all__"

    QueryInventoryReportScreen(AccountingService& service, InventoryReportKind kind, QString title,
                               QString description, InventoryReportLive live, Options options,
                               QWidget* parent = nullptr);

    InventoryReportKind kind() const { return _kind; }
    const QString& title() const { return _title; }
    const InventoryReportLive& live() const { return _live; }
    bool usesDataTable() const { return true; }
    // The rows are being read, or (opened with rows read elsewhere) laid in.
    bool isLoading() const { return _loading || !_filled || _rowsDue; }
    bool isLoadingWarehouses() const { return _loadingWarehouses; }

    // The export members: the rows given (all live rows in their stored
    // order when none), keyed by column label; the PDF's closing row.
    QString pdfTitle() const;
    QString pdfSubtitle(bool english) const;
    QList<ReportRow> rowsForExport(const std::optional<QList<ReportRow>>& rows = std::nullopt) const;
    std::optional<QStringList> pdfSummaryRows(const std::optional<QList<ReportRow>>& rows = std::nullopt) const;

    // The rows after the search and the sort, and their figures. The stock
    // report reads its rows a page at a time, searched and sorted in SQL:
    // its rows are those read so far, its figures those of every row the
    // search leaves.
    QList<ReportRow> filteredRows() const;
    InventoryReportStats stats() const;
    bool hasMoreRows() const { return _live.next.has_value(); }
    // The stock report's next page after the rows read.
    void fetchNextPage();
    QString moneyText(double value) const;
    QString warehouseTitle() const;
    // The program's own name of a warehouse in the interface language ("all
    // warehouses", the one for a warehouse without a name), or `shown`.
    QString warehouseNameOf(const std::optional<QString>& warehouseId, const QString& shown) const;
    QString selectedWarehouseValue() const;

    void onWarehouseSelected(const QString& value);
    // The start chip (true) or the end chip.
    void onPickPeriodDate(bool start);
    // Opens the product pick over the screen and returns; the report reloads
    // for the picked products once they were chosen.
    void onPickProducts();
    void onSort(int column, bool ascending);
    std::optional<int> sortColumn() const { return _sortColumn; }
    bool sortAscending() const { return _sortAscending; }
    // The shown rows (after the search and the sort) as the PDF.
    void printPdf();
    // Every live row in its stored order, as a host prints the report.
    void printAllRows();
    // The failed reload again, with the parameters it was asked for.
    void retry();
    QString errorText() const;

    QLineEdit* searchField() const { return _search; }
    QComboBox* warehouseList() const { return _warehouses; }
    QToolButton* fromChip() const { return _fromChip; }
    QToolButton* toChip() const { return _toChip; }
    QPushButton* productsButton() const { return _products; }
    QToolButton* pdfButton() const { return _pdf; }
    QToolButton* backButton() const { return _back; }
    QTableView* table() const { return _table; }
    InventoryReportTableModel* tableModel() const { return _model; }
    InventoryFigureStrip* figureStrip() const { return _strip; }
    QLabel* emptyLabel() const { return _empty; }
    QLabel* descriptionLabel() const { return _description; }
    QPushButton* retryButton() const { return _retry; }

    // What the screen opens on, for a read made before it is there: the
    // stock report's query of its first page, the table's font and the
    // columns of the rows as the table first shows them.
    static InventoryStockQuery openingStockQuery(const InventoryReportLive& live);
    static QFont tableFont();
    static Opening openingOf(InventoryReportKind kind, const InventoryReportLive& live,
                             const InventoryReportStats& stockFigures, const QString& currencyCode, const QFont& font);
    static QString moneyTextIn(const QString& currencyCode, double value);

    static PdfOutput& pdfOutput();
    static DatePicker& datePicker();
    static ProductPicker& productPicker();
    // "2024/03/05".
    static QString formatPeriodDay(const QDate& day);
    static QColor accentOf(InventoryReportKind kind);
    static QString searchHintOf(InventoryReportKind kind);
    static QList<InventoryFigureStrip::Figure> figuresOf(InventoryReportKind kind, const InventoryReportStats& stats,
                                                        const std::function<QString(double)>& money);

Q_SIGNALS:
    // The live rows changed (a reload finished).
    void rowsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Params {
        std::optional<QString> warehouseId;
        QString name;
        QStringList productIds;
        QString productName;
        QDate from;
        QDate to;
    };
    Params _params() const;
    void _apply(const Params& p);
    void productsPicked(const std::vector<InventoryReportOpening::Picked>& picked);
    void _applyPickedDate(bool start, const QDate& from, const QDate& to, const std::optional<QDate>& picked);
    void _loadWarehouses();
    void _reloadLiveData();
    void _runReload(qint64 ticket);
    void _fillWarehouses();
    void _refresh();
    // The rows and their figures in the table, once the frame was shown.
    void _fill();
    // The table, made with the rows (the shown frame is drawn without it).
    void _buildTable();
    // The texts alone (the rest follows them in _retell).
    void _retellTexts();
    void _refreshHeader();
    void _showPdf(const QList<ReportRow>& rows);
    // The stock report's PDF of every row (searched or not), read and laid
    // out on a worker behind a progress window.
    void _showStockPdf(bool searched);
    bool _paged() const { return _kind == InventoryReportKind::stock; }
    InventoryStockQuery _stockQuery(bool searched) const;
    QWidget* _buildTitleBar();
    QWidget* _buildHeader();
    // Every text of the screen in the interface language, the figures and
    // the rows' money with them.
    void _retell();

    AccountingService& _service;
    InventoryReportKind _kind;
    QString _title;
    QString _descriptionText;
    InventoryReportLive _live;
    Options _options;
    Params _shown;
    std::optional<Params> _failed;
    QString _failure; // why the last reload failed, in the user's words
    QString _error;
    std::optional<int> _sortColumn;
    bool _sortAscending = false;
    bool _loadingWarehouses = false;
    bool _loading = false;
    bool _filled = false;
    bool _fillDue = false;
    bool _rowsDue = false;
    static constexpr int kFillUnshownMs = 50;
    LatestRequestGate _loads;
    std::vector<WarehouseRow> _warehouseRows;
    InventoryReportStats _stockFigures;

    QToolButton* _back = nullptr;
    QToolButton* _pdf = nullptr;
    QLabel* _titleLabel = nullptr;
    QLabel* _warehouseCaption = nullptr;
    QAction* _clearSearch = nullptr;
    QToolButton* _fromChip = nullptr;
    QToolButton* _toChip = nullptr;
    QLabel* _warehouseName = nullptr;
    QComboBox* _warehouses = nullptr;
    QProgressBar* _warehouseBusy = nullptr;
    QStackedWidget* _warehouseSlot = nullptr;
    QPushButton* _products = nullptr;
    InventoryFigureStrip* _strip = nullptr;
    QLabel* _description = nullptr;
    QWidget* _errorBanner = nullptr;
    QLabel* _errorLabel = nullptr;
    QPushButton* _retry = nullptr;
    QLineEdit* _search = nullptr;
    QToolButton* _clear = nullptr;
    QStackedWidget* _body = nullptr;
    QTableView* _table = nullptr;
    InventoryReportTableModel* _model = nullptr;
    QLabel* _empty = nullptr;
};
