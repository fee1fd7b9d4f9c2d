/*
 * Shows the cash box movements of a range of days with a running balance after each one, narrows
 * them by direction, source and search text, and prints what is shown. A new period goes through
 * reload(), which empties the list and numbers a load, then runLoad(), which reads the sums and
 * the first page; a new filter goes straight to render(). Without a filter the list's model asks
 * nextPage() for more rows; with one, or for printing, filtered() first reads the rest of the
 * period. _lines holds the rows read so far, newest first, and _searchTexts caches their search
 * texts by the same index. These reads run on the dialog's own thread.
 */
#include "cash/ui/cash_movement_dialog.h"

#include "cash/cash_book.h"
#include "cash/cash_period_summary.h"
#include "cash/cash_service.h"
#include "cash/ui/cash_movement_list_model.h"
#include "cash/ui/cash_movement_pdf_preview.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "core/domain_context.h"
#include "storage/user_error_text.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/worker_release.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <cmath>

using L = AppLocalizations;

// Both vectors can hold a whole period once a filter or a print has read it, so they are moved out
// here instead of being left to the members' own destruction.
CashMovementDialog::~CashMovementDialog() {
    // Its list's model hands over its own copy of them as it goes.
    WorkerRelease::release(std::move(_lines));
    WorkerRelease::release(std::move(_searchTexts));
}

// Builds all the widgets before the first render(), which writes to them without null checks, then
// sizes the window and starts the first load. That load is only queued here, so the constructor
// returns before its reads begin.
CashMovementDialog::CashMovementDialog(AccountingService& service, const FinanceMoneyFormat& money, QWidget* parent,
                                       const QString& storeDisplayName, const QStringList& storeMetaLines)
    : QDialog(parent), _service(service), _money(money), _storeName(storeDisplayName), _storeLines(storeMetaLines) {
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(L::cashMovementDialogTitle());
    const QDate today = LocalTimestamp::currentDateTime().date();
    _from = QDate(today.year(), today.month(), 1);
    _to = today;
    const AppThemeData theme = AppTheme::instance().themeData();
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 12);
    auto* band = DialogTitleBand::make(this, QStringLiteral("cashDialogBand"));
    auto* bv = new QVBoxLayout(band);
    auto* title = new QLabel(L::cashMovementDialogTitle(), band);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    title->setFont(f);
    bv->addWidget(title);
    _header = new QLabel(band);
    _header->setObjectName(QStringLiteral("cashMovementHeader"));
    bv->addWidget(_header);
    v->addWidget(band);

    auto* outer = new QVBoxLayout;
    outer->setContentsMargins(12, 0, 12, 0);
    v->addLayout(outer, 1);
    // The filters scroll in a band of their own, so on a low screen the
    // period's figures and the list of movements keep the room they need.
    _filtersArea = new QScrollArea(this);
    _filtersArea->setObjectName(QStringLiteral("cashDialogFilters"));
    _filtersArea->setFrameShape(QFrame::NoFrame);
    // The scroll area must not size its content itself: eventFilter() does it, because the height
    // depends on how the chips wrap at the current width.
    _filtersArea->setWidgetResizable(false);
    _filtersArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _filtersArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* filters = new QWidget(_filtersArea);
    auto* body = new QVBoxLayout(filters);
    body->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_filtersArea);
    // The direction and source chips share one row that wraps when the
    // dialog is narrow.
    auto* kinds = new KitFlowLayout(6, Qt::AlignLeading);
    // Makes one group of checkable chips and returns its layout and buttons. Without `into` the
    // chips get a row of their own in the filter body; with it they join the layout passed in,
    // which the caller must add to the body. Groups that share a layout still check and uncheck
    // independently.
    const auto chipRow = [this, body](const std::vector<std::pair<QString, std::function<void()>>>& chips,
                                      bool exclusive = true, QLayout* into = nullptr) {
        QLayout* row = into ? into : new QHBoxLayout;
        auto* group = new QButtonGroup(this);
        group->setExclusive(exclusive);
        QList<QPushButton*> made;
        for (const auto& [text, action] : chips) {
            auto* b = new QPushButton(text, this);
            b->setCheckable(true);
            // Small chips, so the filters leave the list its room.
            b->setProperty("variant", QStringLiteral("chip"));
            b->setMinimumHeight(b->fontMetrics().height() + 10);
            group->addButton(b);
            connect(b, &QPushButton::clicked, this, action);
            row->addWidget(b);
            made << b;
        }
        if (exclusive) {
            // setChecked() does not emit clicked, so marking the starting choice runs no action
            // and starts no load.
            made.first()->setChecked(true);
        }
        if (!into) {
            body->addLayout(row);
        }
        return std::make_pair(row, made);
    };
    // The presets are shown checked by the period itself (none for a custom
    // range), so their group is not exclusive.
    const auto [presetRow, presetButtons] =
        chipRow({{L::cashBoxPresetMonth(), [this] { applyPreset(Preset::Month); }},
                 {L::cashBoxPresetLastMonth(), [this] { applyPreset(Preset::LastMonth); }},
                 {L::cashBoxPresetYear(), [this] { applyPreset(Preset::Year); }},
                 {L::cashBoxFilterAll(), [this] { applyPreset(Preset::All); }}},
                false);
    // The index must equal the numeric value of the Preset, because render() checks chip i when
    // int(_preset) == i. Reordering the chips or the enum alone would light the wrong one.
    for (int i = 0; i < 4; ++i) {
        _presetChips[i] = presetButtons[i];
        _presetChips[i]->setObjectName(QStringLiteral("cashDialogPreset%1").arg(i));
    }
    _fromChip = new QPushButton(this);
    _fromChip->setObjectName(QStringLiteral("cashDialogFrom"));
    connect(_fromChip, &QPushButton::clicked, this, &CashMovementDialog::pickFrom);
    _toChip = new QPushButton(this);
    _toChip->setObjectName(QStringLiteral("cashDialogTo"));
    for (QPushButton* chip : {_fromChip, _toChip}) {
        chip->setProperty("variant", QStringLiteral("chip"));
        chip->setMinimumHeight(chip->fontMetrics().height() + 10);
    }
    connect(_toChip, &QPushButton::clicked, this, &CashMovementDialog::pickTo);
    presetRow->addWidget(_fromChip);
    presetRow->addWidget(_toChip);
    // The cast holds because chipRow() makes a QHBoxLayout whenever it is called without `into`,
    // as for the presets.
    static_cast<QHBoxLayout*>(presetRow)->addStretch();
    chipRow({{L::cashBoxFilterAll(), [this] { setDirection(Direction::All); }},
             {L::cashBoxFilterIn(), [this] { setDirection(Direction::Inward); }},
             {L::cashBoxFilterOut(), [this] { setDirection(Direction::Outward); }}},
            true, kinds);
    chipRow({{L::cashBoxSourceAll(), [this] { setSource(Source::All); }},
             {L::cashBoxSourceSales(), [this] { setSource(Source::Sales); }},
             {L::cashBoxSourcePurchases(), [this] { setSource(Source::Purchases); }},
             {L::cashBoxSourceExpenses(), [this] { setSource(Source::Expenses); }},
             {L::cashBoxSourceVouchers(), [this] { setSource(Source::Vouchers); }},
             {L::cashBoxSourceManual(), [this] { setSource(Source::Manual); }},
             {L::cashBoxSourceOpening(), [this] { setSource(Source::Opening); }}},
            true, kinds);
    body->addLayout(kinds);
    auto* grid = new QGridLayout;
    // Labels, tones and the values array in render() share one order: opening, in, out, net,
    // closing, now. A change to one needs the same change in the other two.
    const QString labels[6] = {L::cashBoxCardOpening(), L::cashBoxFilterIn(),
                               L::cashBoxFilterOut(),       L::cashBoxCardNet(),
                               L::cashBoxCardClosing(), L::cashBoxCardNow()};
    const QColor tones[6] = {theme.mutedText(), c.success, c.reportToneRed, c.partnerCredit, c.reportTonePurple,
                             c.amber600};
    for (int i = 0; i < 6; ++i) {
        auto* card = new QLabel(this);
        card->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; color: %1; border-radius: 10px; "
                                           "padding: 6px; }")
                                .arg(tones[i].name()));
        // The label is kept on the card because render() rewrites the whole text, label and
        // amount, each time.
        card->setProperty("cardLabel", labels[i]);
        card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        _cards[i] = card;
        // Three cards to a row: card 4, the closing balance, lands in row 1, column 1.
        grid->addWidget(card, i / 3, i % 3);
    }
    // The period's figures stay in view whole, under the filters.
    outer->addLayout(grid);
    auto* search = new QLineEdit(this);
    search->setPlaceholderText(L::cashBoxSearchHint());
    // Runs on every keystroke. The first one that makes the search non-blank reads the rest of the
    // period; later ones work on the rows already in memory.
    connect(search, &QLineEdit::textChanged, this, &CashMovementDialog::setSearch);
    body->addWidget(search);
    _filtersArea->setWidget(filters);
    // Installed after setWidget(), since the filter uses the scroll area's widget without checking
    // that there is one.
    _filtersArea->viewport()->installEventFilter(this);
    auto* stateRow = new QHBoxLayout;
    _state = new QLabel(this);
    _state->setWordWrap(true);
    _retry = new QPushButton(L::cashBoxRetry(), this);
    _retry->setObjectName(QStringLiteral("cashDialogRetry"));
    connect(_retry, &QPushButton::clicked, this, &CashMovementDialog::reload);
    stateRow->addWidget(_state, 1);
    stateRow->addWidget(_retry);
    outer->addLayout(stateRow);
    _list = new QListView(this);
    _list->setObjectName(QStringLiteral("cashDialogList"));
    // Lets the view measure one item and use its size for all, which keeps long lists quick; it
    // requires the model's rows to be equally tall.
    _list->setUniformItemSizes(true);
    _model = new CashMovementListModel(_money, c.success, c.reportToneRed, this);
    _list->setModel(_model);
    outer->addWidget(_list, 1);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 0, 12, 0);
    footer->addStretch();
    _pdfButton = new QPushButton(L::cashChipPdfMovement(), this);
    _pdfButton->setObjectName(QStringLiteral("cashDialogPdf"));
    connect(_pdfButton, &QPushButton::clicked, this, &CashMovementDialog::printPdf);
    footer->addWidget(_pdfButton);
    auto* close = new QPushButton(L::close(), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(close);
    v->addLayout(footer);
    // Puts the texts into the date chips and cards before the size hints are taken below; empty
    // chips would give too small a height.
    render();
    // Sized to the window it opens over, never past the screen; the list
    // takes what the filters and cards leave, at least two whole movements
    // of three lines.
    _list->setMinimumHeight(_list->fontMetrics().lineSpacing() * 3 * 2 + 2 * _list->frameWidth() + 8);
    // A third of the filters' natural height is the floor that shareRoom() respects, so on a low
    // window they shrink and scroll but do not vanish.
    _filtersArea->setMinimumHeight(filters->sizeHint().height() / 3);
    DialogFit::fit(this, dialogSizeFor(DialogFit::room(parent)));
    shareRoom();
    reload();
}

// The filters' share is a fraction of the dialog's height, so it has to be worked out again
// whenever that changes.
void CashMovementDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    shareRoom();
}

// Watches the filter viewport for resizes and passes the event on, so the scroll area still
// handles it.
bool CashMovementDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _filtersArea->viewport() && event->type() == QEvent::Resize) {
        // The band is as wide as the dialog's body; its rows keep their
        // heights.
        QWidget* filters = _filtersArea->widget();
        const int width = std::max(filters->minimumSizeHint().width(), _filtersArea->viewport()->width());
        // A narrower width wraps the chips onto more lines, so the height is asked for again at
        // the new width, and the limit of the band is then renewed from it.
        filters->resize(width, filtersHeight(width));
        shareRoom();
    }
    return QDialog::eventFilter(watched, event);
}

// Uses the height at this width when the layout wraps, since a plain size hint does not tell how
// many lines the chips take there.
int CashMovementDialog::filtersHeight(int width) const {
    QWidget* filters = _filtersArea->widget();
    return filters->hasHeightForWidth() ? filters->heightForWidth(width) : filters->sizeHint().height();
}

void CashMovementDialog::shareRoom() {
    // The filters take at most two fifths of the height; the list the rest.
    const int whole = filtersHeight(_filtersArea->viewport()->width());
    // At a dialog height of 800 the limit is 320: filters 250 high get their 250, while filters
    // 400 high get 320 and scroll. The minimum height wins if two fifths come to less.
    const int most = std::max(_filtersArea->minimumHeight(), height() * 2 / 5);
    _filtersArea->setMaximumHeight(std::min(whole, most) + 2 * _filtersArea->frameWidth());
}

// Returns as soon as the window is up. `closed` may be empty, and it runs whatever result the
// dialog finishes with.
CashMovementDialog* CashMovementDialog::open(AccountingService& service, const FinanceMoneyFormat& money,
                                             QWidget* parent, const QString& storeDisplayName,
                                             const QStringList& storeMetaLines, std::function<void()> closed) {
    auto* dialog = new CashMovementDialog(service, money, parent, storeDisplayName, storeMetaLines);
    WindowModal::open(dialog, [closed = std::move(closed)](int) {
        if (closed) {
            closed();
        }
    });
    return dialog;
}

// Takes 94% of the width and 90% of the height within fixed bounds: a 1366 by 768 window gives
// 1100 by 691. For a very small window the lower bounds of 440 and 480 can exceed the window
// itself.
QSize CashMovementDialog::dialogSizeFor(const QSize& window) {
    return {qBound(440, int(window.width() * 0.94), 1100), qBound(480, int(window.height() * 0.90), 900)};
}

namespace {
// Settles the direction once for sums, filters and balances: the type "in", ignoring case and
// outer blanks, is inward and anything else counts as outward. The amount loses its sign, so the
// type alone decides whether it adds or subtracts. The reference key is trimmed and lowered
// because sourcePasses() compares exactly.
CashMovementDialog::Line lineOf(CashMovementRow row) {
    CashMovementDialog::Line l;
    l.row = std::move(row);
    l.inward = l.row.transactionType.trimmed().toLower() == QLatin1String("in");
    l.amount = std::fabs(l.row.amount);
    l.referenceKey = l.row.referenceType.trimmed().toLower();
    return l;
}
double signedAmount(const CashMovementDialog::Line& l) { return l.inward ? l.amount : -l.amount; }
} // namespace

// Works from the oldest row up, adding to the opening balance, while keeping the newest-first
// order. With an opening of 100 and the rows out 30, in 50, the older row gets 150 and the newer
// one 120.
std::vector<CashMovementDialog::Line> CashMovementDialog::linesFor(std::vector<CashMovementRow> newestFirst,
                                                                   double opening) {
    std::vector<Line> out(newestFirst.size());
    double running = opening;
    // The index is unsigned, so it is tested before it is lowered; a condition of k >= 0 would
    // never end the loop. An empty list skips the body.
    for (size_t k = newestFirst.size(); k-- > 0;) {
        out[k] = lineOf(std::move(newestFirst[k]));
        running += signedAmount(out[k]);
        out[k].balanceAfter = running;
    }
    return out;
}

// Works from the newest row down, so a page gets its balances without the older rows being read.
// Given 120 after the first of the rows out 30, in 50, it yields 120 and then 150, the same as
// linesFor() from an opening of 100.
std::vector<CashMovementDialog::Line> CashMovementDialog::linesDown(std::vector<CashMovementRow> newestFirst,
                                                                    double balanceAfterFirst) {
    std::vector<Line> out;
    out.reserve(newestFirst.size());
    double running = balanceAfterFirst;
    for (CashMovementRow& r : newestFirst) {
        out.push_back(lineOf(std::move(r)));
        out.back().balanceAfter = running;
        // Undoing this row gives the balance that stood after the next older one.
        running -= signedAmount(out.back());
    }
    return out;
}

// This text and the labels below come from the report's own formatters, so a row reads and is
// searched in the wording of the printed report.
QString CashMovementDialog::Line::dateText() const { return CashMovementReportPdf::dateTimeText(row.transactionDate); }
QString CashMovementDialog::Line::directionLabel() const {
    return CashMovementReportPdf::typeText(row.transactionType, false);
}
QString CashMovementDialog::Line::descriptionLabel() const {
    return CashMovementReportPdf::descriptionText(row.description, false);
}
QString CashMovementDialog::Line::referenceLabel() const {
    return CashMovementReportPdf::referenceText(referenceKey, false);
}
QString CashMovementDialog::Line::shortReference() const { return CashMovementReportPdf::shortId(row.referenceId); }
// The line breaks keep a search from matching across the end of one field and the start of the
// next, as a one-line search field holds none. The text is lowered to match the lowered query in
// filtered().
QString CashMovementDialog::Line::searchText() const {
    return (descriptionLabel() + QLatin1Char('\n') + referenceLabel() + QLatin1Char('\n') + shortReference() +
            QLatin1Char('\n') + dateText() + QLatin1Char('\n') + directionLabel())
        .toLower();
}

// Expects the trimmed, lower-case key made by lineOf(). A reference type not listed here shows
// under Source::All alone.
bool CashMovementDialog::sourcePasses(Source source, const QString& k) {
    switch (source) {
    case Source::All:
        return true;
    case Source::Sales:
        return k == QLatin1String("sale") || k == QLatin1String("sale_void") || k == QLatin1String("sale_return");
    case Source::Purchases:
        return k == QLatin1String("purchase") || k == QLatin1String("purchase_void") ||
               k == QLatin1String("purchase_return");
    case Source::Expenses:
        return k == QLatin1String("expense");
    case Source::Vouchers:
        return k == QLatin1String("customer_payment") || k == QLatin1String("supplier_payment");
    case Source::Manual:
        return k == QLatin1String("manual");
    case Source::Opening:
        return k == QLatin1String("opening_balance") || k == QLatin1String("supplier_opening_balance") ||
               k == QLatin1String("customer_opening_balance");
    }
    return false;
}

// Both days are included. A month or year still running ends today, not on its last day.
std::pair<QDate, QDate> CashMovementDialog::presetDays(Preset preset, const QDate& today,
                                                       const std::optional<QDate>& firstDay) {
    switch (preset) {
    case Preset::LastMonth: {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        // On 15 March 2024 this gives 1 to 29 February: the first day plus 29 - 1 days. In January
        // addMonths(-1) steps back into December of the year before.
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    case Preset::Year:
        return {QDate(today.year(), 1, 1), today};
    case Preset::All:
        // Without a first entry the range starts on 1 January ten years back.
        return {firstDay.value_or(QDate(today.year() - 10, 1, 1)), today};
    case Preset::Month:
    case Preset::Custom:
        break;
    }
    return {QDate(today.year(), today.month(), 1), today};
}

// The first entry day is read before any member of the period changes. If that read fails, the old
// preset and days stay, and render() shows the error and puts the chips back to match them.
void CashMovementDialog::applyPreset(Preset preset) {
    const QDate today = LocalTimestamp::currentDateTime().date();
    std::optional<QDate> first;
    if (preset == Preset::All) {
        try {
            first = _service.cash().book().cashFirstEntryDay();
        } catch (const std::exception& e) {
            _error = UserErrorText::of(e);
            render();
            return;
        }
    }
    const auto [from, to] = presetDays(preset, today, first);
    _preset = preset;
    _from = from;
    _to = to;
    reload();
}

// Keeps _from at or before _to by moving the other end along: choosing 20 May while _to is 10 May
// makes both 20 May. An invalid day changes nothing.
void CashMovementDialog::setCustomFrom(const QDate& day) {
    if (!day.isValid()) {
        return;
    }
    _preset = Preset::Custom;
    _from = day;
    if (_from > _to) {
        _to = _from;
    }
    reload();
}

// The mirror of setCustomFrom(): a day before _from pulls _from back to it.
void CashMovementDialog::setCustomTo(const QDate& day) {
    if (!day.isValid()) {
        return;
    }
    _preset = Preset::Custom;
    _to = day;
    if (_to < _from) {
        _from = _to;
    }
    reload();
}

// The answer comes through a callback, possibly after the dialog is gone, hence the guarded
// pointer. A cancel passes no day and leaves the period as it is.
void CashMovementDialog::pickFrom() {
    _pick(this, L::cashBoxPickFrom(), QDate(2000, 1, 1), QDate(2100, 1, 1), _from,
          [self = QPointer<CashMovementDialog>(this)](const std::optional<QDate>& day) {
              if (self && day) {
                  self->setCustomFrom(*day);
              }
          });
}

void CashMovementDialog::pickTo() {
    _pick(this, L::cashBoxPickTo(), QDate(2000, 1, 1), QDate(2100, 1, 1), _to,
          [self = QPointer<CashMovementDialog>(this)](const std::optional<QDate>& day) {
              if (self && day) {
                  self->setCustomTo(*day);
              }
          });
}

// A search of blanks alone counts as none. filtered() trims the search in the same way, and the
// two must agree on what a filter is.
bool CashMovementDialog::unfiltered() const {
    return _direction == Direction::All && _source == Source::All && _search.trimmed().isEmpty();
}

// Takes the rows that pass the filters, after filtered() has read the rest of the period, so the
// print is not limited to the pages scrolled to.
CashMovementReportPdf::Input CashMovementDialog::pdfInput() {
    const std::vector<Line> shown = filtered();
    std::vector<QVariantMap> rows;
    std::vector<double> balances;
    rows.reserve(shown.size());
    balances.reserve(shown.size());
    for (const Line& l : shown) {
        rows.push_back(l.row.toMap(_scopeOrganization, _scopeBranch));
        // This is the balance within the whole period, so in a narrowed print neighbouring
        // balances can differ by more than the printed amount.
        balances.push_back(l.balanceAfter);
    }
    // Opening and closing are of the whole period: printed only when the
    // list is the whole period.
    const bool whole = unfiltered();
    return CashMovementPdfPreview::inputFor(rows, balances, whole ? std::optional<double>(_opening) : std::nullopt,
                                            whole ? std::optional<double>(_closing) : std::nullopt,
                                            CashMovementPdfPreview::periodText(_from, _to), _money, _storeName,
                                            _storeLines);
}

bool CashMovementDialog::printPdf() {
    // During a load the rows are already dropped, so there is nothing to print yet.
    if (_loading) {
        return false;
    }
    return CashMovementPdfPreview::show(this, pdfInput());
}

// The filters act on rows in memory or still to be paged in, so they need render() and not a new
// load.
void CashMovementDialog::setDirection(Direction d) {
    _direction = d;
    render();
}
void CashMovementDialog::setSource(Source s) {
    _source = s;
    render();
}
void CashMovementDialog::setSearch(const QString& text) {
    _search = text;
    render();
}

// Every change of period and the retry button come through here. The number taken first makes any
// load still queued outdated.
void CashMovementDialog::reload() {
    const qint64 number = _loads.begin();
    _loading = true;
    _error.clear();
    // What was read of the last period (the whole of it after a PDF or a
    // filter) is not shown while loading; drop it rather than hand it to
    // the list again.
    _lines.clear();
    _searchTexts.clear();
    // Keeps render() and an active filter from paging while the list is empty; runLoad() sets the
    // real value.
    _complete = true;
    render();
    QPointer<CashMovementDialog> self(this);
    // The reads block this thread, so they wait for the next turn of the event loop, which lets
    // the dialog open and the waiting state appear first.
    QTimer::singleShot(0, this, [self, number] {
        if (self) {
            self->runLoad(number);
        }
    });
}

void CashMovementDialog::runLoad(qint64 number) {
    // Several quick changes of period queue several loads, and the outdated ones stop here before
    // reading anything.
    if (!_loads.isLatest(number)) {
        return;
    }
    try {
        // The cards from the kept totals; the list's first page only.
        CashBook& book = _service.cash().book();
        const double opening = book.cashBalanceBefore(_from);
        // The range is half-open, so it ends at the start of the day after _to and takes in that
        // whole day: 1 to 31 March runs up to 1 April 00:00. The limit of 0 asks for sums without
        // recent rows.
        const CashPeriodSummary period =
            book.cashPeriodSummary(_from.startOfDay(), 0, _to.addDays(1).startOfDay());
        auto rows = book.cashMovementRowsPage(_from, _to, std::nullopt, kPageRows);
        const double current = book.cashBalance();
        const AppUserSession session = _service.context().requireSession();
        // The members are set after all the reads have succeeded. An outdated load leaves them
        // alone, and leaves _loading set for the newer load to clear.
        if (!_loads.isLatest(number)) {
            return;
        }
        _scopeOrganization = session.organizationId;
        _scopeBranch = session.branchId;
        _opening = opening;
        // The sums cover the whole period, so the closing balance is known before all rows are
        // read, and linesDown() can start from it. Opening 500, in 200 and out 50 give 650; if the
        // newest row is out 20, the row below it shows 670.
        _closing = opening + period.cashIn - period.cashOut;
        _periodIn = period.cashIn;
        _periodOut = period.cashOut;
        _periodCount = period.count;
        // A full page may have more behind it. When the rows end exactly at a page's edge, one
        // more read comes back empty and settles it.
        _complete = int(rows.size()) < kPageRows;
        _lines = linesDown(std::move(rows), _closing);
        _searchTexts.clear();
        _current = current;
    } catch (const std::exception& e) {
        // The cards keep their earlier figures, while render() hides the list and shows this text
        // with the retry button.
        _error = UserErrorText::of(e);
    }
    _loading = false;
    render();
}

// Appends the next older rows to _lines and returns the same rows for the model, so both copies
// grow alike. An empty result means the end or a failed read.
std::vector<CashMovementDialog::Line> CashMovementDialog::nextPage() {
    if (_complete || _lines.empty()) {
        return {};
    }
    // This reference points into _lines and is valid only until the insert below, which may move
    // the elements.
    const Line& last = _lines.back();
    try {
        // The page continues after the last row read, named by date and id together, since several
        // rows can share a date.
        auto rows = _service.cash().book().cashMovementRowsPage(
            _from, _to, std::pair{last.row.transactionDate, last.row.id}, kPageRows);
        _complete = int(rows.size()) < kPageRows;
        // The next older row's balance is the last one with its own movement undone: if the last
        // row is in 30 and shows 670, the new page starts at 640.
        std::vector<Line> page = linesDown(std::move(rows), last.balanceAfter - signedAmount(last));
        _lines.insert(_lines.end(), page.begin(), page.end());
        return page;
    } catch (const std::exception& e) {
        // Stops the loop in readAll() and any further paging, so a failing read is not repeated
        // until the next reload().
        _complete = true;
        _error = UserErrorText::of(e);
        QPointer<CashMovementDialog> self(this);
        // render() is put off because this can run inside render() itself, through filtered(), or
        // while the model is fetching; replacing the model's lines there would cut into that work.
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->render();
            }
        });
        return {};
    }
}

// Ends on its own, since nextPage() returns nothing at the end of the period and after a failed
// read.
void CashMovementDialog::readAll() {
    while (!_complete && !nextPage().empty()) {
    }
}

std::vector<CashMovementDialog::Line> CashMovementDialog::filtered() {
    readAll();
    std::vector<Line> out;
    const QString q = _search.trimmed().toLower();
    // Between reloads _lines only grows, so a difference in size is enough to show that the cached
    // texts are out of date. They are built for the first real search and reused while typing.
    if (!q.isEmpty() && _searchTexts.size() != _lines.size()) {
        _searchTexts.clear();
        _searchTexts.reserve(_lines.size());
        for (const Line& l : _lines) {
            _searchTexts.push_back(l.searchText());
        }
    }
    if (unfiltered()) {
        return _lines;
    }
    for (size_t i = 0; i < _lines.size(); ++i) {
        const Line& l = _lines[i];
        if ((_direction == Direction::Inward && !l.inward) || (_direction == Direction::Outward && l.inward)) {
            continue;
        }
        if (!sourcePasses(_source, l.referenceKey)) {
            continue;
        }
        // The cache can be shorter than _lines when there is no search, so the empty query must be
        // tested before the index is used.
        if (!q.isEmpty() && !_searchTexts[i].contains(q)) {
            continue;
        }
        out.push_back(l);
    }
    return out;
}

// Redraws everything from the members, so whoever changes one calls it afterwards. With a filter
// on, it may itself read the rest of the period.
void CashMovementDialog::render() {
    // The whole period shows what is read of it and its kept sums; a
    // narrowed list is read whole and summed as shown.
    const bool whole = unfiltered();
    std::vector<Line> narrowed;
    if (!whole) {
        narrowed = filtered();
    }
    const std::vector<Line>& shown = whole ? _lines : narrowed;
    const QString from = BidiText::date(_from, QStringLiteral("yyyy-MM-dd"));
    const QString to = BidiText::date(_to, QStringLiteral("yyyy-MM-dd"));
    // While pages are still missing, the header counts the whole period: with 100 of 500 movements
    // read it says 500. Once all are read, or under a filter, it counts the rows shown.
    const qint64 n = whole && !_complete ? std::max<qint64>(_periodCount, qint64(shown.size())) : qint64(shown.size());
    _header->setText(L::cashBoxMovementHeaderLine(n, from, to));
    double in = _periodIn;
    double out = _periodOut;
    if (!whole) {
        in = 0;
        out = 0;
        for (const Line& l : shown) {
            (l.inward ? in : out) += l.amount;
        }
    }
    // Under a filter, in, out and net are those of the shown rows, while opening, closing and the
    // present balance stay unfiltered, so opening plus net need not equal closing.
    const double values[6] = {_opening, in, out, in - out, _closing, _current};
    for (int i = 0; i < 6; ++i) {
        // One line a card ("label: amount"), so the six cards leave the
        // list its room on a low screen.
        _cards[i]->setText(BidiText::paragraphs(_cards[i]->property("cardLabel").toString() + QStringLiteral(":  ") +
                                                BidiText::amountUnit(_money.format(values[i]))));
    }
    for (int i = 0; i < 4; ++i) {
        // A click on a checked preset unchecks it, as the group is not exclusive; setting the
        // state from _preset puts it back.
        _presetChips[i]->setChecked(int(_preset) == i);
    }
    _fromChip->setText(L::cashBoxRangeFrom(BidiText::unit(_from.toString(QStringLiteral("MM/dd")))));
    _toChip->setText(L::cashBoxRangeTo(BidiText::unit(_to.toString(QStringLiteral("MM/dd")))));
    _pdfButton->setEnabled(!_loading);
    _retry->setVisible(!_loading && !_error.isEmpty());
    // Loading comes before an error, and an error before an empty list, so a failed read is not
    // reported as a period without movements.
    if (_loading) {
        _state->setText(QStringLiteral("…"));
    } else if (!_error.isEmpty()) {
        _state->setText(L::cashBoxLoadFailed(_error));
    } else if (shown.empty()) {
        _state->setText(L::cashBoxNoData());
    } else {
        _state->clear();
    }
    _list->setVisible(!_loading && _error.isEmpty() && !shown.empty());
    QPointer<CashMovementDialog> self(this);
    // Further rows are offered only for an unfiltered list with pages left; a narrowed one is
    // already complete. The callback guards against a dialog that is gone by the time the model
    // asks.
    _model->setLines(shown, whole && !_complete && !_loading
                                ? CashMovementListModel::More([self] {
                                      return self ? self->nextPage() : std::vector<Line>{};
                                  })
                                : CashMovementListModel::More());
}
