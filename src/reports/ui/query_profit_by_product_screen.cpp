/*
 * Lists the profit figures of sold products as cards, with a search line and totals above them,
 * and hands the same figures on as a PDF or an Excel sheet. The rows stay put in the inputs; the
 * sort order and the search result are lists of indexes into them. A change of the search text
 * goes through setSearchText() to refresh(), which filters, adds up the tiles and calls
 * rebuildCards(). Cards are then made in short timer steps, and a step number shared by the timers
 * lets a new rebuild cancel the steps of the one before. Without rows there is just an empty view,
 * and the list members that the null checks test are not built.
 */
#include "reports/ui/query_profit_by_product_screen.h"

#include "l10n/amount_text.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_file_export.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "reports/query_report_formatters.h"
#include "reports/ui/query_profit_card.h"
#include "reports/ui/report_pdf_share.h"
#include "reports/ui/report_summary_strip.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"
#include "platform/process_memory_policy.h"

#include <QGridLayout>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using L = AppLocalizations;

namespace {
// A name of blanks alone becomes "-"; another name is returned untrimmed. Cards and exported rows
// use this text, while the search looks at the raw productName, so typing "-" does not find a
// nameless row by its name.
QString nameOf(const ProductProfitRow& row) {
    return row.productName.trimmed().isEmpty() ? QStringLiteral("-") : row.productName;
}
} // namespace

// The function-local static is returned by reference, so assigning to it redirects the print
// output of every instance in the process. sharePdf() does not go through it.
QueryProfitByProductScreen::PdfOutput& QueryProfitByProductScreen::pdfOutput() {
    static PdfOutput out = [](QWidget* parent, const QByteArray& pdf, const QString& title) {
        ReportPdfPreviewDialog::previewReport(parent, pdf, title);
    };
    return out;
}

// The order of steps matters: _sorted has to be filled before refresh(), which filters it, and
// buildBody() has to come before refresh() as it creates the strip, list and grid that refresh()
// writes to.
QueryProfitByProductScreen::QueryProfitByProductScreen(AccountingService& service, Inputs inputs, QWidget* parent)
    : QWidget(parent), _service(service), _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("queryProfitByProductScreen"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    // By profit, highest first, sorted once (on the worker that read a
    // long list).
    if (_inputs.order && _inputs.order->size() == _inputs.rows.size()) {
        // Just the length of the supplied order is compared with the rows. Its entries are used
        // unchecked as row indexes later, so the caller must supply a permutation of 0 to size -
        // 1, such as profitOrder() makes for the same rows.
        _sorted = std::move(*_inputs.order);
    } else {
        _sorted = profitOrder(_inputs.rows);
    }
    _inputs.order.reset();
    setLayoutDirection(Qt::RightToLeft);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    if (!_inputs.embeddedHideAppBar) {
        root->addWidget(buildBar());
    }
    root->addWidget(buildBody(), 1);
    refresh();
}

// Sorts indexes instead of rows, so the rows are not moved or copied. Being stable, it keeps equal
// profits in their input order: profits 5, 9, 5 give 1, 0, 2.
QList<qsizetype> QueryProfitByProductScreen::profitOrder(const QList<ProductProfitRow>& rows) {
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&rows](qsizetype a, qsizetype b) { return rows.at(a).grossProfit > rows.at(b).grossProfit; });
    return order;
}

QString QueryProfitByProductScreen::title() { return L::profitScreenTitle(); }

// Percentage of the revenue: a profit of 25 on 200 gives 12.5. Revenue of zero, next to zero or
// below gives 0 instead of a division, so a row with cost but no revenue reads 0 here although its
// profit is negative.
double QueryProfitByProductScreen::marginOf(double profit, double revenue) {
    return revenue > 0.0001 ? profit / revenue * 100.0 : 0.0;
}

// Rounds to one decimal before looking at the sign, so -0.04 becomes "0.0" and not "-0.0". For
// -12.34 the digits are "12.3" and the minus is put back by hand behind a direction mark, which
// keeps it in front of the number within right-to-left text. The closing character is the Arabic
// percent sign.
QString QueryProfitByProductScreen::marginText(double margin) {
    const double rounded = std::round(margin * 10.0) / 10.0;
    QString text = QString::number(std::abs(rounded), 'f', 1);
    if (rounded < 0) {
        text = QString(QueryReportFormatters::kLeftToRightMark) + QLatin1Char('-') + text;
    }
    return text + QChar(0x066A);
}

// Used for the cards, the tiles and the search texts, so a currency name typed in the search
// matches too. A blank currency code leaves the bare amount, without a trailing space.
QString QueryProfitByProductScreen::moneyText(double value) const {
    // The currency in the interface's language ("dollars" for a store's
    // "دولار" in English), as the screen's other texts.
    const QString code = AmountText::currencyForLanguage(_inputs.currencyCode.trimmed(), L::isEnglish());
    const QString money = QueryReportFormatters::formatMoney(value);
    return code.isEmpty() ? money : money + QLatin1Char(' ') + code;
}

// Called when the host has not asked for the bar to be hidden; otherwise the three output buttons
// do not exist. Their enabled state is read from canPrint() once, here, and not updated
// afterwards.
QWidget* QueryProfitByProductScreen::buildBar() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("profitBar"));
    bar->setFixedHeight(52);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#profitBar{background:%1;} QLabel{color:%2;font-weight:700;font-size:15px;}"
                                      "QToolButton{color:%2;border:none;padding:6px;font-weight:700;}"
                                      "QToolButton:disabled{color:%3;}")
                           .arg(AppDesign::css(AppTheme::instance().seedDark()), AppDesign::css(c.onAccent),
                                AppDesign::css(c.onAccentOutline)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    // The back button needs a host callback to run, so it is left out when none was given.
    if (_inputs.onEmbeddedClose) {
        auto* back = new QToolButton(bar);
        back->setObjectName(QStringLiteral("profitBack"));
        DialogTitleBand::makeBack(back, c.onAccent);
        back->setToolTip(L::close());
        connect(back, &QToolButton::clicked, this, [this] { _inputs.onEmbeddedClose(); });
        row->addWidget(back);
    }
    auto* label = new QLabel(title(), bar);
    label->setObjectName(QStringLiteral("profitTitle"));
    row->addWidget(label, 1);
    _excel = new QToolButton(bar);
    _excel->setObjectName(QStringLiteral("profitExcel"));
    _excel->setText(L::reportExcelButton());
    _excel->setToolTip(L::reportExcelTooltip());
    _excel->setEnabled(canPrint());
    connect(_excel, &QToolButton::clicked, this, &QueryProfitByProductScreen::exportExcel);
    row->addWidget(_excel);
    _share = new QToolButton(bar);
    _share->setObjectName(QStringLiteral("profitShare"));
    _share->setText(L::invShareReport());
    _share->setToolTip(L::reportShareTooltip());
    _share->setEnabled(canPrint());
    connect(_share, &QToolButton::clicked, this, &QueryProfitByProductScreen::sharePdf);
    row->addWidget(_share);
    _print = new QToolButton(bar);
    _print->setObjectName(QStringLiteral("profitPrint"));
    _print->setText(QStringLiteral("PDF"));
    _print->setToolTip(L::reportPrintPdfTooltip());
    _print->setEnabled(canPrint());
    connect(_print, &QToolButton::clicked, this, &QueryProfitByProductScreen::printPdf);
    row->addWidget(_print);
    return bar;
}

QWidget* QueryProfitByProductScreen::buildBody() {
    const AppThemeData theme = AppTheme::instance().themeData();
    const AppStyleColors& c = AppTheme::instance().colors();
    // Returns before the strip, search line and scroll area are made. refresh(), setSearchText()
    // and eventFilter() test for those members because of this path; new code that touches them
    // needs the same test.
    if (_inputs.rows.isEmpty()) {
        // The label is rich text, so the translated sentence is escaped; a "<" or "&" in it would
        // otherwise be read as markup.
        _emptyView = new QLabel(QStringLiteral("<div style='font-size:44px'>💰</div><div style='font-size:15px;font-weight:700'>") +
                                    L::profitEmpty().toHtmlEscaped() + QStringLiteral("</div>"),
                                this);
        _emptyView->setObjectName(QStringLiteral("profitEmpty"));
        _emptyView->setTextFormat(Qt::RichText);
        _emptyView->setAlignment(Qt::AlignCenter);
        _emptyView->setWordWrap(true);
        return _emptyView;
    }
    auto* body = new QWidget(this);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(12, 10, 12, 6);
    col->setSpacing(8);
    _strip = new ReportSummaryStrip(640, body);
    col->addWidget(_strip);
    auto* subtitle = new QLabel(BidiText::dateUnits(_inputs.subtitle), body);
    subtitle->setObjectName(QStringLiteral("profitSubtitle"));
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(AppDesign::css(theme.mutedText())));
    col->addWidget(subtitle);

    auto* searchRow = new QWidget(body);
    searchRow->setObjectName(QStringLiteral("profitSearchRow"));
    searchRow->setAttribute(Qt::WA_StyledBackground, true);
    searchRow->setStyleSheet(QStringLiteral("#profitSearchRow{background:%1;border:1px solid %2;border-radius:10px;}"
                                            "QLineEdit{border:none;background:transparent;padding:6px;}"
                                            "QToolButton{border:none;padding:2px 6px;}")
                                 .arg(AppDesign::css(c.fieldBackground), AppDesign::css(c.fieldLine)));
    auto* sr = new QHBoxLayout(searchRow);
    sr->setContentsMargins(10, 2, 8, 2);
    auto* glass = new QLabel(QStringLiteral("⌕"), searchRow);
    glass->setStyleSheet(QStringLiteral("font-size:18px;color:%1;").arg(AppDesign::css(theme.mutedText())));
    sr->addWidget(glass);
    _search = new QLineEdit(searchRow);
    _search->setObjectName(QStringLiteral("profitSearch"));
    _search->setPlaceholderText(L::profitSearchHint());
    connect(_search, &QLineEdit::textChanged, this, &QueryProfitByProductScreen::setSearchText);
    sr->addWidget(_search, 1);
    _clear = new QToolButton(searchRow);
    _clear->setObjectName(QStringLiteral("profitSearchClear"));
    _clear->setText(QStringLiteral("✕"));
    _clear->setToolTip(L::reportSearchClear());
    _clear->hide();
    // Clearing takes the same path as typing: setSearchText() empties the line, and the line's own
    // signal then does the filtering.
    connect(_clear, &QToolButton::clicked, this, [this] { setSearchText(QString()); });
    sr->addWidget(_clear);
    col->addWidget(searchRow);

    _noMatch = new QLabel(L::reportNoSearchMatch(), body);
    _noMatch->setObjectName(QStringLiteral("profitNoMatch"));
    _noMatch->setAlignment(Qt::AlignCenter);
    _noMatch->setStyleSheet(QStringLiteral("color:%1;font-size:14px;").arg(AppDesign::css(theme.mutedText())));
    _noMatch->hide();
    col->addWidget(_noMatch, 1);
    _scroll = new QScrollArea(body);
    _scroll->setObjectName(QStringLiteral("profitList"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _listHost = new QWidget(_scroll);
    auto* hostCol = new QVBoxLayout(_listHost);
    hostCol->setContentsMargins(0, 0, 0, 0);
    _grid = new QGridLayout;
    _grid->setHorizontalSpacing(10);
    _grid->setVerticalSpacing(8);
    hostCol->addLayout(_grid);
    hostCol->addStretch(1);
    _scroll->setWidget(_listHost);
    // Watches the viewport rather than the screen, since the number of columns depends on the
    // width left for cards, which also changes when the scroll bar appears or goes.
    _scroll->viewport()->installEventFilter(this);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &QueryProfitByProductScreen::onListScrolled);
    // The list grows by the last batch; more follow when it still ends
    // within reach.
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { onListScrolled(_scroll->verticalScrollBar()->value()); });
    col->addWidget(_scroll, 1);
    return body;
}

QList<ProductProfitRow> QueryProfitByProductScreen::rowsAt(const QList<qsizetype>& indexes) const {
    QList<ProductProfitRow> out;
    out.reserve(indexes.size());
    for (const qsizetype i : indexes) {
        out.append(_inputs.rows.at(i));
    }
    return out;
}

QList<ProductProfitRow> QueryProfitByProductScreen::sortedRows() const { return rowsAt(_sorted); }

QList<ProductProfitRow> QueryProfitByProductScreen::filteredRows() const { return rowsAt(keptIndexes()); }

// Returns indexes in profit order, because it walks _sorted and just leaves rows out. Case and
// outer blanks of the query are ignored, and a blank query keeps the whole list.
QList<qsizetype> QueryProfitByProductScreen::keptIndexes() const {
    const QString query = _query.trimmed().toLower();
    if (query.isEmpty()) {
        return _sorted;
    }
    // The differing size is the sign that the texts are not built yet, so a screen that is not
    // searched does not pay for them. They run parallel to _inputs.rows, not to _sorted, which is
    // why the loop below looks them up by row index.
    if (_searchTexts.size() != _inputs.rows.size()) {
        // The texts a row is found by, written once: the rows never change.
        _searchTexts.clear();
        _searchTexts.reserve(_inputs.rows.size());
        for (const ProductProfitRow& f : _inputs.rows) {
            // One line per text, so a query (one line) never spans two.
            _searchTexts << QStringList{f.productName, QueryReportFormatters::formatQty(f.quantitySold),
                                        moneyText(f.revenue), moneyText(f.costEstimate), moneyText(f.grossProfit)}
                                .join(QLatin1Char('\n'))
                                .toLower();
        }
    }
    QList<qsizetype> out;
    for (const qsizetype i : _sorted) {
        if (_searchTexts.at(i).contains(query)) {
            out.append(i);
        }
    }
    return out;
}

// The margin comes from the summed figures, not from the mean of the row margins. Profits of 10 on
// 100 and 90 on 300 give 100 on 400, so 25, where the mean of 10 and 30 would be 20. No indexes
// give zeros throughout.
QueryProfitByProductScreen::Stats QueryProfitByProductScreen::statsOf(const QList<qsizetype>& indexes) const {
    Stats s;
    for (const qsizetype i : indexes) {
        const ProductProfitRow& f = _inputs.rows.at(i);
        ++s.count;
        s.revenue += f.revenue;
        s.cost += f.costEstimate;
        s.profit += f.grossProfit;
    }
    s.margin = marginOf(s.profit, s.revenue);
    return s;
}

QueryProfitByProductScreen::Stats QueryProfitByProductScreen::stats() const { return statsOf(keptIndexes()); }

// Works in two passes when called with a new text: it puts the text in the line and returns, and
// textChanged calls it again with the text the line now holds. That second pass does the work, so
// the list is refreshed once and the line and _query agree.
void QueryProfitByProductScreen::setSearchText(const QString& text) {
    if (!_search) {
        return;
    }
    if (_search->text() != text) {
        _search->setText(text);
        return;
    }
    _query = text;
    _clear->setVisible(!text.isEmpty());
    refresh();
}

void QueryProfitByProductScreen::refresh() {
    if (!_strip) {
        return;
    }
    // _kept has to be replaced together with the cards, as card number i shows row _kept[i]. Both
    // happen within this call, so no timer step can run between them and mix an old list with a
    // new one.
    _kept = keptIndexes();
    const Stats s = statsOf(_kept);
    const AppStyleColors& c = AppTheme::instance().colors();
    // The tiles cover the kept rows, so they follow the search. The profit tile takes the loss
    // colour below zero; a total of exactly zero counts as a gain.
    _strip->setTiles({{QStringLiteral("#"), L::profitCountTile(), QueryReportFormatters::wholeNumber(s.count), {}},
                      {QStringLiteral("↑"), L::profitRevenueTile(), moneyText(s.revenue), {}},
                      {QStringLiteral("↓"), L::profitCostTile(), moneyText(s.cost), {}},
                      {QStringLiteral("Σ"), L::profitTotalTile(),
                       BidiText::amountUnit(moneyText(s.profit)) + QStringLiteral("  |  ") +
                           BidiText::unit(marginText(s.margin)),
                       s.profit < 0 ? c.profitLoss : c.profitGain}});
    const bool none = s.count == 0;
    _noMatch->setVisible(none);
    _scroll->setVisible(!none);
    rebuildCards();
}

// Starts the list over for a new search result or column layout. The old cards are deleted at
// once, and the list begins again with its first batch.
void QueryProfitByProductScreen::rebuildCards() {
    for (QueryProfitCard* card : std::as_const(_cards)) {
        _grid->removeWidget(card);
        delete card;
    }
    _cards.clear();
    // Cards still to come of the rows shown before are not made.
    _cardsWanted = 0;
    // Takes a new step number. A timer started for the previous cards still fires, but addCards()
    // sees that its number is no longer the latest and returns.
    _cardSteps.begin();
    // Falls back to the screen's own width while the viewport has none. The limits below give one
    // column up to 719, two from 720 and three from 1200, and must stay equal to those in
    // eventFilter(), which compares its result with _columns and _dense.
    const int listWidth = _scroll->viewport()->width() > 0 ? _scroll->viewport()->width() : width();
    _columns = listWidth >= 1200 ? 3 : (listWidth >= 720 ? 2 : 1);
    _dense = _columns > 1 || LayoutBreakpoints::isCompactLayout(this);
    // Columns no longer in use get their stretch taken back. After going from three columns to
    // one, the two empty ones would otherwise still claim a share of the width.
    for (int i = 0; i < 3; ++i) {
        _grid->setColumnStretch(i, i < _columns ? 1 : 0);
    }
    // The first cards come on the next turn: the screen is shown at its
    // width first (a change of columns until then makes them anew), and the
    // turn that made it is not also the one that makes them.
    _cardsWanted = qMin(_kept.size(), kCardBatch);
    nextCardStep(_cardSteps.latest());
}

void QueryProfitByProductScreen::appendCards() {
    // A year of a large store sells tens of thousands of products: cards
    // are made a batch at a time, the next as the list nears its end.
    if (_cards.size() < _cardsWanted) {
        return; // the last batch is still being made
    }
    // Raises the target by one batch, capped at the kept rows: with batches of 40 and 100 rows it
    // would go 40, 80, 100. The first step of the batch runs right here, not after a timer.
    _cardsWanted = qMin(_kept.size(), _cards.size() + kCardBatch);
    addCards(_cardSteps.latest());
}

void QueryProfitByProductScreen::addCards(qint64 step) {
    if (!_cardSteps.isLatest(step)) {
        return; // the cards were made anew meanwhile
    }
    // A batch is made over a few turns of the event loop, each short enough
    // that the window never misses a frame.
    QElapsedTimer spent;
    spent.start();
    const qsizetype first = _cards.size();
    // The number of cards made so far is also the position in _kept to go on from. The test "i ==
    // first" lets one card through whatever the clock says, so a slow machine still moves forward
    // with each step.
    for (qsizetype i = first; i < _cardsWanted && (i == first || spent.elapsed() < kCardTurnMs); ++i) {
        const ProductProfitRow& n = _inputs.rows.at(_kept.at(i));
        QueryProfitCard::Figures f;
        f.name = nameOf(n);
        f.quantity = QueryReportFormatters::formatQty(n.quantitySold);
        f.revenue = moneyText(n.revenue);
        f.cost = moneyText(n.costEstimate);
        f.profit = moneyText(n.grossProfit);
        f.margin = marginText(marginOf(n.grossProfit, n.revenue));
        // Judged by the raw profit, not by the margin text: a loss that rounds to "0.0", or one
        // without revenue, is still marked as a loss.
        f.loss = n.grossProfit < 0;
        auto* card = new QueryProfitCard(f, _dense, _listHost);
        // Cards side by side get one common height so that the rows of the grid line up; in a
        // single column a card keeps its own height.
        if (_columns > 1) {
            card->setFixedHeight(132);
        }
        // Fills row by row: with three columns, card 7 goes to row 2, column 1, counted from 0.
        _grid->addWidget(card, int(i / _columns), int(i % _columns));
        // Shown (polished, styled) within this step, not in a queued show
        // of its own after it.
        card->show();
        _cards.append(card);
    }
    // Passes on the same step number, so the chain of timers ends either when the batch is
    // complete or when a rebuild has taken a newer number.
    if (_cards.size() < _cardsWanted) {
        nextCardStep(step);
    }
}

void QueryProfitByProductScreen::nextCardStep(qint64 step) {
    // Due a millisecond on: the turn that lays out and paints what a step
    // added is not also the next step's.
    QPointer<QueryProfitByProductScreen> self(this);
    QTimer::singleShot(1, Qt::PreciseTimer, this, [self, step] {
        if (self) {
            self->addCards(step);
        }
    });
}

// Asks for more within 280 pixels of the end: with a maximum of 1000, from 720 on. A list too
// short to scroll has maximum 0 and passes the test as well, so growth of the range keeps adding
// batches until the end lies farther away or the rows run out.
void QueryProfitByProductScreen::onListScrolled(int value) {
    if (_cards.size() < _kept.size() && value >= _scroll->verticalScrollBar()->maximum() - 280) {
        appendCards();
    }
}

// Rebuilds just when the column count or density changes, so dragging the window edge within one
// layout keeps the cards and the batches already loaded. The event is passed on afterwards, as the
// scroll area needs it too.
bool QueryProfitByProductScreen::eventFilter(QObject* watched, QEvent* event) {
    if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Resize) {
        const int listWidth = static_cast<QResizeEvent*>(event)->size().width();
        const int columns = listWidth >= 1200 ? 3 : (listWidth >= 720 ? 2 : 1);
        const bool dense = columns > 1 || LayoutBreakpoints::isCompactLayout(this);
        if (columns != _columns || dense != _dense) {
            rebuildCards();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Exports the full set of rows in their input order, whatever the search shows and without the
// profit order of the cards. Amounts are written without the currency that moneyText() would add.
QList<ReportRow> QueryProfitByProductScreen::rowsForExport() const {
    QList<ReportRow> out;
    out.reserve(_inputs.rows.size());
    for (const ProductProfitRow& f : _inputs.rows) {
        out.append({{L::profitColumnProduct(), nameOf(f)},
                    {L::profitColumnQuantity(), QueryReportFormatters::formatQty(f.quantitySold)},
                    {L::profitColumnRevenue(), QueryReportFormatters::formatMoney(f.revenue)},
                    {L::profitColumnCost(), QueryReportFormatters::formatMoney(f.costEstimate)},
                    {L::profitColumnProfit(), QueryReportFormatters::formatMoney(f.grossProfit)}});
    }
    return out;
}

// What a host needs to show this screen under its own title and print button. The host may keep
// the callback longer than the screen lives, hence the guarded pointer, which needs the const_cast
// because printPdf() is not const.
QueriesEmbeddedChrome QueryProfitByProductScreen::chrome() const {
    QueriesEmbeddedChrome chrome;
    chrome.title = title();
    chrome.canPrint = canPrint();
    QPointer<QueryProfitByProductScreen> self(const_cast<QueryProfitByProductScreen*>(this));
    chrome.onPrintPdf = [self] {
        if (self) {
            self->printPdf();
        }
    };
    return chrome;
}

// Hands the chrome over one time, and just when the screen has no bar of its own. The flag is set
// before the timer, so a second show in the same turn does not queue another call. Waiting a turn
// keeps the host from being called back in the middle of showing the screen.
void QueryProfitByProductScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_inputs.embeddedHideAppBar && _inputs.onEmbeddedChrome && !_chromeHanded) {
        _chromeHanded = true;
        QPointer<QueryProfitByProductScreen> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible()) {
                self->_inputs.onEmbeddedChrome(self->chrome());
            }
        });
    }
}

void QueryProfitByProductScreen::printPdf() { deliverPdf(false); }

void QueryProfitByProductScreen::sharePdf() { deliverPdf(true); }

// Printing and sharing build the same PDF and part at the last step. The screen may be destroyed
// while these calls run, so self is tested before this object is used again, in the error path
// too. A failure ends in a snack bar worded for the chosen action.
void QueryProfitByProductScreen::deliverPdf(bool share) {
    if (!canPrint()) {
        return;
    }
    QPointer<QueryProfitByProductScreen> self(this);
    try {
        const QByteArray pdf = ReportExportHelper::buildPdfBytes(L::emptyData(), &QueryReportFormatters::formatCell, {}, {},
                                                                 rowsForExport(), !L::isEnglish(), title());
        if (self) {
            if (share) {
                ReportPdfShare::saveAndShare(this, pdf, title());
            } else {
                pdfOutput()(this, pdf, title());
            }
        }
    } catch (const std::exception& e) {
        if (self) {
            const QString why = UserErrorText::of(e);
            SnackBar::show(self, share ? L::reportFileExportFailed(why) : L::reportPrintFailed(why));
        }
    }
}

void QueryProfitByProductScreen::exportExcel() {
    if (!canPrint()) {
        return;
    }
    // Same guard as in deliverPdf(): the message is shown over the screen, so it is skipped when
    // the screen is gone by the time the export fails.
    QPointer<QueryProfitByProductScreen> self(this);
    try {
        ReportFileExport::exportExcel(this, &QueryReportFormatters::formatCell, title(), rowsForExport(), !L::isEnglish(),
                                      ReportFileExport::excelSuggestedFileName(title()));
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(self, L::reportFileExportFailed(UserErrorText::of(e)));
        }
    }
}
