#pragma once

#include "foundation/latest_request_gate.h"

#include "printing/report_row.h"
#include "reports/product_profit_row.h"
#include "reports/queries_embedded_chrome.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QueryProfitCard;
class ReportSummaryStrip;

// Profit by product: the estimated gross profit of every product sold in
// the period (revenue less quantity times today's cost price), with a strip
// of totals and the margin, a search over the products and one card per
// product, the most profitable first. The rows arrive finished; the screen
// reads nothing. Its PDF lists the products by name, without totals.
// Laid out right to left in both interface languages.
class QueryProfitByProductScreen : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QList<ProductProfitRow> rows;
        // The rows' places by profit (profitOrder), when worked out where
        // they were read; worked out here when none.
        std::optional<QList<qsizetype>> order;
        QString subtitle;
        QString currencyCode;
        std::function<void()> onEmbeddedClose;
        bool embeddedHideAppBar = false;
        std::function<void(const QueriesEmbeddedChrome&)> onEmbeddedChrome;
    };
    struct Stats {
        qint64 count = 0;
        double revenue = 0;
        double cost = 0;
        double profit = 0;
        double margin = 0;
    };
    using PdfOutput = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title)>;
    static PdfOutput& pdfOutput();

    QueryProfitByProductScreen(AccountingService& service, Inputs inputs, QWidget* parent = nullptr);

    static QString title();
    // Profit over revenue in percent when the revenue is above 0.0001, else 0.
    static double marginOf(double profit, double revenue);
    // The places of the rows by profit, highest first; equal profits keep
    // the rows' order.
    static QList<qsizetype> profitOrder(const QList<ProductProfitRow>& rows);
    // One decimal and "٪"; a negative margin keeps its minus at the left.
    static QString marginText(double margin);
    QString moneyText(double value) const;

    QList<ProductProfitRow> sortedRows() const;
    QList<ProductProfitRow> filteredRows() const;
    Stats stats() const;
    QList<ReportRow> rowsForExport() const;

    bool showsEmptyView() const { return _emptyView != nullptr; }
    bool canPrint() const { return !_inputs.rows.isEmpty(); }
    QToolButton* printButton() const { return _print; }
    QToolButton* excelButton() const { return _excel; }
    QToolButton* shareButton() const { return _share; }
    QLineEdit* searchField() const { return _search; }
    QToolButton* clearButton() const { return _clear; }
    ReportSummaryStrip* strip() const { return _strip; }
    QLabel* noMatchView() const { return _noMatch; }
    // The cards made so far: the first batch, more as the list scrolls. A
    // batch is made a few cards a turn, each shown in the turn that made it.
    QList<QueryProfitCard*> cards() const { return _cards; }
    // Whether the batch asked for last is all made.
    bool cardsMade() const { return _cards.size() >= _cardsWanted; }
    int gridColumns() const { return _columns; }
    QueriesEmbeddedChrome chrome() const;

    void setSearchText(const QString& text);
    void printPdf();
    void exportExcel();
    // The PDF saved, then handed to the share sheet.
    void sharePdf();

protected:
    // The list's columns follow its viewport's width: the window's own
    // resize comes before the viewport's, which still has its old width.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Builds the PDF and hands it to the preview, or saves and shares it.
    void deliverPdf(bool share);
    QWidget* buildBar();
    QWidget* buildBody();
    void refresh();
    void rebuildCards();
    void appendCards();
    // Makes the cards still wanted of the batch asked for by `step` (none
    // once the cards were made anew), a few a turn.
    void addCards(qint64 step);
    void nextCardStep(qint64 step);
    void onListScrolled(int value);
    // Indexes into the rows: those by profit the search keeps.
    QList<qsizetype> keptIndexes() const;
    QList<ProductProfitRow> rowsAt(const QList<qsizetype>& indexes) const;
    Stats statsOf(const QList<qsizetype>& indexes) const;

    // Cards made at a time; a whole number of rows in two or three columns.
    static constexpr qsizetype kCardBatch = 60;
    // The most one turn spends making cards (it makes one at least).
    static constexpr qint64 kCardTurnMs = 3;

    AccountingService& _service;
    Inputs _inputs;
    // The rows' indexes by profit, highest first; the search's texts of
    // each row, made at the first search; the indexes the search keeps.
    QList<qsizetype> _sorted;
    mutable QStringList _searchTexts;
    QList<qsizetype> _kept;
    QString _query;
    int _columns = 0;
    bool _dense = false;
    bool _chromeHanded = false;
    QToolButton* _print = nullptr;
    QToolButton* _excel = nullptr;
    QToolButton* _share = nullptr;
    QLabel* _emptyView = nullptr;
    ReportSummaryStrip* _strip = nullptr;
    QLineEdit* _search = nullptr;
    QToolButton* _clear = nullptr;
    QLabel* _noMatch = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _listHost = nullptr;
    QGridLayout* _grid = nullptr;
    QList<QueryProfitCard*> _cards;
    qsizetype _cardsWanted = 0;
    LatestRequestGate _cardSteps;
};
