#pragma once

#include "reports/queries_embedded_chrome.h"
#include "reports/query_report_spec.h"
#include "ui_kit/adaptive_table_model.h"
#include "ui_kit/figure_columns.h"

#include <QWidget>
#include <functional>
#include <optional>

class AccountingService;
class AdaptiveDataTable;
class QLabel;
class QStackedWidget;
class QToolButton;

// The one view of a ready table report: the summary chips, the line under
// the title, the rows (or "لا توجد بيانات في هذه الفترة") and a print
// action that turns the rows into the tabular PDF. Laid out right to left
// in both interface languages. Embedded, it draws a slim bar (title, print,
// back when given) or, with the bar hidden and a chrome receiver, hands its
// title and print action to the host. It reads nothing from the database.
class QueryReportResultScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool embedded = true;
        bool embeddedHideAppBar = false;
        std::function<void()> onEmbeddedClose;
        std::optional<QString> embeddedChromeTitle;
        std::function<void(const QueriesEmbeddedChrome&)> onEmbeddedChrome;
        // The table's columns measured where the report was made
        // (measuredColumns); none: the table measures its rows itself.
        std::optional<FigureColumns::Measured> measured;
    };
    // Where the finished PDF goes (the preview dialog by default).
    using PdfOutput = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title)>;

    QueryReportResultScreen(QueryReportSpec spec, AccountingService& service, Options options,
                            QWidget* parent = nullptr);
    // The rows go to a worker to be freed (a year of them is a long free).
    ~QueryReportResultScreen() override;

    const QueryReportSpec& spec() const { return _spec; }
    bool canPrint() const { return !_spec.rows.isEmpty(); }
    QToolButton* printButton() const { return _print; }
    QToolButton* backButton() const { return _back; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QLabel* emptyLabel() const { return _empty; }
    AdaptiveDataTable* table() const { return _table; }
    // The store-movement titles on a narrow window: one compact card per
    // movement instead of the table (none for other titles, or before the
    // window was first narrow).
    QWidget* movementCards() const { return _movementCards; }
    bool showsMovementCards() const;
    // A movement card's lines: product, time, movement type, "الكمية: " and
    // the quantity, reference.
    static QWidget* compactMovementCard(const QueryReportSpec& spec, const ReportRow& row, QWidget* parent);
    QList<QLabel*> summaryChips() const { return _chips; }
    QueriesEmbeddedChrome chrome() const;

    // A report text as shown in a right-to-left view: its dates keep their
    // year-month-day order.
    static QString shownText(const QString& text);
    // The cell text of a raw report value.
    static QString formatCell(const QVariant& value);
    // The widest text of each column of the report's table, measured in
    // the font its table shows in (tableFont, taken on the interface
    // thread): work for the thread that made the report, safe on any thread.
    static FigureColumns::Measured measuredColumns(const QueryReportSpec& spec, const QFont& font);
    static QFont tableFont();
    // Each row keyed by column labels, in column order.
    QList<ReportRow> rowsForPdf() const;
    static QList<ReportRow> rowsForPdf(const QueryReportSpec& spec, const QList<ReportRow>& rows);
    void exportPdf();
    // The PDF of some of the rows (the smart report dialog's search).
    void exportPdfOf(const QList<ReportRow>& rows);
    static PdfOutput& pdfOutput();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QList<AdaptiveTableColumn> tableColumns(const QueryReportSpec& spec);
    static AdaptiveTableModel::Formatter cellFormatter();
    QWidget* buildBody();
    QWidget* buildMovementCards();
    void chooseRowsView();

    QueryReportSpec _spec;
    AccountingService& _service;
    Options _options;
    QToolButton* _print = nullptr;
    QToolButton* _back = nullptr;
    QLabel* _subtitle = nullptr;
    QLabel* _empty = nullptr;
    AdaptiveDataTable* _table = nullptr;
    QStackedWidget* _rowsView = nullptr;
    QWidget* _movementCards = nullptr;
    QList<QLabel*> _chips;
    bool _chromeHanded = false;
};
