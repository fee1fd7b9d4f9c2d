#pragma once

#include "foundation/latest_request_gate.h"

#include "printing/report_row.h"
#include "reports/invoice_count_sum.h"
#include "invoicing/invoice_list_row.h"
#include "reports/queries_embedded_chrome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AccountingService;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QueryInvoiceCard;
class ReportSummaryStrip;

// The invoice browser: the saved sales (or purchase) invoices of a period,
// newest first, read 80 at a time as the list is scrolled. Above the list a
// strip with the count, total and average of the period and a search over
// the loaded invoices; each invoice a card that opens the invoice when the
// host can. A payment-type filter narrows the list and the strip alike, and
// a line above the strip names it. The header prints the whole period.
// Laid out right to left in both interface languages.
class QuerySalesInvoicesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 80;
    static constexpr int kPrefetchPixels = 280;

    struct Inputs {
        bool sales = true;
        QDate from;
        QDate to;
        QString paymentTypeFilter;
        std::function<void(const QString& invoiceId)> onOpenInvoice;
        std::function<void()> onEmbeddedClose;
        bool embeddedHideAppBar = false;
        std::function<void(const QueriesEmbeddedChrome&)> onEmbeddedChrome;
    };
    struct Stats {
        qint64 count = 0;
        double sum = 0;
        double avg = 0;
    };
    // Where the finished PDF goes (the preview dialog by default).
    using PdfOutput = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title)>;
    static PdfOutput& pdfOutput();

    QuerySalesInvoicesScreen(AccountingService& service, Inputs inputs, QWidget* parent = nullptr);

    QString title() const;
    const QList<InvoiceListRow>& loadedRows() const { return _rows; }
    bool isLoading() const { return _loading; }
    // The progress window of a long read (tests find it by it).
    static QString progressWindowName() { return QStringLiteral("invoiceBrowserProgress"); }
    bool hasMorePages() const { return _hasMore; }
    int nextOffset() const { return _offset; }
    std::optional<InvoiceCountSum> periodSummary() const { return _summary; }
    QString pageError() const { return _pageError; }

    QList<InvoiceListRow> filteredRows() const;
    Stats stats() const;
    QString counterText() const;
    int gridColumns() const { return _columns; }
    QList<QueryInvoiceCard*> cards() const { return _cards; }
    // Whether a card is made for every invoice listed: the cards of a page
    // (or of a search) come a few each turn, each shown in the turn that
    // made it.
    bool cardsMade() const { return _cards.size() >= _cardsWanted; }

    QLineEdit* searchField() const { return _search; }
    QToolButton* printButton() const { return _print; }
    QToolButton* excelButton() const { return _excel; }
    QToolButton* shareButton() const { return _share; }
    QToolButton* backButton() const { return _back; }
    ReportSummaryStrip* strip() const { return _strip; }
    QLabel* filterNote() const { return _filterNote; }
    QLabel* emptyView() const { return _emptyText; }
    QLabel* noMatchView() const { return _noMatch; }
    QWidget* errorView() const { return _errorView; }
    QScrollArea* listArea() const { return _scroll; }
    bool showsEmptyView() const;
    QueriesEmbeddedChrome chrome() const;

    // _loadNextPage: the next page of 80, unless one is loading or none is left.
    void loadNextPage();
    void setSearchText(const QString& text);
    void printPdf();
    void exportExcel();
    // The period's PDF saved, then handed to the share sheet.
    void sharePdf();

    // The five-cell rows of the PDF and the spreadsheet.
    QList<ReportRow> rowsForExport(const QList<InvoiceListRow>& invoices) const;

Q_SIGNALS:
    void pageLoaded();

protected:
    // The list's columns follow its width: the window's own resize comes
    // before the viewport's, which still has its old width.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Builds the PDF and hands it to the preview, or saves and shares it.
    void deliverPdf(bool share);
    QWidget* buildBar();
    QWidget* buildContent();
    void bootstrap();
    void loadPage();
    // A page read (none when it failed or was cancelled: the error shown).
    void pageEnded(qint64 ticket, const QList<InvoiceListRow>* page, const QString& error);
    void onScrolled();
    void refreshView();
    void rebuildCards();
    // Every card made again (after a change of language).
    void remakeCards();
    // Makes the cards still wanted for the list asked for by `step` (none
    // once the list was asked for anew).
    void addCards(qint64 step);
    void nextCardStep(qint64 step);
    // The list keeps the height of the cards still to come: the scroll bar
    // and the cards' widths are those of the whole list from the first step.
    void reserveCardsToCome();
    void placeCards();
    int columnsForWidth(int width) const;
    // The width the cards' columns are chosen for.
    int listWidth() const;
    bool searchMatches(const InvoiceListRow& row, const QString& query) const;
    QString filterLabel() const;

    AccountingService& _service;
    Inputs _inputs;
    QList<InvoiceListRow> _rows;
    bool _loading = false;
    bool _hasMore = true;
    int _offset = 0;
    std::optional<InvoiceCountSum> _summary;
    // The page read under way.
    LatestRequestGate _pages;
    QString _pageError;
    QString _query;
    QString _cardsQuery;
    int _columns = 1;
    bool _dense = false;
    bool _chromeHanded = false;

    QToolButton* _back = nullptr;
    QToolButton* _print = nullptr;
    QToolButton* _excel = nullptr;
    QToolButton* _share = nullptr;
    QStackedWidget* _stack = nullptr;
    QWidget* _emptyPage = nullptr;
    QLabel* _emptyText = nullptr;
    QWidget* _errorView = nullptr;
    QLabel* _errorText = nullptr;
    QWidget* _content = nullptr;
    QLabel* _filterNote = nullptr;
    ReportSummaryStrip* _strip = nullptr;
    QLineEdit* _search = nullptr;
    QLabel* _counter = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _listHost = nullptr;
    QGridLayout* _grid = nullptr;
    QLabel* _noMatch = nullptr;
    QLabel* _progressCell = nullptr;
    QList<QueryInvoiceCard*> _cards;
    // The cards the list asks for, and which loaded rows they show when a
    // search narrows them (empty: the loaded rows in order).
    qsizetype _cardsWanted = 0;
    QList<qsizetype> _matchedRows;
    LatestRequestGate _cardSteps;
    static constexpr qint64 kCardTurnMs = 3;
    // The height of a card beside others in a row.
    static constexpr int kWideCardHeight = 118;
};
