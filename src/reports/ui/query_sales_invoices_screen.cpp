/*
 * Shows the sales or purchase invoices of a period as a searchable, scrolling grid of cards, read
 * page by page. A read starts from the deferred first load, the retry button or a scroll near the
 * end; it runs on a worker and comes back through pageEnded, which adds the rows and refreshes the
 * tiles, the counter and the grid. The cards are then made in short steps on later turns of the
 * event loop. Two kinds of ticket guard these waits: one drops a page result that is no longer the
 * latest, the other drops card steps due for an earlier list. The PDF and Excel exports pass by
 * the loaded rows and ask for the whole period themselves.
 */
#include "reports/ui/query_sales_invoices_screen.h"

#include "domain/accounting_service.h"
#include "domain/session_read_copy.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "printing/ui/report_file_export.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "reports/query_report_formatters.h"
#include "reports/reports_service.h"
#include "reports/ui/invoice_browser_pdf.h"
#include "reports/ui/query_invoice_card.h"
#include "reports/ui/report_pdf_share.h"
#include "reports/ui/report_summary_strip.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/worker_read.h"
#include "platform/process_memory_policy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
QuerySalesInvoicesScreen::PdfOutput invoicesPreviewOutput() {
    return [](QWidget* parent, const QByteArray& pdf, const QString& title) {
        ReportPdfPreviewDialog::previewReport(parent, pdf, title);
    };
}

QToolButton* barButton(QWidget* parent, const QString& name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}
} // namespace

// The one output shared by every screen of this class, handed out by reference: assigning to it
// changes where all of them send a finished PDF. It starts as the preview dialog, set on the first
// call.
QuerySalesInvoicesScreen::PdfOutput& QuerySalesInvoicesScreen::pdfOutput() {
    static PdfOutput out = invoicesPreviewOutput();
    return out;
}

QuerySalesInvoicesScreen::QuerySalesInvoicesScreen(AccountingService& service, Inputs inputs, QWidget* parent)
    : QWidget(parent), _service(service), _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("querySalesInvoicesScreen"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    setLayoutDirection(Qt::RightToLeft);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // With the bar hidden its buttons are not made at all; the host gets the title and the print
    // action through chrome() instead.
    if (!_inputs.embeddedHideAppBar) {
        root->addWidget(buildBar());
    }
    _stack = new QStackedWidget(this);
    root->addWidget(_stack, 1);

    const AppThemeData theme = AppTheme::instance().themeData();
    _emptyPage = new QWidget(_stack);
    auto* emptyCol = new QVBoxLayout(_emptyPage);
    emptyCol->addStretch(1);
    auto* icon = new QLabel(QStringLiteral("📥"), _emptyPage);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("font-size:44px;color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textFaint)));
    emptyCol->addWidget(icon);
    _emptyText = new QLabel(L::browserEmpty(), _emptyPage);
    _emptyText->setObjectName(QStringLiteral("browserEmpty"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setStyleSheet(QStringLiteral("font-size:16px;font-weight:700;"));
    emptyCol->addWidget(_emptyText);
    auto* hint = new QLabel(L::browserEmptyHint(), _emptyPage);
    hint->setObjectName(QStringLiteral("browserEmptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(theme.mutedText())));
    emptyCol->addWidget(hint);
    emptyCol->addStretch(2);
    _stack->addWidget(_emptyPage);

    _errorView = new QWidget(_stack);
    auto* errorCol = new QVBoxLayout(_errorView);
    errorCol->addStretch(1);
    _errorText = new QLabel(_errorView);
    _errorText->setObjectName(QStringLiteral("browserError"));
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setStyleSheet(QStringLiteral("color:%1;font-weight:600;").arg(AppDesign::css(AppTheme::instance().colors().errorText)));
    errorCol->addWidget(_errorText);
    auto* retry = new QPushButton(L::browserRetry(), _errorView);
    retry->setObjectName(QStringLiteral("browserRetry"));
    connect(retry, &QPushButton::clicked, this, &QuerySalesInvoicesScreen::loadNextPage);
    errorCol->addWidget(retry, 0, Qt::AlignHCenter);
    errorCol->addStretch(2);
    _stack->addWidget(_errorView);

    _content = buildContent();
    _stack->addWidget(_content);
    _stack->setCurrentWidget(_emptyPage);
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this,
            &QuerySalesInvoicesScreen::remakeCards);
    QPointer<QuerySalesInvoicesScreen> self(this);
    // The first read waits for the next turn of the event loop, so the constructor returns before
    // loadPage can open a progress window over this widget.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->bootstrap();
        }
    });
}

QString QuerySalesInvoicesScreen::title() const {
    return _inputs.sales ? L::browserSalesTitle() : L::browserPurchasesTitle();
}

QWidget* QuerySalesInvoicesScreen::buildBar() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("browserBar"));
    bar->setFixedHeight(52);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#browserBar{background:%1;} QLabel{color:%2;font-weight:700;font-size:15px;}"
                                      "QToolButton{color:%2;border:none;padding:6px;font-weight:700;}")
                           .arg(AppDesign::css(AppTheme::instance().seedDark()), AppDesign::css(c.onAccent)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    // Calling an empty std::function throws, so the back button is made only when there is
    // something to call.
    if (_inputs.onEmbeddedClose) {
        _back = barButton(bar, QStringLiteral("browserBack"), QString(), L::close());
        DialogTitleBand::makeBack(_back, c.onAccent);
        connect(_back, &QToolButton::clicked, this, [this] { _inputs.onEmbeddedClose(); });
        row->addWidget(_back);
    }
    auto* titleLabel = new QLabel(title(), bar);
    titleLabel->setObjectName(QStringLiteral("browserTitle"));
    row->addWidget(titleLabel, 1);
    _excel = barButton(bar, QStringLiteral("browserExcel"), L::reportExcelButton(), L::reportExcelTooltip());
    connect(_excel, &QToolButton::clicked, this, &QuerySalesInvoicesScreen::exportExcel);
    row->addWidget(_excel);
    _share = barButton(bar, QStringLiteral("browserShare"), L::invShareReport(), L::reportShareTooltip());
    connect(_share, &QToolButton::clicked, this, &QuerySalesInvoicesScreen::sharePdf);
    row->addWidget(_share);
    _print = barButton(bar, QStringLiteral("browserPrint"), QStringLiteral("PDF"), L::reportPrintPdfTooltip());
    connect(_print, &QToolButton::clicked, this, &QuerySalesInvoicesScreen::printPdf);
    row->addWidget(_print);
    return bar;
}

QWidget* QuerySalesInvoicesScreen::buildContent() {
    const AppThemeData theme = AppTheme::instance().themeData();
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* content = new QWidget(_stack);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 10, 12, 6);
    col->setSpacing(8);
    _filterNote = new QLabel(content);
    _filterNote->setObjectName(QStringLiteral("browserFilterNote"));
    _filterNote->setWordWrap(true);
    _filterNote->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:8px;padding:6px 10px;font-weight:600;}")
                                   .arg(AppDesign::css(c.financeChipChosen), AppDesign::css(c.financeHeader)));
    // The note stands above the tiles only while a payment filter narrows the list, so that the
    // totals are not taken for those of the whole period.
    _filterNote->setVisible(!filterLabel().isEmpty());
    _filterNote->setText(filterLabel().isEmpty() ? QString() : L::browserFilterNote(filterLabel()));
    col->addWidget(_filterNote);
    _strip = new ReportSummaryStrip(520, content);
    col->addWidget(_strip);

    auto* searchRow = new QWidget(content);
    searchRow->setObjectName(QStringLiteral("browserSearchRow"));
    searchRow->setAttribute(Qt::WA_StyledBackground, true);
    searchRow->setStyleSheet(QStringLiteral("#browserSearchRow{background:%1;border:1px solid %2;border-radius:10px;}"
                                            "QLineEdit{border:none;background:transparent;padding:6px;}")
                                 .arg(AppDesign::css(c.fieldBackground), AppDesign::css(c.fieldLine)));
    auto* sr = new QHBoxLayout(searchRow);
    sr->setContentsMargins(8, 2, 10, 2);
    _search = new QLineEdit(searchRow);
    _search->setObjectName(QStringLiteral("browserSearch"));
    _search->setPlaceholderText(_inputs.sales ? L::browserSalesSearchHint() : L::browserPurchasesSearchHint());
    connect(_search, &QLineEdit::textChanged, this, &QuerySalesInvoicesScreen::setSearchText);
    sr->addWidget(_search, 1);
    _counter = new QLabel(searchRow);
    _counter->setObjectName(QStringLiteral("browserCounter"));
    _counter->setStyleSheet(QStringLiteral("color:%1;font-weight:600;").arg(AppDesign::css(theme.mutedText())));
    sr->addWidget(_counter);
    auto* glass = new QLabel(QStringLiteral("⌕"), searchRow);
    glass->setStyleSheet(QStringLiteral("font-size:18px;color:%1;").arg(AppDesign::css(theme.mutedText())));
    sr->addWidget(glass);
    col->addWidget(searchRow);

    _noMatch = new QLabel(L::reportNoSearchMatch(), content);
    _noMatch->setObjectName(QStringLiteral("browserNoMatch"));
    _noMatch->setAlignment(Qt::AlignCenter);
    _noMatch->setStyleSheet(QStringLiteral("color:%1;font-size:14px;").arg(AppDesign::css(theme.mutedText())));
    _noMatch->hide();
    // This label and the scroll area below have the same stretch, and refreshView shows one or the
    // other: whichever is visible fills the space under the search row.
    col->addWidget(_noMatch, 1);

    _scroll = new QScrollArea(content);
    _scroll->setObjectName(QStringLiteral("browserList"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _listHost = new QWidget(_scroll);
    auto* hostCol = new QVBoxLayout(_listHost);
    hostCol->setContentsMargins(0, 0, 0, 0);
    hostCol->setSpacing(8);
    _grid = new QGridLayout;
    _grid->setHorizontalSpacing(10);
    _grid->setVerticalSpacing(8);
    hostCol->addLayout(_grid);
    _progressCell = new QLabel(QStringLiteral("…"), _listHost);
    _progressCell->setObjectName(QStringLiteral("browserProgressCell"));
    _progressCell->setAlignment(Qt::AlignCenter);
    _progressCell->setWordWrap(true);
    _progressCell->setMinimumHeight(36);
    _progressCell->hide();
    hostCol->addWidget(_progressCell);
    // The stretch takes the spare height, so a few cards stay at the top instead of being spread
    // over the view.
    hostCol->addStretch(1);
    _scroll->setWidget(_listHost);
    // The viewport is watched, not this widget, because the column count depends on the width the
    // scroll area has after its own layout; see eventFilter.
    _scroll->viewport()->installEventFilter(this);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &QuerySalesInvoicesScreen::onScrolled);
    // The range changes when cards are added or the window is resized, which can bring the end of
    // the list near without the bar's value moving. Both signals therefore run the same check.
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &QuerySalesInvoicesScreen::onScrolled);
    col->addWidget(_scroll, 1);
    return content;
}

QString QuerySalesInvoicesScreen::filterLabel() const {
    const QString f = _inputs.paymentTypeFilter.trimmed().toLower();
    if (f.isEmpty()) {
        return {};
    }
    // "card" stands for every card-like type; its label is the card's.
    return L::invoicePaymentMethodLabel(f == QLatin1String("card") ? QStringLiteral("bank") : f);
}

// Sets the loading flag itself, because loadPage does not: the flag must be up before a read
// starts, or a second caller could read the same offset and add its rows twice.
void QuerySalesInvoicesScreen::bootstrap() {
    if (_loading || !_hasMore) {
        return;
    }
    _loading = true;
    loadPage();
}

// Puts the flag up and shows the waiting cell first, then reads on the next turn. The scroll bar
// may call this many times in a row; calls made while a read is under way, or after the last page,
// return at once.
void QuerySalesInvoicesScreen::loadNextPage() {
    if (_loading || !_hasMore) {
        return;
    }
    _loading = true;
    refreshView();
    QPointer<QuerySalesInvoicesScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->loadPage();
        }
    });
}

// Expects _loading to be true already. Each way out, be it rows, a failure or a cancel, goes
// through pageEnded, which takes the flag down again; a path that skipped it would leave the list
// unable to load anything more.
void QuerySalesInvoicesScreen::loadPage() {
    // A page (the first with the period's summary) is read on a worker, on
    // a connection of its own, behind a progress window with a cancel once
    // it takes a while: a year of a large store does not hold the window.
    struct Read {
        QList<InvoiceListRow> page;
        std::optional<InvoiceCountSum> summary;
    };
    const qint64 ticket = _pages.begin();
    QPointer<QuerySalesInvoicesScreen> self(this);
    SessionReadCopy::Taken taken;
    QSqlDatabase db;
    // What the worker needs from the service is taken here, before it starts. A throw at this
    // point means no read was begun, so the page is ended with the error straight away.
    try {
        taken = SessionReadCopy::take(_service);
        db = _service.context().database();
    } catch (const std::exception& e) {
        pageEnded(ticket, nullptr, L::browserPageFailed(UserErrorText::of(e)));
        return;
    }
    BackgroundTask::Window window = BackgroundTask::Window::reading(progressWindowName());
    AccountingService* here = &_service;
    const QString hereConnection = db.connectionName();
    const Inputs& in = _inputs;
    // The summary is read along with the first page only. The offset stays 0 when that page fails,
    // so a retry asks for the summary again.
    const bool withSummary = _offset == 0;
    // The worker's function gets copies of the filter, the dates and the offset and does not
    // capture the screen: the screen may be closed while the read runs. The three functions after
    // it take the rows, a failure and a cancel, and each checks that the screen is still there.
    WorkerRead::startShown<Read>(
        this, window, db,
        [taken, here, hereConnection, sales = in.sales, from = in.from, to = in.to, kind = in.paymentTypeFilter,
         offset = _offset, withSummary](QSqlDatabase& on) {
            return SessionReadCopy::readThrough(taken, *here, hereConnection, on, [&](AccountingService& service) {
                ReportsService& reports = service.reports();
                Read read;
                if (withSummary) {
                    // The summary covers the same invoices as the list: the
                    // filter applies. Without it the strip and the counter
                    // fall back to the loaded rows.
                    try {
                        read.summary = sales ? reports.salesInvoicesBetweenSummary(from, to, kind)
                                             : reports.purchaseInvoicesBetweenSummary(from, to, kind);
                    } catch (const std::exception&) {
                        // A failed summary must not cost the page: it is left empty and the rows
                        // are still read.
                        read.summary.reset();
                    }
                }
                read.page = sales ? reports.salesInvoicesBetween(from, to, kind, kPageSize, offset)
                                  : reports.purchaseInvoicesBetween(from, to, kind, kPageSize, offset);
                return read;
            });
        },
        [self, ticket, withSummary](Read& read) {
            if (!self) {
                return;
            }
            if (withSummary) {
                // Set before pageEnded, which refreshes the tiles and the counter from it.
                self->_summary = read.summary;
            }
            self->pageEnded(ticket, &read.page, QString());
        },
        [self, ticket](const QString& failure) {
            if (self) {
                // The page is asked for again at the next scroll near the end.
                self->pageEnded(ticket, nullptr, L::browserPageFailed(failure));
            }
        },
        [self, ticket] {
            if (self) {
                self->pageEnded(ticket, nullptr, L::browserReadCancelled());
            }
        });
}

// Ends a read, with `page` null for a failure or a cancel. The offset moves by the number of rows
// received, so after a failure it still points at the page that was missed and a later read asks
// for that one.
void QuerySalesInvoicesScreen::pageEnded(qint64 ticket, const QList<InvoiceListRow>* page, const QString& error) {
    if (!_pages.isLatest(ticket)) {
        return;
    }
    // The ticket is used up here, so a second answer for the same read finds it no longer the
    // latest and is dropped.
    _pages.invalidate();
    if (page) {
        _rows += *page;
        _offset += int(page->size());
        // A page that is not full is the last one. When the number of invoices is an exact
        // multiple of kPageSize the last full page does not show this; one more read then returns
        // no rows and ends the list.
        if (page->size() < kPageSize) {
            _hasMore = false;
        }
        _pageError.clear();
    } else {
        _pageError = error;
    }
    // The flag goes down before refreshView, which reads it to choose between the waiting cell and
    // the empty or error page.
    _loading = false;
    refreshView();
    Q_EMIT pageLoaded();
}

void QuerySalesInvoicesScreen::onScrolled() {
    QScrollBar* bar = _scroll->verticalScrollBar();
    // While the cards of the loaded rows are still being made the list is
    // not at its end yet.
    if (!_rows.isEmpty() && _pageError.isEmpty() && cardsMade() && bar->maximum() > 0 && bar->value() >= bar->maximum() - kPrefetchPixels) {
        loadNextPage();
    }
}

// Expects `query` trimmed and in lower case, as both callers pass it; only the row's texts are
// lowered here. The texts include the code, date, total and payment label in the form given to the
// reader, so typing what a card shows can find it.
bool QuerySalesInvoicesScreen::searchMatches(const InvoiceListRow& row, const QString& query) const {
    const QStringList texts{row.id,
                            QueryReportFormatters::invoiceCode(row.invoiceNumber, row.id),
                            row.partnerName.value_or(QString()),
                            PaymentKinds::toStored(row.paymentKind),
                            L::invoicePaymentMethodLabel(row.paymentKind),
                            QueryInvoiceCard::formatInvoiceDate(row.invoiceDate),
                            QueryReportFormatters::formatCell(row.total)};
    for (const QString& t : texts) {
        if (t.toLower().contains(query)) {
            return true;
        }
    }
    return false;
}

// Searches the loaded rows only. An invoice on a page not yet read is not found until that page is
// in.
QList<InvoiceListRow> QuerySalesInvoicesScreen::filteredRows() const {
    const QString query = _query.trimmed().toLower();
    if (query.isEmpty()) {
        return _rows;
    }
    QList<InvoiceListRow> out;
    for (const InvoiceListRow& r : _rows) {
        if (searchMatches(r, query)) {
            out.append(r);
        }
    }
    return out;
}

// Without a search the figures are those of the whole period, from the summary; with a search, or
// when the summary could not be read, they are added up from the loaded rows that match. With 50
// of 1200 invoices loaded the count is 1200; a search that keeps 3 of the 50 makes it 3, and the
// sum and average follow those 3.
QuerySalesInvoicesScreen::Stats QuerySalesInvoicesScreen::stats() const {
    Stats s;
    if (_summary && _query.trimmed().isEmpty()) {
        s.count = _summary->count;
        s.sum = _summary->sum;
    } else {
        const QList<InvoiceListRow> kept = filteredRows();
        s.count = kept.size();
        for (const InvoiceListRow& r : kept) {
            s.sum += r.total;
        }
    }
    // An empty list gives an average of 0 instead of a division by zero.
    s.avg = s.count >= 1 ? s.sum / double(s.count) : 0.0;
    return s;
}

// The total changes its meaning with the search. With 50 of 1200 invoices loaded it reads "50 /
// 1200"; a search that matches 3 reads "3 / 50", since only the loaded rows were looked through.
QString QuerySalesInvoicesScreen::counterText() const {
    const qint64 shown = filteredRows().size();
    qint64 total = _rows.size();
    if (_query.trimmed().isEmpty() && _summary) {
        total = _summary->count;
    }
    return QStringLiteral("%1 / %2").arg(shown).arg(total);
}

bool QuerySalesInvoicesScreen::showsEmptyView() const { return _stack->currentWidget() == _emptyPage; }

void QuerySalesInvoicesScreen::setSearchText(const QString& text) {
    if (_search->text() != text) {
        _search->setText(text); // comes back here through textChanged
        return;
    }
    _query = text;
    // Called directly, because refreshView rebuilds only when the number of matches changes: two
    // searches with 3 matches each would otherwise leave the first one's cards standing. The
    // rebuild brings _cardsWanted up to date, so refreshView does not do it a second time.
    rebuildCards();
    refreshView();
}

// The width meant here is the one from listWidth: 719 gives one column, 720 gives two, 1200 gives
// three. rebuildCards sets the stretch of three grid columns and must be changed along with a
// higher count here.
int QuerySalesInvoicesScreen::columnsForWidth(int width) const {
    if (width >= 1200) {
        return 3;
    }
    return width >= 720 ? 2 : 1;
}

void QuerySalesInvoicesScreen::refreshView() {
    // The empty and error pages are for a list with no rows at all. Once rows are loaded, a failed
    // read leaves them in view and puts its message in the cell under the cards.
    if (_rows.isEmpty() && !_loading) {
        if (!_pageError.isEmpty()) {
            _errorText->setText(_pageError);
            _stack->setCurrentWidget(_errorView);
        } else {
            _stack->setCurrentWidget(_emptyPage);
        }
        return;
    }
    _stack->setCurrentWidget(_content);
    const Stats s = stats();
    _strip->setTiles({{QStringLiteral("#"), L::browserCountTile(), QueryReportFormatters::wholeNumber(s.count), {}},
                      {QStringLiteral("Σ"), _inputs.sales ? L::browserSalesTotalTile() : L::browserPurchasesTotalTile(),
                       QueryReportFormatters::formatMoney(s.sum), {}},
                      {QStringLiteral("≈"), L::browserAverageTile(), QueryReportFormatters::formatMoney(s.avg), {}}});
    _counter->setText(counterText());
    // Catches a newly read page: the rows now wanted outnumber those the cards were last planned
    // for.
    if (_cardsWanted != filteredRows().size()) {
        rebuildCards();
    }
    // While a page is being read an empty result is not final, so the list stays up with its
    // waiting cell.
    const bool noMatch = filteredRows().isEmpty() && !_loading;
    _noMatch->setVisible(noMatch);
    _scroll->setVisible(!noMatch);
    _progressCell->setVisible(_loading || !_pageError.isEmpty());
    _progressCell->setText(_loading ? QStringLiteral("…") : _pageError);
}

// Plans the cards for the current rows, search and width, but makes none itself; addCards does
// that in later turns. Cards already made are kept when they are still the first rows in the same
// layout: 50 cards stay when a page brings the rows to 100, and the steps go on from row 50. A
// search before or now, or a change of columns or density, starts over.
void QuerySalesInvoicesScreen::rebuildCards() {
    const QString query = _query.trimmed().toLower();
    const int columns = columnsForWidth(listWidth());
    const bool dense = columns > 1 || LayoutBreakpoints::isCompactLayout(this);
    // Without a search the cards are the loaded rows in order: a new page
    // only adds cards.
    const bool appendOnly = query.isEmpty() && _cardsQuery.isEmpty() && columns == _columns && dense == _dense &&
                            _cards.size() <= _rows.size();
    if (!appendOnly) {
        for (QueryInvoiceCard* card : std::as_const(_cards)) {
            _grid->removeWidget(card);
            delete card;
        }
        _cards.clear();
    }
    _columns = columns;
    _dense = dense;
    _cardsQuery = _query.trimmed();
    // Columns no longer used get stretch 0. After going from three columns to two, the empty third
    // one would otherwise keep its share of the width.
    for (int c = 0; c < 3; ++c) {
        _grid->setColumnStretch(c, c < columns ? 1 : 0);
    }
    // Holds positions in _rows, not copies. They stay right when a page arrives, because rows are
    // only added at the end.
    _matchedRows.clear();
    if (!query.isEmpty()) {
        for (qsizetype i = 0; i < _rows.size(); ++i) {
            if (searchMatches(_rows.at(i), query)) {
                _matchedRows.append(i);
            }
        }
    }
    _cardsWanted = query.isEmpty() ? _rows.size() : _matchedRows.size();
    // The steps still due for the list asked for before are dropped; the
    // first cards come on the next turn: the turn that read the page (or
    // took the search) lays out and paints the strip and the counter alone.
    const qint64 step = _cardSteps.begin();
    reserveCardsToCome();
    placeCards();
    if (!cardsMade()) {
        nextCardStep(step);
    }
}

void QuerySalesInvoicesScreen::remakeCards() {
    // The cards made so far and those still to come, in the language now
    // chosen: none of the list is left in the other.
    for (QueryInvoiceCard* card : std::as_const(_cards)) {
        _grid->removeWidget(card);
        delete card;
    }
    // With no cards left the steps begin again at row 0. The rebuild also runs the search anew, as
    // a payment label it matched may read differently in the new language.
    _cards.clear();
    rebuildCards();
    refreshView();
}

// Makes the next cards, continuing from the number already there, until the plan is complete or
// the time for this turn is used up. `step` must be the ticket of the latest plan, because the
// positions and the column count read here belong to that plan.
void QuerySalesInvoicesScreen::addCards(qint64 step) {
    if (!_cardSteps.isLatest(step)) {
        return; // the list was asked for anew meanwhile
    }
    // A page is made over a few turns of the event loop, each short enough
    // (with the layout and the paint of what it added) that the window
    // never misses a frame.
    QElapsedTimer spent;
    spent.start();
    const bool tappable = bool(_inputs.onOpenInvoice);
    const qsizetype first = _cards.size();
    // Whole rows at a time: a column still empty would leave the others
    // wider until the next step.
    for (qsizetype i = first; i < _cardsWanted && (i == first || i % _columns != 0 || spent.elapsed() < kCardTurnMs);
         ++i) {
        // Card i is row i without a search; with one it is the i-th match. For matches at rows 4,
        // 9 and 12, card 1 shows row 9.
        const InvoiceListRow& row = _rows.at(_cardsQuery.isEmpty() ? i : _matchedRows.at(i));
        auto* card = new QueryInvoiceCard(row, _inputs.sales, _dense, tappable, _listHost);
        if (_columns > 1) {
            card->setFixedHeight(kWideCardHeight);
        }
        connect(card, &QueryInvoiceCard::activated, this, [this](const QString& id) {
            if (_inputs.onOpenInvoice) {
                _inputs.onOpenInvoice(id);
            }
        });
        _grid->addWidget(card, int(i / _columns), int(i % _columns));
        // Shown (polished, styled) within this step, not in a queued show
        // of its own after it.
        card->show();
        _cards.append(card);
    }
    reserveCardsToCome();
    placeCards();
    if (!cardsMade()) {
        nextCardStep(step);
    } else {
        // The list is whole: scrolled near its end meanwhile, it asks for
        // the next page now.
        onScrolled();
    }
}

void QuerySalesInvoicesScreen::nextCardStep(qint64 step) {
    // Due a millisecond on: the turn that lays out and paints what a step
    // added is not also the next step's.
    QPointer<QuerySalesInvoicesScreen> self(this);
    QTimer::singleShot(1, Qt::PreciseTimer, this, [self, step] {
        if (self) {
            self->addCards(step);
        }
    });
}

// Gives the list a minimum height for the grid rows still to be made. With three columns, 50 cards
// wanted and 6 made, that is (50 + 2) / 3 = 17 rows less (6 + 2) / 3 = 2, so 15 rows, each with
// its spacing. A single column has no fixed card height: nothing is reserved until a first card
// exists, and the last one made then stands for the rest.
void QuerySalesInvoicesScreen::reserveCardsToCome() {
    // Cards side by side have one height, known before the first is made:
    // the page's turn already gives the list its height (and its scroll
    // bar), and the first cards are laid out at their final width.
    int toCome = 0;
    if ((_columns > 1 || !_cards.isEmpty()) && !cardsMade()) {
        const int rowHeight = _columns > 1 ? kWideCardHeight : _cards.last()->sizeHint().height();
        const qsizetype rowsWanted = (_cardsWanted + _columns - 1) / _columns;
        const qsizetype rowsMade = (_cards.size() + _columns - 1) / _columns;
        toCome = int(rowsWanted - rowsMade) * (rowHeight + _grid->verticalSpacing());
    }
    // Once the cards are all made this is 0, which drops the reserve and lets the list take the
    // height of its real contents.
    const int reserved = toCome > 0 ? _listHost->layout()->sizeHint().height() + toCome : 0;
    if (_listHost->minimumHeight() != reserved) {
        _listHost->setMinimumHeight(reserved);
    }
}

void QuerySalesInvoicesScreen::placeCards() {
    // The list is laid out now, not over the next rounds of events (the
    // grid first, then the scroll area giving its widget the new height):
    // the frame painted next shows the cards in their rows, and paints the
    // cards in view only, not every new card piled up at the top.
    if (!_scroll->isVisible()) {
        return; // laid out when shown
    }
    _listHost->layout()->activate();
    // A sent event is handled before the call returns, where a posted one would wait for a later
    // round. It may move the scroll bar's range and so run onScrolled from in here.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(_scroll, &request);
}

int QuerySalesInvoicesScreen::listWidth() const {
    // The list's width less its scroll bar, shown or not: the bar comes and
    // goes with the height of the cards, which follows their columns, so
    // columns that followed the bar could make the bar go, which gives
    // them room for one more column, which makes the bar come back, and so
    // on without end.
    if (_scroll->viewport()->width() <= 0) {
        // Before the first layout the viewport has no width yet, so the screen's own width stands
        // in for it.
        return width();
    }
    const int inside = _scroll->width() - 2 * _scroll->frameWidth();
    // If the scroll area is 1210 wide and its bar takes 14, this gives 1196 and two columns, with
    // or without the bar on show. Measured without the bar it would be 1210 and three.
    return inside - _scroll->verticalScrollBar()->sizeHint().width();
}

bool QuerySalesInvoicesScreen::eventFilter(QObject* watched, QEvent* event) {
    if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Resize) {
        // The scroll area has its new width by the time its viewport is
        // resized (the window's own resize came before both).
        const int columns = columnsForWidth(listWidth());
        const bool dense = columns > 1 || LayoutBreakpoints::isCompactLayout(this);
        // Most resizes change neither value, and the layout then just stretches the cards.
        // Rebuilding for each would throw them away again and again while the window is dragged.
        if (columns != _columns || dense != _dense) {
            rebuildCards();
        }
    }
    // The event is only looked at, not taken, so the scroll area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QueriesEmbeddedChrome QuerySalesInvoicesScreen::chrome() const {
    QueriesEmbeddedChrome chrome;
    chrome.title = title();
    chrome.canPrint = true;
    // The host may keep the returned actions longer than the screen lives, hence the guarded
    // pointer. The cast is needed because this method is const while printing is not.
    QPointer<QuerySalesInvoicesScreen> self(const_cast<QuerySalesInvoicesScreen*>(this));
    chrome.onPrintPdf = [self] {
        if (self) {
            self->printPdf();
        }
    };
    return chrome;
}

void QuerySalesInvoicesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_inputs.embeddedHideAppBar && _inputs.onEmbeddedChrome && !_chromeHanded) {
        // Set when the call is queued, not when it runs, so a second show in the same turn does
        // not queue another.
        _chromeHanded = true;
        QPointer<QuerySalesInvoicesScreen> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible()) {
                self->_inputs.onEmbeddedChrome(self->chrome());
            }
        });
    }
}

QList<ReportRow> QuerySalesInvoicesScreen::rowsForExport(const QList<InvoiceListRow>& invoices) const {
    QList<ReportRow> out;
    out.reserve(invoices.size());
    for (const InvoiceListRow& r : invoices) {
        out.append(InvoiceBrowserPdf::pdfRow(r, _inputs.sales));
    }
    return out;
}

void QuerySalesInvoicesScreen::printPdf() { deliverPdf(false); }

void QuerySalesInvoicesScreen::sharePdf() { deliverPdf(true); }

// Builds the PDF for printing or sharing; the two differ in where the bytes go and in the wording
// of a failure. The finished bytes may come when the screen is already closed, and they are then
// dropped.
void QuerySalesInvoicesScreen::deliverPdf(bool share) {
    QPointer<QuerySalesInvoicesScreen> self(this);
    try {
        InvoiceBrowserPdf::Input input;
        // The scope is made of the dates and the payment filter. Neither the search text nor the
        // number of pages loaded so far has any effect on it, so the file can hold more invoices
        // than the list shows.
        input.scope = _service.reports().invoiceListScope(_inputs.sales, _inputs.from, _inputs.to, _inputs.paymentTypeFilter);
        input.english = L::isEnglish();
        input.title = title();
        InvoiceBrowserPdf::buildWithProgress(this, input, [self, share](const QByteArray& pdf) {
            if (!self) {
                return;
            }
            if (share) {
                ReportPdfShare::saveAndShare(self, pdf, self->title());
            } else {
                pdfOutput()(self, pdf, self->title());
            }
        });
    } catch (const std::exception& e) {
        if (self) {
            const QString why = UserErrorText::of(e);
            SnackBar::show(self, share ? L::reportFileExportFailed(why) : L::reportPrintFailed(why));
        }
    }
}

void QuerySalesInvoicesScreen::exportExcel() {
    QPointer<QuerySalesInvoicesScreen> self(this);
    try {
        // The whole period is read and written on a worker, as for the PDF.
        InvoiceBrowserPdf::Input input;
        input.scope = _service.reports().invoiceListScope(_inputs.sales, _inputs.from, _inputs.to, _inputs.paymentTypeFilter);
        input.english = L::isEnglish();
        input.title = title();
        // This setting is what makes the shared builder return a workbook; the bytes are then
        // saved with the xlsx ending.
        input.output = InvoiceBrowserPdf::Output::spreadsheet;
        InvoiceBrowserPdf::buildWithProgress(this, input, [self](const QByteArray& bytes) {
            if (self) {
                ReportFileExport::saveExportBytes(self, bytes, QStringLiteral("xlsx"),
                                                  ReportFileExport::excelSuggestedFileName(self->title()),
                                                  QStringLiteral("Excel"));
            }
        });
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(self, L::reportFileExportFailed(UserErrorText::of(e)));
        }
    }
}
