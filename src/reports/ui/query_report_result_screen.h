#pragma once

#include "reports/queries_embedded_chrome.h"
#include "reports/query_report_spec.h"

#include <QWidget>
#include <functional>
#include <optional>

class AccountingService;
class AdaptiveDataTable;
class QLabel;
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
    };
    // Where the finished PDF goes (the preview dialog by default).
    using PdfOutput = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title)>;

    QueryReportResultScreen(QueryReportSpec spec, AccountingService& service, Options options,
                            QWidget* parent = nullptr);

    const QueryReportSpec& spec() const { return _spec; }
    bool canPrint() const { return !_spec.rows.isEmpty(); }
    QToolButton* printButton() const { return _print; }
    QToolButton* backButton() const { return _back; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QLabel* emptyLabel() const { return _empty; }
    AdaptiveDataTable* table() const { return _table; }
    QList<QLabel*> summaryChips() const { return _chips; }
    QueriesEmbeddedChrome chrome() const;

    // The cell text of a raw report value.
    static QString formatCell(const QVariant& value);
    // Each row keyed by column labels, in column order.
    QList<ReportRow> rowsForPdf() const;
    void exportPdf();
    static PdfOutput& pdfOutput();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBody();

    QueryReportSpec _spec;
    AccountingService& _service;
    Options _options;
    QToolButton* _print = nullptr;
    QToolButton* _back = nullptr;
    QLabel* _subtitle = nullptr;
    QLabel* _empty = nullptr;
    AdaptiveDataTable* _table = nullptr;
    QList<QLabel*> _chips;
    bool _chromeHanded = false;
};
