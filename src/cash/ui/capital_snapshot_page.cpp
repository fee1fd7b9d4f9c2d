/*
 * Reads the store's capital figures on a worker and shows them as a headline card with a share
 * bar, three recorded totals and two insight cards. The first show starts reload(), which takes a
 * load number; finishLoad() drops an answer that is no longer the latest, or stores the figures or
 * an error text, and then calls render(). Since render() draws from the loading flag, the error
 * and the snapshot alone, it can be repeated whenever the language changes. Columns and margins
 * are a separate matter, settled by relayout() from the width.
 */
#include "cash/ui/capital_snapshot_page.h"

#include "cash/ui/capital_snapshot_pdf.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "reports/reports_service.h"
#include "settings/held_store_settings.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/language_followed_text.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/worker_read.h"

#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Wrapping is on by default so that long texts grow downwards and do not force the page wider; an
// empty object name leaves the label unnamed.
QLabel* capitalPageLabel(const QString& text, QWidget* parent, const QString& objectName = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

// A radius of half the 12-pixel side turns the square frame into a circle.
QFrame* capitalLegendDot(const QColor& color, QWidget* parent) {
    auto* dot = new QFrame(parent);
    dot->setFixedSize(12, 12);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(color.name()));
    return dot;
}
} // namespace

CapitalSnapshotPage::CapitalSnapshotPage(AccountingService& service, QWidget* parent)
    : QWidget(parent), _service(service) {
    setObjectName(QStringLiteral("capitalSnapshotPage"));
    // The default way out for the PDF is the preview. The store name is asked for when an export
    // runs, not when the page is built.
    _pdfSink = [this](QWidget* parent, const FinanceTablePdf::Document& d) {
        FinanceTablePdf::preview(parent, d, _service.context().storeSettings().storeDisplayName());
    };
    // build() has to come first: followLanguage() writes to the labels and buttons it creates.
    build();
    followLanguage();
    // Opened inside another screen, the page reads as the language reads
    // after a switch, as that screen does.
    LanguageFollowedText::onChange(this, [this] { followLanguage(); });
}

// Applies what the bound captions do not cover: the direction, the alignment of the amounts, the
// tooltips and the texts composed in render(). It ends in a new read or a plain redraw, not both.
void CapitalSnapshotPage::followLanguage() {
    // Set before the alignment is worked out, because startEdge() is given the page's direction
    // two lines on.
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    // Amounts keep to the reading start, whatever their first character.
    const Qt::Alignment start = BidiText::startEdge(layoutDirection());
    for (QLabel* value : {_sales, _purchases, _expenses, _net, _zakat}) {
        value->setAlignment(start);
    }
    _workingCapital->setAlignment(start | Qt::AlignVCenter);
    _refresh->setToolTip(L::capitalRefresh());
    _pdf->setToolTip(L::capitalPdf());
    // Before the first show, or while a read is under way, there is no settled error to reword, so
    // a redraw is enough and a page not yet shown does not start reading. reload() calls render()
    // itself, hence the return.
    if (_loadedOnce && !_loading && !_error.isEmpty()) {
        // The failure was worded in the former language: read again, and a
        // failure still there is told in the new one.
        reload();
        return;
    }
    render();
}

// The width is what remains between the side margins: 900 gives three columns, 899 and 560 give
// two, 559 gives one.
int CapitalSnapshotPage::figureColumnsFor(int width) {
    return width >= 900 ? 3 : (width >= 560 ? 2 : 1);
}

// The frame is a child of _body, which must exist by then. The style is tied to the object name so
// that the border and background stay off the labels inside the card.
QFrame* CapitalSnapshotPage::card(const QString& objectName) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* frame = new QFrame(_body);
    frame->setObjectName(objectName);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                             .arg(objectName, theme.scheme.surfaceContainerLowest.name(),
                                  theme.scheme.outlineVariant.name()));
    return frame;
}

// Returns the card and hands its value label back through `value`; the label stays empty until
// render() fills it. The title comes as a function so that it can be asked again in the new
// language.
QFrame* CapitalSnapshotPage::figureCard(const std::function<QString()>& title, QLabel** value) {
    const AppStyleColors& c = AppTheme::instance().colors();
    // The counter gives each card a name of its own for the style selector in card(). It runs on
    // across pages: the first page gets 1 to 3, a second one starts at 4.
    static int serial = 0;
    QFrame* frame = card(QStringLiteral("capitalFigureCard%1").arg(++serial));
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(14, 12, 14, 12);
    QLabel* caption = LanguageFollowedText::label(capitalPageLabel(QString(), frame), title);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(c.textSecondary.name()));
    v->addWidget(caption);
    *value = capitalPageLabel(QString(), frame);
    QFont f = (*value)->font();
    f.setPointSizeF(f.pointSizeF() * 1.35);
    f.setBold(true);
    (*value)->setFont(f);
    (*value)->setStyleSheet(QStringLiteral("color: %1;").arg(c.textStrong.name()));
    v->addWidget(*value);
    return frame;
}

// Like figureCard(), with a note under the value and an optional icon; a null `icon` leaves the
// icon out. The value gets no colour here: the net is coloured in render() by its sign of
// movement, the zakat once in build().
QFrame* CapitalSnapshotPage::insightCard(const std::function<QString()>& title, const std::function<QString()>& note,
                                         QLabel** value, QLabel** icon) {
    const AppStyleColors& c = AppTheme::instance().colors();
    static int serial = 0;
    QFrame* frame = card(QStringLiteral("capitalInsightCard%1").arg(++serial));
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(14, 12, 14, 12);
    auto* top = new QHBoxLayout();
    if (icon) {
        *icon = new QLabel(frame);
        (*icon)->setFixedSize(22, 22);
        top->addWidget(*icon);
    }
    QLabel* caption = LanguageFollowedText::label(capitalPageLabel(QString(), frame), title);
    caption->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(c.textBody.name()));
    top->addWidget(caption, 1);
    v->addLayout(top);
    *value = capitalPageLabel(QString(), frame);
    QFont f = (*value)->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    (*value)->setFont(f);
    v->addWidget(*value);
    QLabel* noteLabel = LanguageFollowedText::label(capitalPageLabel(QString(), frame), note);
    noteLabel->setStyleSheet(QStringLiteral("color: %1;").arg(c.textMuted.name()));
    v->addWidget(noteLabel);
    return frame;
}

// Creates the widgets once, with no figures in them. The order matters in places: _body comes
// before the cards that are parented to it, and the cards before the names given to their value
// labels.
void CapitalSnapshotPage::build() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // With no sideways scrolling the content has to fit the width, which is why the labels wrap
    // and the headline figure can shrink.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    root->addWidget(_scroll);
    auto* inner = new QWidget(_scroll);
    _scroll->setWidget(inner);
    _content = new QVBoxLayout(inner);
    _content->setSpacing(10);

    // The ring, the error box and the body share one column, and render() shows exactly one of the
    // three: the ring while loading, the box after a failure, the body otherwise.
    _ring = new ProgressRing(inner);
    _ring->setObjectName(QStringLiteral("capitalLoading"));
    _content->addWidget(_ring, 0, Qt::AlignHCenter);

    _errorBox = new QWidget(inner);
    _errorBox->setObjectName(QStringLiteral("capitalErrorBox"));
    auto* errorLayout = new QVBoxLayout(_errorBox);
    _errorLabel = capitalPageLabel(QString(), _errorBox, QStringLiteral("capitalError"));
    _errorLabel->setAlignment(Qt::AlignCenter);
    _errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(c.capitalNetFalling.name()));
    errorLayout->addWidget(_errorLabel);
    _retry = new QPushButton(_errorBox);
    LanguageFollowedText::button(_retry, &L::capitalRetry);
    _retry->setObjectName(QStringLiteral("capitalRetry"));
    connect(_retry, &QPushButton::clicked, this, &CapitalSnapshotPage::reload);
    errorLayout->addWidget(_retry, 0, Qt::AlignHCenter);
    _content->addWidget(_errorBox);

    _body = new QWidget(inner);
    auto* body = new QVBoxLayout(_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    _content->addWidget(_body);
    _content->addStretch();

    // The hero card on the dark header colour.
    auto* hero = new QFrame(_body);
    hero->setObjectName(QStringLiteral("capitalHero"));
    // The label rule has no name, so it colours the labels inside the card unless they set a
    // colour themselves. The outline and hover colours are written with their alpha, which a plain
    // name() would drop.
    hero->setStyleSheet(
        QStringLiteral("QFrame#capitalHero { background: %1; border-radius: 18px; } QLabel { color: %2; }"
                       " QToolButton { border: 1px solid %3; border-radius: 8px; padding: 4px; color: %2; }"
                       " QToolButton:hover { background: %4; }")
            .arg(c.financeHeader.name(), c.onAccent.name(), c.onAccentOutline.name(QColor::HexArgb),
                 c.onAccentButtonHover.name(QColor::HexArgb)));
    auto* hv = new QVBoxLayout(hero);
    hv->setContentsMargins(18, 16, 18, 16);
    hv->setSpacing(8);
    auto* top = new QHBoxLayout();
    QLabel* heroTitle = LanguageFollowedText::label(capitalPageLabel(QString(), hero), &L::capitalHeroTitle);
    heroTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    top->addWidget(heroTitle, 1);
    _refresh = new QToolButton(hero);
    _refresh->setObjectName(QStringLiteral("capitalRefresh"));
    _refresh->setIcon(KitIcons::icon(QStringLiteral("refresh"), c.onAccent, 20));
    connect(_refresh, &QToolButton::clicked, this, &CapitalSnapshotPage::reload);
    top->addWidget(_refresh);
    _pdf = new QToolButton(hero);
    _pdf->setObjectName(QStringLiteral("capitalPdf"));
    _pdf->setIcon(KitIcons::icon(QStringLiteral("picture_as_pdf"), c.onAccent, 20));
    connect(_pdf, &QToolButton::clicked, this, &CapitalSnapshotPage::exportPdf);
    top->addWidget(_pdf);
    hv->addLayout(top);
    // The headline figure is read whole in any room: in a narrow window (or
    // at a large text size) its type gets smaller rather than the page
    // growing wider than the window.
    const int pixels = QFontInfo(hero->font()).pixelSize();
    _workingCapital = new FittedValueLabel(QString(), pixels * 12 / 5, pixels, QFont::Bold, hero);
    _workingCapital->setObjectName(QStringLiteral("capitalWorkingCapital"));
    hv->addWidget(_workingCapital);
    QLabel* line = LanguageFollowedText::label(capitalPageLabel(QString(), hero), &L::capitalHeroLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(c.onAccentCaption.name(QColor::HexArgb)));
    hv->addWidget(line);
    auto* barHolder = new QWidget(hero);
    barHolder->setFixedHeight(12);
    _bar = new QHBoxLayout(barHolder);
    _bar->setContentsMargins(0, 0, 0, 0);
    _bar->setSpacing(0);
    _barCash = new QFrame(barHolder);
    _barCash->setObjectName(QStringLiteral("capitalBarCash"));
    _barCash->setStyleSheet(QStringLiteral("background: %1;").arg(c.capitalCashShare.name()));
    _barStock = new QFrame(barHolder);
    _barStock->setObjectName(QStringLiteral("capitalBarStock"));
    _barStock->setStyleSheet(QStringLiteral("background: %1;").arg(c.capitalStockShare.name()));
    // Cash is added first and stock second; render() sets their stretch by these positions, 0 and
    // 1, so the order must stay in step with it.
    _bar->addWidget(_barCash);
    _bar->addWidget(_barStock);
    hv->addWidget(barHolder);
    // The two legend entries side by side, the second under the first when
    // the room is too narrow for both.
    auto* legendHolder = new QWidget(hero);
    auto* legend = new KitFlowLayout(18, Qt::AlignLeading, legendHolder);
    legend->setContentsMargins(0, 0, 0, 0);
    // Builds one entry, a dot and its label, and returns the label for render() to fill. Wrapping
    // is turned off so that a narrow window moves the whole entry to the next line and does not
    // break its text.
    const auto legendEntry = [&](const QColor& color, const QString& name) {
        auto* entry = new QWidget(legendHolder);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(capitalLegendDot(color, entry));
        QLabel* label = capitalPageLabel(QString(), entry, name);
        label->setWordWrap(false);
        row->addWidget(label);
        legend->addWidget(entry);
        return label;
    };
    _legendCash = legendEntry(c.capitalCashShare, QStringLiteral("capitalLegendCash"));
    _legendStock = legendEntry(c.capitalStockShare, QStringLiteral("capitalLegendStock"));
    hv->addWidget(legendHolder);
    body->addWidget(hero);

    _figureGrid = new QGridLayout();
    _figureGrid->setSpacing(10);
    _figureCards[0] = figureCard(&L::capitalRecordedSales, &_sales);
    _figureCards[1] = figureCard(&L::capitalRecordedPurchases, &_purchases);
    _figureCards[2] = figureCard(&L::capitalRecordedExpenses, &_expenses);
    _sales->setObjectName(QStringLiteral("capitalSales"));
    _purchases->setObjectName(QStringLiteral("capitalPurchases"));
    _expenses->setObjectName(QStringLiteral("capitalExpenses"));
    body->addLayout(_figureGrid);

    _insightGrid = new QGridLayout();
    _insightGrid->setSpacing(10);
    // Only the net has an icon, as it is the figure whose tone and arrow change with the result.
    _insightCards[0] = insightCard(&L::capitalOperatingNet, &L::capitalOperatingNetNote, &_net, &_netIcon);
    _insightCards[1] = insightCard(&L::capitalZakat, &L::capitalZakatNote, &_zakat, nullptr);
    _net->setObjectName(QStringLiteral("capitalNet"));
    _zakat->setObjectName(QStringLiteral("capitalZakat"));
    _zakat->setStyleSheet(QStringLiteral("color: %1;").arg(c.textStrong.name()));
    body->addLayout(_insightGrid);

    QLabel* foot = LanguageFollowedText::label(capitalPageLabel(QString(), _body, QStringLiteral("capitalFootnote")),
                                               &L::capitalFootnote);
    foot->setStyleSheet(QStringLiteral("color: %1;").arg(c.textMuted.name()));
    body->addWidget(foot);
    // The cards are not in their grids yet; relayout() puts them there, and does so again when the
    // number of columns changes.
    relayout();
}

// The first show starts the reading and later shows keep what the page has. The flag is set before
// reload() and also tells followLanguage() that a read has been asked for.
void CapitalSnapshotPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_loadedOnce) {
        _loadedOnce = true;
        reload();
    }
}

void CapitalSnapshotPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Fits the margins and the two card grids to the present width. It runs at the end of build() and
// on each resize, so the grids are touched only when their column count really changes.
void CapitalSnapshotPage::relayout() {
    const bool compact = LayoutBreakpoints::isCompactWidth(LayoutBreakpoints::windowSizeOf(this));
    const int side = compact ? 12 : 18;
    _content->setContentsMargins(side, 14, side, 28);
    // The sides depend on the window, the columns on the page's own width: a page 590 wide with
    // 12-pixel sides has 566 left and shows two columns.
    const int available = width() - 2 * side;
    const int figureColumns = figureColumnsFor(available);
    if (figureColumns != _figureColumns) {
        _figureColumns = figureColumns;
        for (QFrame* f : _figureCards) {
            // Taking a card out of the grid does not delete it; it stays a child of _body and is
            // placed again just below.
            _figureGrid->removeWidget(f);
        }
        for (int i = 0; i < 3; ++i) {
            // Cards fill row by row: with two columns the third card, i = 2, lands in row 1,
            // column 0.
            _figureGrid->addWidget(_figureCards[i], i / figureColumns, i % figureColumns);
        }
        // All three columns are set again, because one left empty by a narrower arrangement would
        // keep its old stretch and go on taking width.
        for (int col = 0; col < 3; ++col) {
            _figureGrid->setColumnStretch(col, col < figureColumns ? 1 : 0);
        }
    }
    // The limit of 560 is the one at which the figure cards go from one column to two, so both
    // grids change there together.
    const int insightColumns = available >= 560 ? 2 : 1;
    if (insightColumns != _insightColumns) {
        _insightColumns = insightColumns;
        for (QFrame* f : _insightCards) {
            _insightGrid->removeWidget(f);
        }
        for (int i = 0; i < 2; ++i) {
            // Two columns put the cards at (0,0) and (0,1), one column puts them at (0,0) and
            // (1,0).
            _insightGrid->addWidget(_insightCards[i], insightColumns == 2 ? 0 : i, insightColumns == 2 ? i : 0);
        }
        for (int col = 0; col < 2; ++col) {
            _insightGrid->setColumnStretch(col, col < insightColumns ? 1 : 0);
        }
    }
}

// Starts a new read, from the first show, the refresh and retry buttons or a language switch. The
// load number is taken first, so that an answer still on its way from an earlier read can be told
// apart in finishLoad().
void CapitalSnapshotPage::reload() {
    const qint64 number = _loads.begin();
    _loading = true;
    _error.clear();
    // Drawn at once, so the ring replaces the old figures or the old error before the read begins.
    render();
    // The all-time sums are read on a connection of the worker's own, so the
    // page shows its progress while a large store is summed up.
    DashboardReloadReader::Request request;
    request.lowStockLimit = 0; // the figures only
    QSqlDatabase db;
    QString refusal;
    // The scope and the database are taken before the worker starts. A refusal arrives as an
    // exception and is kept as text, so it ends on the page like a failed read.
    try {
        // The capital figures are a financial report: refused without that right.
        const ReportsService::ReaderScope scope = _service.reports().readerScope();
        request.organizationId = scope.organizationId;
        request.branchId = scope.branchId;
        request.databasePath = scope.databasePath;
        db = _service.context().database();
    } catch (const std::exception& e) {
        refusal = UserErrorText::of(e);
    }
    QPointer<CapitalSnapshotPage> self(this);
    if (!refusal.isEmpty()) {
        // The refusal is delivered from the event loop and not by a direct call, so finishLoad()
        // runs after reload() has returned, as it would after a read. The timer has the page as
        // its context and does not fire once the page is gone.
        QTimer::singleShot(0, this, [self, number, refusal] {
            if (self) {
                self->finishLoad(number, {}, refusal);
            }
        });
        return;
    }
    // The request is captured by value, so the read works on its own copy. Both outcomes go to
    // finishLoad(): a result with an empty refusal, or an empty result with the failure's text.
    WorkerRead::start<DashboardReloadReader::Result>(
        this, db, [request](QSqlDatabase& on) { return DashboardReloadReader::readOn(on, request); },
        [self, number](DashboardReloadReader::Result& read) { self->finishLoad(number, read, QString()); },
        [self, number](const QString& failure) { self->finishLoad(number, {}, failure); });
}

// The single end of a load, whether it was read, failed or was refused. A dropped answer changes
// nothing, and the loading flag stays set for the newer read still expected.
void CapitalSnapshotPage::finishLoad(qint64 number, const DashboardReloadReader::Result& read, const QString& refusal) {
    // Taken before the hook runs, since the hook may destroy the page; the pointer is checked
    // before a member is used again.
    QPointer<CapitalSnapshotPage> self(this);
    if (_afterReadHook) {
        _afterReadHook();
    }
    // When refresh is pressed twice in a row, the answer to the first press is dropped, whether it
    // comes before or after the second.
    if (!self || !_loads.isLatest(number)) {
        return; // superseded (or closed) while it read
    }
    // Counts the loads that reached the page, failures included, but not the superseded ones.
    ++_appliedLoads;
    _loading = false;
    // Figures win over a text. On a failure the snapshot keeps its former values, which render()
    // hides for as long as the error stands.
    if (read.figures) {
        _error.clear();
        _snapshot.cash = read.figures->cashBalance;
        _snapshot.stock = read.figures->stockValue;
        _snapshot.sales = read.figures->sales;
        _snapshot.purchases = read.figures->purchases;
        _snapshot.expenses = read.figures->expenses;
    } else if (!refusal.isEmpty()) {
        _error = refusal;
    } else {
        // The engine's words go to the log; the page shows the program's.
        _error = UserErrorText::of(DatabaseException(read.error));
    }
    render();
}

// Brings the page in line with its state and changes none of that state. The amounts are filled in
// even while the body is hidden, so a finished load has only to make it visible.
void CapitalSnapshotPage::render() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const bool failed = !_loading && !_error.isEmpty();
    _ring->setVisible(_loading);
    _errorBox->setVisible(failed);
    _errorLabel->setText(failed ? L::capitalLoadFailed(_error) : QString());
    // The figures of an earlier load are not shown while an error stands.
    _body->setVisible(!_loading && !failed);
    // The PDF button follows the body: it works only while figures are on show. Refresh is left
    // enabled, so a new read can be started while one is running.
    _pdf->setEnabled(!_loading && !failed);

    const CapitalSnapshot& s = _snapshot;
    _workingCapital->setText(CapitalSnapshot::figureText(s.workingCapital()));
    // The weights share out the bar's width in proportion; weights of 1 and 4, for instance, would
    // give cash one fifth of it.
    _bar->setStretch(0, s.cashBarWeight());
    _bar->setStretch(1, s.stockBarWeight());
    // The figure and "(20%)" each read left to right inside an Arabic line
    // and keep the line's order: isolated, so they do not merge into one run.
    const auto isolated = [](const QString& t) {
        return BidiText::kLeftToRightIsolate + t + BidiText::kPopDirectionalIsolate;
    };
    const auto legend = [&](const QString& label, double figure, int percent) {
        // Only %1 is replaced and the second percent sign stays as text, so 20 becomes "(20%)".
        return L::capitalLegendEntry(label, isolated(CapitalSnapshot::figureText(figure)),
                                     isolated(QStringLiteral("(%1%)").arg(percent)));
    };
    _legendCash->setText(legend(L::capitalLegendCash(), s.cash, s.cashPercent()));
    _legendStock->setText(legend(L::capitalLegendStock(), s.stock, s.stockPercent()));
    _sales->setText(CapitalSnapshot::figureText(s.sales));
    _purchases->setText(CapitalSnapshot::figureText(s.purchases));
    _expenses->setText(CapitalSnapshot::figureText(s.expenses));
    // One answer decides the colour, the arrow and the "rising" property, so the three cannot
    // disagree. The colour comes from the style sheet set here; the property only records the
    // state.
    const bool rising = s.operatingNetRising();
    const QColor tone = rising ? c.capitalNetRising : c.capitalNetFalling;
    _net->setText(CapitalSnapshot::figureText(s.operatingNet()));
    _net->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name()));
    _net->setProperty("rising", rising);
    // Drawn at 22 to match the icon label's fixed size, and for the screen's pixel ratio so that
    // it stays sharp on dense displays.
    _netIcon->setPixmap(KitIcons::pixmap(rising ? QStringLiteral("call_made") : QStringLiteral("call_received"), tone,
                                         22, devicePixelRatioF()));
    _zakat->setText(CapitalSnapshot::figureText(s.zakat()));
}

void CapitalSnapshotPage::exportPdf() {
    // The button is disabled in the first two cases, but the method checks again for calls that do
    // not come from it. Without a sink the export quietly does nothing, where calling an empty one
    // would throw and show an error.
    if (_loading || !_error.isEmpty() || !_pdfSink) {
        return;
    }
    // The figures already on the page; the PDF does not load again.
    try {
        _pdfSink(this, CapitalSnapshotPdf::document(_snapshot));
    } catch (const std::exception& e) {
        SnackBar::show(this, L::capitalPdfFailed(UserErrorText::of(e)), SnackBar::Kind::Error);
    }
}
